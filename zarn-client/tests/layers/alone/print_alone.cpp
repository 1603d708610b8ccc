// Links against the library only, without GoogleTest: the forms a failed
// test shows of a message and of an event are the library's own, so any
// program may print them. Exits 0 when each prints as it should.

#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include <zarn_client/client/events.hpp>
#include <zarn_client/proto/msg/server_message.hpp>

namespace {

template <class T>
std::string printed(const T& value) {
  std::ostringstream out;
  PrintTo(value, &out);
  return out.str();
}

}  // namespace

int main() {
  namespace msg = zarn_client::proto::msg;
  namespace event = zarn_client::client::event;
  using zarn_client::client::ClientEvent;
  const struct {
    std::string got;
    std::string_view wanted;
  } cases[] = {
      {printed(msg::ServerMessage(msg::Chat{"hero", "hi"})), R"(Chat { name: "hero", text: "hi" })"},
      // A kind with a debug form shows it; one without, its bytes.
      {printed(ClientEvent(event::FortressResult{true, 10, 20, 30})),
       "FortressResult { won: true, score: 10, experience: 20, money: 30 }"},
      {printed(ClientEvent(event::HitDealt{1, 2, 0x0403, 0x0605})), "HitDealt(6-byte object <01-02 03-04 05-06>)"},
  };
  int failed = 0;
  for (const auto& c : cases) {
    if (c.got == c.wanted) continue;
    std::cerr << "printed " << c.got << "\n wanted " << c.wanted << "\n";
    ++failed;
  }
  return failed;
}
