// The crowded world frame, whole, against its own draw list on bare GL.
//
// A world scene on the demo data's map 0 at 1024 x 768, headless, with the
// hero in the town, 100 dressed players, 300 monsters of mixed classes, the
// sprite pool full (3,000 live sprites) with 1,000 one-frame requests a
// frame, 200 model effects and 500 trails alive, the bag and the chat bar
// open and a few chat lines in the history. Each frame is what the
// application does in a frame of 1/60 s: the 40 ms ticks that fell due,
// `WorldScene::frame` (view sync, interface, hero control, the 3D pass,
// sounds, hover, the 2D pass), the glyph uploads, then the renderer's draw
// of the list and a wait for the GL to finish.
//
// The floor, timed in the same run right after each frame: that frame's
// draw list replayed straight to GL by a minimal loop (one buffer upload
// per batch, the renderer's own programs and textures, no scene code).
// The figure is frame / replay.
//
// Reported (one run, 60 warm frames first): ms per frame (median, p99),
// its scene and renderer parts, the replay's ms, the ratio, heap
// allocations per steady frame (mean and most), the list's batches and the
// switches between them (as a renderer drawing them in turn would make),
// the renderer's own draw calls and switches (pipeline and texture), views
// and vertices, with what was on screen (characters drawn, live sprites,
// trails and model effects) and the machine's load average before and
// after. Pin it to one core and keep llvmpipe on the calling thread:
//   EGL_PLATFORM=surfaceless LP_NUM_THREADS=0 taskset -c 3 build/release/bench/app_world_frame_bench

#include <benchmark/benchmark.h>

#include "alloc_count.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include <dlfcn.h>
#include <execinfo.h>

#include <epoxy/gl.h>

#include <zarn_3d/app/application/scene.hpp>
#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/tables/game_tables.hpp>
#include <zarn_3d/app/scenes/world.hpp>
#include <zarn_3d/core/online/session.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

#include <kit/demo/demo_data.hpp>
#include <kit/effect_models.hpp>
#include <kit/png.hpp>

