/*
 * Passes the interface's decisions to the session one way and brings their outcomes back by
 * polling. A caller such as the chat step works through a `Requests` pointer; `SessionRequests`
 * hands each call to the session method of the same name, arguments in the same order, and keeps
 * no state beyond its reference. The request methods return void, so outcomes are collected
 * separately through the two `take_` methods. Beside that path stand free helpers that turn a
 * guild mark into a picture with its texture name, and a world view into a flat inventory list.
 */
#pragma once

// What the world scene asks of the game server on the interface's behalf,
// and the small rules of turning the interface's answers into requests.
//
// `Requests` is the narrow face of the session the interface phase talks
// to: one method per request it can make, plus the two result queues it
// drains. The world gives it a `SessionRequests` over the real session;
// tests record what would have been sent.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_client/client/view.hpp>
#include <zarn_client/types.hpp>

#include <zarn_3d/core/online/session.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::scenes::world {

// Pure virtual throughout, so a request added here must also be added to every implementation, or
// that class becomes abstract and can no longer be created.
class Requests {
 public:
  // Virtual so that an implementation deleted through a `Requests` pointer runs its own
  // destructor.
  virtual ~Requests() = default;

  // The three kinds of typed text have separate methods because the choice is made earlier:
  // `chat_outcome` sorts a line into `Say`, `Whisper` or `Command`, and nothing at this level
  // looks at the text again.
  virtual void say(std::string line) = 0;
  virtual void whisper(std::string name, std::string line) = 0;
  virtual void command(std::string line) = 0;
  // Takes the library's window kind, not the interface's raw byte, so a caller holding a byte must
  // convert it first.
  virtual void close_window(zarn_client::client::WindowKind kind) = 0;

  // Source comes first and destination second, here and in the other from/to pairs. Both are plain
  // bytes, so swapped arguments still compile: `move_item(12, 20)` and `move_item(20, 12)` are
  // opposite moves.
  virtual void move_item(std::uint8_t from, std::uint8_t to) = 0;
  virtual void jewel_on_item(std::uint8_t jewel, std::uint8_t target) = 0;
  virtual void use_item(std::uint8_t slot) = 0;
  virtual void add_point(zarn_client::Stat stat) = 0;
  virtual void buy(std::uint8_t slot) = 0;
  virtual void sell(std::uint8_t slot) = 0;
  virtual void store(std::uint8_t from, std::uint8_t to) = 0;
  virtual void take(std::uint8_t from, std::uint8_t to) = 0;
  virtual void shift(std::uint8_t from, std::uint8_t to) = 0;
  virtual void chaos_put(std::uint8_t from, std::uint8_t to) = 0;
  virtual void chaos_take(std::uint8_t from, std::uint8_t to) = 0;
  virtual void chaos_shift(std::uint8_t from, std::uint8_t to) = 0;
  virtual void mix(std::uint8_t code) = 0;
  virtual void pet_put(std::uint8_t from, std::uint8_t to) = 0;
  virtual void pet_take(std::uint8_t from, std::uint8_t to) = 0;
  virtual void pet_shift(std::uint8_t from, std::uint8_t to) = 0;
  virtual void revive(std::uint8_t code) = 0;
  virtual void restore_pet(bool horse) = 0;
  // The slot is optional, and an empty one is still a request: it is passed on as empty, not
  // dropped.
  virtual void repair(std::optional<std::uint8_t> slot, bool from_inventory) = 0;
  virtual void enter_square_run(std::uint8_t run, std::uint8_t slot) = 0;
  virtual void enter_castle_run(std::uint8_t run, std::uint8_t slot) = 0;
  virtual void ask_fortress_time(std::uint8_t level) = 0;
  virtual void enter_fortress_run(std::uint8_t slot) = 0;
  // A refusal is a call too: `false` has to be sent explicitly, and leaving the call out is not
  // the same as declining.
  virtual void answer_trade(bool accept) = 0;
  virtual void trade_put(std::uint8_t from, std::uint8_t to) = 0;
  virtual void trade_take(std::uint8_t from, std::uint8_t to) = 0;
  // The amount is unsigned 32-bit, so a negative result must be caught before the call: -1 would
  // arrive as 4294967295.
  virtual void offer_zen(std::uint32_t zen) = 0;
  virtual void confirm_trade(bool confirm) = 0;
  virtual void ask_to_trade(std::uint16_t player) = 0;

  virtual void ask_into_party(std::uint16_t player) = 0;
  virtual void answer_party(bool accept) = 0;
  // Asking gives nothing back here, so code after the call must not assume that the party data is
  // already fresh. The same holds for `ask_guild_list` and `ask_fortress_time`.
  virtual void ask_party() = 0;
  virtual void leave_party() = 0;
  virtual void kick_from_party(std::string name) = 0;

  virtual void begin_guild() = 0;
  virtual void leave_guild_master() = 0;
  virtual void make_guild(std::string name, std::array<std::uint8_t, 64> mark) = 0;
  virtual void ask_guild_list() = 0;
  virtual void answer_guild_request(bool accept) = 0;
  virtual void ask_to_join_guild(std::uint16_t player) = 0;

  // The results come by value and belong to the caller. Since taking drains the queue, keep the
  // returned vector for everything that needs it; a second call does not give the same entries
  // again.
  virtual std::vector<session::ItemMoveOutcome> take_item_moves() = 0;
  virtual std::vector<session::NpcWindowResult> take_npc_windows() = 0;
};

