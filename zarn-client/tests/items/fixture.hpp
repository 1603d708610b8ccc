#pragma once

// A session in the world for the item, NPC-window and trade tests, and the
// server's bodies of the messages they answer with, written the way the
// decoder reads them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <zarn_client/types.hpp>

#include <support/server_messages.hpp>
#include <support/session_harness.hpp>

#include "client/session.hpp"

namespace items_test {

namespace zc = zarn_client::client;
using zarn_client::Bytes;
using zarn_client::ItemData;
using zarn_client::SlotItem;
using zarn_client::WireItem;

// group = b5 >> 4, index = b0, level = (b1 >> 3) & 15, durability = b2.
inline WireItem wire(std::uint8_t group, std::uint8_t index, std::uint8_t level = 0, std::uint8_t durability = 1,
                     std::uint8_t last = 0) {
  return WireItem{index, static_cast<std::uint8_t>(level << 3), durability, 0, 0, static_cast<std::uint8_t>(group << 4),
                  last};
}
inline ItemData item(std::uint8_t group, std::uint8_t index, std::uint8_t level = 0, std::uint8_t durability = 1,
                     std::uint8_t last = 0) {
  return ItemData::from_wire(wire(group, index, level, durability, last));
}

// A C3 or C4 body as sent, without the cipher's zero padding behind it.
inline Bytes sent_body(const support::ClientFrame& f, std::size_t length) {
  const auto n = std::min(length, f.body.size());
  for (std::size_t i = n; i < f.body.size(); ++i)
    if (f.body[i] != 0) return f.body;  // not padding: keep it all, so the comparison fails
  return Bytes(f.body.begin(), f.body.begin() + static_cast<std::ptrdiff_t>(n));
}

// ---- server bodies, by the server's message writer ----
namespace body {
namespace msg = zarn_client::proto::msg;
inline Bytes of(const msg::ServerMessage& message) { return support::encode_message(message).body; }
// C2: an NPC's item list (shop or warehouse).
inline Bytes npc_items(const std::vector<SlotItem>& items, std::uint8_t kind = 0) {
  return of(msg::NpcItems{kind, items});
}
// C3
inline Bytes npc_window(std::uint8_t kind) { return of(msg::NpcWindow{kind}); }
inline Bytes item_move_result(std::uint8_t place, std::uint8_t slot) { return of(msg::ItemMoveResult{place, slot}); }
inline Bytes pick_up_money(std::uint32_t total) {
  return of(msg::PickUpResult{msg::PickUpResult::Kind::Money, total, {}});
}
inline Bytes pick_up_item(std::uint8_t slot, const WireItem& w) {
  return of(msg::PickUpResult{msg::PickUpResult::Kind::Item, 0, SlotItem{slot, ItemData::from_wire(w)}});
}
inline Bytes pick_up_refused() { return of(msg::PickUpResult{msg::PickUpResult::Kind::Failed, 0, {}}); }
inline Bytes trade_requested(std::string_view name) { return of(msg::TradeRequested{std::string(name)}); }
// C1
inline Bytes buy_result(std::uint8_t slot, const WireItem& w) {
  return of(msg::BuyResult{SlotItem{slot, ItemData::from_wire(w)}});
}
inline Bytes warehouse_zen(std::uint32_t warehouse, std::uint32_t hero) { return of(msg::WarehouseZen{warehouse, hero}); }
inline Bytes item_removed(std::uint8_t slot) { return of(msg::ItemRemoved{slot}); }
inline Bytes trade_opened(std::string_view name, std::uint16_t level) {
  return of(msg::TradeOpened{std::string(name), level});
}
inline Bytes trade_item_added(std::uint8_t slot, const WireItem& w) {
  return of(msg::TradeItemAdded{slot, ItemData::from_wire(w)});
}
inline Bytes trade_item_removed(std::uint8_t slot) { return of(msg::TradeItemRemoved{slot}); }
inline Bytes trade_zen_accepted() { return of(msg::TradeZenAccepted{}); }
inline Bytes trade_zen(std::uint32_t money) { return of(msg::TradeZen{money}); }
inline Bytes trade_confirmed(bool on) { return of(msg::TradeConfirmed{on}); }
inline Bytes trade_result(bool done) { return of(msg::TradeResult{done}); }
}  // namespace body

// The hero at (0, 130, 130) with an NPC (id 50) and a monster (id 60) in view.
class InWorld : public ::testing::Test {
 protected:
  InWorld() {
    world.at({0, 130, 130});
    add_monster(50, {0, 130, 130}, true);
    add_monster(60, {0, 131, 131}, false);
  }

  void add_monster(std::uint16_t id, zarn_client::Pos pos, bool npc) {
    zc::ViewMonster m;
    m.id = id;
    m.npc = npc;
    m.pos = pos;
    m.name = npc ? "npc" : "monster";
    world.state().monsters[id] = m;
  }
  void add_player(std::uint16_t id, std::string name) {
    zc::ViewPlayer p;
    p.id = id;
    p.name = std::move(name);
    world.state().players[id] = p;
  }

  void start() {
    h.enter(world.build());
    h.start();
    (void)h.written();
    (void)h.events();
  }
  zc::WorldState& w() { return *h.session->world(); }

  support::SessionHarness h;
  support::WorldBuilder world;
};

}  // namespace items_test