namespace {

using namespace zarn_3d;
namespace client = zarn_client::client;
namespace event = zarn_client::client::event;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t width = 1024, height = 768;
constexpr std::uint16_t player_count = 100, monster_count = 300, hero_object = 0x1000;
constexpr std::size_t model_effect_count = 200;
constexpr int warm_frames = 60, measured_frames = 360;
constexpr float frame_ms = 1000.0f / 60.0f, tick_ms = 40.0f;

// ---- the crowd

zarn_client::ItemData item(std::uint8_t group, std::uint8_t index, std::uint8_t level) {
  zarn_client::WireItem w{};
  w[0] = index;
  w[1] = static_cast<std::uint8_t>(level << 3);
  w[2] = 30;
  w[5] = static_cast<std::uint8_t>(group << 4);
  return zarn_client::ItemData::from_wire(w);
}

zarn_client::proto::msg::GearPiece piece(std::uint8_t group, std::uint8_t index, std::uint8_t level) {
  return {.marker_a = false, .marker_b = false, .group = group, .index = index, .level = level};
}

// The demo's three outfits: the swordsman's full set with sword and shield,
// the light set, the king's set with an axe.
zarn_client::proto::msg::Appearance outfit(int k) {
  zarn_client::proto::msg::Appearance a;
  switch (k % 3) {
    case 0:
      a.right_hand = piece(0, 0, 5);
      a.left_hand = piece(6, 0, 3);
      a.helm = piece(7, 0, 3), a.armour = piece(8, 0, 3), a.pants = piece(9, 0, 3);
      a.gloves = piece(10, 0, 3), a.boots = piece(11, 0, 3);
      break;
    case 1: a.helm = piece(7, 10, 0), a.armour = piece(8, 10, 0), a.pants = piece(9, 10, 0); break;
    default:
      a.right_hand = piece(1, 6, 7);
      a.helm = piece(7, 28, 9), a.armour = piece(8, 28, 9), a.pants = piece(9, 28, 9);
      a.gloves = piece(10, 28, 9), a.boots = piece(11, 28, 9);
      break;
  }
  return a;
}

// Monsters of the demo's four-legged type in three classes (sizes, hands,
// the green one), a class drawn from player parts, and the smith, the
// warehouse keeper and the guild master's classes.
constexpr std::uint16_t monster_classes[] = {0, 4, 8, 34, 0, 4, 8, 251, 0, 4, 240, 241};

client::WorldView crowded_view() {
  client::WorldView v;
  v.status = client::ConnectionStatus::in_world();
  client::HeroState h;
  h.name = "Traveller";
  h.object_id = hero_object;
  h.class_byte = 0x20;
  h.level = 50;
  h.life = h.max_life = 500;
  h.mana = h.max_mana = 200;
  h.pos = {0, 130, 125};
  h.relocations = 1;
  v.hero = h;
  // Worn: sword, shield, the swordsman's set; a few things in the bag.
  const std::pair<std::uint8_t, zarn_client::ItemData> worn[] = {
      {0, item(0, 0, 5)}, {1, item(6, 0, 3)}, {2, item(7, 0, 3)},   {3, item(8, 0, 3)},
      {4, item(9, 0, 3)}, {5, item(10, 0, 3)}, {6, item(11, 0, 3)}, {12, item(13, 8, 0)},
      {14, item(1, 6, 2)}, {20, item(7, 28, 1)}, {28, item(9, 10, 0)}};
  for (const auto& [slot, it] : worn) v.inventory[slot] = it;
  for (std::uint16_t k = 0; k < player_count; ++k) {
    client::ViewPlayer p;
    p.id = static_cast<std::uint16_t>(0x2000 + k);
    p.name = k % 2 ? "Ash" : "Birch";
    p.start_x = p.pos.x = static_cast<std::uint8_t>(124 + k % 12);
    p.start_y = p.pos.y = static_cast<std::uint8_t>(127 + k / 12);
    p.class_byte = static_cast<std::uint8_t>((k % 3) << 5);
    p.appearance = outfit(k);
    p.dir = static_cast<std::uint8_t>(k % 8);
    v.players.push_back(p);
  }
  for (std::uint16_t k = 0; k < monster_count; ++k) {
    client::ViewMonster m;
    m.id = k;
    m.monster_class = monster_classes[k % std::size(monster_classes)];
    m.pos = {0, static_cast<std::uint8_t>(116 + k % 30), static_cast<std::uint8_t>(112 + k / 30)};
    v.monsters.push_back(m);
  }
  return v;
}

// The demo data, the test kit's effect models and textures (the arrows,
// stones, coffins and sparks the model effects draw), and a glow for each
// effect kind the crowd's sprites and trails use that neither has.
std::map<std::string, zarn_client::Bytes> crowd_files() {
  auto files = test::demo::demo_files().files();
  for (auto& [path, bytes] : test::effect_files()) files.emplace(path, std::move(bytes));
  using test::demo::Canvas;
  using test::demo::Rgba;
  const std::pair<const char*, Rgba> glows[] = {
      {"Effect\\Spark02.jpg", {255, 230, 160, 255}},      {"Effect\\Spark01.jpg", {255, 200, 120, 255}},
      {"Effect\\clouds.jpg", {140, 140, 150, 255}},       {"Effect\\Flare.jpg", {200, 220, 255, 255}},
      {"Effect\\fi01.jpg", {255, 160, 60, 255}},          {"Effect\\WATERFALL2.jpg", {120, 160, 255, 255}},
      {"Object8\\drop01.jpg", {160, 200, 255, 255}},      {"Effect\\Explotion01.jpg", {255, 200, 120, 255}},
      {"Effect\\JointThunder01.jpg", {160, 190, 255, 255}}, {"Effect\\motion_blur.jpg", {200, 200, 200, 255}},
      {"Effect\\NSkill.jpg", {220, 120, 255, 255}},       {"Effect\\Piercing.jpg", {255, 255, 200, 255}},
      {"Effect\\flareBlue.jpg", {120, 160, 255, 255}},    {"Effect\\JointSpirit01.jpg", {160, 255, 200, 255}},
  };
  for (const auto& [path, colour] : glows) {
    if (files.contains(path)) continue;
    files.emplace(path, Canvas(32, 32, Rgba{0, 0, 0, 255}).disc(16, 16, 14, colour).jpg_file());
  }
  return files;
}

struct Kind {
  effects::EffectKind kind;
  std::uint32_t sub;
};
// Sprites that live as long as their life lasts.
constexpr Kind sprite_kinds[] = {{2002, 1}, {2027, 6}, {2027, 0}, {2075, 0}, {1982, 0},
                                 {2022, 0}, {2056, 0}, {2048, 1}, {2228, 0}, {2302, 0}};
// Trails as a busy fight has them: followers, bolts, spirals and ribbons.
constexpr Kind trail_kinds[] = {{300, 0},  {300, 0},  {2061, 2}, {1973, 1}, {2062, 8},
                                {2062, 0}, {2085, 0}, {2292, 0}, {2064, 0}, {2061, 6}};
// Model effects: arrows, falling stones, coffins, held sparks and fires.
struct Shape {
  model_effects::ModelKind kind;
  std::int32_t sub_kind;
  bool at_hero;
};
constexpr Shape shapes[] = {{247, 0, false}, {218, 0, false}, {219, 1, false}, {295, 0, false},
                            {296, 0, false}, {2074, 1, true},  {2074, 0, false}, {274, 0, false}};

// ---- the replay floor: the list straight to GL

struct Replay {
  GLuint fbo = 0, color = 0, depth = 0, vao = 0, vbo = 0, ubo = 0;
  GLsizeiptr vbo_bytes = 0;

