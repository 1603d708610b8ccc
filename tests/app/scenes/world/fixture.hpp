#pragma once

// A world scene on a headless context over the world kit's files.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/scenes/world.hpp>

#include <kit/gl.hpp>
#include <kit/world.hpp>

namespace zarn_3d::scenes::world::test {

class WorldFixture : public testing::Test {
 protected:
  void SetUp() override { open(zarn_3d::test::world_files()); }

  // The context over other files; the caller returns when this skipped or
  // failed.
  void open(zarn_3d::test::DataFiles files) {
    auto source = std::make_shared<data::MemorySource>(std::move(files));
    source_ = source;
    auto made = Ctx::new_headless(source);
    if (!made) {
      const std::string why = gfx::debug_form(made.error());
      if (zarn_3d::test::env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context: " << why;
      GTEST_SKIP() << "no headless OpenGL context on this machine (" << why << "); world tests skipped";
    }
    ctx.emplace(std::move(*made));
  }

  std::unique_ptr<WorldScene> scene(std::uint8_t map = 0) { return WorldScene::create(*ctx, map); }

  std::shared_ptr<const data::DataSource> source_;
  std::optional<Ctx> ctx;
};

// A view in the world with the hero (object 1, level 20) placed once on
// map 0 at (x, y).
inline zarn_client::client::WorldView hero_view(std::uint8_t x, std::uint8_t y) {
  zarn_client::client::WorldView v;
  v.status = zarn_client::client::ConnectionStatus::in_world();
  zarn_client::client::HeroState h;
  h.name = "Hero";
  h.object_id = 1;
  h.pos = {0, x, y};
  h.relocations = 1;
  h.level = 20;
  v.hero = h;
  return v;
}

}  // namespace zarn_3d::scenes::world::test
