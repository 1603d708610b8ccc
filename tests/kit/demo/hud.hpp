#pragma once

// The in-world interface's pictures: the bottom bar's fifteen (bar pieces,
// orbs, lit window buttons, gauge fills, the digit atlas), the character
// window's level set and the NPC dialog frame; and the texts the bar, the
// character window and the event-run windows show.

#include <map>
#include <string>

#include <kit/demo/files.hpp>
#include <kit/demo/pictures.hpp>

namespace zarn_3d::test::demo {

namespace hud_colour {
inline constexpr Rgba stone_top{86, 72, 52}, stone_bottom{36, 30, 24}, rim{196, 160, 92}, socket{14, 12, 10};
inline constexpr Rgba track{24, 20, 16}, clear{0, 0, 0, 0};
}  // namespace hud_colour

// A bar piece of w x 64, of which the bar shows the top 48 rows; `sockets`
// are the x ranges the orbs and gauges sit in.
inline Canvas bar_piece(int w, std::initializer_list<std::pair<int, int>> sockets, int track_from, int track_to) {
  using namespace hud_colour;
  Canvas c(w, 64, stone_bottom);
  c.vertical_gradient(0, 0, w, 48, stone_top, stone_bottom);
  c.fill_rect(0, 0, w, 2, rim);
  c.fill_rect(0, 46, w, 2, Rgba{20, 16, 12});
  for (const auto& [x0, x1] : sockets) {
    c.fill_rect(x0, 3, x1 - x0, 43, socket);
    c.frame(x0 - 1, 2, x1 - x0 + 2, 45, 1, rim);
  }
  if (track_to > track_from) {
    c.fill_rect(track_from, 6, track_to - track_from, 6, track);
    c.frame(track_from, 6, track_to - track_from, 6, 1, Rgba{120, 98, 60});
  }
  return c;
}

// An orb of 64 x 64 whose top-left 53 x 48 the bar cuts: a ball lit from the
// upper left.
inline Canvas orb(Rgba deep, Rgba light) {
  Canvas c(64, 64, hud_colour::socket);
  c.disc(26.5f, 24, 23, deep);
  c.disc(22, 19, 15, mix(deep, light, 0.5f));
  c.disc(19, 15, 7, light);
  return c;
}

// A lit window button of 32 x 32 (24 x 24 shown) with its letter.
inline Canvas lit_button(std::string_view letter, Rgba face) {
  Canvas c(32, 32, hud_colour::socket);
  c.vertical_gradient(0, 0, 24, 24, mix(face, Rgba{255, 255, 255}, 0.35f), face);
  c.frame(0, 0, 24, 24, 1, Rgba{255, 236, 170});
  c.centred_text(0, 0, 24, 24, 2, letter, Rgba{255, 255, 240});
  return c;
}

// Sixteen 16-pixel digit cells in the upper half of 256 x 32; the atlas'
// alpha keeps only the strokes.
inline Canvas digit_atlas() {
  Canvas c(256, 32, hud_colour::clear);
  for (int k = 0; k < 10; ++k) {
    const char d[2] = {static_cast<char>('0' + k), 0};
    c.text(k * 16 + 3, 1, 2, d, Rgba{255, 255, 255, 255});
  }
  return c;
}

inline void add_bottom_bar(DemoFiles& files) {
  using namespace hud_colour;
  files.add("Interface\\Menu01_new.jpg", bar_piece(256, {{73, 88}, {97, 150}}, 221, 256).jpg_file());
  files.add("Interface\\Menu02.jpg", bar_piece(128, {}, 0, 128).jpg_file());
  files.add("Interface\\Menu03_new.jpg", bar_piece(256, {{105, 158}, {167, 182}}, 0, 35).jpg_file());
  Canvas corner(128, 64, clear);
  for (int y = 0; y < 45; ++y) {
    const int from = 108 - (y * 108) / 45;
    corner.horizontal_gradient(from, y, 108 - from, 1, Rgba{70, 58, 42, 230}, Rgba{110, 90, 60, 240});
  }
  corner.fill_rect(0, 43, 108, 2, rim);
  files.add("Interface\\Menu04.tga", corner.tga_file());
  files.add("Interface\\Menu_Red.jpg", orb(Rgba{150, 16, 20}, Rgba{255, 140, 130}).jpg_file());
  files.add("Interface\\Menu_Blue.jpg", orb(Rgba{20, 40, 160}, Rgba{140, 180, 255}).jpg_file());
  files.add("Interface\\Menu_Green.jpg", orb(Rgba{20, 120, 30}, Rgba{150, 240, 140}).jpg_file());
  files.add("Interface\\Menu_Party.jpg", lit_button("P", Rgba{60, 110, 60}).jpg_file());
  files.add("Interface\\Menu_Character.jpg", lit_button("C", Rgba{110, 70, 40}).jpg_file());
  files.add("Interface\\Menu_Inventory.jpg", lit_button("I", Rgba{60, 70, 120}).jpg_file());
  files.add("Interface\\menu_cashshop.OZJ", lit_button("M", Rgba{120, 100, 40}).jpg_file());
  Canvas guild(64, 32, socket);
  guild.vertical_gradient(0, 0, 52, 18, Rgba{150, 120, 60}, Rgba{80, 60, 30});
  guild.frame(0, 0, 52, 18, 1, Rgba{255, 236, 170});
  guild.centred_text(0, 0, 52, 18, 1, "GUILD", Rgba{255, 255, 240});
  files.add("Interface\\Guild.jpg", guild.jpg_file());
  Canvas ag(16, 64, socket);
  ag.vertical_gradient(0, 0, 15, 36, Rgba{255, 230, 110}, Rgba{200, 130, 20});
  files.add("Interface\\Menu03_new_AG.jpg", ag.jpg_file());
  Canvas sd(16, 64, socket);
  sd.vertical_gradient(0, 0, 15, 36, Rgba{170, 240, 255}, Rgba{40, 120, 200});
  files.add("Interface\\menu01_new2_SD.jpg", sd.jpg_file());
  files.add("Interface\\FontTest.tga", digit_atlas().tga_file());
}

// The character window's stat name box and add-point buttons (its close
// button is the inventory's), and the NPC dialog frame both use.
inline void add_character_window(DemoFiles& files) {
  Canvas name_box(128, 32, hud_colour::socket);
  name_box.vertical_gradient(0, 0, 75, 21, Rgba{70, 56, 36}, Rgba{34, 26, 18});
  name_box.frame(0, 0, 75, 21, 1, hud_colour::rim);
  files.add("Interface\\Level_box.jpg", name_box.jpg_file());
  for (const auto& [name, face] : {std::pair{"level_01", Rgba{60, 110, 170}}, std::pair{"level_02", Rgba{30, 60, 100}}}) {
    Canvas plus(32, 32, hud_colour::socket);
    plus.vertical_gradient(0, 0, 24, 24, mix(face, Rgba{255, 255, 255}, 0.3f), face);
    plus.frame(0, 0, 24, 24, 1, Rgba{220, 230, 255});
    plus.fill_rect(6, 11, 12, 2, Rgba{255, 255, 255});
    plus.fill_rect(11, 6, 2, 12, Rgba{255, 255, 255});
    files.add(std::string("Interface\\") + name + ".jpg", plus.jpg_file());
  }
  Canvas upper(256, 256, Rgba{20, 18, 24});
  upper.vertical_gradient(0, 0, 190, 256, Rgba{42, 36, 44}, Rgba{22, 20, 26});
  upper.frame(0, 0, 190, 256, 2, hud_colour::rim);
  upper.fill_rect(2, 254, 186, 2, Rgba{22, 20, 26});
  files.add("Interface\\Item_Back01.jpg", upper.jpg_file());
  Canvas lower(256, 256, Rgba{20, 18, 24});
  lower.vertical_gradient(0, 0, 190, 177, Rgba{22, 20, 26}, Rgba{16, 14, 20});
  lower.frame(0, 0, 190, 177, 2, hud_colour::rim);
  lower.fill_rect(2, 0, 186, 2, Rgba{22, 20, 26});
  files.add("Interface\\Item_Back02.jpg", lower.jpg_file());
  Canvas line(256, 8, Rgba{20, 18, 24});
  line.fill_rect(0, 3, 256, 2, hud_colour::rim);
  files.add("Interface\\Trading_line.jpg", line.jpg_file());
}

// Neutral wording at the numbers the bar, the character window and the
// event-run windows show; placeholders as the game's texts have them.
inline std::map<std::size_t, std::string> hud_texts() {
  return {
      {20, "魔法师"}, {21, "剑士"}, {22, "弓箭手"}, {23, "魔剑士"}, {24, "圣导师"},
      {25, "魔法师 二阶"}, {26, "剑士 二阶"}, {27, "弓箭手 二阶"},
      {39, "恶魔广场"}, {64, "攻击速度 %d"},
      {200, "等级 %d"}, {201, "经验 %d / %d"}, {202, "力量 %d"}, {204, "攻击力 %d ~ %d"},
      {205, "敏捷 %d"}, {208, "防御 %d (%d)"}, {210, "体力 %d"}, {211, "生命 %d / %d"},
      {212, "智力 %d"}, {213, "魔法 %d / %d"}, {214, "AG %d / %d"}, {216, "魔攻 %d ~ %d"},
      {217, "点数 %d"}, {222, "关闭"},
      {358, "生命 %d / %d"}, {359, "魔法 %d / %d"}, {361, "队伍 (P)"}, {362, "角色 (C)"},
      {363, "物品 (I)"}, {364, "战盟 (G)"}, {423, "人数已满"}, {474, "交易中不能使用"},
      {640, "广场 %d 秒后开放"}, {641, "广场开放 还剩 %d 秒"}, {642, "广场 %d 秒后关闭"},
      {645, "第%d层 (%d~%d级)"}, {646, "第%d层 (%d级以上)"},
      {647, "恶魔广场成绩"}, {648, "%s 的成绩"},
      {670, "广场每小时开放一次"}, {671, "带上入场券"}, {672, "选择你的等级"}, {673, "消灭怪物得分"},
      {674, "分数高者得奖"}, {675, "祝你好运"},
      {677, "没有入场券"}, {680, "名次"}, {682, "分数"}, {683, "经验"}, {684, "奖金"}, {685, "我的成绩"},
      {686, "等级太高"}, {687, "等级太低"},
      {824, "%s %d 秒后开放"}, {825, "%s 开放 还剩 %d 秒"}, {826, "%s %d 秒后关闭"}, {827, "%s 已关闭 %d"},
      {828, "%s %d 秒后结束"},
      {832, "Ashen Keep 每两小时开放一次 带上披风 选择你的等级进入 守住城门"},
      {846, "Ashen Keep"}, {847, "城堡%d (%d~%d级)"}, {848, "城堡%d (%d级以上)"},
      {850, "%s 现在可以进入"}, {851, "%s %d 秒"}, {852, "%s 尚未开放"}, {853, "%s 人数已满 (%d)"},
      {854, "不能进入"}, {857, "恭喜"}, {858, "任务完成"}, {859, "遗憾"}, {860, "任务失败"},
      {861, "分数 %d"}, {862, "奖金 %d"}, {863, "经验 %d"}, {864, "剩余怪物 %d / %d"},
      {865, "城门守卫中"}, {866, "武器 %d / %d"}, {867, "每天只能进入 %d 次"},
      {1146, "恶魔广场"}, {1147, "Ashen Keep"}, {1151, "要塞守住了"}, {1152, "要塞"}, {1153, "要塞被攻破"},
      {1156, "%s 已有 %d / %d 人"}, {1161, "怪物 %d / %d"}, {1162, "经验 %d"}, {1163, "奖金 %d"},
      {1164, "还有 %d 分 "}, {1170, "统率 %d"},
      {1668, "剑士 三阶"}, {1669, "魔法师 三阶"}, {1670, "弓箭手 三阶"}, {1671, "魔剑士 三阶"}, {1672, "圣导师 三阶"},
      {2037, "SD %d / %d"}, {2277, "移动 (M)"}, {2384, "要塞 %d 秒后开放"}, {2386, "要塞 %d 秒后关闭"},
  };
}

}  // namespace zarn_3d::test::demo