  Replay() {
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ubo);
    glBindBuffer(GL_UNIFORM_BUFFER, ubo);
    glBufferData(GL_UNIFORM_BUFFER, 64, nullptr, GL_DYNAMIC_DRAW);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto stride = static_cast<GLsizei>(sizeof(gfx::Vertex));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(20));
    glBindVertexArray(0);
  }

  static void state(const gfx::RenderState& s, const gfx::Gfx& g) {
    glUseProgram(g.native_program(s.alpha_test));
    GLenum src = GL_ONE, dst = GL_ZERO;
    bool blend = true;
    switch (static_cast<gfx::BlendMode>(s.blend)) {
      case gfx::BlendMode::Alpha: src = GL_SRC_ALPHA, dst = GL_ONE_MINUS_SRC_ALPHA; break;
      case gfx::BlendMode::Additive: src = GL_ONE, dst = GL_ONE; break;
      case gfx::BlendMode::Darken: src = GL_ZERO, dst = GL_ONE_MINUS_SRC_COLOR; break;
      case gfx::BlendMode::InverseAdditive: src = GL_ONE_MINUS_SRC_COLOR, dst = GL_ONE; break;
      case gfx::BlendMode::Multiply: src = GL_ZERO, dst = GL_SRC_COLOR; break;
      default: blend = false; break;
    }
    if (blend) {
      glEnable(GL_BLEND);
      glBlendFunc(src, dst);
    } else {
      glDisable(GL_BLEND);
    }
    if (s.depth_test) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(s.depth_write ? GL_TRUE : GL_FALSE);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    if (s.cull) {
      glEnable(GL_CULL_FACE);
    } else {
      glDisable(GL_CULL_FACE);
    }
  }

  // The list as the renderer would draw it, with one upload per view and
  // per batch.
  void draw(const gfx::DrawList& list, const gfx::Gfx& g) {
    const auto bytes = static_cast<GLsizeiptr>(list.vertices.size() * sizeof(gfx::Vertex));
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (bytes > vbo_bytes) {
      vbo_bytes = bytes;
      glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(list.clear_color[0], list.clear_color[1], list.clear_color[2], list.clear_color[3]);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glBlendEquation(GL_FUNC_ADD);
    glActiveTexture(GL_TEXTURE0);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, ubo);
    const float vw = static_cast<float>(list.viewport_width), vh = static_cast<float>(list.viewport_height);
    const gfx::RenderState* current = nullptr;
    std::optional<gfx::TextureId> bound;
    bool seen_view = false;
    for (const auto& c : list.commands) {
      if (const auto* v = std::get_if<gfx::View>(&c)) {
        const float x = std::clamp(v->rect.x, 0.0f, vw), y = std::clamp(v->rect.y, 0.0f, vh);
        const float w = std::max(std::min(v->rect.width, vw - x), 1.0f);
        const float h = std::max(std::min(v->rect.height, vh - y), 1.0f);
        glViewport(static_cast<GLint>(std::lround(x)), static_cast<GLint>(std::lround(vh - (y + h))),
                   static_cast<GLsizei>(std::lround(w)), static_cast<GLsizei>(std::lround(h)));
        glBindBuffer(GL_UNIFORM_BUFFER, ubo);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, 64, v->matrix.data());
        seen_view = true;
        continue;
      }
      const auto& b = std::get<gfx::Batch>(c);
      if (!seen_view || b.end <= b.first) continue;
      if (!current || !(*current == b.state)) {
        state(b.state, g);
        current = &b.state;
      }
      if (!bound || *bound != b.texture) {
        const auto t = g.native_texture(b.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glBindSampler(0, t.sampler);
        bound = b.texture;
      }
      const auto offset = static_cast<GLintptr>(std::size_t{b.first} * sizeof(gfx::Vertex));
      glBufferSubData(GL_ARRAY_BUFFER, offset, static_cast<GLsizeiptr>(std::size_t{b.end - b.first} * sizeof(gfx::Vertex)),
                      list.vertices.data() + b.first);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.end - b.first));
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
};

