/*
 * Loads textures through a headless GL context from an in-memory source and checks what ends up in
 * the cache, on the GPU and in the log. The source's read counter tells a cache hit from a new
 * load, and failed loads leave cache entries just as good ones do. A scene change then drops the
 * entries not marked as kept. The fixture holds its own source and cache, so no test sees
 * another's entries. One 4-byte texture is live before any load, which is why the live counts
 * start at 1.
 */
#include <gtest/gtest.h>

#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_client/log.hpp>

#include <kit/gl.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::texture {
namespace {

using zarn_client::log::Capture;
using zarn_client::log::Level;

constexpr const char* log_target = "zarn_3d::texture";

class TextureCacheTest : public test::HeadlessGl {
 protected:
  void SetUp() override {
    HeadlessGl::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here to stop this one too.
    if (IsSkipped() || HasFatalFailure()) return;
    // 100 x 60 is no power of two, so this picture shows padding; the other two already fit and
    // keep their size.
    source.add("Interface\\Box.jpg", test::solid_ozj(100, 60, 200, 10, 10));
    source.add("Effect\\A.jpg", test::solid_ozj(16, 16, 1, 2, 3));
    source.add("Effect\\B.tga", test::write_ozt(2, 2, std::vector<std::uint8_t>(16, 9)));
  }
  TextureContext ctx() { return TextureContext{cache, *gl, source}; }
  LoadResult load(std::string_view path) { return load_texture(cache, *gl, source, path, 0, 0); }

