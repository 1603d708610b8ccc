// Links against the messages layer only: a program that reads server
// messages needs neither the game data nor the engine. Exits 0 when a chat
// line reads back as written.

#include <zarn_client/proto/msg/decode.hpp>

int main() {
  namespace msg = zarn_client::proto::msg;
  zarn_client::Bytes body{0x00, 'h', 'e', 'r', 'o', 0, 0, 0, 0, 0, 0, 'h', 'i'};
  auto message = msg::decode(zarn_client::proto::frame::FrameKind::C1, body);
  return message == msg::ServerMessage(msg::Chat{"hero", "hi"}) ? 0 : 1;
}
