// The bottom bar's and the character window's road, headless: a game server
// on loopback plays the login and the world entry and answers each use;
// the run presses and clicks as a player would. Q, W and E and a right
// press on a quick slot each send a use of the slot's item; C and a plus
// button send an add-point; a fortress ticket asked in the town (a safe
// zone) sends the time request and the server's answer shows in the
// countdown box.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <zarn_3d/app/scenes/world.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

#include <kit/app.hpp>
#include <kit/headless_road.hpp>
#include <kit/server_bodies.hpp>
#include <kit/tables.hpp>

namespace zarn_3d::test {
namespace {

using namespace std::chrono_literals;
using zarn_client::proto::frame::FrameKind;

zarn_client::WireItem wire(std::uint8_t group, std::uint8_t index, std::uint8_t durability, std::uint8_t level = 0) {
  return {index, static_cast<std::uint8_t>(level << 3), durability, 0, 0, static_cast<std::uint8_t>(group << 4), 0};
}

// C4: the whole inventory in one list.
Bytes inventory(const std::map<std::uint8_t, zarn_client::WireItem>& items) {
  Bytes out{0x00, 0xF3, 0x10, static_cast<std::uint8_t>(items.size())};
  for (const auto& [slot, item] : items) {
    out.push_back(slot);
    out.insert(out.end(), item.begin(), item.end());
  }
  return out;
}

ItemRow one_cell() { return ItemRow{}.u8(items::row::width, 1).u8(items::row::height, 1).durability(3); }

class BarRoad : public HeadlessRoad {
 protected:
  void SetUp() override {
    HeadlessRoad::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::map<std::uint32_t, ItemRow> rows;
    for (const auto& [group, index] : {std::pair{14, 0}, {14, 1}, {14, 4}, {14, 8}, {13, 29}})
      rows.emplace(items::item_number(group, index), one_cell());
    data->add(items::item_file, write_item_file(rows));
  }

  void entered(std::size_t conn) override { server->send(conn, server->codec().c4(inventory(bag))); }

  void answer_game(std::size_t conn, const support::ClientFrame& f) override {
    const auto& b = f.body;
    if (f.kind == FrameKind::C3 && f.opcode() == 0x26 && b.size() > 2) {
      // A use: one less in the stack.
      const auto slot = b[2];
      uses.push_back(slot);
      if (auto it = bag.find(slot); it != bag.end() && it->second[2] > 0) {
        --it->second[2];
        server->send(conn, server->codec().c1(Bytes{0x2A, slot, it->second[2]}));
      }
    } else if (f.kind == FrameKind::C1 && f.opcode() == 0xF3 && b.size() > 2 && b[1] == 0x06) {
      added.push_back(b[2]);
    } else if (f.kind == FrameKind::C1 && f.opcode() == 0x91 && b.size() > 2 && b[1] == 0x04) {
      asked_levels.push_back(b[2]);
      // Two minutes and five seconds to go, three already in.
      server->send(conn, server->codec().c1(Bytes{0x91, 0x04, 0, 3, 125}));
    }
  }

  // 0xFF while the bag has nothing there.
  std::uint8_t durability(std::uint8_t slot) const {
    const auto v = view();
    if (!v || !v->inventory.contains(slot)) return 0xFF;
    return v->inventory.at(slot).durability;
  }

