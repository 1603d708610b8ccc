// The character scene in the running application against the loopback game
// server: logged in by the account and password it was started with, the
// list, a create refused and then made, a delete carrying the typed code,
// and a double click into the world, all by scripted input.

#include <gtest/gtest.h>

#include <zarn_3d/gfx/render/pick.hpp>
#include <zarn_3d/app/scenes/character/scene.hpp>

#include <kit/app.hpp>
#include <kit/server_bodies.hpp>

namespace zarn_3d::test {
namespace {

using Kind = app::Scene::Kind;
namespace sc = scenes::character;

class CharacterRun : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    use_game_server();
    real_scenes = [](app::SceneMakers& m) { m.character = sc::make_scene; };
  }

  FrameInput at(std::array<float, 2> p) {
    FrameInput in;
    in.mouse = p;
    return in;
  }
  FrameInput press(std::array<float, 2> p) {
    FrameInput in = at(p);
    in.left_pressed = in.left_down = true;
    return in;
  }
  FrameInput release(std::array<float, 2> p) {
    FrameInput in = at(p);
    in.left_released = true;
    return in;
  }
  // A button click: press, then release a frame later.
  void click(std::array<float, 2> p) {
    frame(20, press(p));
    frame(20, release(p));
  }
  void key(UiKeyKind k, std::string text = {}) { frame(20, keys_input({UiKey::of(k)}, std::move(text))); }
  void type(std::string text) { frame(20, keys_input({}, std::move(text))); }

  // Where a slot's character stands on the screen, in logical pixels.
  std::array<float, 2> character_point(std::uint8_t slot) {
    const auto& place = sc::stand_places[slot];
    const auto w = static_cast<float>(size[0]), h = static_cast<float>(size[1]);
    const auto p = pick::world_to_screen(sc::scene_camera(), sc::band, {w, h},
                                         {place.x - 10, place.y - 10, sc::stand_height + 60});
    if (!p) return {-100, -100};
    return {(static_cast<float>(p->x) + 0.5f) * w / 640, (static_cast<float>(p->y) + 0.5f) * h / 480};
  }
  std::array<float, 2> row_button(float x) {
    return {x + 27, sc::CharacterButtonRow::top(static_cast<float>(size[1])) + 15};
  }
  const support::ClientFrame* last(std::uint8_t opcode, std::uint8_t sub) {
    const support::ClientFrame* found = nullptr;
    if (!server || server->connections() == 0) return nullptr;
    for (const auto& f : server->received(0)) {
      if (f.opcode() == opcode && f.body.size() > 1 && f.body[1] == sub) found = &f;
    }
    return found;
  }
  std::size_t count(std::uint8_t opcode, std::uint8_t sub) {
    std::size_t n = 0;
    if (!server || server->connections() == 0) return 0;
    for (const auto& f : server->received(0)) n += f.opcode() == opcode && f.body.size() > 1 && f.body[1] == sub;
    return n;
  }
  // The running character scene's own state.
  const sc::CharacterScene* scene() {
    const auto* host = dynamic_cast<const sc::SceneHost*>(&app->scene());
    return host ? &host->scene() : nullptr;
  }
  // The create's or delete's answer has come back through both ways: the
  // world view's list and the scene's result, which closes the waiting box.
  bool settled(std::size_t characters) {
    return listed() == characters && scene() && scene()->choices.size() == characters &&
           !(scene()->message_box.is_open() && scene()->message_box.kind == sc::kind::waiting);
  }
  std::size_t listed() {
    auto v = app->session().world_view();
    return v ? v->status.characters.size() : 0;
  }
};

TEST_F(CharacterRun, CreateDeleteAndEnterByClicks) {
  auto options = login_options();
  options.username = "acc";
  options.password = "pw";
  start(std::move(options));
  // No login action: the account and password of the start log in at once.
  ASSERT_TRUE(run_until([&] { return has_frame(0, 0xF1); }));
  server->send(0, server->codec().c1(body::login_result(1)));
  ASSERT_TRUE(run_until([&] { return has_frame(0, 0xF3); }));
  server->send(0, server->codec().c1(body::character_list_of({{0, "青木", 30, 0x20}, {1, "白羽", 220, 0x40}})));
  ASSERT_TRUE(run_until([&] { return scene_kind() == Kind::Character && listed() == 2; }));
  frame(20);

  // A create the server refuses, then the same name again, accepted.
  const float w = static_cast<float>(size[0]);
  click(row_button(22));
  type("红叶子");
  key(UiKeyKind::Enter);
  ASSERT_TRUE(run_until([&] { return count(0xF3, 0x01) == 1; }));
  EXPECT_EQ(std::vector<std::uint8_t>(last(0xF3, 0x01)->body.begin() + 2, last(0xF3, 0x01)->body.begin() + 8),
            body::gbk("红叶子"));
  // The refusal's box is what the Enters below answer: wait until it is
  // drawn (the scene alone draws the same every frame).
  frame(20);
  const auto without_box = list.vertices.size();
  server->send(0, server->codec().c1(body::of(body::msg::CreateCharacterResult{0, std::nullopt, std::nullopt})));
  ASSERT_TRUE(run_until([&] { return list.vertices.size() > without_box; }));
  key(UiKeyKind::Enter);  // the refusal's OK; the panel is open again with the name
  key(UiKeyKind::Enter);
  ASSERT_TRUE(run_until([&] { return count(0xF3, 0x01) == 2; }));
  server->send(0, server->codec().c1(body::created("红叶子", 2, 1, 0x00)));
  ASSERT_TRUE(run_until([&] { return settled(3); }));

  // Select the new character, delete it with the code.
  const auto point = character_point(2);
  frame(20, at(point));
  frame(20, press(point));
  frame(20, release(point));
  click(row_button(w - 76));
  key(UiKeyKind::Enter);  // yes, delete
  type("7654321");
  key(UiKeyKind::Enter);
  ASSERT_TRUE(run_until([&] { return count(0xF3, 0x02) == 1; }));
  const auto& del = *last(0xF3, 0x02);
  ASSERT_EQ(del.body.size(), 22u);
  EXPECT_EQ(std::vector<std::uint8_t>(del.body.begin() + 12, del.body.end()),
            (std::vector<std::uint8_t>{'7', '6', '5', '4', '3', '2', '1', 0, 0, 0}));
  server->send(0, server->codec().c1(body::of(body::msg::DeleteCharacterResult{1})));
  ASSERT_TRUE(run_until([&] { return settled(2) && scene()->message_box.is_open(); }));
  EXPECT_EQ(scene()->message_box.kind, sc::kind::deleted);
  key(UiKeyKind::Enter);  // the deleted message's OK

  // A double click on the first character enters the world with it.
  const auto first = character_point(0);
  frame(20, at(first));
  frame(20, press(first));
  frame(20, release(first));
  frame(20, press(first));
  ASSERT_TRUE(run_until([&] { return count(0xF3, 0x03) == 1; }));
  EXPECT_EQ(std::vector<std::uint8_t>(last(0xF3, 0x03)->body.begin() + 2, last(0xF3, 0x03)->body.begin() + 6),
            body::gbk("青木"));
  server->send(0, server->codec().c3(body::world_entered(0, 130, 125, 3)));
  ASSERT_TRUE(run_until([&] { return scene_kind() == Kind::World; }));
}

}  // namespace
}  // namespace zarn_3d::test
