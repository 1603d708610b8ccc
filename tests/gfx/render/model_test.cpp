/*
 * Checks the numbers behind a model without drawing it: bone matrices from animation keys, skinned
 * vertices and lights from those matrices, and the textures and errors that come out of loading.
 * The animation and skinning tests build small models in memory and need no GL; their expected
 * values can be worked out by hand from the keys. The loading tests run on a headless GL fixture
 * whose files live in a memory source, and all loads within one test share its cache. Throughout,
 * animate must fill a pose's bones before transform is given them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/render/model.hpp>
#include <zarn_client/log.hpp>

#include <kit/gl.hpp>
#include <kit/models.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::model {
namespace {

using zarn_client::log::Capture;
using zarn_client::log::Level;

void expect_near(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

void expect_matrix_near(const BoneMatrix& a, const BoneMatrix& b, float tol = 1e-4f) {
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tol) << r << "," << c;
  }
}

// Takes radians, as the stored keys do, while rotation_from_angles takes degrees.
BoneMatrix about_z(float radians, Vec3 t) {
  return matrix_from_quaternion(bmd::bone_rotation_to_quaternion({0, 0, radians}), t);
}

// One bone; action 0 has three keys turning 0.4 rad further about z and
// moving 10 units in x per key, action 1 one key, action 2 locks its
// position, action 3 has no keys.
bmd::Bmd keyed() {
  bmd::Bmd b;
  b.actions = {{3, false, {}, 0, false}, {1, false, {}, 0, false}, {2, true, {}, 0, false}, {0, false, {}, 0, false}};
  b.bones.push_back({"Root", false, -1,
                     {test::keys({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {{0, 0, 0}, {0, 0, 0.4f}, {0, 0, 0.8f}}),
                      test::keys({{5, 5, 5}}, {{0, 0, 1.0f}}),
                      test::keys({{7, 8, 100}, {9, 9, 200}}, {{0, 0, 0}, {0, 0, 0}}), test::keys({}, {})}});
  return b;
}

TEST(ModelAnimate, BlendsBetweenKeysByTheFraction) {
  const Model m = Model::from_bmd(keyed());
  ModelPose pose;
  // The state holds the action, the previous action, the frame and the previous frame. Frame 2.75
  // picks key 2 and fraction 0.75, frame 1.75 picks key 1, so x is 10 + 0.75 · 10 = 17.5 and the
  // angle 0.4 + 0.75 · 0.4 = 0.7.
  m.animate(pose, {0, 0, 2.75f, 1.75f}, BoneMatrix::identity());
  ASSERT_EQ(pose.bones.size(), 1u);
  expect_matrix_near(pose.bones[0], about_z(0.7f, {17.5f, 0, 0}));

  // Frame 3.2: key 3 is out of range, so the current key is 0, blended from
  // key 2 of the previous frame by 0.2.
  m.animate(pose, {0, 0, 3.2f, 2.2f}, BoneMatrix::identity());
  expect_matrix_near(pose.bones[0], about_z(0.64f, {16, 0, 0}));

  // From the previous action's key into the current action.
  m.animate(pose, {0, 1, 2.5f, 0}, BoneMatrix::identity());
  expect_matrix_near(pose.bones[0], about_z(0.9f, {12.5f, 2.5f, 2.5f}));
}

TEST(ModelAnimate, BadIndicesFallBackToZero) {
  const Model m = Model::from_bmd(keyed());
  ModelPose a, b;
  // Only the previous action is out of range here; further down both are.
  m.animate(a, {0, 9, 1.5f, 0.5f}, BoneMatrix::identity());
  m.animate(b, {0, 0, 1.5f, 0.5f}, BoneMatrix::identity());
  EXPECT_EQ(a.bones, b.bones);
  m.animate(a, {42, 42, 1.5f, 0.5f}, BoneMatrix::identity());
  m.animate(b, {0, 0, 1.5f, 0.5f}, BoneMatrix::identity());
  EXPECT_EQ(a.bones, b.bones);
  // NaN and negative frames use key 0 and never give NaN matrices.
  m.animate(a, {0, 0, NAN, -5}, BoneMatrix::identity());
  for (const auto& row : a.bones[0].m) {
    for (float v : row) EXPECT_FALSE(std::isnan(v));
  }
  // An action without keys leaves the bone at identity rotation and the origin.
  m.animate(a, {3, 3, 0, 0}, BoneMatrix::identity());
  EXPECT_EQ(a.bones[0], BoneMatrix::identity());
}

TEST(ModelAnimate, NoActionsGiveIdentity) {
  bmd::Bmd b = keyed();
  b.actions.clear();
  const Model m = Model::from_bmd(b);
  ModelPose pose;
  // The root passed in is not the identity, which shows that it is left out too when the model has
  // no actions.
  m.animate(pose, {0, 0, 1.5f, 0}, about_z(1, {1, 2, 3}));
  EXPECT_EQ(pose.bones, std::vector<BoneMatrix>(1, BoneMatrix::identity()));
}

TEST(ModelAnimate, ALockedActionMovesBoneZeroOnlyInHeight) {
  const Model m = Model::from_bmd(keyed());
  ModelPose pose;
  // The current key is 0 and the previous one 1, so the height blends to 150 before the offset of
  // 30 is added. x and y stay at 7 and 8; blending them as well would give 8 and 8.5.
  m.animate(pose, {2, 2, 0.5f, 1}, BoneMatrix::identity(), {0, 0}, 30);
  expect_near(pose.bones[0].translation(), {7, 8, 150 + 30});
  // Unlocked, the offset is not added.
  m.animate(pose, {0, 0, 0.5f, 1}, BoneMatrix::identity(), {0, 0}, 30);
  expect_near(pose.bones[0].translation(), {5, 0, 0});
}

TEST(ModelAnimate, RootAndParentsCompose) {
  const Model m = Model::from_bmd(test::two_boxes());
  ModelPose pose;
  // The root matrix applies on top of bones without a parent, and their children receive it
  // through them.
  const BoneMatrix root = rotation_from_angles({0, 0, 90});
  m.animate(pose, {0, 0, 1, 1}, root);
  ASSERT_EQ(pose.bones.size(), 2u);
  // Root at (-40, 0, 0) turned by 90 degrees: (0, -40, 0).
  expect_near(pose.bones[0].translation(), {0, -40, 0}, 1e-3f);
  // The arm's (100, 80, 0) relative to the root, turned too.
  expect_near(pose.bones[1].translation(), {-80, 60, 0}, 1e-3f);
  // The arm's own matrix, 0.5 rad and (100, 80, 0) in key 1, is applied first and its parent's
  // matrix second; the other order would place the point elsewhere.
  expect_near(transform_by_bone({1, 0, 0}, pose.bones[1]),
              transform_by_bone(transform_by_bone({1, 0, 0}, about_z(0.5f, {100, 80, 0})), pose.bones[0]), 1e-3f);
}

TEST(ModelAnimate, AParentListedAfterItsChildContributesIdentity) {
  bmd::Bmd b = test::two_boxes();
  std::swap(b.bones[0], b.bones[1]);
  // The arm is now bone 0 and names bone 1 as its parent, which has no matrix yet when bone 0 is
  // composed. The root's -40 in x is therefore missing: the arm is at 100 and not at 60.
  b.bones[0].parent = 1;
  const Model m = Model::from_bmd(b);
  ModelPose pose;
  m.animate(pose, {0, 0, 0, 0}, BoneMatrix::identity());
  expect_near(pose.bones[0].translation(), {100, 0, 0});
}

TEST(ModelAnimate, TheFirstBonesAloneAreTheFullPosesFirstBones) {
  bmd::Bmd forward = test::two_boxes();
  bmd::Bmd backward = forward;  // the child first, its parent after it
  std::swap(backward.bones[0], backward.bones[1]);
  backward.bones[0].parent = 1;
  for (const bmd::Bmd& b : {forward, backward}) {
    const Model m = Model::from_bmd(b);
    const BoneMatrix root = rotation_from_angles({0, 0, 30});
    const ActionState at{0, 0, 1.5f, 0.25f};
    // The second pose is reused for all counts, so it still holds bones from the call before. If a
    // bone listed before its parent picked up such a leftover matrix, it would differ from the
    // full pose.
    ModelPose full, first;
    m.animate(full, at, root);
    // A count of 9 is more than the model's two bones and is cut down to 2.
    for (const std::size_t count : {1u, 2u, 9u}) {
      m.animate_first_bones(first, at, root, count);
      ASSERT_EQ(first.bones.size(), std::min<std::size_t>(count, 2));
      // Compared exactly, without a tolerance: a partial pose has to give the very same floats as
      // the full one.
      for (std::size_t k = 0; k < first.bones.size(); ++k) EXPECT_EQ(first.bones[k], full.bones[k]) << count;
    }
  }
}

TEST(ModelAnimate, HeadAnglesTurnTheHeadBone) {
  Model m = Model::from_bmd(keyed());
  ModelPose plain, head;
  m.animate(plain, {0, 0, 1.5f, 0.5f}, BoneMatrix::identity());
  // Head angles act only on the bone named here. With both angles at zero, taking the bone through
  // the head rotation must leave it as it was, up to rounding.
  m.head_bone = 0;
  m.animate(head, {0, 0, 1.5f, 0.5f}, BoneMatrix::identity(), {0, 0});
  expect_matrix_near(head.bones[0], plain.bones[0], 1e-5f);
  // Head angle z subtracts from the stored z rotation: 30 degrees less.
  m.animate(head, {0, 0, 2, 2}, BoneMatrix::identity(), {0, 30});
  expect_matrix_near(head.bones[0], about_z(0.8f - 30 * 0.0174533f, {20, 0, 0}), 1e-5f);
}

TEST(ModelTransform, SkinsWithBoneScaleScaleAndPosition) {
  bmd::Bmd b = test::two_boxes();
  b.meshes[0].vertices[0].bone = -1;
  b.meshes[0].vertices[1].bone = 99;
  const Model m = Model::from_bmd(b);
  ModelPose pose;
  m.animate(pose, {0, 0, 0, 0}, BoneMatrix::identity());
  // The pose is both input and output: its bones are read while its vertices and lights are
  // written. The bone scale of 0.5 shrinks a vertex before its bone places it and the scale of 2
  // enlarges the result, so for an identity bone the two cancel and only the position is added.
  m.transform(pose.bones, 0.5f, 2, {1000, 2000, 3000}, false, pose);
  ASSERT_EQ(pose.vertices.size(), 2u);
  // Bone -1 and bone 99 place by the identity.
  expect_near(pose.vertices[0][0], {1000 - 20, 2000 - 20, 3000 - 20});
  expect_near(pose.vertices[0][1], {1000 + 20, 2000 - 20, 3000 - 20});
  // Bone 0 at (-40, 0, 0): (p · 0.5 + T) · 2 + position.
  expect_near(pose.vertices[0][7], {1000 + (10 - 40) * 2, 2000 + 20, 3000 + 20});
  // With lighting off each of the box's six normals still gets a light, of 1, so the list keeps
  // its full size.
  EXPECT_EQ(pose.lights[0], std::vector<float>(6, 1.0f));
}

TEST(ModelTransform, LightPerNormal) {
  bmd::Bmd b;
  bmd::BmdMesh mesh;
  mesh.normals = {{{0, -1, 0}, 0, 0}, {{0, 1, 0}, 0, 0}, {{-1, 0, 0}, -1, 0}};
  b.meshes.push_back(mesh);
  Model m = Model::from_bmd(b);
  ModelPose pose;
  // The bone list is empty, so normals on bone 0 are taken as they are, just like the one on bone
  // -1. The normal facing the light gets 1.6, the one at a right angle to it 0.4, and the one
  // turned away 0.2, not a negative value.
  m.transform({}, 1, {0, 0, 0}, true, pose);
  ASSERT_EQ(pose.lights[0].size(), 3u);
  EXPECT_NEAR(pose.lights[0][0], 1.6f, 1e-6);
  EXPECT_NEAR(pose.lights[0][1], 0.2f, 1e-6);
  EXPECT_NEAR(pose.lights[0][2], 0.4f, 1e-6);
  // The base angles turn the light: 90 degrees about z brings it onto -x.
  m.base_angles = {0, 0, 90};
  m.transform({}, 1, {0, 0, 0}, true, pose);
  EXPECT_NEAR(pose.lights[0][2], 1.6f, 1e-4);
}

TEST(ModelTransform, APoseKeepsItsStorage) {
  const Model m = Model::from_bmd(test::two_boxes());
  ModelPose pose;
  m.animate(pose, {0, 0, 0, 0}, BoneMatrix::identity());
  m.transform(pose.bones, 1, {0, 0, 0}, true, pose);
  // The addresses are taken after a first full round, when the buffers have their final size. The
  // second round changes frame and position but no counts, so a moved address would mean a new
  // allocation on each animated frame.
  const Vec3* vertices = pose.vertices[1].data();
  const float* lights = pose.lights[1].data();
  const BoneMatrix* bones = pose.bones.data();
  m.animate(pose, {0, 0, 0.5f, 0}, BoneMatrix::identity());
  m.transform(pose.bones, 1, {5, 5, 5}, true, pose);
  EXPECT_EQ(pose.vertices[1].data(), vertices);
  EXPECT_EQ(pose.lights[1].data(), lights);
  EXPECT_EQ(pose.bones.data(), bones);
}

TEST(ModelBones, Helpers) {
  const BoneMatrix a = about_z(static_cast<float>(M_PI / 2), {1, 2, 3});
  expect_near(transform_by_bone({1, 0, 0}, a), {1, 3, 3});
  expect_near(rotate_by_bone({1, 0, 0}, a), {0, 1, 0});
  expect_near(unrotate_by_bone({0, 1, 0}, a), {1, 0, 0});
  // The inner translation is turned by 90 degrees, (1, 2, 3) to (-2, 1, 3), and the outer (1, 2,
  // 3) is then added.
  expect_near(compose_bones(a, a).translation(), {-1, 3, 6});
  const std::vector<BoneMatrix> bones{a};
  // A bone's point is its translation times the scale plus the position, 1 · 2 + 100 = 102 in x.
  // Bone 5 does not exist and gives the bare position.
  auto points = bone_points({0, 5}, bones, 2, {100, 100, 100});
  expect_near(points[0], {102, 104, 106});
  expect_near(points[1], {100, 100, 100});
  // Bone 0's point lies 5 further in y than its translation (1, 2, 3). Bone 1 is outside the list
  // and gets the position alone, with no offset either.
  auto offset = bone_points_offset({0, 1}, bones, 1, {0, 0, 0});
  expect_near(offset[0], {1, 7, 3});
  expect_near(offset[1], {0, 0, 0});
  // R = Rz·Ry·Rx: x first.
  const BoneMatrix r = rotation_from_angles({90, 0, 90});
  expect_near(rotate_by_bone({0, 1, 0}, r), {0, 0, 1}, 1e-5f);
  expect_near(rotate_by_bone({1, 0, 0}, r), {0, 1, 0}, 1e-5f);
}

TEST(ModelLoad, TextureNamesAndClasses) {
  // Resolving drops folders written with either slash, lowers the extension and maps bmp and ozj
  // to jpg and ozt to tga. An empty extension after a dot becomes jpg, while a name without a dot
  // stays as it is.
  struct Case {
    std::string stored, resolved;
    std::uint8_t cls;
  } cases[] = {
      {"Data\\Player\\skin_body.bmp", "skin_body.jpg", 1},
      {"hair01.TGA", "hair01.tga", 2},
      {"a/b/level3.OZT", "level3.tga", 1},
      {"robe.ozj", "robe.jpg", 0},
      {"noext", "noext", 0},
      {"dot.", "dot.jpg", 0},
      {"sk", "sk", 0},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(resolve_texture_name(c.stored), c.resolved);
    // The class is taken from the resolved name, so folders in the stored path cannot affect it.
    EXPECT_EQ(texture_class(resolve_texture_name(c.stored)), c.cls);
  }
}

class ModelLoadGl : public test::HeadlessGl {
 protected:
  void SetUp() override {
    HeadlessGl::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    bmd::Bmd b;
    for (const char* name : {"Data\\Player\\skin_body.bmp", "hair01.TGA", "hide01.jpg", "noext", "missing.jpg"}) {
      // The size is read before the new mesh is added, so the five meshes get the texture indices
      // 0 to 4 in the order of the names.
      b.meshes.push_back(test::box_mesh({0, 0, 0}, 1, 0, name, static_cast<std::uint16_t>(b.meshes.size())));
    }
    source.add("Player\\Man.bmd", bmd::write_bmd(b, bmd::version_scrambled));
    source.add("Player\\skin_body.jpg", test::solid_ozj(4, 4, 200, 150, 100));
    source.add("Player\\hair01.tga", test::write_ozt(2, 2, std::vector<std::uint8_t>(16, 7)));
    source.add("Player\\hide01.jpg", test::solid_ozj(4, 4, 1, 1, 1));
    // Only two bytes follow the tag and version byte, too few for the rest of a header.
    source.add("Player\\Broken.bmd", zarn_client::Bytes{'B', 'M', 'D', 0x0A, 1, 2});
  }
  texture::TextureContext ctx() { return {cache, *gl, source}; }

  data::MemorySource source;
  texture::TextureCache cache;
};

TEST_F(ModelLoadGl, LoadsTexturesByResolvedName) {
  // Has to exist before the load, or the warning would be logged with nobody recording it.
  Capture capture;
  auto m = Model::load(ctx(), "Player\\", "Man.bmd", true, true);
  ASSERT_TRUE(m) << m.error();
  ASSERT_EQ(m->textures.size(), 5u);
  EXPECT_TRUE(m->textures[0]);
  EXPECT_FALSE(m->texture_alpha[0]);
  EXPECT_TRUE(m->textures[1]);
  EXPECT_TRUE(m->texture_alpha[1]);
  EXPECT_FALSE(m->textures[2]);  // "hid" names load nothing
  EXPECT_FALSE(m->textures[3]);
  EXPECT_FALSE(m->textures[4]);
  EXPECT_EQ(m->texture_class, (std::vector<std::uint8_t>{1, 2, 0, 0, 0}));
  EXPECT_EQ(m->bright_mesh, -1);
  EXPECT_EQ(m->head_bone, -1);
  // The file is in the source, so its absence from the cache shows that the name was skipped and
  // not that a lookup failed.
  EXPECT_EQ(cache.find("Player\\hide01.jpg"), nullptr);
  EXPECT_TRUE(capture.contains(Level::warn, "zarn_3d::texture", "texture not loaded: Player\\missing.jpg"));
}

TEST_F(ModelLoadGl, ErrorsNameThePath) {
  auto missing = Model::load(ctx(), "Player\\", "None.bmd");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Player\\None.bmd: no such data file: Player\\None.bmd");
  auto broken = Model::load(ctx(), "Player\\", "Broken.bmd");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error(), "Player\\Broken.bmd: bmd: truncated at byte 0");

  Capture capture;
  // The error becomes an empty result plus one warning that carries the same text, path included.
  EXPECT_FALSE(load_or_warn(Model::load(ctx(), "Player\\", "Broken.bmd")));
  EXPECT_TRUE(capture.contains(Level::warn, "zarn_3d::model",
                               "model not loaded: Player\\Broken.bmd: bmd: truncated at byte 0"));
  EXPECT_TRUE(load_or_warn(Model::load(ctx(), "Player\\", "Man.bmd")));
}

TEST_F(ModelLoadGl, ItemChargeTexturesFallBackToTheItemFolder) {
  bmd::Bmd b;
  b.meshes.push_back(test::box_mesh({0, 0, 0}, 1, 0, "glow.jpg", 0));
  source.add("Item\\Sword.bmd", bmd::write_bmd(b));
  source.add("Item\\glow.jpg", test::solid_ozj(4, 4, 9, 9, 9));
  // The texture is not in the charge folder at this point, so it comes from the folder of the
  // model itself.
  auto item = Model::load_item(ctx(), "Item\\", "Sword.bmd", item_charge_folder, true, false);
  ASSERT_TRUE(item) << item.error();
  EXPECT_TRUE(item->textures[0]);
  // Other folders, and plain loads, have no fallback.
  auto other = Model::load_item(ctx(), "Item\\", "Sword.bmd", "Item\\partCharge3\\", true, false);
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->textures[0]);
  auto plain = Model::load(ctx(), "Item\\", "Sword.bmd", item_charge_folder, true, false);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->textures[0]);
  // A texture that is there is used from the charge folder.
  source.add("Item\\partCharge2\\glow.jpg", test::solid_ozj(4, 4, 1, 2, 3));
  cache.free_unkept(*gl);
  auto own = Model::load_item(ctx(), "Item\\", "Sword.bmd", item_charge_folder, true, false);
  ASSERT_TRUE(own);
  // A loaded texture alone could also have come from the fallback, so the cache is asked for the
  // charge folder's path.
  EXPECT_NE(cache.find("Item\\partCharge2\\glow.jpg"), nullptr);
}

}  // namespace
}  // namespace zarn_3d::model