  std::map<std::uint8_t, zarn_client::WireItem> bag;
  std::vector<std::uint8_t> uses, added, asked_levels;
};

// The quick slots on a 640-wide screen: the bar's slot 0 at x 208..228,
// y 452..472; the character window's plus buttons at x 575..599, strength's
// from y 115.
TEST_F(BarRoad, QuickSlotKeysAndARightPressUseTheSlotsItemsAndAPlusButtonAddsAPoint) {
  // Two stacks for the Q slot's family: the higher code goes first.
  bag = {{12, wire(14, 1, 3)}, {13, wire(14, 0, 3)}, {14, wire(14, 4, 3)}, {15, wire(14, 8, 3)}};

  start::HeadlessOptions headless;
  headless.path = dir.path() / "bar.png";
  headless.screen_size = {640, 480};
  headless.after = 1.6f;
  headless.presses.push_back({UiKey::letter(U'Q'), 0.1f});
  headless.presses.push_back({UiKey::letter(U'W'), 0.3f});
  headless.presses.push_back({UiKey::letter(U'E'), 0.5f});
  headless.clicks.push_back({218, 462, 0.7f, 0.1f, true});
  headless.presses.push_back({UiKey::letter(U'C'), 0.9f});
  headless.clicks.push_back({587, 127, 1.1f});

  GateClock clock(io, [this] { return in_world(); });
  // Each use waits for the answer to the one before, as a player's would:
  // the client sends one use at a time. Gates are asked again on every
  // frame past their time, so each holds from then on.
  clock.gates.push_back({80ms, [&] { return view() && view()->inventory.size() == 4; }});
  clock.gates.push_back({280ms, [&] { return uses.size() >= 1 && durability(12) <= 2; }});
  clock.gates.push_back({480ms, [&] { return uses.size() >= 2 && durability(14) <= 2; }});
  clock.gates.push_back({680ms, [&] { return uses.size() >= 3 && durability(15) <= 2; }});
  std::optional<bool> window_open;
  clock.gates.push_back({1080ms, [&] {
                           if (uses.size() < 4 || durability(12) > 1) return false;
                           if (!window_open) window_open = scene && scene->interface.flags.character;
                           return true;
                         }});
  clock.gates.push_back({1400ms, [&] { return !added.empty(); }});

  ASSERT_TRUE(run(logged_in(), headless, clock));
  ASSERT_FALSE(clock.timed_out) << "uses " << uses.size() << ", points " << added.size();

  // Q: the 14-1 stack before the 14-0; W and E their own families; the
  // right press on slot 0 the 14-1 stack again.
  EXPECT_EQ(uses, (std::vector<std::uint8_t>{12, 14, 15, 12}));
  EXPECT_EQ(window_open, true);
  EXPECT_EQ(added, (std::vector<std::uint8_t>{0})) << "one point, into strength";
}

TEST_F(BarRoad, AFortressTicketAskedInTheTownShowsTheServersCountdown) {
  auto texts = app_texts();
  texts.resize(1200);
  texts[850] = "%s 现在可以进入";
  texts[851] = "%s 还有 %d 秒";
  texts[1147] = "Ashen Keep";
  texts[1156] = "%s 已有 %d / %d 人";
  texts[1164] = "%d 分 ";
  data->add(text_table::text_file, text_table::write_text_table(texts));
  // The hero stands in the town square, a safe zone.
  start_x = start_y = 130;
  bag = {{14, wire(13, 29, 1, 1)}};

  start::HeadlessOptions headless;
  headless.path = dir.path() / "fortress.png";
  headless.screen_size = {640, 480};
  headless.after = 0.8f;
  headless.presses.push_back({UiKey::letter(U'I'), 0.1f});
  // The ticket in the bag's third cell of the first row.
  headless.clicks.push_back({450 + 15 + 2 * 20 + 10, 200 + 10, 0.3f, 0.1f, true});

  GateClock clock(io, [this] { return in_world(); });
  clock.gates.push_back({80ms, [&] { return view() && view()->inventory.size() == 1; }});
  std::optional<std::vector<std::string>> shown;
  bool question = true;
  clock.gates.push_back({600ms, [&] {
                           if (!scene || !scene->interface.fortress_answer) return false;
                           shown = scene->interface.fortress_answer->lines;
                           question = scene->interface.question.has_value();
                           return true;
                         }});

  ASSERT_TRUE(run(logged_in(), headless, clock));
  ASSERT_FALSE(clock.timed_out) << "asked " << asked_levels.size();
  EXPECT_EQ(asked_levels, (std::vector<std::uint8_t>{1})) << "the ticket's level, asked once";
  ASSERT_TRUE(shown);
  EXPECT_EQ(*shown, (std::vector<std::string>{"2 分 Ashen Keep 还有 5 秒"}));
  EXPECT_FALSE(question) << "in a safe zone the ticket asks, it shows no refusal";
}

}  // namespace
}  // namespace zarn_3d::test
