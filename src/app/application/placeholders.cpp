// Scenes that stand in where a maker gives none (the application falls back
// on them) and in tests that need no real scene: they keep their kind and a
// world's shared fields, and draw and ask for nothing.

#include "impl.hpp"

namespace zarn_3d::app {

namespace {

class PlaceholderScene final : public Scene {
 public:
  explicit PlaceholderScene(Kind kind, std::uint8_t map = 0) : kind_(kind) { link_.map = map; }
  Kind kind() const override { return kind_; }
  void tick(float) override {}
  void frame(SceneFrame&, SceneRequests&) override {}
  WorldLink* world() override { return kind_ == Kind::World ? &link_ : nullptr; }

 private:
  Kind kind_;
  WorldLink link_;
};

}  // namespace

SceneMakers placeholder_scenes() {
  return SceneMakers{
      .login_background = [](Ctx&) { return std::make_unique<PlaceholderScene>(Scene::Kind::LoginBackground); },
      .character = [](Ctx&) { return std::make_unique<PlaceholderScene>(Scene::Kind::Character); },
      .world = [](Ctx&, std::uint8_t map,
                  const GameTables&) { return std::make_unique<PlaceholderScene>(Scene::Kind::World, map); },
      .offline_world =
          [](Ctx&, const start::StartOptions& options, const GameTables&) -> std::unique_ptr<Scene> {
        const auto spot = options.offline.value_or(args::OfflineSpot{});
        logger().info("offline world of map {} at ({}, {}): a stand-in scene, nothing is shown",
                      spot.map, spot.x, spot.y);
        return std::make_unique<PlaceholderScene>(Scene::Kind::World, spot.map);
      },
  };
}

}  // namespace zarn_3d::app
