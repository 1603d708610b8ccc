// demo-preview: one picture of what the demo data holds, drawn by the
// client's own renderer, texture and model code without a window: the
// login scene's backgrounds behind the five classes in their demo gear, the
// monster, the smith and the logo, and below them the login window's
// panels, buttons, cursors and surfaces and the bottom bar's pieces. It
// needs no scene, so it shows the data before the scenes that use it have
// landed; the demo's CI step keeps it against a golden.
//
//   demo-preview DATA_DIR OUT.png

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/core/creatures/character/table.hpp>
#include <zarn_3d/core/data/open.hpp>
#include <zarn_3d/gfx/render/gfx.hpp>
#include <zarn_3d/gfx/render/model.hpp>
#include <zarn_3d/core/creatures/monster/table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

#include <kit/demo/characters.hpp>
#include <kit/demo/pictures.hpp>
#include <kit/png.hpp>

namespace {

using namespace zarn_3d;
namespace demo = test::demo;
using gfx::Rect;

// Both sides are 1.6 times the 640 x 480 interface screen, so interface rectangles keep their
// proportions in the output.
constexpr std::uint32_t width = 1024, height = 768;

// Gathers textures and models into one draw list; nothing is rendered until run() hands that list
// to render_offscreen. It holds references to the renderer and the data source, so both must
// outlive it.
class Preview {
 public:
  Preview(gfx::Gfx& gfx, const data::DataSource& data)
      : gfx_(gfx), data_(data), list_(gfx::DrawList::for_target(width, height, width, height)) {}

  texture::TextureContext ctx() { return {cache_, gfx_, data_}; }

  // An empty result means the load failed; callers test for it and leave that figure out, so one
  // bad model does not stop the picture.
  std::optional<model::Model> model(std::string_view folder, std::string_view file, std::string_view textures) {
    return model::load_or_warn(model::Model::load(ctx(), folder, file, textures, true, false));
  }
  // An item is named by group and index. A pair that the item table has no model file for gives an
  // empty result before any load is tried.
  std::optional<model::Model> item(std::uint8_t group, std::uint8_t index) {
    const auto file = character::table::item_model_file(group, index);
    if (!file) return std::nullopt;
    return model::load_or_warn(model::Model::load_item(
        ctx(), file->folder, file->file, character::table::item_model_folder(group, index), true, false));
  }

  // A picture at a rectangle of the 640 x 480 interface screen.
  void picture(std::string_view path, Rect at, Rect tex = {0, 0, 1, 1}) {
    // A picture that does not load leaves its place empty and the rest is still drawn.
    const auto info = texture::load_texture_info(ctx(), path);
    if (!info) return;
    // `tex` is given in fractions of the image, but the texture may be padded to a larger size. An
    // image 640 wide in a texture 1024 wide gives du = 0.625, so a `tex` width of 1 ends at the
    // image's edge and not in the padding.
    const float du = static_cast<float>(info->image_width) / static_cast<float>(info->padded_width);
    const float dv = static_cast<float>(info->image_height) / static_cast<float>(info->padded_height);
    list_.push_quad(info->id, info->alpha ? gfx::state::alpha_blend : 0, at,
                    Rect{tex.x * du, tex.y * dv, tex.width * du, tex.height * dv}, {1, 1, 1, 1});
  }
  // Block letters drawn by the kit, uploaded once.
  void caption(std::string_view text, float x, float y, float scale = 1) {
    // The letters start at (2, 2), and the 4 extra columns leave a margin of 2 on either side of
    // the text.
    demo::Canvas c(demo::Canvas::text_width(text, 2) + 4, 18, demo::colour::clear);
    c.text(2, 2, 2, text, demo::colour::gold);
    texture::DecodedImage img{{}, static_cast<std::uint32_t>(c.width()), static_cast<std::uint32_t>(c.height()), true};
    // Pixels are appended row by row, four bytes each in the order r, g, b, a, so the rows must
    // stay the outer loop.
    for (int j = 0; j < c.height(); ++j)
      for (int i = 0; i < c.width(); ++i) {
        const auto p = c.at(i, j);
        img.pixels.insert(img.pixels.end(), {p.r, p.g, p.b, p.a});
      }
    // The text is part of the texture's name, so captions with different words do not share one
    // cache entry.
    const auto id = texture::upload_named_texture(cache_, gfx_, fmt::format("demo caption {}", text), img, 0, 0);
    const auto& info = gfx_.texture_info(id);
    // Shown at half size: the 18 rows take 9 interface units at scale 1 and 10.8 at scale 1.2.
    const float w = static_cast<float>(c.width()) * 0.5f * scale, h = static_cast<float>(c.height()) * 0.5f * scale;
    list_.push_quad(id, gfx::state::alpha_blend, Rect{x, y, w, h},
                    Rect{0, 0, static_cast<float>(c.width()) / static_cast<float>(info.padded_width),
                         static_cast<float>(c.height()) / static_cast<float>(info.padded_height)},
                    {1, 1, 1, 1});
  }
  // A plain colour is the white texture tinted, drawn without the blend flag.
  void fill(Rect at, std::array<float, 4> colour) { list_.push_quad(gfx::white_texture, 0, at, {0, 0, 1, 1}, colour); }