// What the renderer does with a list: draws and the switches between them.
struct ListShape {
  std::size_t draws = 0, state_changes = 0, views = 0;
};
ListShape shape_of(const gfx::DrawList& list) {
  ListShape out;
  const gfx::RenderState* current = nullptr;
  std::optional<gfx::TextureId> bound;
  bool seen_view = false;
  for (const auto& c : list.commands) {
    if (std::holds_alternative<gfx::View>(c)) {
      ++out.views;
      seen_view = true;
      continue;
    }
    const auto& b = std::get<gfx::Batch>(c);
    if (!seen_view) continue;
    if (!current || !(*current == b.state)) ++out.state_changes, current = &b.state;
    if (!bound || *bound != b.texture) ++out.state_changes, bound = b.texture;
    if (b.end > b.first) ++out.draws;
  }
  return out;
}

double load_average() {
  std::ifstream in("/proc/loadavg");
  double one = 0;
  in >> one;
  return one;
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(at, v.size() - 1)];
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// ---- where the steady frames allocate (ZARN_FRAME_BENCH_ALLOC_SITES=1)
//
// Each allocation of a measured frame is counted by its call stack; the
// busiest stacks are printed at the end as file offsets, for
// `addr2line -f -C -i -e <file>`. Nothing here allocates while recording.

struct AllocSites {
  static constexpr std::size_t depth = 10, table = 4096;
  struct Site {
    void* frames[depth];
    int n;  // 0: a free entry (the table is static, so zeroed)
    std::uint64_t count;
  };
  static inline Site sites[table];
  static inline bool recording = false;
  static inline thread_local bool inside = false;

  static void record(std::size_t) {
    if (!recording || inside) return;
    inside = true;
    void* frames[depth + 2];
    const int n = backtrace(frames, static_cast<int>(depth + 2)) - 2;
    if (n > 0) {
      std::uint64_t h = 1469598103934665603ull;
      for (int k = 0; k < n; ++k) h = (h ^ reinterpret_cast<std::uintptr_t>(frames[k + 2])) * 1099511628211ull;
      for (std::size_t probe = 0; probe < table; ++probe) {
        Site& s = sites[(h + probe) % table];
        if (s.n == 0) {
          std::copy(frames + 2, frames + 2 + n, s.frames);
          s.n = n;
        } else if (s.n != n || !std::equal(frames + 2, frames + 2 + n, s.frames)) {
          continue;
        }
        ++s.count;
        break;
      }
    }
    inside = false;
  }

