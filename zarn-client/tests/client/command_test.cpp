/*
 * Pins the numbering and log names of the command variant and the way a command carries its own
 * reply channel. A caller makes a oneshot pair, moves the sender into the command and keeps the
 * receiver; whoever handles the command sends the result through it. When there is no session,
 * answer_not_connected takes the handler's place and must leave no waiter without an answer.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <zarn_client/client/command.hpp>

namespace zarn_client::client {
namespace {

template <class C>
constexpr std::size_t number() {
  return ClientCommand(C{}).index();
}

// A command's number is its position in the variant, so a kind inserted in the middle shifts those
// after it. The samples are spread over the list to catch that, and the last index, 73, fits the
// count of 74.
TEST(ClientCommand, KindsAreNumberedAsTheTable) {
  EXPECT_EQ(ClientCommand(command::EnterWorld{}).index(), 0u);
  EXPECT_EQ(ClientCommand(command::Walk{}).index(), 4u);
  EXPECT_EQ(ClientCommand(command::Cast{}).index(), 8u);
  EXPECT_EQ(ClientCommand(command::AskEventTime{}).index(), 13u);
  EXPECT_EQ(ClientCommand(command::WarehouseZen{}).index(), 23u);
  EXPECT_EQ(ClientCommand(command::TradeMove{}).index(), 38u);
  EXPECT_EQ(ClientCommand(command::Teleport{}).index(), 49u);
  EXPECT_EQ(ClientCommand(command::SendLetter{}).index(), 57u);
  EXPECT_EQ(ClientCommand(command::QueryBuild{}).index(), 63u);
  EXPECT_EQ(ClientCommand(command::Raven{}).index(), 71u);
  EXPECT_EQ(ClientCommand(command::StopWalk{}).index(), 72u);
  EXPECT_EQ(ClientCommand(command::Quit{}).index(), 73u);
  EXPECT_EQ(command_kinds, 74u);
  EXPECT_EQ(command_name(ClientCommand(command::GuildJoinRequest{})), "GuildJoinRequest");
}

// A command's log name is the name it has in the list, at its number: a
// command declared with another's name would log under the wrong kind.
template <std::size_t... I>
std::vector<std::string_view> names_by_number(std::index_sequence<I...>) {
  return {command_name(ClientCommand(std::in_place_index<I>))...};
}

TEST(ClientCommand, EveryKindLogsUnderItsListedName) {
// Turns each entry of the command list into its spelling, which gives the expected names in list
// order.
#define ZARN_LISTED_NAME(T) #T,
  const std::vector<std::string_view> listed{ZARN_CLIENT_COMMANDS(ZARN_LISTED_NAME)};
#undef ZARN_LISTED_NAME
  EXPECT_EQ(names_by_number(std::make_index_sequence<command_kinds>{}), listed);
}

TEST(ClientCommand, CarriesItsReplyToTheWaiter) {
  auto [tx, rx] = sync::oneshot::make<command::PickUp::Reply>();
  // The sender is moved in, so from here on the command is the one place that can answer.
  ClientCommand c = command::PickUp{.ground_id = 0x1234, .reply = std::move(tx)};
  auto& pick = std::get<command::PickUp>(c);
  EXPECT_EQ(pick.ground_id, 0x1234);
  PickUpReport report{PickUpReport::Kind::Money, 0, {}, 1500};
  pick.reply.send(report);
  auto got = rx.try_receive();
  // Two layers: the optional says that a reply has arrived, the reply itself says whether it is a
  // success.
  ASSERT_TRUE(got && *got);
  EXPECT_EQ(**got, report);
}

TEST(ClientCommand, WithoutASessionEveryKindGetsItsFirstVariant) {
  auto enter = sync::oneshot::make<command::EnterWorld::Reply>();
  ClientCommand c = command::EnterWorld{.name = "Hero", .reply = std::move(enter.sender)};
  answer_not_connected(c);
  // Comparing the optional directly also fails when no reply was sent at all.
  EXPECT_EQ(enter.receiver.try_receive(), command::EnterWorld::Reply(std::unexpected(EnterError::NotChoosing)));

  auto create = sync::oneshot::make<command::CreateCharacter::Reply>();
  c = command::CreateCharacter{.name = "Hero", .character_class = CharacterClass::Elf,
                               .reply = std::move(create.sender)};
  answer_not_connected(c);
  auto created = create.receiver.try_receive();
  ASSERT_TRUE(created);
  // NotChoosing is the answer without a session. A create whose reply is dropped gets NoReply
  // instead, see dropped_reply_error.
  EXPECT_EQ(created->error(), CreateError(CreateError::Kind::NotChoosing));

  auto build = sync::oneshot::make<command::RequestBuildPart::Reply>();
  c = command::RequestBuildPart{.first = 1, .second = 2, .reply = std::move(build.sender)};
  answer_not_connected(c);
  EXPECT_EQ(build.receiver.try_receive()->error(), UpdateError(UpdateError::Kind::NotConnected));

  auto stop = sync::oneshot::make<command::StopWalk::Reply>();
  c = command::StopWalk{.reply = std::move(stop.sender)};
  answer_not_connected(c);
  auto stopped = stop.receiver.try_receive();
  ASSERT_TRUE(stopped);
  // StopWalk is answered with success here, not with an error.
  EXPECT_TRUE(*stopped);

  c = command::Quit{};
  answer_not_connected(c);  // nothing to answer, nothing breaks
}

}  // namespace
}  // namespace zarn_client::client
