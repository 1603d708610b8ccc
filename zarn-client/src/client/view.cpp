/*
 * Turns end reasons and connection status kinds into text, and looks up items and pet levels in
 * the maps handed to it. The lookups return copies, and nullopt for a missing key.
 */
#include <zarn_client/client/view.hpp>

#include <array>

namespace zarn_client::client {

std::string to_string(EndReason r) {
  // Indexed by the enum's numeric value, so the order here must follow its declaration.
  static constexpr std::array<std::string_view, 11> names{
      "ConnectFailed", "AlreadyConnected", "ServerFull",  "LoggedInElsewhere", "KickedByGm", "WrongPassword",
      "NoSuchAccount", "AccountBlocked",   "ClientVersion", "EnterTimedOut",   "Other"};
  const auto i = static_cast<std::size_t>(r);
  return i < names.size() ? std::string(names[i]) : "Other";
}
std::string debug_form(EndReason r) { return to_string(r); }

std::string debug_form(ConnectionStatus::Kind k) {
  static constexpr std::array<std::string_view, 6> names{"Starting", "Connected",    "ChoosingCharacter",
                                                         "InWorld",  "SessionEnded", "Stopped"};
  // There is no fallback name here, so a new kind needs its entry at the matching place.
  return std::string(names[static_cast<std::size_t>(k)]);
}

namespace view {

std::optional<ItemData> item_in_slot(const std::map<std::uint8_t, ItemData>& inventory, std::uint8_t slot) {
  auto it = inventory.find(slot);
  if (it == inventory.end()) return std::nullopt;
  return it->second;
}

std::optional<std::pair<bool, std::uint8_t>> pet_level(const PetLevels& levels, std::uint8_t place,
                                                       std::uint8_t slot) {
  auto it = levels.find({place, slot});
  if (it == levels.end()) return std::nullopt;
  // {false, 0} means a record whose level is not known; a known level of 0 gives {true, 0}.
  return std::pair<bool, std::uint8_t>{it->second.level.has_value(), it->second.level.value_or(0)};
}

}  // namespace view
}  // namespace zarn_client::client
