// The Client's item, NPC-window and trade methods: every check is the
// session loop's, so each only sends its command and awaits the answer.

#include <zarn_client/client/client.hpp>

namespace zarn_client::client {

asio::awaitable<command::TalkTo::Reply> Client::talk_to(std::uint16_t npc) const {
  co_return co_await request(command::TalkTo{.npc = npc, .reply = {}});
}
asio::awaitable<command::SpeakTo::Reply> Client::speak_to(std::uint16_t npc) const {
  co_return co_await request(command::SpeakTo{.npc = npc, .reply = {}});
}
asio::awaitable<command::OpenWarehouse::Reply> Client::open_warehouse(std::uint16_t npc) const {
  co_return co_await request(command::OpenWarehouse{.npc = npc, .reply = {}});
}
asio::awaitable<command::OpenChaosMachine::Reply> Client::open_chaos_machine(std::uint16_t npc) const {
  co_return co_await request(command::OpenChaosMachine{.npc = npc, .reply = {}});
}
asio::awaitable<command::OpenPetTrainer::Reply> Client::open_pet_trainer(std::uint16_t npc) const {
  co_return co_await request(command::OpenPetTrainer{.npc = npc, .reply = {}});
}
asio::awaitable<command::OpenHarmonyWindow::Reply> Client::open_harmony_window(std::uint16_t npc) const {
  co_return co_await request(command::OpenHarmonyWindow{.npc = npc, .reply = {}});
}
asio::awaitable<command::CloseShop::Reply> Client::close_shop() const {
  co_return co_await request(command::CloseShop{});
}
asio::awaitable<command::CloseWarehouse::Reply> Client::close_warehouse() const {
  co_return co_await request(command::CloseWarehouse{});
}
asio::awaitable<command::CloseChaosMachine::Reply> Client::close_chaos_machine() const {
  co_return co_await request(command::CloseChaosMachine{});
}
asio::awaitable<command::CloseTrainer::Reply> Client::close_trainer() const {
  co_return co_await request(command::CloseTrainer{});
}

asio::awaitable<command::Buy::Reply> Client::buy(std::uint8_t slot) const {
  co_return co_await request(command::Buy{.slot = slot, .reply = {}});
}
asio::awaitable<command::Sell::Reply> Client::sell(std::uint8_t slot) const {
  co_return co_await request(command::Sell{.slot = slot, .reply = {}});
}
asio::awaitable<command::Repair::Reply> Client::repair(std::optional<std::uint8_t> slot, bool from_inventory) const {
  co_return co_await request(command::Repair{.slot = slot, .from_inventory = from_inventory, .reply = {}});
}
asio::awaitable<command::WarehouseZen::Reply> Client::warehouse_zen(std::uint32_t amount, bool deposit) const {
  co_return co_await request(command::WarehouseZen{.deposit = deposit, .amount = amount, .reply = {}});
}
asio::awaitable<command::Mix::Reply> Client::mix(std::uint8_t code) const {
  co_return co_await request(command::Mix{.code = code, .reply = {}});
}
asio::awaitable<command::Revive::Reply> Client::revive(std::uint8_t code) const {
  co_return co_await request(command::Revive{.code = code, .reply = {}});
}
asio::awaitable<command::RestorePet::Reply> Client::restore_pet(bool horse) const {
  co_return co_await request(command::RestorePet{.horse = horse, .reply = {}});
}

asio::awaitable<command::MoveItem::Reply> Client::move_item(std::uint8_t from, std::uint8_t to) const {
  co_return co_await request(command::MoveItem{.from = from, .to = to, .reply = {}});
}
asio::awaitable<command::Store::Reply> Client::store(std::uint8_t from, std::uint8_t to) const {
  co_return co_await request(command::Store{.from = from, .to = to, .reply = {}});
}
asio::awaitable<command::FromWarehouse::Reply> Client::move_from_warehouse(std::uint8_t from, std::uint8_t to,
                                                                           bool to_inventory) const {
  co_return co_await request(command::FromWarehouse{.from = from, .to = to, .to_inventory = to_inventory, .reply = {}});
}
asio::awaitable<command::FromWarehouse::Reply> Client::take(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_from_warehouse(from, to, true);
}
asio::awaitable<command::FromWarehouse::Reply> Client::shift(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_from_warehouse(from, to, false);
}
asio::awaitable<command::ChaosMove::Reply> Client::move_in_chaos_box(std::uint8_t from, std::uint8_t to,
                                                                     BoxMove kind) const {
  co_return co_await request(command::ChaosMove{.from = from, .to = to, .kind = kind, .reply = {}});
}
asio::awaitable<command::ChaosMove::Reply> Client::chaos_put(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_in_chaos_box(from, to, BoxMove::Put);
}
asio::awaitable<command::ChaosMove::Reply> Client::chaos_take(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_in_chaos_box(from, to, BoxMove::Take);
}
asio::awaitable<command::ChaosMove::Reply> Client::chaos_shift(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_in_chaos_box(from, to, BoxMove::Shift);
}
asio::awaitable<command::PetMove::Reply> Client::move_in_pet_box(std::uint8_t from, std::uint8_t to,
                                                                 BoxMove kind) const {
  co_return co_await request(command::PetMove{.from = from, .to = to, .kind = kind, .reply = {}});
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
asio::awaitable<command::TradeMove::Reply> Client::move_in_trade(std::uint8_t from, std::uint8_t to,
                                                                 bool into) const {
  co_return co_await request(command::TradeMove{.from = from, .to = to, .into = into, .reply = {}});
}
asio::awaitable<command::TradeMove::Reply> Client::trade_put(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_in_trade(from, to, true);
}
asio::awaitable<command::TradeMove::Reply> Client::trade_take(std::uint8_t from, std::uint8_t to) const {
  co_return co_await move_in_trade(from, to, false);
}

asio::awaitable<command::UseItem::Reply> Client::use_item(std::uint8_t slot) const {
  co_return co_await request(command::UseItem{.slot = slot, .reply = {}});
}
asio::awaitable<command::JewelOnItem::Reply> Client::jewel_on_item(std::uint8_t source, std::uint8_t target) const {
  co_return co_await request(command::JewelOnItem{.source = source, .target = target, .reply = {}});
}
asio::awaitable<command::PickUp::Reply> Client::pick_up(std::uint16_t ground_id) const {
  co_return co_await request(command::PickUp{.ground_id = ground_id, .reply = {}});
}
asio::awaitable<command::AddPoint::Reply> Client::add_point(Stat stat) const {
  co_return co_await request(command::AddPoint{.stat = stat, .reply = {}});
}

asio::awaitable<command::TradeRequest::Reply> Client::ask_to_trade(std::uint16_t player) const {
  co_return co_await request(command::TradeRequest{.player = player, .reply = {}});
}
asio::awaitable<command::TradeAnswer::Reply> Client::answer_trade(bool accept) const {
  co_return co_await request(command::TradeAnswer{.accept = accept, .reply = {}});
}
asio::awaitable<command::TradeZen::Reply> Client::offer_zen(std::uint32_t zen) const {
  co_return co_await request(command::TradeZen{.zen = zen, .reply = {}});
}
asio::awaitable<command::TradeConfirm::Reply> Client::confirm_trade(bool confirm) const {
  co_return co_await request(command::TradeConfirm{.confirm = confirm, .reply = {}});
}
asio::awaitable<command::TradeCancel::Reply> Client::cancel_trade() const {
  co_return co_await request(command::TradeCancel{});
}

}  // namespace zarn_client::client