  // One posed player: the skeleton in its stand action, the worn parts on
  // its bones, the hand items on the hand bones, the cape on the back.
  struct Dressed {
    // The pointers here own nothing; the models must live through the player() call. A null hand
    // or back draws nothing.
    std::vector<const model::Model*> worn;
    const model::Model* right = nullptr;
    const model::Model* left = nullptr;
    const model::Model* back = nullptr;
  };
  void player(const model::Model& skeleton, const Dressed& d, model::Vec3 at, float heading) {
    model::ModelPose pose;
    // The heading is turned into the skeleton's bones, so the worn parts and the held items
    // inherit it and draw_on() only adds the position.
    skeleton.animate_rotated(pose, {1, 1, 0, 0}, {0, 0, heading});
    // Writes into a pose of its own, so the skeleton's bones stay as they were for the next part.
    const auto draw_on = [&](const model::Model& m, std::span<const model::BoneMatrix> bones) {
      model::ModelPose p;
      m.transform(bones, 1, 1, at, true, p);
      m.draw(list_, p, lit(), {1, 1, 1});
    };
    for (const auto* part : d.worn) draw_on(*part, pose.bones);
    const auto held = [&](const model::Model* m, std::size_t bone) {
      // The second test keeps a skeleton with fewer bones than the demo's bone numbers from being
      // read past its end.
      if (!m || bone >= pose.bones.size()) return;
      model::ModelPose p;
      // A held item has bones of its own. They are animated with the hand's or back's bone as
      // their parent, which makes the item follow that bone's place and turn.
      m->animate(p, {}, pose.bones[bone]);
      draw_on(*m, p.bones);
    };
    held(d.right, demo::bone::hand_r);
    held(d.left, demo::bone::hand_l);
    held(d.back, demo::bone::back);
  }
  // For models that bring their own animation, in contrast to player(), where the parts borrow the
  // skeleton's pose.
  void thing(const model::Model& m, model::Vec3 at, float heading, float scale = 1) {
    model::ModelPose pose;
    m.animate_rotated(pose, {0, 0, 0, 0}, {0, 0, heading});
    m.transform(pose.bones, 1, scale, at, true, pose);
    m.draw(list_, pose, lit(), {1, 1, 1});
  }

  // run() pushes its views onto the same list the methods draw into, so a view has to be pushed
  // before the draws that belong to it.
  gfx::DrawList& list() { return list_; }

 private:
  static model::ModelDraw lit() {
    model::ModelDraw d;
    d.lit = true;
    return d;
  }

