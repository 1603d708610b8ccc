// The application's fixed texts and the small pure pieces of its start-up.

#include <array>

#include "impl.hpp"

namespace zarn_3d::app {

namespace {

// The order is a contract with message_index, which returns positions in this table. Insert or
// move a text and its numbers must change too.
constexpr std::array<std::string_view, 12> connection_messages{
    "无法连接服务器",
    "连接中断 客户端/服务器不匹配",
    "账号已在线",
    "服务器已满",
    "账号在别处登录",
    "已被 GM 踢出",
    "密码错误",
    "账号不存在",
    "账号已被封停",
    "客户端版本与服务器不符",
    "进入游戏多次超时",
    "和服务器的连接中断了",
};

constexpr std::array<std::string_view, 4> pserver_messages{
    "网络问题P1 请稍后再试",
    "网络问题P2 请稍后再试",
    "UUID不对 或这个服已经不存在",
    "这个服当前没有运行 请到服务器页面先开机",
};

// The last entry, 12 - 1 = 11, doubles as the fallback text, so a message appended after it would
// become the fallback.
constexpr std::size_t connection_lost = connection_messages.size() - 1;

}  // namespace

// Later matches stay: replacing "a" by "b" in "a-a" gives "b-a". An empty `what` matches at
// position 0, so `with` is put in front.
std::string replace_first(std::string_view text, std::string_view what, std::string_view with) {
  std::string out(text);
  if (auto at = out.find(what); at != std::string::npos) out.replace(at, what.size(), with);
  return out;
}

std::size_t message_index(client::EndReason reason) {
  switch (reason) {
    case client::EndReason::ConnectFailed: return 0;
    case client::EndReason::AlreadyConnected: return 2;
    case client::EndReason::ServerFull: return 3;
    case client::EndReason::LoggedInElsewhere: return 4;
    case client::EndReason::KickedByGm: return 5;
    case client::EndReason::WrongPassword: return 6;
    case client::EndReason::NoSuchAccount: return 7;
    case client::EndReason::AccountBlocked: return 8;
    case client::EndReason::ClientVersion: return 9;
    case client::EndReason::EnterTimedOut: return 10;
    // Leaves the switch for the shared fallback, index 11, as does a value that no case names.
    case client::EndReason::Other: break;
  }
  return connection_lost;
}

// Indexes come from another part of the program; one past the table is no
// reason to read beyond it.
std::string_view connection_message(std::size_t index) {
  return connection_messages[index < connection_messages.size() ? index : connection_lost];
}

std::string_view pserver_message(std::size_t kind) {
  // Kinds 0 to 3 have their own text; from 4 on the lost connection text is borrowed from the
  // other table.
  return kind < pserver_messages.size() ? pserver_messages[kind] : connection_messages[connection_lost];
}

std::string server_label(const text_table::TextTable& texts, std::optional<std::string_view> pserver) {
  // A table too short to hold the label's entry gives an empty label instead of a lookup past its
  // end.
  if (texts.size() <= ui::login_text::chosen_server) return {};
  return ui::chosen_server_label(texts, pserver.value_or(official_server_name));
}

std::vector<std::string> server_names(Lookups& lookups) {
  // The official server is always at position 0, so the uuid at position i of the list lands at i
  // + 1; an empty list still leaves one name.
  std::vector<std::string> names{std::string(official_server_name)};
  for (auto& uuid : lookups.read_uuid_list()) names.push_back(std::move(uuid));
  return names;
}

client::ClientConfig client_config(std::string server, std::string account, std::string password) {
  return client::ClientConfig::make(std::move(server), std::move(account), std::move(password));
}

WorldOptions world_options(const start::StartOptions& o) {
  return WorldOptions{ViewOptions{o.screen_size.width, o.screen_size.height, o.distance, o.view_range, o.fullscreen,
                                  o.free_view},
                      SoundOptions{o.music, o.effects, o.whisper, o.volume}, o.auto_attack};
}

std::string kept_key(const std::optional<std::string>& pserver, bool looked_up, std::string_view server) {
  // A private server wins over `looked_up`. The prefix keeps its key apart from the fixed one
  // below: "abc" becomes "pserver abc".
  if (pserver) return "pserver " + *pserver;
  // A looked-up address is left out of the key, so the key stays the same when the lookup returns
  // a different address.
  if (looked_up) return "skyloom";
  return std::string(server);
}

}  // namespace zarn_3d::app
