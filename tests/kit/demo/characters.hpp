/*
 * Builds box-shaped models in memory and writes them, each with a matching picture, into a
 * DemoFiles set. Lists of boxes are merged into one mesh, meshes and bones make a Bmd, and the
 * add_ functions serialise it under the path the game looks up. Two kinds of model come out: those
 * that carry their own bones and keys, and worn parts that have meshes only and borrow the bone
 * numbers of the player skeleton. A mesh names its texture without a folder, so model and picture
 * are tied together by the shared file stem. DemoFiles throws on a repeated path, so every model
 * must resolve to a file of its own.
 */
#pragma once

// The demo's models, boxes on bones: the player skeleton with its class body
// parts, shadow and angel, the player textures, the item models of
// items.hpp (weapons on their own bone, armour on the skeleton's bones), one
// monster, one NPC and the logo.

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <zarn_3d/core/data/bmd.hpp>
#include <zarn_3d/core/creatures/character/table.hpp>
#include <zarn_3d/core/creatures/monster/table.hpp>

#include <kit/demo/files.hpp>
#include <kit/demo/interface.hpp>
#include <kit/demo/items.hpp>
#include <kit/demo/pictures.hpp>
#include <kit/models.hpp>

namespace zarn_3d::test::demo {

using bmd::Vec3;

// Several boxes as one mesh with one texture.
struct Box {
  // Measured from the bone's origin, not from the model's. A shin box with centre z -20 and half
  // height 20 runs from 0 to -40, exactly where the foot bone hangs.
  Vec3 centre;
  Vec3 half;
  // Index into the bones of the skeleton that draws the mesh: the model's own list, or the
  // player's for worn parts.
  std::int16_t bone;
};
// Joins the boxes by appending their arrays and shifting every index by what is already there. The
// indices are 16 bits wide, so the merged mesh must stay within 32767 entries of each kind.
inline bmd::BmdMesh boxes(const std::vector<Box>& parts, std::string texture) {
  bmd::BmdMesh all;
  for (const auto& b : parts) {
    auto one = box_mesh(b.centre, b.half, b.bone, texture, 0);
    // The three counts have to be taken before the inserts below: they are the positions at which
    // this box's first vertex, normal and texture coordinate will land.
    const auto v0 = static_cast<std::int16_t>(all.vertices.size());
    const auto n0 = static_cast<std::int16_t>(all.normals.size());
    const auto t0 = static_cast<std::int16_t>(all.texcoords.size());
    // Normals point back at a vertex, so they shift by the vertex count, not by their own.
    for (auto& n : one.normals) n.vertex = static_cast<std::int16_t>(n.vertex + v0);
    for (auto& t : one.triangles) {
      // Only the corners in use are shifted; the slots beyond t.corners keep what box_mesh left in
      // them.
      for (std::size_t c = 0; c < t.corners; ++c) {
        t.vertex[c] = static_cast<std::int16_t>(t.vertex[c] + v0);
        t.normal[c] = static_cast<std::int16_t>(t.normal[c] + n0);
        t.texcoord[c] = static_cast<std::int16_t>(t.texcoord[c] + t0);
      }
    }
    all.vertices.insert(all.vertices.end(), one.vertices.begin(), one.vertices.end());
    all.normals.insert(all.normals.end(), one.normals.begin(), one.normals.end());
    all.texcoords.insert(all.texcoords.end(), one.texcoords.begin(), one.texcoords.end());
    all.triangles.insert(all.triangles.end(), one.triangles.begin(), one.triangles.end());
  }
  // Moved only after the loop, because each box_mesh call reads the name. From here on it must be
  // read from the mesh, as the next line does.
  all.texture_name = std::move(texture);
  all.texture_flags = bmd::texture_flags(all.texture_name);
  return all;
}

// A flat picture in the x-z plane, readable from -y and from +y.
inline bmd::BmdMesh plate(Vec3 centre, float half_x, float half_z, std::string texture) {
  bmd::BmdMesh m;
  const float x0 = centre[0] - half_x, x1 = centre[0] + half_x, z0 = centre[2] - half_z, z1 = centre[2] + half_z;
  // Corners run around the rectangle from low x, low z. Picture row 0 belongs to the top edge, so
  // the two z1 corners get texture v 0 and the two z0 corners v 1.
  m.vertices = {{{x0, centre[1], z0}, 0}, {{x1, centre[1], z0}, 0}, {{x1, centre[1], z1}, 0}, {{x0, centre[1], z1}, 0}};
  m.normals = {{{0, -1, 0}, 0, 0}, {{0, 1, 0}, 0, 0}};
  m.texcoords = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  bmd::BmdTriangle front;
  front.corners = 4;
  front.vertex = {0, 1, 2, 3};
  front.normal = {0, 0, 0, 0};
  front.texcoord = {0, 1, 2, 3};
  bmd::BmdTriangle back = front;
  // Swapping the corners in pairs reverses the winding, so this side faces +y. The texture
  // coordinates stay as copied from the front, which puts u 0 at x1 and keeps letters from reading
  // mirrored from behind.
  back.vertex = {1, 0, 3, 2};
  back.normal = {1, 1, 1, 1};
  m.triangles = {front, back};
  m.texture_name = std::move(texture);
  m.texture_flags = bmd::texture_flags(m.texture_name);
  return m;
}

// A plain texture with a letter in the middle and a darker rim.
inline Bytes lettered(Rgba colour, char letter, int size = 64) {
  Canvas c(size, size, colour);
  c.vertical_gradient(0, 0, size, size, mix(colour, colour::white, 0.25f), mix(colour, colour::ink, 0.35f));
  // Drawn after the gradient, which covers the whole canvas and would paint over the rim.
  c.frame(0, 0, size, size, 2, mix(colour, colour::ink, 0.6f));
  // Integer division: the default size 64 gives 4, and a size below 16 would give 0.
  c.centred_text(0, 0, size, size, size / 16, std::string(1, letter), colour::white);
  return c.jpg_file();
}

// ---- the player skeleton

// The bones the drawing reads by number: the hands (33 right, 42 left), the
// guild mark (26), the pet (34) and the back (47); 48 bones in all, those
// between them dummies.
namespace bone {
// Signed 16 bits, to match Box::bone and to leave -1 free for a bone without a parent. The right
// side lies at +x, the left at -x.
inline constexpr std::int16_t hips = 0, spine = 1, chest = 2, neck = 3, head = 4;
inline constexpr std::int16_t thigh_r = 5, shin_r = 6, foot_r = 7, thigh_l = 8, shin_l = 9, foot_l = 10;
inline constexpr std::int16_t mark = 26, arm_r = 30, forearm_r = 31, hand_r = 33, pet = 34;
inline constexpr std::int16_t arm_l = 39, forearm_l = 40, hand_l = 42, back = 47;
// One more than the highest index, back = 47. A bone with a higher number needs this raised first,
// as the skeleton's list is sized by it.
inline constexpr std::size_t count = 48;
}  // namespace bone

// The stand actions are 0 to 12, the walks and runs 13 to 33; the skeleton
// has every action the player drawing can ask for.
inline constexpr std::size_t player_actions = 232;

// Works in three passes: all 48 bones start as dummies, the actions get their key counts, then the
// 20 bones in the table replace their dummies and receive one key set for each action.
inline bmd::Bmd player_skeleton() {
  struct Rest {
    std::int16_t index, parent;
    // Offset from the parent bone. Summed up the spine, the head rests at 95 + 20 + 20 + 18 + 8 =
    // 161; down the leg, the foot rests at 95 - 5 - 45 - 40 = 5.
    Vec3 offset;
    const char* name;
  };
  const Rest rests[] = {
      {bone::hips, -1, {0, 0, 95}, "Hips"},        {bone::spine, bone::hips, {0, 0, 20}, "Spine"},
      {bone::chest, bone::spine, {0, 0, 20}, "Chest"}, {bone::neck, bone::chest, {0, 0, 18}, "Neck"},
      {bone::head, bone::neck, {0, 0, 8}, "Head"},  {bone::thigh_r, bone::hips, {10, 0, -5}, "ThighR"},
      {bone::shin_r, bone::thigh_r, {0, 0, -45}, "ShinR"}, {bone::foot_r, bone::shin_r, {0, 0, -40}, "FootR"},
      {bone::thigh_l, bone::hips, {-10, 0, -5}, "ThighL"}, {bone::shin_l, bone::thigh_l, {0, 0, -45}, "ShinL"},
      {bone::foot_l, bone::shin_l, {0, 0, -40}, "FootL"},  {bone::mark, bone::chest, {-10, -11, 12}, "Mark"},
      {bone::arm_r, bone::chest, {22, 0, 14}, "ArmR"},   {bone::forearm_r, bone::arm_r, {0, 0, -28}, "ForearmR"},
      {bone::hand_r, bone::forearm_r, {0, 0, -26}, "HandR"}, {bone::pet, bone::chest, {18, 0, 22}, "Pet"},
      {bone::arm_l, bone::chest, {-22, 0, 14}, "ArmL"},  {bone::forearm_l, bone::arm_l, {0, 0, -28}, "ForearmL"},
      {bone::hand_l, bone::forearm_l, {0, 0, -26}, "HandL"}, {bone::back, bone::chest, {0, -12, 8}, "Back"},
  };
  bmd::Bmd b;
  b.name = "Player";
  b.bones.resize(bone::count);
  // The 28 bones missing from the table stay like this: no parent and no keys, present so that the
  // fixed numbers such as 33 and 42 stay valid indices.
  for (std::size_t i = 0; i < bone::count; ++i) b.bones[i] = {fmt::format("Dummy{:02}", i), true, -1, {}};
  for (std::size_t a = 0; a < player_actions; ++a) {
    const bool walk = a >= 13 && a <= 33;
    // A swing needs the quarter points of a cycle. Four keys give sines of 0, 1, 0 and -1; two
    // keys would fall on 0 both times and the limbs would not move.
    const std::uint32_t keys_n = walk ? 4 : 2;
    b.actions.push_back({keys_n, false, {}, 0, false});
  }
  for (const auto& r : rests) {
    auto& bn = b.bones[static_cast<std::size_t>(r.index)];
    bn = {r.name, false, r.parent, {}};
    for (std::size_t a = 0; a < player_actions; ++a) {
      // Read back from the action, so that each bone's key set has as many keys as the action
      // announces. The actions must therefore be filled before this loop.
      const auto n = b.actions[a].key_count;
      std::vector<Vec3> pos(n, r.offset), rot(n, Vec3{0, 0, 0});
      // The same range as where the key counts were chosen; change both together.
      const bool walk = a >= 13 && a <= 33;
      for (std::uint32_t k = 0; k < n; ++k) {
        // Divides by n, not n - 1, so the last key stops at three quarters of the cycle and the
        // loop back to key 0 does not hold the same pose twice.
        const float phase = static_cast<float>(k) / static_cast<float>(n) * 6.2831853f;
        // Actions 22 to 33 take the wider swing: their keys are 0, 0.7, 0, -0.7 against 0, 0.45,
        // 0, -0.45 for 13 to 21.
        const float swing = std::sin(phase) * (a >= 22 && a <= 33 ? 0.7f : 0.45f);
        if (walk) {
          // Each thigh swings with the arm of the other side, and the opposite pair takes the
          // opposite sign.
          if (r.index == bone::thigh_r || r.index == bone::arm_l) rot[k][0] = swing;
          if (r.index == bone::thigh_l || r.index == bone::arm_r) rot[k][0] = -swing;
          // The absolute value makes both shins bend the same way whichever way the thigh goes: at
          // a swing of 0.45 or -0.45 the bend is -0.27.
          if (r.index == bone::shin_r || r.index == bone::shin_l) rot[k][0] = -std::abs(swing) * 0.6f;
          // Two rises in a cycle, one for each step: 0, 3, 0, 3. All other bones in the table hang
          // from the hips, so the whole body goes up with them.
          if (r.index == bone::hips) pos[k][2] += std::abs(std::sin(phase)) * 3;
        } else if (a <= 12) {
          // Breathing: the chest rises a little.
          if (r.index == bone::spine) pos[k][2] += static_cast<float>(k);
        } else if (k == 1) {
          // Every other action: the arms up, as a gesture.
          if (r.index == bone::arm_r) rot[k][1] = -1.2f;
          // Opposite sign to the right arm, so the two move as mirror images.
          if (r.index == bone::arm_l) rot[k][1] = 1.2f;
        }
      }
      // Pushed in action order, which is what makes keys[a] belong to actions[a].
      bn.keys.push_back(keys(pos, rot));
    }
  }
  return b;
}

// The classes' own pieces, parts 0 to 4.
inline constexpr std::array<std::string_view, 5> part_names{"Helm", "Armor", "Pant", "Glove", "Boot"};
// Indexed by class together with class_letters. Files count from 1, so index 1, the red one with
// 'K', ends up in "HelmClass02.jpg".
inline constexpr std::array<Rgba, 5> class_colours{{{70, 90, 170}, {170, 60, 50}, {60, 150, 80}, {130, 70, 160}, {200, 160, 60}}};
inline constexpr std::array<char, 5> class_letters{'W', 'K', 'E', 'M', 'L'};

// The boxes of one body part; `grow` makes worn pieces stand off the body.
inline std::vector<Box> part_boxes(std::size_t part, float grow) {
  // Grows the half sizes and leaves the centre alone, so each face moves out by `grow`: a helm of
  // {10, 10, 12} worn with 2 becomes {12, 12, 14}.
  const auto g = [grow](Vec3 h) { return Vec3{h[0] + grow, h[1] + grow, h[2] + grow}; };
  // Case numbers follow part_names. The boots are the default, so a part above 4 also yields
  // boots.
  switch (part) {
    case 0: return {{{0, 0, 12}, g({10, 10, 12}), bone::head}};
    case 1:
      // The upper arms hang from 0 to -28, meeting the forearm bones, which sit 28 below the arm
      // bones.
      return {{{0, 0, 14}, g({16, 9, 24}), bone::spine}, {{0, 0, -14}, g({5, 5, 14}), bone::arm_r},
              {{0, 0, -14}, g({5, 5, 14}), bone::arm_l}};
    case 2:
      return {{{0, 0, -22}, g({6, 6, 22}), bone::thigh_r}, {{0, 0, -22}, g({6, 6, 22}), bone::thigh_l},
              {{0, 0, -20}, g({5, 5, 20}), bone::shin_r}, {{0, 0, -20}, g({5, 5, 20}), bone::shin_l}};
    case 3:
      return {{{0, 0, -13}, g({4, 4, 13}), bone::forearm_r}, {{0, 0, -13}, g({4, 4, 13}), bone::forearm_l},
              {{0, 0, -5}, g({4, 4, 5}), bone::hand_r}, {{0, 0, -5}, g({4, 4, 5}), bone::hand_l}};
    // Shifted towards +y, the front of the body (the back bone lies at -y), so the box reaches 13
    // forward and 5 behind the ankle.
    default: return {{{0, 4, -3}, g({6, 9, 4}), bone::foot_r}, {{0, 4, -3}, g({6, 9, 4}), bone::foot_l}};
  }
}

// A part drawn on the wearer's skeleton: meshes only, no bones of its own.
inline bmd::Bmd worn_part(std::string name, std::size_t part, float grow, const std::string& texture) {
  // The box bones are player_skeleton's numbers, so the result can only be posed with that
  // skeleton. Class pieces pass a grow of 0, item armour 1.5 or 2.
  bmd::Bmd b;
  b.name = std::move(name);
  b.meshes.push_back(boxes(part_boxes(part, grow), texture));
  return b;
}

// The player's skin and hair pictures the player models load by name.
inline constexpr std::array<std::string_view, 9> player_texture_names{
    "skin_barbarian_01.jpg", "level_man022.jpg", "skin_wizard_01.jpg", "level_man01.jpg", "skin_archer_01.jpg",
    "level_man033.jpg",      "skin_special_01.jpg", "level_man02.jpg", "hair_r.jpg"};

inline void add_player_models(DemoFiles& files) {
  files.add("Player\\Player.bmd", bmd::write_bmd(player_skeleton()));
  for (std::size_t cls = 0; cls < 5; ++cls) {
    for (std::size_t part = 0; part < part_names.size(); ++part) {
      // One stem serves as model name, file name and texture name, which is how the mesh finds its
      // picture: class 0, part 0 gives "HelmClass01".
      const auto stem = fmt::format("{}Class{:02}", part_names[part], cls + 1);
      files.add(fmt::format("Player\\{}.bmd", stem), bmd::write_bmd(worn_part(stem, part, 0, stem + ".jpg")));
      files.add(fmt::format("Player\\{}.jpg", stem), lettered(class_colours[cls], class_letters[cls]));
    }
  }
  bmd::Bmd shadow;
  shadow.name = "Shadow01";
  // The same sizes as the ungrown body parts, reduced to torso, thighs and head.
  shadow.meshes.push_back(boxes({{{0, 0, 14}, {16, 9, 24}, bone::spine}, {{0, 0, -22}, {6, 6, 22}, bone::thigh_r},
                                 {{0, 0, -22}, {6, 6, 22}, bone::thigh_l}, {{0, 0, 12}, {10, 10, 12}, bone::head}},
                                "shadow01.jpg"));
  files.add("Player\\Shadow01.bmd", bmd::write_bmd(shadow));
  files.add("Player\\shadow01.jpg", Canvas(16, 16, Rgba{0, 0, 0}).jpg_file());
  bmd::Bmd angel;
  angel.name = "Angel";
  // The third box is a slab 60 wide and only 4 deep, hung behind the back bone.
  angel.meshes.push_back(boxes({{{0, 0, 14}, {16, 9, 24}, bone::spine}, {{0, 0, 12}, {10, 10, 12}, bone::head},
                                {{0, -14, 20}, {30, 2, 18}, bone::back}},
                               "angel.jpg"));
  files.add("Player\\Angel.bmd", bmd::write_bmd(angel));
  // Stored under Npc while the model is under Player; the mesh holds just the bare name
  // "angel.jpg".
  files.add("Npc\\angel.jpg", lettered({235, 235, 250}, 'A'));
  for (const auto name : player_texture_names) {
    const bool hair = name.starts_with("hair");
    files.add(fmt::format("Player\\{}", name), lettered(hair ? Rgba{90, 60, 30} : Rgba{225, 180, 150}, hair ? 'H' : 'S'));
  }
}

// ---- item models

// A model on a bone of its own, one action of `keys_n` keys; items
// animate themselves when drawn.
inline bmd::Bmd own_bone_model(std::string name, std::vector<bmd::BmdMesh> meshes, std::uint32_t keys_n = 1,
                               float sway = 0) {
  // There is a single bone, so every mesh passed in must be bound to bone 0.
  bmd::Bmd b;
  b.name = std::move(name);
  b.meshes = std::move(meshes);
  b.actions.push_back({keys_n, false, {}, 0, false});
  std::vector<Vec3> pos(keys_n, Vec3{0, 0, 0}), rot(keys_n, Vec3{0, 0, 0});
  // Odd keys lean by `sway`, even ones stay upright. The cape's 2 keys give 0 and 0.15; with the
  // default single key nothing moves.
  for (std::uint32_t k = 0; k < keys_n; ++k) rot[k][0] = sway * static_cast<float>(k % 2);
  b.bones.push_back({"Root", false, -1, {keys(pos, rot)}});
  return b;
}

// Shapes held or carried get a bone of their own; the five armour shapes become worn parts, grown
// by 1.5 or 2 so they cover the class pieces beneath. A shape outside the list gives an empty
// model.
inline bmd::Bmd item_model(const DemoItem& item, const std::string& stem) {
  const std::string texture = stem + ".jpg";
  const auto one = [&](std::vector<Box> parts) { return std::vector<bmd::BmdMesh>{boxes(parts, texture)}; };
  switch (item.shape) {
    // Weapons extend down -z from the grip at the origin: here the guard spans -7 to -11 and the
    // blade -11 to -99.
    case Shape::Blade: return own_bone_model(stem, one({{{0, 0, -2}, {3, 3, 6}, 0}, {{0, 0, -9}, {12, 3, 2}, 0},
                                                        {{0, 0, -55}, {3, 1.5f, 44}, 0}}));
    case Shape::Axe: return own_bone_model(stem, one({{{0, 0, -40}, {2.5f, 2.5f, 45}, 0}, {{12, 0, -72}, {12, 2, 14}, 0}}));
    case Shape::Mace: return own_bone_model(stem, one({{{0, 0, -30}, {2.5f, 2.5f, 32}, 0}, {{0, 0, -66}, {8, 8, 8}, 0}}));
    case Shape::Shield: return own_bone_model(stem, one({{{0, 6, -10}, {20, 2, 26}, 0}}));
    case Shape::Horn: return own_bone_model(stem, one({{{0, 0, 0}, {4, 4, 10}, 0}, {{0, 0, 12}, {2, 2, 5}, 0}}));
    case Shape::Feather: return own_bone_model(stem, one({{{0, 0, 0}, {2, 8, 1}, 0}, {{0, 10, 0}, {4, 3, 1}, 0}}));
    // The only shape with two keys, and so the only one that sways.
    case Shape::Cape: return own_bone_model(stem, one({{{0, -2, -40}, {24, 2, 42}, 0}}), 2, 0.15f);
    // Two boxes on one centre: the slimmer one sticks out 6 above and below the wider.
    case Shape::Jewel: return own_bone_model(stem, one({{{0, 0, 0}, {14, 14, 14}, 0}, {{0, 0, 0}, {9, 9, 20}, 0}}));
    // Four bars around an opening of 16 by 16, from -8 to 8 in x and z.
    case Shape::Ring: return own_bone_model(stem, one({{{0, 0, 12}, {16, 3, 4}, 0}, {{0, 0, -12}, {16, 3, 4}, 0},
                                                       {{12, 0, 0}, {4, 3, 16}, 0}, {{-12, 0, 0}, {4, 3, 16}, 0}}));
    case Shape::Potion: return own_bone_model(stem, one({{{0, 0, -6}, {12, 12, 14}, 0}, {{0, 0, 14}, {5, 5, 6}, 0}}));
    // A grip, two limbs set forward at y 8, and a thin string at y 14 that spans nearly their full
    // length, -62 to 62 against -64 to 64.
    case Shape::Bow: return own_bone_model(stem, one({{{0, 0, 0}, {2, 2, 8}, 0}, {{0, 8, -34}, {2, 2, 30}, 0},
                                                      {{0, 8, 34}, {2, 2, 30}, 0}, {{0, 14, 0}, {0.5f, 0.5f, 62}, 0}}));
    case Shape::Quiver: return own_bone_model(stem, one({{{0, 0, 0}, {5, 5, 18}, 0}, {{0, 0, 22}, {1, 1, 8}, 0}}));
    case Shape::Helm: return worn_part(stem, 0, 2, texture);
    case Shape::Armour: return worn_part(stem, 1, 2, texture);
    case Shape::Pants: return worn_part(stem, 2, 1.5f, texture);
    case Shape::Gloves: return worn_part(stem, 3, 1.5f, texture);
    case Shape::Boots: return worn_part(stem, 4, 1.5f, texture);
  }
  return {};
}

// Picks by the enum's numeric value, so the string must follow the order of Shape and gain a
// letter with each new one: the index is not checked, and 17 or more reads past the end. B, A, H
// and P occur twice, so a letter alone does not identify a shape.
inline char shape_letter(Shape s) {
  constexpr std::string_view letters = "BAMSHAPGBHFCJRPWQ";
  return letters[static_cast<std::size_t>(s)];
}

// Each item under the file and texture folder the model name table gives it.
inline void add_item_models(DemoFiles& files) {
  for (const auto& item : demo_items()) {
    const auto file = character::table::item_model_file(item.group, item.index);
    // An item without an entry in the name table gets neither model nor picture.
    if (!file) continue;
    // Cuts a four-character extension such as ".bmd"; the table's names must end in one.
    const std::string stem = file->file.substr(0, file->file.size() - 4);
    files.add(file->folder + file->file, bmd::write_bmd(item_model(item, stem)));
    // Looked up separately, as the textures' folder need not be the model's. Both folders are
    // joined to the name as they are, so they must end in a separator.
    const std::string texture_folder = character::table::item_model_folder(item.group, item.index);
    files.add(texture_folder + stem + ".jpg", lettered(item.colour, shape_letter(item.shape)));
  }
}

// ---- a monster, an NPC, the logo

// The demo server's monster (class 0, model type 403) and its smith (class
// 251, model type 547); its warehouse keeper (class 240, type 555), guild
// master (class 241, type 554), chaos machine (class 238, type 557) and pet
// trainer (class 226, type 587) wear the smith's model in colours of their own.
inline constexpr std::uint16_t monster_type = 403;
inline constexpr std::uint16_t npc_type = 547;
inline constexpr std::uint16_t warehouse_type = 555;
inline constexpr std::uint16_t guild_master_type = 554;
inline constexpr std::uint16_t chaos_machine_type = 557;
inline constexpr std::uint16_t trainer_type = 587;
// The model types of the demo server's NPCs.
inline constexpr std::array<std::uint16_t, 5> demo_npc_types{npc_type, warehouse_type, guild_master_type,
                                                             chaos_machine_type, trainer_type};
// For four_legged alone; the smith has four actions.
inline constexpr std::size_t monster_actions = 12;

// Bone 0 is the body, 1 the head and 2 to 5 the legs, all children of the body. The boxes use
// these numbers, so the order of the rest positions is fixed.
inline bmd::Bmd four_legged(std::string name, const std::string& texture) {
  bmd::Bmd b;
  b.name = std::move(name);
  // Class 0 hides mesh 0 of its type: a small box inside the body, so the
  // body shows either way.
  b.meshes.push_back(boxes({{{0, 0, 0}, {4, 4, 4}, 0}}, texture));
  b.meshes.push_back(boxes({{{0, 0, 0}, {18, 30, 16}, 0}, {{0, 0, 0}, {11, 12, 11}, 1}, {{0, 0, -18}, {5, 5, 18}, 2},
                            {{0, 0, -18}, {5, 5, 18}, 3}, {{0, 0, -18}, {5, 5, 18}, 4}, {{0, 0, -18}, {5, 5, 18}, 5}},
                           texture));
  const Vec3 rests[] = {{0, 0, 55}, {0, 36, 14}, {12, 22, -10}, {-12, 22, -10}, {12, -22, -10}, {-12, -22, -10}};
  // Action 2 is the walk and needs four keys for its swing, as in the player skeleton.
  for (std::size_t a = 0; a < monster_actions; ++a) b.actions.push_back({a == 2 ? 4u : 2u, false, {}, 0, false});
  for (std::size_t i = 0; i < std::size(rests); ++i) {
    bmd::BmdBone bn{fmt::format("Bone{:02}", i), false, static_cast<std::int16_t>(i == 0 ? -1 : 0), {}};
    for (std::size_t a = 0; a < monster_actions; ++a) {
      const auto n = b.actions[a].key_count;
      std::vector<Vec3> pos(n, rests[i]), rot(n, Vec3{0, 0, 0});
      for (std::uint32_t k = 0; k < n; ++k) {
        const float s = std::sin(static_cast<float>(k) / static_cast<float>(n) * 6.2831853f);
        // Even legs are at +x and odd ones at -x, so each side swings together, against the other.
        // In two-key actions the sine is 0 at both keys, up to rounding, and the legs stand still.
        if (i >= 2) rot[k][0] = (i % 2 ? 0.5f : -0.5f) * s * (a == 2 ? 1.0f : 0.1f);
        if (i == 1 && (a == 3 || a == 4)) rot[k][0] = 0.4f * static_cast<float>(k);  // an attack: the head dips
      }
      bn.keys.push_back(keys(pos, rot));
    }
    b.bones.push_back(std::move(bn));
  }
  return b;
}

// The legs start at 95 - 30 = 65 and are 60 long, so they end at 5. The last box is a thin slab on
// the front, its face 1 beyond the body's so that it shows.
inline bmd::Bmd smith(std::string name, const std::string& texture) {
  bmd::Bmd b;
  b.name = std::move(name);
  b.meshes.push_back(boxes({{{0, 0, 0}, {17, 11, 30}, 0}, {{0, 0, 12}, {11, 11, 12}, 1}, {{0, 0, -30}, {6, 6, 30}, 2},
                            {{0, 0, -30}, {6, 6, 30}, 3}, {{0, 10, -10}, {14, 2, 26}, 0}},
                           texture));
  const Vec3 rests[] = {{0, 0, 95}, {0, 0, 32}, {10, 0, -30}, {-10, 0, -30}};
  for (int a = 0; a < 4; ++a) b.actions.push_back({2, false, {}, 0, false});
  for (std::size_t i = 0; i < std::size(rests); ++i) {
    bmd::BmdBone bn{fmt::format("Bone{:02}", i), false, static_cast<std::int16_t>(i == 0 ? -1 : 0), {}};
    for (int a = 0; a < 4; ++a) {
      std::vector<Vec3> pos(2, rests[i]), rot(2, Vec3{0, 0, 0});
      // Key 0 looks straight ahead, key 1 turns by 0, 0.2, 0.4 or 0.6, so in action 0 the head is
      // still.
      if (i == 1) rot[1][2] = 0.2f * static_cast<float>(a);  // the head turns a little more each action
      bn.keys.push_back(keys(pos, rot));
    }
    b.bones.push_back(std::move(bn));
  }
  return b;
}

inline void add_monster_models(DemoFiles& files) {
  struct Look {
    std::uint16_t type;
    Rgba colour;
    char letter;
  };
  for (const auto& [type, colour, letter] : {Look{monster_type, {120, 100, 70}, 'M'}, Look{npc_type, {110, 80, 60}, 'N'},
                                             Look{warehouse_type, {70, 90, 110}, 'W'},
                                             Look{guild_master_type, {100, 70, 110}, 'G'},
                                             Look{chaos_machine_type, {60, 110, 70}, 'C'},
                                             Look{trainer_type, {120, 110, 50}, 'T'}}) {
    const auto file = monster::table::model_file(type);
    // A type the table does not know is skipped without an error.
    if (!file) continue;
    const std::string stem = file->file.substr(0, file->file.size() - 4);
    // Only the monster type is four-legged. Each NPC gets its own copy of the smith, named after
    // its own file, which lets the pictures differ.
    const auto model = type == monster_type ? four_legged(stem, stem + ".jpg") : smith(stem, stem + ".jpg");
    files.add(file->folder + file->file, bmd::write_bmd(model));
    files.add(monster::table::texture_folder(type, 0) + stem + ".jpg", lettered(colour, letter));
  }
}

inline void add_logo_model(DemoFiles& files) {
  // The plate is 220 by 56, close to the 4 to 1 of its 256 x 64 picture, so the letters are hardly
  // stretched.
  files.add("Logo\\Logo03.bmd", bmd::write_bmd(own_bone_model("Logo03", {plate({0, 0, 0}, 110, 28, "logo03.tga")})));
  // Starts transparent and is saved as TGA, since JPEG has no alpha channel to keep the clear
  // border and the half-transparent panel.
  Canvas logo(256, 64, colour::clear);
  logo.fill_rect(4, 4, 248, 56, Rgba{20, 16, 12, 160});
  logo.frame(4, 4, 248, 56, 2, colour::gold);
  logo.centred_text(0, 0, 256, 64, 5, "ZARN", colour::gold);
  files.add("Logo\\logo03.tga", logo.tga_file());
}

}  // namespace zarn_3d::test::demo