  gfx::Gfx& gfx_;
  const data::DataSource& data_;
  texture::TextureCache cache_;
  gfx::DrawList list_;
};

// Returns 0 once the picture is written and 1 when the data, the renderer or the output file
// fails, with the reason on stderr. Missing pictures and models do not count as failures here.
int run(const std::string& data_dir, const std::string& out) {
  auto source = data::open_data_source(data_dir);
  // The comma expression prints the message and then yields 1 as the return value.
  if (!source) return fmt::print(stderr, "demo-preview: {}\n", source.error()), 1;
  auto made = gfx::Gfx::new_headless();
  if (!made) return fmt::print(stderr, "demo-preview: no headless OpenGL: {}\n", gfx::debug_form(made.error())), 1;
  gfx::Gfx& gfx = *made;
  // Declared after the data source and the renderer, so it is destroyed before them and its
  // references stay valid.
  Preview p(gfx, **source);
  auto& list = p.list();

  // The top: the login scene's two pictures, the 3D band over them.
  list.push_ui_view();
  // Drawn first, over the whole interface screen, so that everything later lands on it.
  p.fill({0, 0, 640, 480}, {0.08f, 0.07f, 0.06f, 1});
  p.picture("Logo\\Login_Back01.jpg", {0, 0, 320, 250});
  p.picture("Logo\\Login_Back02.jpg", {320, 0, 320, 250});

  camera::Camera cam;
  // The figures stand at y from 0 to 200, which puts them some 620 to 820 units from the camera,
  // well inside the view distance.
  cam.position = {0, -620, 150};
  cam.angles = {-84, 0, 0};
  cam.view_distance = 3000;
  // The ratio given to the projection has to match the rectangle, 640 by 250 or 2.56, or the
  // figures would be stretched.
  list.push_view({0, 0, 640, 250}, cam.view_projection(640.0f / 250.0f));
  const auto skeleton = p.model("Player\\", "Player.bmd", "Player\\");
  std::vector<std::optional<model::Model>> kept;
  // Moves a model into `kept`, which owns it until run() ends, and returns a pointer to it there,
  // or null if the load failed. A failed load takes up an entry as well.
  const auto keep = [&](std::optional<model::Model> m) -> const model::Model* {
    kept.push_back(std::move(m));
    return kept.back() ? &*kept.back() : nullptr;
  };
  // The pointers from keep() point into this vector. Growing past the reserved room would move the
  // models and leave those pointers dangling, so the calls must stay within 64; a part that falls
  // back to the class model uses two.
  kept.reserve(64);
  if (skeleton) {
    // Each class: its own parts where it wears nothing, the demo's gear
    // where it does (the swordsman's, the elf's and the lord's sets).
    struct Gear {
      // One index serves the whole armour set, since the pieces differ only in group. The optional
      // pairs are group and index.
      std::uint8_t index;
      std::optional<std::pair<std::uint8_t, std::uint8_t>> right, left, back;
    };
    // Indexed by class from 0, so the first and fourth wear only their own parts.
    const std::optional<Gear> gear[5] = {std::nullopt, Gear{0, {{0, 0}}, {{6, 0}}, {}}, Gear{10, {}, {}, {}},
                                         std::nullopt, Gear{28, {{2, 14}}, {}, {{13, 30}}}};
    for (int cls = 0; cls < 5; ++cls) {
      Preview::Dressed d;
      for (std::size_t part = 0; part < demo::part_names.size(); ++part) {
        const model::Model* worn = nullptr;
        // The set with index 10 is used for the first three parts only, groups 7 to 9; the
        // remaining parts come from the class's own models.
        if (gear[cls] && (gear[cls]->index != 10 || part < 3)) {
          worn = keep(p.item(static_cast<std::uint8_t>(7 + part), gear[cls]->index));
        }
        // Reached when no gear applies and also when the gear's model did not load. File numbers
        // start at 1, so class 0 uses the files ending in Class01.
        if (!worn) {
          worn = keep(p.model("Player\\", fmt::format("{}Class{:02}.bmd", demo::part_names[part], cls + 1), "Player\\"));
        }
        if (worn) d.worn.push_back(worn);
      }
      if (gear[cls] && gear[cls]->right) d.right = keep(p.item(gear[cls]->right->first, gear[cls]->right->second));
      if (gear[cls] && gear[cls]->left) d.left = keep(p.item(gear[cls]->left->first, gear[cls]->left->second));
      if (gear[cls] && gear[cls]->back) d.back = keep(p.item(gear[cls]->back->first, gear[cls]->back->second));
      // The classes stand 110 apart, from x = -330 to x = 110, which leaves the right side for the
      // two figures at 260 and 380.
      p.player(*skeleton, d, {-330.0f + 110.0f * static_cast<float>(cls), 0, 0}, 180);
    }
  }
  const auto monster_file = monster::table::model_file(demo::monster_type);
  const auto npc_file = monster::table::model_file(demo::npc_type);
  if (monster_file) {
    if (auto m = p.model(monster_file->folder, monster_file->file, monster::table::texture_folder(demo::monster_type, 0)))
      p.thing(*m, {260, 60, 0}, 150, 1.1f);
  }
  if (npc_file) {
    if (auto m = p.model(npc_file->folder, npc_file->file, monster::table::texture_folder(demo::npc_type, 0)))
      p.thing(*m, {380, 40, 0}, 200);
  }
  if (auto logo = p.model("Logo\\", "Logo03.bmd", "Logo\\")) p.thing(*logo, {0, 200, 255}, 0, 1.1f);

  // The bottom: the login window's pictures and the cursors, at half size.
  list.push_ui_view();
  p.caption("LOGIN WINDOW", 10, 258);
  p.picture("Interface\\login_back.tga", {10, 270, 164, 122});
  p.picture("Interface\\message_back.tga", {184, 270, 176, 56});
  p.picture("Interface\\login_me.tga", {184, 334, 78, 12});
  p.picture("Interface\\Message_box.jpg", {270, 334, 60, 11});
  p.picture("Interface\\deco.tga", {370, 270, 94, 51});
  const char* buttons[] = {"Interface\\message_ok_b_all.tga", "Interface\\loding_cancel_b_all.tga",
                           "Interface\\server_menu_b_all.tga", "Interface\\server_credit_b_all.tga"};
  for (int i = 0; i < 4; ++i) {
    // Each strip's four frames side by side.
    for (int f = 0; f < 4; ++f) {
      // Frame f is the f-th quarter of the strip's height: frame 2 starts at 0.5 and is drawn at x
      // = 240. The step of 28 leaves a gap of 1 between frames.
      p.picture(buttons[i], {184.0f + 28.0f * static_cast<float>(f), 354.0f + 18.0f * static_cast<float>(i), 27, 15},
                {0, 0.25f * static_cast<float>(f), 1, 0.25f});
    }
  }
  p.caption("CURSORS", 10, 400);
  for (std::size_t i = 0; i < texture::cursor_paths.size(); ++i) {
    const bool sheet = i == 4;  // the talk cursor: one cell of its 2 x 2 sheet
    p.picture(texture::cursor_paths[i], {10.0f + 22.0f * static_cast<float>(i), 412, 16, 16},
              sheet ? Rect{0, 0, 0.5f, 0.5f} : Rect{0, 0, 1, 1});
  }
  // The bottom bar at 0.42 of its size: its three pieces, the orbs half
  // full and the gauges full.
  p.caption("BOTTOM BAR", 10, 440);
  // Places below are in the bar's own units, scaled by k and moved to its corner. The red orb's
  // (97, 24) becomes about (130.7, 444.1).
  constexpr float k = 0.42f, bx = 90, by = 434;
  // The three pieces are 256, 128 and 256 wide and meet without a gap. The bottom quarter of each
  // image is left out.
  p.picture("Interface\\Menu01_new.jpg", {bx, by, 256 * k, 48 * k}, {0, 0, 1, 0.75f});
  p.picture("Interface\\Menu02.jpg", {bx + 256 * k, by, 128 * k, 48 * k}, {0, 0, 1, 0.75f});
  p.picture("Interface\\Menu03_new.jpg", {bx + 384 * k, by, 256 * k, 48 * k}, {0, 0, 1, 0.75f});
  // Only the lower half of the orb is drawn: the texture starts at 0.375 of the image's height
  // instead of 0, and the rectangle starts 24 units down to match.
  p.picture("Interface\\Menu_Red.jpg", {bx + 97 * k, by + 24 * k, 53 * k, 24 * k}, {0, 0.375f, 0.828125f, 0.375f});
  p.picture("Interface\\Menu_Blue.jpg", {bx + 489 * k, by + 24 * k, 53 * k, 24 * k}, {0, 0.375f, 0.828125f, 0.375f});
  p.picture("Interface\\menu01_new2_SD.jpg", {bx + 73 * k, by + 6 * k, 15 * k, 36 * k}, {0, 0, 0.9375f, 0.5625f});
  p.picture("Interface\\Menu03_new_AG.jpg", {bx + 551 * k, by + 5 * k, 15 * k, 36 * k}, {0, 0, 0.9375f, 0.5625f});
  p.picture("Interface\\Menu_Character.jpg", {bx + 379 * k, by + 20 * k, 24 * k, 24 * k}, {0, 0, 0.75f, 0.75f});
  p.picture("Interface\\FontTest.tga", {bx + 640 * k + 6, by + 6, 107, 8}, {0, 0, 1, 0.5f});

  p.caption("SURFACES", 480, 258);
  p.picture("Object9\\sand01.jpg", {480, 270, 48, 48});
  p.picture("Object9\\sand02.jpg", {534, 270, 48, 48});
  const char* chrome[] = {"Effect\\Chrome01.jpg", "Effect\\Chrome02.jpg", "Effect\\Chrome06.jpg", "Effect\\Shiny01.jpg"};
  for (int i = 0; i < 4; ++i) p.picture(chrome[i], {480.0f + 27.0f * static_cast<float>(i), 324, 24, 24});
  p.caption("CHARACTER SCENE", 480, 356);
  p.picture("Logo\\character_back01.jpg", {480, 368, 75, 75});
  p.picture("Logo\\character_back02.jpg", {555, 368, 75, 75});
  p.caption("ZARN 3D DEMO DATA - DRAWN BY THE CLIENT", 10, 458, 1.2f);

  // All drawing happens here, so the models in `kept` and the textures behind the list must still
  // be alive.
  const auto pixels = gfx.render_offscreen(list);
  if (!test::write_png(out, test::Picture{list.viewport_width, list.viewport_height, pixels})) {
    return fmt::print(stderr, "demo-preview: cannot write {}\n", out), 1;
  }
  fmt::print("demo-preview: {}\n", out);
  return 0;
}

}  // namespace

// Exits with 2 on a wrong argument count, which keeps a usage error apart from the 1 that run()
// returns.
int main(int argc, char** argv) {
  if (argc != 3) {
    fmt::print(stderr, "usage: demo-preview DATA_DIR OUT.png\n");
    return 2;
  }
  return run(argv[1], argv[2]);
}
