#pragma once

// What finished player actions hand back to the scenes: item-move outcomes,
// character results and NPC-window results, each through its own locked
// queue that session tasks push to and the main thread takes from once a
// frame.

#include <array>
#include <exception>
#include <string_view>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <zarn_client/proto/errors.hpp>
#include <zarn_client/values/values.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/types.hpp>

namespace zarn_3d::session {

namespace client = zarn_client::client;

inline constexpr std::string_view log_target = "zarn_3d::session";

// One item move (or jewel) as the world scene plays it.
enum class ItemMoveOutcome : std::uint8_t {
  Settled = 0,  // done, or refused by the rules: the item is where the view says
  Failed = 1,   // not in the world, dead, no reply, or the client stopped
  Jewel = 2,    // a jewel was put on an item
};

namespace character_result {
struct Created {
  std::uint8_t rule = 2;          // 0 the class is locked, 1 closed, 2 neither
  std::uint8_t class_code = 0;    // the class of the rule (CharacterClass number)
  std::uint16_t level = 0;        // the level a locked class needs
  bool created = false;
  bool full = false;              // every slot of the account is taken
  friend bool operator==(const Created&, const Created&) = default;
};
struct Deleted {
  bool deleted = false;
  friend bool operator==(const Deleted&, const Deleted&) = default;
};
// The server or the client turned an enter-the-world request down; the
// character scene takes input again.
struct EnterFailed {
  friend bool operator==(const EnterFailed&, const EnterFailed&) = default;
};
}  // namespace character_result

using CharacterResult =
    std::variant<character_result::Created, character_result::Deleted, character_result::EnterFailed>;

namespace npc_window {
struct ShopOpened {
  std::vector<zarn_client::SlotItem> items;
  std::uint16_t npc = 0;
  friend bool operator==(const ShopOpened&, const ShopOpened&) = default;
};
struct WarehouseOpened { std::uint16_t npc = 0; friend bool operator==(const WarehouseOpened&, const WarehouseOpened&) = default; };
struct ChaosOpened { std::uint16_t npc = 0; friend bool operator==(const ChaosOpened&, const ChaosOpened&) = default; };
// 0 the mix failed, 1 it made an item, 2 the request itself failed.
struct MixDone { std::uint8_t outcome = 0; friend bool operator==(const MixDone&, const MixDone&) = default; };
struct HarmonyOpened {
  std::uint16_t npc = 0;
  client::HarmonyMode mode = client::HarmonyMode::Refine;
  std::array<std::uint8_t, 6> bytes{};
  friend bool operator==(const HarmonyOpened&, const HarmonyOpened&) = default;
};
struct NpcAnswered {
  std::uint16_t npc = 0;
  client::SpeakAnswer answer;
  friend bool operator==(const NpcAnswered&, const NpcAnswered&) = default;
};
// No refusal: the hero entered. The code is the server's answer code.
struct SquareEntryAnswer {
  std::optional<client::SquareRefusal> refusal;
  std::uint8_t code = 0;
  friend bool operator==(const SquareEntryAnswer&, const SquareEntryAnswer&) = default;
};
struct CastleEntryAnswer {
  std::optional<client::CastleRefusal> refusal;
  std::uint8_t code = 0;
  friend bool operator==(const CastleEntryAnswer&, const CastleEntryAnswer&) = default;
};
struct FortressTimeAnswer {
  std::uint16_t seconds = 0;
  std::uint8_t count = 0;
  friend bool operator==(const FortressTimeAnswer&, const FortressTimeAnswer&) = default;
};
struct FortressEntryAnswer {
  std::optional<client::FortressRefusal> refusal;
  std::uint8_t code = 0;
  friend bool operator==(const FortressEntryAnswer&, const FortressEntryAnswer&) = default;
};
struct TrainerOpened { std::uint16_t npc = 0; friend bool operator==(const TrainerOpened&, const TrainerOpened&) = default; };
struct ReviveDone { std::uint8_t outcome = 0; friend bool operator==(const ReviveDone&, const ReviveDone&) = default; };
struct NpcFailed { std::uint16_t npc = 0; friend bool operator==(const NpcFailed&, const NpcFailed&) = default; };
struct Bought { friend bool operator==(const Bought&, const Bought&) = default; };
struct BuyFailed { friend bool operator==(const BuyFailed&, const BuyFailed&) = default; };
struct Sold { friend bool operator==(const Sold&, const Sold&) = default; };
struct SellFailed { friend bool operator==(const SellFailed&, const SellFailed&) = default; };
struct Repaired { std::uint32_t zen = 0; friend bool operator==(const Repaired&, const Repaired&) = default; };
}  // namespace npc_window

// Kinds 0 to 17 are the variant's index.
using NpcWindowResult = std::variant<
    npc_window::ShopOpened, npc_window::WarehouseOpened, npc_window::ChaosOpened, npc_window::MixDone,
    npc_window::HarmonyOpened, npc_window::NpcAnswered, npc_window::SquareEntryAnswer,
    npc_window::CastleEntryAnswer, npc_window::FortressTimeAnswer, npc_window::FortressEntryAnswer,
    npc_window::TrainerOpened, npc_window::ReviveDone, npc_window::NpcFailed, npc_window::Bought,
    npc_window::BuyFailed, npc_window::Sold, npc_window::SellFailed, npc_window::Repaired>;
static_assert(std::variant_size_v<NpcWindowResult> == 18);

// A connection's number: every record is pushed with the number of the
// connection whose task made it, and a queue takes only records of its
// current connection, so a late answer to an earlier login never reaches
// the scenes of the next one.
using ConnectionId = std::uint64_t;

// A list guarded by one mutex, held for a single append or swap. A push
// that fails while holding the lock (its record could not be stored) drops
// that record, says so once, and leaves the queue working for every later
// record: one lost allocation never silences the queue.
template <class T>
class ResultQueue {
 public:
  explicit ResultQueue(std::string_view name) : name_(name) {}

  // False when the record was dropped (an earlier connection's, or a failed
  // store).
  bool push(ConnectionId connection, T record) {
    std::lock_guard lock(mutex_);
    if (connection != connection_) {
      zarn_client::log::get(log_target).debug("{} result of an earlier connection dropped", name_);
      return false;
    }
    try {
      records_.push_back(std::move(record));
    } catch (const std::exception& e) {
      lost(e.what());
      return false;
    } catch (...) {
      lost("unknown failure");
      return false;
    }
    poisoned_ = false;
    return true;
  }

  std::vector<T> take() {
    std::vector<T> out;
    std::lock_guard lock(mutex_);
    out.swap(records_);
    return out;
  }

  // From now on only `connection`'s records are taken; what is queued goes.
  void begin(ConnectionId connection) {
    std::vector<T> old;
    std::lock_guard lock(mutex_);
    connection_ = connection;
    old.swap(records_);
    // `old` is freed after the unlock, outside the lock.
  }

 private:
  void lost(std::string_view why) {
    if (!poisoned_) zarn_client::log::get(log_target).warn("{} result lost: {}; later results still arrive", name_, why);
    poisoned_ = true;
  }

  std::string_view name_;
  std::mutex mutex_;
  std::vector<T> records_;
  ConnectionId connection_ = 0;
  bool poisoned_ = false;
};

}  // namespace zarn_3d::session