  test::MemorySource source;
  TextureCache cache;
};

TEST_F(TextureCacheTest, PadsAndReportsBothSizes) {
  auto info = load_texture_info(ctx(), "Interface\\Box.jpg");
  ASSERT_TRUE(info);
  // The id is taken from the result itself, so this compares the other fields: 100 pads to 128, 60
  // to 64, and a JPEG has no alpha.
  EXPECT_EQ(*info, (TextureInfo{info->id, 128, 64, 100, 60, false}));
  EXPECT_NE(info->id, gfx::white_texture);
  auto tga = load_texture_info(ctx(), "Effect\\B.tga");
  ASSERT_TRUE(tga);
  EXPECT_EQ(*tga, (TextureInfo{tga->id, 2, 2, 2, 2, true}));
}

TEST_F(TextureCacheTest, CaseAndSlashVariantsHitTheCache) {
  LoadResult first = load("Interface\\Box.jpg");
  ASSERT_TRUE(first.loaded);
  for (const char* variant : {"interface/box.JPG", "INTERFACE\\BOX.JPG", "Interface/Box.jpg"}) {
    SCOPED_TRACE(variant);
    EXPECT_EQ(load(variant), first);
  }
  // The one read is the first load's; all three variants reduce to the same key.
  EXPECT_EQ(source.reads(), 1);
  EXPECT_EQ(cache.size(), 1u);
}

TEST_F(TextureCacheTest, AFailedLoadLogsOnceUntilTheSceneChanges) {
  Capture capture;
  EXPECT_EQ(load("Data\\Missing.jpg"), (LoadResult{false, 0}));
  // The other spelling finds the entry of the failed load, so it neither reads nor logs again. The
  // log line keeps the spelling of the first request.
  EXPECT_EQ(load("data/missing.jpg"), (LoadResult{false, 0}));
  EXPECT_EQ(source.reads(), 1);
  EXPECT_EQ(capture.count(log_target, "texture not loaded: Data\\Missing.jpg"), 1u);
  ASSERT_NE(cache.find("Data\\Missing.jpg"), nullptr);
  EXPECT_FALSE(cache.find("Data\\Missing.jpg")->loaded);

  // Forgetting the failure is what lets the next load try the source again, giving the second read
  // and the second warning.
  free_scene_textures(cache, *gl);
  EXPECT_EQ(cache.find("Data\\Missing.jpg"), nullptr);
  EXPECT_EQ(load("Data\\Missing.jpg"), (LoadResult{false, 0}));
  EXPECT_EQ(source.reads(), 2);
  EXPECT_EQ(capture.count(log_target, "texture not loaded: Data\\Missing.jpg"), 2u);
  EXPECT_TRUE(capture.contains(Level::warn, log_target, "texture not loaded: Data\\Missing.jpg"));
}

TEST_F(TextureCacheTest, UndecodableFilesFailLikeMissingOnes) {
  // 12 bytes are a complete 2 x 2 image at 24 bits, so the depth is what gets it refused. The .bmp
  // holds good JPEG data and fails on its extension.
  source.add("Effect\\Rgb.tga", test::write_ozt(2, 2, std::vector<std::uint8_t>(12, 0), 24));
  source.add("Effect\\Pic.bmp", test::solid_ozj(4, 4, 0, 0, 0));
  Capture capture;
  EXPECT_FALSE(load("Effect\\Rgb.tga").loaded);
  EXPECT_FALSE(load("Effect\\Pic.bmp").loaded);
  EXPECT_EQ(capture.messages(log_target),
            (std::vector<std::string>{"texture not loaded: Effect\\Rgb.tga", "texture not loaded: Effect\\Pic.bmp"}));
  // Still the one texture from the start: neither failure uploaded anything.
  EXPECT_EQ(gl->texture_stats().live, 1u);
}

TEST_F(TextureCacheTest, KeptTexturesSurviveTheSceneChange) {
  LoadResult kept;
  {
    // The scope sets the cache's mark_keep and clears it on leaving, so only loads made inside it
    // are marked.
    KeepScope keep(cache);
    kept = load("Effect\\A.jpg");
    EXPECT_FALSE(load("Effect\\Gone.jpg").loaded);  // a kept failure is not retried either
  }
  EXPECT_FALSE(cache.mark_keep);
  LoadResult scene = load("Effect\\B.tga");
  // Loading a kept texture again without the mark leaves it kept.
  EXPECT_EQ(load("effect/a.jpg"), kept);
  // A hit while the mark is on keeps an entry made without it.
  LoadResult box = load("Interface\\Box.jpg");
  {
    KeepScope keep(cache);
    EXPECT_EQ(load("Interface\\Box.jpg"), box);
  }
  // Taken before the scene change; the same count afterwards proves that the kept failure was
  // answered from the cache.
  const int reads = source.reads();

  Freed freed = free_scene_textures(cache, *gl);
  // Only B.tga was loaded without ever being marked: one texture of 2 x 2 pixels at 4 bytes, 16
  // bytes in all.
  EXPECT_EQ(freed, (Freed{1, 2 * 2 * 4}));
  EXPECT_EQ(gl->texture_info(kept.id).image_width, 16u);
  EXPECT_EQ(gl->texture_info(box.id).image_width, 100u);
  EXPECT_EQ(cache.find("Effect\\B.tga"), nullptr);
  ASSERT_NE(cache.find("Effect\\Gone.jpg"), nullptr);
  EXPECT_FALSE(load("Effect\\Gone.jpg").loaded);
  EXPECT_EQ(source.reads(), reads);

  // Code that kept the old id of a freed texture made a programming error.
  gfx::DrawList l = gfx::DrawList::for_target(2, 2, 2, 2);
  l.push_text_view();
  l.push_quad(scene.id, 0, gfx::Rect{0, 0, 2, 2}, gfx::Rect{0, 0, 1, 1}, {1, 1, 1, 1});
  try {
    // The stale id is noticed when the list is rendered; pushing the quad above, outside the try,
    // must not throw.
    gl->render_offscreen(l);
    ADD_FAILURE() << "drew a freed texture";
  } catch (const gfx::ProgrammingError& e) {
    EXPECT_EQ(std::string(e.what()), fmt::format("texture {} used after it was freed", scene.id));
  }
}

TEST_F(TextureCacheTest, SceneChangeLogsFreedAndLeft) {
  // 1024 x 512 is 2 MB; 16 x 16 pads to nothing in MB.
  source.add("Big.tga", test::write_ozt(1000, 500, std::vector<std::uint8_t>(1000 * 500 * 4, 1)));
  Capture capture;
  // With nothing loaded yet, the one texture left is the one the context starts with.
  free_scene_textures(cache, *gl);
  EXPECT_TRUE(capture.contains(Level::info, "zarn_3d", "scene textures freed: 0 (0 MB); 1 left (0 MB)"));
  ASSERT_TRUE(load("Big.tga").loaded);
  {
    KeepScope keep(cache);
    ASSERT_TRUE(load("Effect\\A.jpg").loaded);
  }
  free_scene_textures(cache, *gl);
  EXPECT_TRUE(capture.contains(Level::info, "zarn_3d", "scene textures freed: 1 (2 MB); 2 left (0 MB)"));
  // The starting texture's 4 bytes and A.jpg's 16 * 16 * 4 = 1024 make 1028, which the log line
  // rounds to 0 MB.
  EXPECT_EQ(gl->texture_stats(), (gfx::TextureStats{2, 4 + 16 * 16 * 4}));
}

TEST_F(TextureCacheTest, NamedUploadsReplaceAndFreeTheirPredecessor) {
  DecodedImage image{std::vector<std::uint8_t>(3 * 3 * 4, 50), 3, 3, true};
  TextureId first = upload_named_texture(cache, *gl, "zarn-3d Minimap", image, 0, 0);
  EXPECT_EQ(gl->texture_info(first), (gfx::TextureSlotInfo{4, 4, 3, 3, true}));
  // Names ignore case, so this hits the same entry. Unlike a path load, it uploads again, puts the
  // new id in the entry and frees the old texture, so the live count stays at 2.
  TextureId second = upload_named_texture(cache, *gl, "ZARN-3D MINIMAP", image, 0, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(gl->texture_stats().live, 2u);
  EXPECT_THROW(gl->texture_info(first), gfx::ProgrammingError);
  ASSERT_NE(cache.find("zarn-3d minimap"), nullptr);
  EXPECT_EQ(*cache.find("zarn-3d minimap"), (TextureEntry{true, second, false}));
  // Not kept: gone with the scene.
  EXPECT_EQ(free_scene_textures(cache, *gl).count, 1u);
}

TEST_F(TextureCacheTest, TheFirstLoadDecidesTheSampler) {
  // Counted first, since the context may already have samplers of its own.
  const std::size_t samplers = gl->sampler_count();
  LoadResult a = load_texture(cache, *gl, source, "Effect\\A.jpg", 1, 1);
  EXPECT_EQ(gl->sampler_count(), samplers + 1);
  // The cached result comes back although the last two arguments differ, and no sampler is added
  // for them.
  EXPECT_EQ(load_texture(cache, *gl, source, "Effect\\A.jpg", 0, 0), a);
  EXPECT_EQ(gl->sampler_count(), samplers + 1);
}

TEST_F(TextureCacheTest, InterfaceCursorAndChromeLoaders) {
  source.add("Interface\\Cursor.tga", test::write_ozt(2, 2, std::vector<std::uint8_t>(16, 9)));
  source.add("Interface\\CursorTalk.tga", test::write_ozt(2, 2, std::vector<std::uint8_t>(16, 9)));
  source.add("Effect\\Chrome01.jpg", test::solid_ozj(8, 8, 1, 1, 1));
  source.add("Effect\\Shiny01.jpg", test::solid_ozj(8, 8, 1, 1, 1));
  source.add("Interface\\Message_box.jpg", test::solid_ozj(8, 8, 1, 1, 1));
  Capture capture;

  // Wrapped in a lambda so that the keep mark ends with the cursor set; the textures loaded below
  // must not be kept.
  auto cursors = [&] {
    KeepScope keep(cache);
    return load_cursor_set(ctx());
  }();
  for (std::size_t i = 0; i < cursors.size(); ++i) {
    SCOPED_TRACE(cursor_paths[i]);
    // Only slots 0 and 4 have a file. A missing cursor leaves its slot empty, yet its failed entry
    // is kept as well.
    EXPECT_EQ(cursors[i].has_value(), i == 0 || i == 4);
    ASSERT_NE(cache.find(cursor_paths[i]), nullptr);
    EXPECT_TRUE(cache.find(cursor_paths[i])->keep);
  }
  EXPECT_EQ(capture.count(log_target, "texture not loaded: Interface\\CursorPush.tga"), 1u);

  auto box = load_interface_texture(ctx(), "Box");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->image_width, 100u);
  std::vector<std::optional<TextureInfo>> list;
  const std::string_view names[] = {"Box", "Nope"};
  // Results stay in step with the names: a missing picture gives an empty slot, not a shorter
  // list.
  load_interface_textures(ctx(), names, list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], box);
  EXPECT_FALSE(list[1]);
  const std::string_view paths[] = {"Effect\\B.tga", "Effect\\A.jpg"};
  auto infos = load_texture_infos(ctx(), paths);
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_TRUE(infos[0] && infos[0]->alpha);
  EXPECT_TRUE(infos[1] && !infos[1]->alpha);

  auto chrome = load_chrome_textures(ctx());
  // Slots 0 and 3 are the two files added above; the missing ones between them do not stop the
  // later load.
  EXPECT_TRUE(chrome[0].loaded);
  EXPECT_FALSE(chrome[1].loaded);
  EXPECT_FALSE(chrome[2].loaded);
  EXPECT_TRUE(chrome[3].loaded);
  auto message = message_box_textures(ctx());
  EXPECT_TRUE(message.lines.empty());
  EXPECT_TRUE(message.box);

  free_scene_textures(cache, *gl);
  // texture_info throws for a freed id, so reading it at all shows that the cursor survived, while
  // the unkept Box entry is gone.
  EXPECT_EQ(gl->texture_info(cursors[0]->id).alpha, true);
  EXPECT_EQ(cache.find("Interface\\Box.jpg"), nullptr);
}

}  // namespace
}  // namespace zarn_3d::texture