  static void print(int frames_measured) {
    std::vector<const Site*> used;
    for (const Site& s : sites) {
      if (s.n) used.push_back(&s);
    }
    std::sort(used.begin(), used.end(), [](const Site* a, const Site* b) { return a->count > b->count; });
    for (std::size_t k = 0; k < std::min<std::size_t>(used.size(), 60); ++k) {
      std::fprintf(stderr, "%.2f per frame:", static_cast<double>(used[k]->count) / frames_measured);
      for (int f = 0; f < used[k]->n; ++f) {
        Dl_info info{};
        if (dladdr(used[k]->frames[f], &info) && info.dli_fname) {
          std::fprintf(stderr, " %s+0x%lx", std::strrchr(info.dli_fname, '/') ? std::strrchr(info.dli_fname, '/') + 1
                                                                                 : info.dli_fname,
                       static_cast<unsigned long>(static_cast<char*>(used[k]->frames[f]) -
                                                  static_cast<char*>(info.dli_fbase) - 1));
        }
      }
      std::fprintf(stderr, "\n");
    }
  }
};

// ---- the world

struct Crowd {
  std::optional<Ctx> ctx;
  std::optional<text::Fonts> fonts;
  text_table::TextTable texts;
  session::Session idle;
  std::unique_ptr<scenes::world::WorldScene> scene;
  client::WorldView view = crowded_view();
  std::vector<client::ClientEvent> events;
  float clock = 0, tick_acc = 0;
  std::uint32_t frame = 0, round = 0;
  FrameInput input;

  bool make() {
    auto source = std::make_shared<data::MemorySource>(crowd_files());
    auto made = Ctx::new_headless(source);
    if (!made) return false;
    ctx.emplace(std::move(*made));
    fonts.emplace(text::load_fonts(ctx->gfx, std::nullopt, 1));
    texts = text_table::load_text_table(*source);
    const app::GameTables tables = game_tables::load(*source);
    scene = scenes::world::WorldScene::create(*ctx, 0, tables);
    scene->link.map = 0;
    // The bag and the chat bar open; the mouse over the world.
    scene->interface.flags.inventory = 1;
    scene->interface.chat_bar.open = true;
    input.mouse = {400, 300};
    for (int k = 0; k < 8; ++k) {
      events.emplace_back(event::Chat{k % 2 ? "Ash" : "Birch", "the town is crowded tonight"});
    }
    events.emplace_back(event::ServerNotice{"a crowd gathers in the town"});
    return true;
  }

