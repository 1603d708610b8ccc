// The Client's item, NPC-window and trade methods: every check is the
// session loop's, so each only sends its command and awaits the answer.
// Each command is built in a local before it is awaited: g++ 12 destroys a
// braced temporary in a co_await operand twice.

#include <utility>

#include <zarn_client/client/client.hpp>

namespace zarn_client::client {

// Turns each call about NPC windows, shop, warehouse, mixing, item moves and trade into one
// command value, moves it into request and returns the reply that comes back. Commands that can
// move things in more than one direction have a general method taking the direction as an
// argument, with thin wrappers that fix it. Nothing is stored between calls and no order of calls
// is enforced here. The methods are lazy coroutines: the body starts only when the awaitable is
// awaited or spawned, so the Client must still exist at that point.
asio::awaitable<command::TalkTo::Reply> Client::talk_to(std::uint16_t npc) const {
  command::TalkTo c{.npc = npc, .reply = {}};
  // c lives in this coroutine's frame, so it outlasts the wait whether request takes it by value
  // or by reference.
  co_return co_await request(std::move(c));
}
// SpeakTo is filled just like TalkTo, with the same npc number, so only the command's type tells
// the two apart.
asio::awaitable<command::SpeakTo::Reply> Client::speak_to(std::uint16_t npc) const {
  command::SpeakTo c{.npc = npc, .reply = {}};
  co_return co_await request(std::move(c));
}
asio::awaitable<command::OpenWarehouse::Reply> Client::open_warehouse(std::uint16_t npc) const {
  command::OpenWarehouse c{.npc = npc, .reply = {}};
  co_return co_await request(std::move(c));
}
asio::awaitable<command::OpenChaosMachine::Reply> Client::open_chaos_machine(std::uint16_t npc) const {
  command::OpenChaosMachine c{.npc = npc, .reply = {}};
  co_return co_await request(std::move(c));
}
asio::awaitable<command::OpenPetTrainer::Reply> Client::open_pet_trainer(std::uint16_t npc) const {
  command::OpenPetTrainer c{.npc = npc, .reply = {}};
  co_return co_await request(std::move(c));
}
asio::awaitable<command::OpenHarmonyWindow::Reply> Client::open_harmony_window(std::uint16_t npc) const {
  command::OpenHarmonyWindow c{.npc = npc, .reply = {}};
  co_return co_await request(std::move(c));
}
// The close methods take no npc: which window is meant follows from the command's type alone, so
// each window kind needs its own method.
asio::awaitable<command::CloseShop::Reply> Client::close_shop() const {
  command::CloseShop c{};
  co_return co_await request(std::move(c));
}
asio::awaitable<command::CloseWarehouse::Reply> Client::close_warehouse() const {
  command::CloseWarehouse c{};
  co_return co_await request(std::move(c));
}
asio::awaitable<command::CloseChaosMachine::Reply> Client::close_chaos_machine() const {
  command::CloseChaosMachine c{};
  co_return co_await request(std::move(c));
}
asio::awaitable<command::CloseTrainer::Reply> Client::close_trainer() const {
  command::CloseTrainer c{};
  co_return co_await request(std::move(c));
}

// The slot is passed on exactly as given, anywhere from 0 to 255; no range is applied before the
// command leaves this method.
asio::awaitable<command::Buy::Reply> Client::buy(std::uint8_t slot) const {
  command::Buy c{.slot = slot, .reply = {}};
  co_return co_await request(std::move(c));
}
asio::awaitable<command::Sell::Reply> Client::sell(std::uint8_t slot) const {
  command::Sell c{.slot = slot, .reply = {}};
  co_return co_await request(std::move(c));
}
// The optional is handed over whole, so an empty slot stays distinct from slot 0.
// repair(std::nullopt, true) sends no slot at all, while repair(0, true) names the first one.
asio::awaitable<command::Repair::Reply> Client::repair(std::optional<std::uint8_t> slot, bool from_inventory) const {
  command::Repair c{.slot = slot, .from_inventory = from_inventory, .reply = {}};
  co_return co_await request(std::move(c));
}
// The amount is unsigned, so the direction can only travel in the flag: warehouse_zen(5000, false)
// still carries 5000, with deposit false.
asio::awaitable<command::WarehouseZen::Reply> Client::warehouse_zen(std::uint32_t amount, bool deposit) const {
  // Designated initializers must follow the order in which the struct declares its fields, which
  // is why deposit stands before amount here although the parameters come the other way round.
  command::WarehouseZen c{.deposit = deposit, .amount = amount, .reply = {}};
  co_return co_await request(std::move(c));
}
// The code is a raw byte, not an enum, so the compiler accepts whatever number the caller picks.
asio::awaitable<command::Mix::Reply> Client::mix(std::uint8_t code) const {
  command::Mix c{.code = code, .reply = {}};
  co_return co_await request(std::move(c));
}
asio::awaitable<command::Revive::Reply> Client::revive(std::uint8_t code) const {
  command::Revive c{.code = code, .reply = {}};
  co_return co_await request(std::move(c));
}
asio::awaitable<command::RestorePet::Reply> Client::restore_pet(bool horse) const {
  command::RestorePet c{.horse = horse, .reply = {}};
  co_return co_await request(std::move(c));
}

// Both positions have the same type, so swapped arguments still compile and ask for the opposite
// move. Keep the order from, then to, as in the other move methods.
asio::awaitable<command::MoveItem::Reply> Client::move_item(std::uint8_t from, std::uint8_t to) const {
  command::MoveItem c{.from = from, .to = to, .reply = {}};
  co_return co_await request(std::move(c));
}
// Store has no direction flag; the opposite way is a different command, FromWarehouse, reached
// through take.
asio::awaitable<command::Store::Reply> Client::store(std::uint8_t from, std::uint8_t to) const {
  command::Store c{.from = from, .to = to, .reply = {}};
  co_return co_await request(std::move(c));
}
// One command covers both moves that start in the warehouse, and to_inventory says where the item
// ends up. take and shift exist so that callers need not pass a bare bool.
asio::awaitable<command::FromWarehouse::Reply> Client::move_from_warehouse(std::uint8_t from, std::uint8_t to,
                                                                           bool to_inventory) const {
  command::FromWarehouse c{.from = from, .to = to, .to_inventory = to_inventory, .reply = {}};
  co_return co_await request(std::move(c));
}
// take(12, 20) becomes FromWarehouse with from 12, to 20 and to_inventory true.
asio::awaitable<command::FromWarehouse::Reply> Client::take(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_from_warehouse(from, to, true);
}
// The same numbers as in take mean something else here: with to_inventory false, the target
// position is not one in the inventory.
asio::awaitable<command::FromWarehouse::Reply> Client::shift(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_from_warehouse(from, to, false);
}
// Three directions do not fit in a bool, so the kind is a BoxMove. The wrappers chaos_put,
// chaos_take and chaos_shift differ in that value alone.
asio::awaitable<command::ChaosMove::Reply> Client::move_in_chaos_box(std::uint8_t from, std::uint8_t to,
                                                                     BoxMove kind) const {
  command::ChaosMove c{.from = from, .to = to, .kind = kind, .reply = {}};
  co_return co_await request(std::move(c));
}
// The wrapper awaits the general method and returns its reply untouched, so an error reaches the
// caller just as it would from move_in_chaos_box.
asio::awaitable<command::ChaosMove::Reply> Client::chaos_put(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_in_chaos_box(from, to, BoxMove::Put);
}
asio::awaitable<command::ChaosMove::Reply> Client::chaos_take(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_in_chaos_box(from, to, BoxMove::Take);
}
asio::awaitable<command::ChaosMove::Reply> Client::chaos_shift(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_in_chaos_box(from, to, BoxMove::Shift);
}
// Uses the same BoxMove values as the chaos box but sends PetMove, so a change to that enum
// touches both families of wrappers.
asio::awaitable<command::PetMove::Reply> Client::move_in_pet_box(std::uint8_t from, std::uint8_t to,
                                                                 BoxMove kind) const {
  command::PetMove c{.from = from, .to = to, .kind = kind, .reply = {}};
  co_return co_await request(std::move(c));
}
asio::awaitable<command::PetMove::Reply> Client::pet_put(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_in_pet_box(from, to, BoxMove::Put);
}
asio::awaitable<command::PetMove::Reply> Client::pet_take(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_in_pet_box(from, to, BoxMove::Take);
}
asio::awaitable<command::PetMove::Reply> Client::pet_shift(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_in_pet_box(from, to, BoxMove::Shift);
}
// A trade move knows just two directions, so a bool is enough: true puts an item in, false takes
// it out, and there is no shift wrapper as the boxes have.
asio::awaitable<command::TradeMove::Reply> Client::move_in_trade(std::uint8_t from, std::uint8_t to,
                                                                 bool into) const {
  command::TradeMove c{.from = from, .to = to, .into = into, .reply = {}};
  co_return co_await request(std::move(c));
}
// trade_put(14, 3) sends TradeMove with from 14, to 3 and into true; trade_take with the same
// numbers differs only in the flag.
asio::awaitable<command::TradeMove::Reply> Client::trade_put(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_in_trade(from, to, true);
}
asio::awaitable<command::TradeMove::Reply> Client::trade_take(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_in_trade(from, to, false);
}

asio::awaitable<command::UseItem::Reply> Client::use_item(std::uint8_t slot) const {
  command::UseItem c{.slot = slot, .reply = {}};
  co_return co_await request(std::move(c));
}
// The order matters and the compiler cannot check it: the jewel's slot comes first, the item it is
// used on second.
asio::awaitable<command::JewelOnItem::Reply> Client::jewel_on_item(std::uint8_t source, std::uint8_t target) const {
  command::JewelOnItem c{.source = source, .target = target, .reply = {}};
  co_return co_await request(std::move(c));
}
// A ground id is 16 bits wide, unlike the 8-bit slots, so the two must not be squeezed into one
// type.
asio::awaitable<command::PickUp::Reply> Client::pick_up(std::uint16_t ground_id) const {
  command::PickUp c{.ground_id = ground_id, .reply = {}};
  co_return co_await request(std::move(c));
}
// The command is given the stat and no amount, so raising a stat by several points takes as many
// calls.
asio::awaitable<command::AddPoint::Reply> Client::add_point(Stat stat) const {
  command::AddPoint c{.stat = stat, .reply = {}};
  co_return co_await request(std::move(c));
}

asio::awaitable<command::TradeRequest::Reply> Client::ask_to_trade(std::uint16_t player) const {
  command::TradeRequest c{.player = player, .reply = {}};
  co_return co_await request(std::move(c));
}
// Accepting and refusing are the same command with a different flag, so a refusal too is sent and
// its reply awaited.
asio::awaitable<command::TradeAnswer::Reply> Client::answer_trade(bool accept) const {
  command::TradeAnswer c{.accept = accept, .reply = {}};
  co_return co_await request(std::move(c));
}
asio::awaitable<command::TradeZen::Reply> Client::offer_zen(std::uint32_t zen) const {
  command::TradeZen c{.zen = zen, .reply = {}};
  co_return co_await request(std::move(c));
}
// confirm is passed as a flag, so the same method also carries false; giving up the trade is a
// separate command, sent by cancel_trade.
asio::awaitable<command::TradeConfirm::Reply> Client::confirm_trade(bool confirm) const {
  command::TradeConfirm c{.confirm = confirm, .reply = {}};
  co_return co_await request(std::move(c));
}
asio::awaitable<command::TradeCancel::Reply> Client::cancel_trade() const {
  command::TradeCancel c{};
  co_return co_await request(std::move(c));
}

}  // namespace zarn_client::client