// Every request one spawned task of the session.
class SessionRequests final : public Requests {
 public:
  // Explicit, so a session never turns into a `Requests` implementation unnoticed in a function
  // call.
  explicit SessionRequests(session::Session& session) : s_(session) {}

  // Strings arrive by value and are moved onward, so a caller that passes a temporary or moves its
  // own string pays for no copy at this step.
  void say(std::string line) override { s_.say(std::move(line)); }
  void whisper(std::string name, std::string line) override { s_.whisper(std::move(name), std::move(line)); }
  void command(std::string line) override { s_.command(std::move(line)); }
  void close_window(zarn_client::client::WindowKind kind) override { s_.close_window(kind); }
  void move_item(std::uint8_t a, std::uint8_t b) override { s_.move_item(a, b); }
  void jewel_on_item(std::uint8_t a, std::uint8_t b) override { s_.jewel_on_item(a, b); }
  void use_item(std::uint8_t slot) override { s_.use_item(slot); }
  void add_point(zarn_client::Stat stat) override { s_.add_point(stat); }
  void buy(std::uint8_t slot) override { s_.buy(slot); }
  void sell(std::uint8_t slot) override { s_.sell(slot); }
  void store(std::uint8_t a, std::uint8_t b) override { s_.store(a, b); }
  void take(std::uint8_t a, std::uint8_t b) override { s_.take(a, b); }
  void shift(std::uint8_t a, std::uint8_t b) override { s_.shift(a, b); }
  void chaos_put(std::uint8_t a, std::uint8_t b) override { s_.chaos_put(a, b); }
  void chaos_take(std::uint8_t a, std::uint8_t b) override { s_.chaos_take(a, b); }
  void chaos_shift(std::uint8_t a, std::uint8_t b) override { s_.chaos_shift(a, b); }
  void mix(std::uint8_t code) override { s_.mix(code); }
  void pet_put(std::uint8_t a, std::uint8_t b) override { s_.pet_put(a, b); }
  void pet_take(std::uint8_t a, std::uint8_t b) override { s_.pet_take(a, b); }
  void pet_shift(std::uint8_t a, std::uint8_t b) override { s_.pet_shift(a, b); }
  void revive(std::uint8_t code) override { s_.revive(code); }
  void restore_pet(bool horse) override { s_.restore_pet(horse); }
  void repair(std::optional<std::uint8_t> slot, bool from_inventory) override { s_.repair(slot, from_inventory); }
  void enter_square_run(std::uint8_t run, std::uint8_t slot) override { s_.enter_square_run(run, slot); }
  void enter_castle_run(std::uint8_t run, std::uint8_t slot) override { s_.enter_castle_run(run, slot); }
  void ask_fortress_time(std::uint8_t level) override { s_.ask_fortress_time(level); }
  void enter_fortress_run(std::uint8_t slot) override { s_.enter_fortress_run(slot); }
  void answer_trade(bool accept) override { s_.answer_trade(accept); }
  void trade_put(std::uint8_t a, std::uint8_t b) override { s_.trade_put(a, b); }
  void trade_take(std::uint8_t a, std::uint8_t b) override { s_.trade_take(a, b); }
  void offer_zen(std::uint32_t zen) override { s_.offer_zen(zen); }
  void confirm_trade(bool confirm) override { s_.confirm_trade(confirm); }
  void ask_to_trade(std::uint16_t player) override { s_.ask_to_trade(player); }
  void ask_into_party(std::uint16_t player) override { s_.ask_into_party(player); }
  void answer_party(bool accept) override { s_.answer_party(accept); }
  void ask_party() override { s_.ask_party(); }
  void leave_party() override { s_.leave_party(); }
  void kick_from_party(std::string name) override { s_.kick_from_party(std::move(name)); }
  void begin_guild() override { s_.begin_guild(); }
  void leave_guild_master() override { s_.leave_guild_master(); }
  // The mark holds one byte per cell of the 8 x 8 picture, 64 in all. Only the name is moved,
  // because a byte array lives inside the object and moving it would copy the same 64 bytes.
  void make_guild(std::string name, std::array<std::uint8_t, 64> mark) override {
    s_.make_guild(std::move(name), mark);
  }
  void ask_guild_list() override { s_.ask_guild_list(); }
  void answer_guild_request(bool accept) override { s_.answer_guild_request(accept); }
  void ask_to_join_guild(std::uint16_t player) override { s_.ask_to_join_guild(player); }
  std::vector<session::ItemMoveOutcome> take_item_moves() override { return s_.take_item_moves(); }
  std::vector<session::NpcWindowResult> take_npc_windows() override { return s_.take_npc_windows(); }

 private:
  // Not owned: the session must outlive this object, and destroying the object leaves the session
  // running. Being a reference, it can't be empty or pointed at another session, so a new session
  // needs a new `SessionRequests`.
  session::Session& s_;
};



// The 8 x 8 picture of a guild mark: the low four bits of each byte pick a
// colour, a byte of 0 is transparent.
texture::DecodedImage guild_mark_picture(const std::array<std::uint8_t, 64>& mark);
// The name the mark of guild `number` is uploaded under.
std::string guild_mark_texture_name(std::uint32_t number);

// The view's inventory as slot records, in slot order, into `out`, whose
// storage it keeps.
void inventory_list_into(const zarn_client::client::WorldView& view, std::vector<zarn_client::SlotItem>& out);

}  // namespace zarn_3d::scenes::world