  // Every free sprite slot takes a long-lived sprite near the hero, every
  // trail slot a trail, every free model-effect slot up to 200 the next
  // shape; then the frame's 1,000 one-frame requests.
  void top_up() {
    auto& s = *scene;
    const terrain::Terrain* ground = s.terrain ? &*s.terrain : nullptr;
    const effects::Vec3 at = s.hero ? effects::Vec3{s.hero->x, s.hero->y, s.hero->z} : effects::Vec3{13050, 12550, 0};
    auto& sprites = s.effects.sprites();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
      if (sprites[i].alive) continue;
      const Kind& k = sprite_kinds[i % std::size(sprite_kinds)];
      const float x = at[0] - 1500 + static_cast<float>(i % 60) * 50, y = at[1] - 1000 + static_cast<float>(i / 60) * 50;
      if (const auto slot = s.effects.create(s.random, clock, k.kind, {x, y, at[2] + 150}, {0, 0, 0}, {1, 1, 1},
                                             k.sub, 1)) {
        sprites[*slot].life = 1'000'000'000;
      }
    }
    auto& joints = s.effects.joints();
    for (std::size_t i = 0; i < joints.size(); ++i) {
      if (!joints[i].alive) {
        const Kind& k = trail_kinds[i % std::size(trail_kinds)];
        const float x = at[0] - 1200 + static_cast<float>(i % 25) * 100, y = at[1] - 1000 + static_cast<float>(i / 25) * 100;
        const std::uint16_t follows = static_cast<std::uint16_t>(i % monster_count);
        s.effects.create_joint(s.random, k.kind, {x, y, at[2] + 200}, {x + 800, y + 600, at[2] + 200}, {0, 0, 0}, k.sub,
                               {effects::EffectTarget::Entity, follows}, 40);
      }
      if (joints[i].alive && joints[i].life < 100) joints[i].life = 1'000'000;
    }
    std::size_t alive = 0;
    for (const auto& e : s.model_effects.effects()) alive += e.alive ? 1 : 0;
    for (; alive < model_effect_count; ++alive) {
      const Shape& shape = shapes[round % std::size(shapes)];
      const auto from = static_cast<std::uint16_t>(round * 7 % monster_count);
      model_effects::ModelEffectRequest req;
      req.kind = shape.kind;
      req.sub_kind = shape.sub_kind;
      req.light = {1, 1, 1};
      if (const auto m = s.monsters.find(from); !shape.at_hero && m != s.monsters.end()) {
        req.position = {m->second.x, m->second.y, m->second.z};
        req.target = from;
      } else {
        req.position = at;
        req.target = hero_object;
      }
      req.angle = {0, 0, static_cast<float>(round * 37 % 360)};
      ++round;
      if (!s.model_effects.create(s.random, ground, &s.effects, req).created) break;
    }
    for (std::size_t k = 0; k < effects::Effects::request_slots; ++k) {
      const float x = at[0] - 800 + static_cast<float>(k % 40) * 40, y = at[1] - 600 + static_cast<float>(k / 40) * 40;
      s.effects.push_sprite_request(sprite_kinds[k % std::size(sprite_kinds)].kind, {x, y, at[2] + 120}, 1,
                                    {1, 1, 1}, static_cast<float>(k), static_cast<std::uint32_t>(k % 4));
    }
  }

  // What the server says in a busy frame: a few blows each way; every
  // 20th frame ten monsters step a tile and back.
  void next_view_and_events() {
    if (frame > 2) events.clear();
    for (std::uint16_t k = 0; k < 4; ++k) {
      const auto target = static_cast<std::uint16_t>((frame * 4 + k) % monster_count);
      events.emplace_back(event::HitDealt{0, 0, target, static_cast<std::uint16_t>(10 + k)});
      events.emplace_back(event::MonsterAttacked{0, hero_object, 0, target, 0});
    }
    if (frame % 20 == 0) {
      const int step = frame % 40 == 0 ? 1 : -1;
      for (std::uint16_t k = 0; k < 10; ++k) {
        auto& m = view.monsters[(frame / 20 * 10 + k * 29) % monster_count];
        m.pos.x = static_cast<std::uint8_t>(m.pos.x + step);
      }
    }
    ++frame;
  }

  // The application's part of a frame before the window draws it.
  void run(gfx::DrawList& list) {
    clock += frame_ms;
    tick_acc += frame_ms;
    while (tick_acc >= tick_ms) {
      tick_acc -= tick_ms;
      scene->tick(clock);
    }
    app::SceneFrame f{*ctx, input, list, *fonts, texts, idle, clock, &view, events, {}};
    app::SceneRequests requests;
    scene->frame(f, requests);
    fonts->flush_glyph_uploads(ctx->gfx);
  }
};

