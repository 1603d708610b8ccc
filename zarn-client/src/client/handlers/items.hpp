#pragma once

// Command and message handlers of the items, pick-up, NPC windows, shop, warehouse, mixing boxes, trade family.
// See dispatch.hpp for the shape of the overloads.

#include "dispatch.hpp"

namespace zarn_client::client::handlers {

// ---- NPC windows (npc.cpp) ----
asio::awaitable<Step> execute(ClientSession&, command::TalkTo&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::SpeakTo&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::OpenWarehouse&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::OpenChaosMachine&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::OpenPetTrainer&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::OpenHarmonyWindow&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::Buy&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::Sell&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::Repair&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::RestorePet&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::Mix&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::Revive&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::WarehouseZen&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::CloseShop&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::CloseWarehouse&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::CloseChaosMachine&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::CloseTrainer&, Handler);

asio::awaitable<Step> handle(ClientSession&, proto::msg::NpcItems&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::MixFailedBox&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::ReviveFailedBox&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::NpcWindow&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::EnhanceWindow&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::MixResult&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::BuyResult&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::SellResult&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::RepairResult&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::WarehouseZen&, Handler);

// ---- item moves, use and pick-up (item_moves.cpp, item_use.cpp) ----
asio::awaitable<Step> execute(ClientSession&, command::MoveItem&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::Store&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::FromWarehouse&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::ChaosMove&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::PetMove&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::TradeMove&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::UseItem&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::JewelOnItem&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::PickUp&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::AddPoint&, Handler);

asio::awaitable<Step> handle(ClientSession&, proto::msg::ItemMoveResult&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::PickUpResult&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::Inventory&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::ItemRemoved&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::ItemDurability&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::ItemChanged&, Handler);

// ---- trade (trade.cpp) ----
asio::awaitable<Step> execute(ClientSession&, command::TradeRequest&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::TradeAnswer&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::TradeZen&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::TradeConfirm&, Handler);
asio::awaitable<Step> execute(ClientSession&, command::TradeCancel&, Handler);

asio::awaitable<Step> handle(ClientSession&, proto::msg::TradeRequested&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::TradeOpened&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::TradeItemAdded&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::TradeItemRemoved&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::TradeZen&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::TradeZenAccepted&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::TradeConfirmed&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::TradeDeclined&, Handler);
asio::awaitable<Step> handle(ClientSession&, proto::msg::TradeResult&, Handler);

}  // namespace zarn_client::client::handlers
