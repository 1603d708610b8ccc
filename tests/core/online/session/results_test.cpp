#include <zarn_3d/core/online/session.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <zarn_client/log.hpp>

namespace zarn_3d::session {
namespace {

using zarn_client::log::Capture;
using zarn_client::log::Level;
using ItemRequestError = client::ItemRequestError;

// A record whose copy or move fails once `trip` counts down to zero, as a
// store that runs out of memory while the queue's lock is held would.
struct Fragile {
  int value = 0;
  std::shared_ptr<int> trip;
  Fragile(int v, std::shared_ptr<int> t) : value(v), trip(std::move(t)) {}
  Fragile(const Fragile& o) : value(o.value), trip(o.trip) { count(); }
  Fragile(Fragile&& o) : value(o.value), trip(o.trip) { count(); }
  Fragile& operator=(const Fragile&) = default;
  void count() {
    if (*trip > 0 && --*trip == 0) throw std::bad_alloc();
  }
};

std::vector<int> values(const std::vector<Fragile>& v) {
  std::vector<int> out;
  for (const auto& f : v) out.push_back(f.value);
  return out;
}

TEST(ResultQueue, AFailedStoreDropsOnlyItsRecordAndSaysSoOnce) {
  Capture capture;
  ResultQueue<Fragile> queue("test");
  auto trip = std::make_shared<int>(0);
  const std::string lost = "test result lost: std::bad_alloc; later results still arrive";
  queue.begin(1);
  EXPECT_TRUE(queue.push(1, Fragile(1, trip)));
  // The argument is made in place; the store inside the lock is its first move.
  *trip = 1;
  EXPECT_FALSE(queue.push(1, Fragile(2, trip)));
  *trip = 1;
  EXPECT_FALSE(queue.push(1, Fragile(3, trip)));
  EXPECT_TRUE(queue.push(1, Fragile(4, trip)));
  EXPECT_TRUE(queue.push(1, Fragile(5, trip)));
  EXPECT_EQ(values(queue.take()), (std::vector<int>{1, 4, 5}));
  EXPECT_EQ(capture.count("zarn_3d::session", lost), 1u);

  // Working again, a later failure is news again.
  *trip = 1;
  EXPECT_FALSE(queue.push(1, Fragile(6, trip)));
  EXPECT_EQ(capture.count("zarn_3d::session", lost), 2u);
  EXPECT_TRUE(queue.push(1, Fragile(7, trip)));
  EXPECT_EQ(values(queue.take()), (std::vector<int>{7}));
}

TEST(ResultQueue, TakesOnlyRecordsOfItsCurrentConnection) {
  ResultQueue<int> queue("test");
  queue.begin(1);
  EXPECT_TRUE(queue.push(1, 10));
  queue.begin(2);  // what the first connection left is gone
  EXPECT_FALSE(queue.push(1, 11));
  EXPECT_TRUE(queue.push(2, 20));
  EXPECT_EQ(queue.take(), (std::vector<int>{20}));
  EXPECT_EQ(queue.take(), (std::vector<int>{}));
}

struct MoveCase {
  std::uint8_t code;
  ItemMoveOutcome outcome;
  std::string line;  // empty: nothing logged
};

TEST(ReportItemMove, SettlesRuleRefusalsAndFailsTheRest) {
  const std::vector<MoveCase> cases = {
      {0xFF, ItemMoveOutcome::Settled, ""},
      {0, ItemMoveOutcome::Failed, "take 20 to 5: NotInWorld"},
      {1, ItemMoveOutcome::Failed, "take 20 to 5: Dead"},
      {2, ItemMoveOutcome::Settled, "take 20 to 5: Empty"},
      {3, ItemMoveOutcome::Settled, "take 20 to 5: Occupied"},
      {4, ItemMoveOutcome::Settled, "take 20 to 5: NotOpen"},
      {5, ItemMoveOutcome::Settled, "take 20 to 5: Busy"},
      {6, ItemMoveOutcome::Settled, "take 20 to 5: Refused"},
      {7, ItemMoveOutcome::Failed, "take 20 to 5: NoReply"},
      {8, ItemMoveOutcome::Failed, "take 20 to 5: Stopped"},
      // Not a code of the family: still one outcome, never a guess at a refusal.
      {9, ItemMoveOutcome::Failed, "take 20 to 5: error 9"},
  };
  for (const auto& c : cases) {
    Capture capture;
    Ticket<ItemMoveOutcome> ticket{std::make_shared<ResultQueue<ItemMoveOutcome>>("item move"), 0};
    report_item_move(ticket, c.code, "take 20 to 5");
    EXPECT_EQ(ticket.queue->take(), (std::vector<ItemMoveOutcome>{c.outcome})) << int(c.code);
    const auto lines = capture.messages("zarn_3d::session");
    if (c.line.empty()) {
      EXPECT_TRUE(lines.empty()) << int(c.code);
    } else {
      EXPECT_EQ(lines, (std::vector<std::string>{c.line}));
      EXPECT_TRUE(capture.contains(Level::warn, "zarn_3d::session", c.line));
    }
  }
}

}  // namespace
}  // namespace zarn_3d::session