void BM_CrowdedWorldFrame(benchmark::State& state) {
  Crowd w;
  if (!w.make()) return state.SkipWithError("no headless OpenGL context");
  const double load_before = load_average();
  Replay replay;
  auto& gfx = w.ctx->gfx;

  std::vector<double> frame_times, scene_times, render_times, replay_times;
  std::vector<std::uint64_t> allocs;
  ListShape shape;
  gfx::RenderStats rendered;
  std::size_t vertices = 0;
  gfx::DrawList list;
  bool sites = false;
  const auto one = [&](bool measure) {
    w.next_view_and_events();
    w.top_up();
    const std::uint64_t a0 = bench_alloc::count();
    AllocSites::recording = measure && sites;
    const auto t0 = Clock::now();
    // As the window does: one list, emptied each frame.
    list.reset_for_target(width, height, width, height);
    w.run(list);
    const auto t1 = Clock::now();
    gfx.render(replay.fbo, list, list.origin_x, list.origin_y, list.target_width, list.target_height);
    glFinish();
    const auto t2 = Clock::now();
    const std::uint64_t a1 = bench_alloc::count();
    AllocSites::recording = false;
    replay.draw(list, gfx);
    glFinish();
    const auto t3 = Clock::now();
    if (!measure) return;
    frame_times.push_back(ms(t2 - t0));
    scene_times.push_back(ms(t1 - t0));
    render_times.push_back(ms(t2 - t1));
    replay_times.push_back(ms(t3 - t2));
    allocs.push_back(a1 - a0);
    shape = shape_of(list);
    rendered = gfx.last_render_stats();
    vertices = list.vertices.size();
  };
  for (int k = 0; k < warm_frames; ++k) one(false);
  sites = std::getenv("ZARN_FRAME_BENCH_ALLOC_SITES") != nullptr;
  if (sites) {
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder before the hook may use it
    bench_alloc::on_allocation = AllocSites::record;
  }
  for (auto _ : state) {
    one(true);
    state.SetIterationTime(frame_times.back() / 1000);
  }
  if (sites) AllocSites::print(static_cast<int>(frame_times.size()));
  // ZARN_FRAME_BENCH_PICTURE=file.png keeps the picture of one more frame.
  if (const char* path = std::getenv("ZARN_FRAME_BENCH_PICTURE")) {
    w.next_view_and_events();
    w.top_up();
    list.reset_for_target(width, height, width, height);
    w.run(list);
    test::write_png(path, {width, height, gfx.render_offscreen(list)});
  }

  const double frame_median = percentile(frame_times, 0.5), replay_median = percentile(replay_times, 0.5);
  state.counters["frame_ms"] = frame_median;
  state.counters["frame_p99_ms"] = percentile(frame_times, 0.99);
  state.counters["scene_ms"] = percentile(scene_times, 0.5);
  state.counters["render_ms"] = percentile(render_times, 0.5);
  state.counters["replay_ms"] = replay_median;
  state.counters["replay_p99_ms"] = percentile(replay_times, 0.99);
  state.counters["ratio"] = frame_median / replay_median;
  double total = 0;
  for (auto a : allocs) total += static_cast<double>(a);
  state.counters["allocs"] = total / static_cast<double>(allocs.size());
  state.counters["allocs_max"] = static_cast<double>(*std::max_element(allocs.begin(), allocs.end()));
  state.counters["batches"] = static_cast<double>(shape.draws);
  state.counters["list_switches"] = static_cast<double>(shape.state_changes);
  state.counters["draws"] = static_cast<double>(rendered.draw_calls);
  state.counters["state_changes"] = static_cast<double>(rendered.state_changes + rendered.texture_binds);
  state.counters["views"] = static_cast<double>(shape.views);
  state.counters["vertices"] = static_cast<double>(vertices);
  auto& s = *w.scene;
  std::size_t sprites = 0, joints = 0, model_fx = 0;
  for (const auto& e : s.effects.sprites()) sprites += e.alive ? 1 : 0;
  for (const auto& j : s.effects.joints()) joints += j.alive ? 1 : 0;
  for (const auto& e : s.model_effects.effects()) model_fx += e.alive ? 1 : 0;
  state.counters["drawn"] = static_cast<double>(s.drawn.size());
  state.counters["sprites"] = static_cast<double>(sprites);
  state.counters["trails"] = static_cast<double>(joints);
  state.counters["model_fx"] = static_cast<double>(model_fx);
  state.counters["load_before"] = load_before;
  state.counters["load_after"] = load_average();
}
// ZARN_FRAME_BENCH_FRAMES sets another number of measured frames, for a
// quick look or a profile; the figures are taken with the default.
int frames_to_measure() {
  if (const char* n = std::getenv("ZARN_FRAME_BENCH_FRAMES")) return std::max(1, std::atoi(n));
  return measured_frames;
}
BENCHMARK(BM_CrowdedWorldFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(frames_to_measure());

}  // namespace
