#include <kit/demo/demo_data.hpp>

namespace zarn_3d::test::demo {

DemoFiles demo_files() {
  DemoFiles files;
  // The screens before the world.
  add_logo_folder(files);
  add_logo_model(files);
  add_face_models(files);
  add_login_window(files);
  add_login_map(files);
  add_character_map(files);
  add_login_companions(files);
  add_character_windows(files);
  add_character_effects(files);
  add_system_menu(files);
  add_item_effect_textures(files);
  add_effect_textures(files);
  add_item_set_tables(files);
  add_cursors(files);
  // The item windows.
  add_inventory_window(files);
  // The bottom bar and the character window.
  add_bottom_bar(files);
  add_character_window(files);
  // The party, skill, guild, shop, warehouse and trade windows.
  add_social_windows(files);
  add_chat_windows(files);
  // The chaos machine's, the trainer's and the harmony window's.
  add_mix_windows(files);
  add_mix_recipes(files);
  add_text_table(files);
  // The game tables.
  add_item_table(files);
  add_game_tables(files);
  add_skill_table(files);
  add_word_filters(files);
  // Characters, their gear, a monster and an NPC.
  add_player_models(files);
  add_item_models(files);
  add_chrome_surfaces(files);
  add_monster_models(files);
  add_visual_monsters(files);
  add_monster_sounds(files, demo_monster_types());
  add_monster_sounds(files, demo_npc_types);
  // The world's model effects.
  add_effect_models(files);
  // Terrain and maps.
  add_maps(files);
  // The sounds the demo plays.
  add_sounds(files);
  return files;
}

}  // namespace zarn_3d::test::demo
