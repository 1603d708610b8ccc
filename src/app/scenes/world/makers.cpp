// The world scene in the application's scene makers.

#include "internal.hpp"

namespace zarn_3d::scenes::world {

// Fills the two world entries of the scene makers and returns the set with the rest untouched. The
// offline maker takes the spot, or a default one, only for its log line; create_offline receives
// the whole options.
app::SceneMakers with_world_scene(app::SceneMakers makers) {
  makers.world = [](Ctx& ctx, std::uint8_t map, const app::GameTables& tables) -> std::unique_ptr<app::Scene> {
    return WorldScene::create(ctx, map, tables);
  };
  makers.offline_world = [](Ctx& ctx, const start::StartOptions& options,
                            const app::GameTables& tables) -> std::unique_ptr<app::Scene> {
    const auto spot = options.offline.value_or(args::OfflineSpot{});
    logger().info("offline world of map {} at ({}, {})", spot.map, spot.x, spot.y);
    return WorldScene::create_offline(ctx, options, tables);
  };
  return makers;
}

}  // namespace zarn_3d::scenes::world
