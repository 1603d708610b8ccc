/*
 * Declares the two overload sets of the item side: execute carries out a command, handle applies a
 * server message, and the type of the second argument picks the function. A request and its result
 * are separate calls. In item_use.cpp an execute stores the reply in the world's pending slots and
 * writes the packet, and a later handle changes the world and answers that reply, so both must
 * agree on the tag that links them. The command or message is taken by reference into a coroutine,
 * so the caller must keep it alive until the awaitable has finished.
 */
#pragma once

// Command and message handlers of the items, pick-up, NPC windows, shop, warehouse, mixing boxes, trade family.
// See dispatch.hpp for the shape of the overloads.

#include "dispatch.hpp"

namespace zarn_client::client::handlers {

// ---- NPC windows (npc.cpp) ----
asio::awaitable<Step> execute(ItemContext&, command::TalkTo&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::SpeakTo&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::OpenWarehouse&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::OpenChaosMachine&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::OpenPetTrainer&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::OpenHarmonyWindow&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::Buy&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::Sell&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::Repair&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::RestorePet&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::Mix&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::Revive&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::WarehouseZen&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::CloseShop&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::CloseWarehouse&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::CloseChaosMachine&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::CloseTrainer&, Handler);

// The namespace is spelled out because this header sets no alias. A definition may write msg:: and
// still match, since an alias names the same namespace.
asio::awaitable<Step> handle(ItemContext&, proto::msg::NpcItems&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::MixFailedBox&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::ReviveFailedBox&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::NpcWindow&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::EnhanceWindow&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::MixResult&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::BuyResult&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::SellResult&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::RepairResult&, Handler);
// Shares its short name with the command above; the namespaces keep the two types apart, so take
// care which one is meant where both are in reach.
asio::awaitable<Step> handle(ItemContext&, proto::msg::WarehouseZen&, Handler);

// ---- item moves, use and pick-up (item_moves.cpp, item_use.cpp) ----
asio::awaitable<Step> execute(ItemContext&, command::MoveItem&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::Store&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::FromWarehouse&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::ChaosMove&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::PetMove&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::TradeMove&, Handler);
// Answered with the durability left, with 0 once the item is gone, or with an error.
asio::awaitable<Step> execute(ItemContext&, command::UseItem&, Handler);
// Shares its busy test with UseItem, so one of the two can wait at a time.
asio::awaitable<Step> execute(ItemContext&, command::JewelOnItem&, Handler);
// Checks map and distance before anything is sent; PickUpResult answers it.
asio::awaitable<Step> execute(ItemContext&, command::PickUp&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::AddPoint&, Handler);

asio::awaitable<Step> handle(ItemContext&, proto::msg::ItemMoveResult&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::PickUpResult&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::Inventory&, Handler);
// Covers three cases: a plain removal, the end of a waiting use or jewel, and a refusal when the
// slot is 255.
asio::awaitable<Step> handle(ItemContext&, proto::msg::ItemRemoved&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::ItemDurability&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::ItemChanged&, Handler);

// ---- trade (trade.cpp) ----
asio::awaitable<Step> execute(ItemContext&, command::TradeRequest&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::TradeAnswer&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::TradeZen&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::TradeConfirm&, Handler);
asio::awaitable<Step> execute(ItemContext&, command::TradeCancel&, Handler);

asio::awaitable<Step> handle(ItemContext&, proto::msg::TradeRequested&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::TradeOpened&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::TradeItemAdded&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::TradeItemRemoved&, Handler);
// Here too a command and a message have the same short name and differ by namespace.
asio::awaitable<Step> handle(ItemContext&, proto::msg::TradeZen&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::TradeZenAccepted&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::TradeConfirmed&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::TradeDeclined&, Handler);
asio::awaitable<Step> handle(ItemContext&, proto::msg::TradeResult&, Handler);

}  // namespace zarn_client::client::handlers
