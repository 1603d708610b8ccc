// One frame of the application: clocks, lookups, the session's view and
// events, the status switch between scenes, the kept state, the current
// scene's steps and frame with what it asks for, then glyphs and cursor.

#include <algorithm>
#include <cmath>

#include <zarn_client/forms.hpp>

#include <zarn_3d/gfx/render/screenshot.hpp>
#include <zarn_3d/core/config/settings.hpp>

#include "impl.hpp"

namespace zarn_3d::app {

namespace {

using Status = client::ConnectionStatus::Kind;

std::optional<Status> status_of(const std::optional<client::WorldView>& view) {
  if (!view) return std::nullopt;
  return view->status.kind;
}

const char* on_off(bool on) { return on ? "on" : "off"; }

client::ClientEvent notice_event(std::string text) { return client::event::ServerNotice{std::move(text)}; }

bool has_character(const std::vector<client::CharacterEntry>& list, std::string_view name) {
  return std::ranges::any_of(list, [&](const auto& c) { return c.name == name; });
}

void log_written(const std::expected<fs::path, std::string>& written) {
  if (written) {
    logger().info("settings written to {}", written->string());
  } else {
    logger().warn("settings not written: {}", written.error());
  }
}

}  // namespace

// The order matters: lookups may start or end a session, so they run before the view and events
// are taken; the status switch comes before events are handed out, so a world entered in this
// frame gets its events at once.
void App::frame(const FrameInput& input, gfx::DrawList& list, float dt_ms) {
  auto& a = *impl_;
  a.clock_ms += dt_ms;
  // A long stall moves the clock by its full length but adds at most most_ticked_ms of ticks. What
  // is left below one tick_ms stays for the next frame: 2.5 ticks' worth runs two and keeps half.
  a.tick_acc_ms += std::min(dt_ms, most_ticked_ms);
  int ticks = 0;
  while (a.tick_acc_ms >= tick_ms) {
    a.tick_acc_ms -= tick_ms;
    ++ticks;
  }

  a.poll_lookups();

  // Waits until an address is known; the flag is cleared first, so this login is tried once.
  if (a.auto_login && !a.options.server.empty() && a.in_login()) {
    a.auto_login = false;
    a.wait_server_address(a.options.username.value_or(""), a.options.password.value_or(""));
  }

  a.ctx.sound.update(a.clock_ms);

  auto view = a.session->world_view();
  auto events = a.session->drain_events();
  a.finished_videos(events);
  a.video_key(input, list, events);

  a.status_switch(view);
  a.keep_world_state(view);

  if (a.in_world()) {
    // Events gathered before the world was shown go first, which keeps the order of arrival.
    events.insert(events.begin(), std::make_move_iterator(a.pending_events.begin()),
                  std::make_move_iterator(a.pending_events.end()));
    a.pending_events.clear();
  } else {
    a.pending_events.insert(a.pending_events.end(), std::make_move_iterator(events.begin()),
                            std::make_move_iterator(events.end()));
    // Only the newest are kept: three over the limit drops the three oldest.
    if (a.pending_events.size() > most_pending_events) {
      a.pending_events.erase(a.pending_events.begin(),
                             a.pending_events.end() - static_cast<std::ptrdiff_t>(most_pending_events));
    }
    events.clear();
  }

  switch (a.scene->kind()) {
    case Scene::Kind::World: a.world_frame(input, list, ticks, view, events); break;
    case Scene::Kind::Character: a.character_frame(input, list, ticks, view); break;
    case Scene::Kind::LoginBackground: a.login_frame(input, list, ticks); break;
  }

  a.ime_area = a.in_world() ? a.scene->ime_area(a.fonts, list) : std::nullopt;
  // Comes after the scene and ime_area, which both get the fonts and may add glyphs. The cursor is
  // drawn last, to lie on top.
  a.fonts.flush_glyph_uploads(a.ctx.gfx);
  const std::uint8_t cursor = a.in_world() ? a.scene->cursor_kind(input) : 0;
  window::draw_cursor(a.cursors, list, cursor, input.mouse[0], input.mouse[1], a.clock_ms);
}

// ---- lookups

namespace {

void select_server(ui::LoginWindow& login, std::size_t index) {
  login.server_list.selected = !login.server_list.servers.empty();
  login.server_list.selected_index = index;
}

}  // namespace

void App::Impl::poll_lookups() {
  if (address_rx) {
    while (auto answer = address_rx->try_take()) {
      if (auto* found = std::get_if<AddressFound>(&*answer)) {
        logger().info("server at {}", found->address);
        official_address = found->address;
        // With a private server chosen, the official address is only remembered, for when row 0 is
        // picked again.
        if (!chosen_pserver) options.server = found->address;
      } else {
        // Changes only the notice of wait_server_address; while no address is known the inbox is
        // kept until the lookup ends, so a later answer still counts.
        lookup_failed = true;
      }
    }
    if (!official_address.empty() || address_rx->finished()) address_rx.reset();
  }

  // A retry holds one inbox of the two. A lookup that ended without an answer counts as answered
  // too, as otherwise the login window would wait for ever.
  if (retry) {
    std::optional<std::string> moved;
    bool answered = false;
    if (retry->address) {
      if (auto answer = retry->address->try_take()) {
        answered = true;
        if (auto* found = std::get_if<AddressFound>(&*answer)) moved = found->address;
      }
      answered = answered || retry->address->finished();
    } else if (retry->pserver) {
      if (auto answer = retry->pserver->try_take()) {
        answered = true;
        if (auto* found = std::get_if<PserverFound>(&*answer)) moved = found->address;
      }
      answered = answered || retry->pserver->finished();
    }
    if (answered) {
      retry.reset();
      // Another login is worth it only at a different address; the same one, none at all or no
      // credentials ends at the login scene with a notice.
      if (moved && *moved != options.server && credentials) {
        logger().info("server moved to {}", *moved);
        // The new address also replaces the remembered one it came from, so picking that server
        // again later does not bring back the old address.
        if (chosen_pserver && found_pserver) {
          found_pserver->address = *moved;
        } else {
          official_address = *moved;
        }
        options.server = *moved;
        auto c = *credentials;
        connect(std::move(c.account), std::move(c.password));
      } else {
        back_to_login("无法连接服务器");
      }
    }
  }

  if (pserver_lookup) {
    auto answer = pserver_lookup->inbox->try_take();
    // A lookup that ends silently is turned into a failure, so the player gets a notice instead of
    // a waiting message that stays.
    if (!answer && pserver_lookup->inbox->finished()) answer = PserverFailed{0, "the lookup ended without an answer"};
    if (answer) {
      auto lookup = std::move(*pserver_lookup);
      pserver_lookup.reset();
      if (in_login()) {
        if (auto* failed = std::get_if<PserverFailed>(&*answer)) {
          logger().warn("pserver {}: {}", lookup.name, failed->detail);
          login->show_notice({std::string(pserver_message(failed->kind))});
        } else {
          const auto& found = std::get<PserverFound>(*answer);
          logger().info("pserver {} at {}", lookup.name, found.address);
          // Finding the server only remembers it and marks its row. options.server changes when
          // login_action gets a choice in column 1 of that row.
          found_pserver = FoundPserver{lookup.name, found.address};
          login->clear_message();
          select_server(*login, lookup.index);
        }
      }
    }
  }
}

// ---- scene changes by the connection's status

void App::Impl::status_switch(const std::optional<client::WorldView>& view) {
  const auto status = status_of(view);
  if (!status) return;
  // Runs each frame on the status as it stands, not on changes, so a case must leave things alone
  // once its scene is up.
  switch (*status) {
    case Status::Starting:
    case Status::Connected: return;

    case Status::ChoosingCharacter:
      if (scene->kind() == Scene::Kind::Character) return;
      logger().info("at the character list");
      // Only the trip back to the character list ends here: an exit chosen
      // on the way still waits for the client to stop.
      if (pending_menu == MenuAction::BackToCharacterList) pending_menu = MenuAction::None;
      saved_view.reset();
      change_scene(Scene::Kind::Character);
      return;

    case Status::InWorld: {
      // A view without a hero counts as map 0.
      const std::uint8_t map = view->hero ? view->hero->pos.map : 0;
      if (auto* w = world(); w && w->map == map) return;
      logger().info("in the world, map {}", map);
      std::optional<KeptInterface> carried;
      // Taken before change_scene destroys the old world. Going from map to map carries the
      // interface over; coming from the character list there is none, and the kept skill is looked
      // up by the hero's name instead.
      if (in_world()) carried = scene->take_kept_interface();
      change_scene(Scene::Kind::World, map);
      auto* w = scene->world();
      if (!w) return;
      // The check at the top of this case compares this value; if it differed from the view's map,
      // the scene would be built again every frame.
      w->map = map;
      w->options = world_options(options);
      w->show_names = kept.state.show_names;
      if (carried) {
        scene->restore_kept_interface(std::move(*carried));
      } else if (view->hero) {
        if (auto r = kept::state_for(kept, kept_key(), view->hero->name); r.found) w->restore_skill = r.skill;
      }
      return;
    }

    case Status::SessionEnded: {
      const auto end = view->status.end.value_or(client::EndInfo{});
      const auto r = message_index(end.kind);
      // The address is looked up again only for a failure with message index 0 at the login scene,
      // once per login, and only when there is a lookup to ask. Other ends go back to the login
      // scene with their message.
      if (in_login() && !refetched && r == 0 && (chosen_pserver || options.look_up_address)) {
        logger().info("session ended: {}; fetching the server's address again", end.reason);
        refetched = true;
        session->disconnect();
        if (chosen_pserver) {
          retry = RetryLookup{nullptr, lookups->spawn_pserver_lookup(*chosen_pserver)};
        } else {
          retry = RetryLookup{lookups->spawn_address_retry(), nullptr};
        }
        return;
      }
      logger().info("session ended: {}", end.reason);
      back_to_login(std::string(connection_message(r)));
      return;
    }

    case Status::Stopped: {
      if (const auto& end = view->status.end) {
        logger().warn("client stopped: {}", end->reason);
        back_to_login(std::string(connection_message(message_index(end->kind))));
        return;
      }
      // Copied because back_to_login clears pending_menu, and the server list is decided after it.
      const auto pending = pending_menu;
      if (pending == MenuAction::ExitGame) {
        logger().info("the game ends");
        session->disconnect();
        quit = true;
        pending_menu = MenuAction::None;
        return;
      }
      if (pending == MenuAction::None) {
        back_to_login(std::string(connection_message(11)));
        return;
      }
      back_to_login(std::nullopt);
      if (pending == MenuAction::BackToServerList && options.server_list) set_server_list();
      return;
    }
  }
}

void App::Impl::keep_world_state(const std::optional<client::WorldView>& view) {
  auto* w = world();
  if (!w || !view || !view->hero) return;
  const auto& hero = *view->hero;
  // While restore_skill is set no skill is stored, so the kept one is not overwritten before it is
  // back in hand. The hand holds an index, but the skill itself is stored: with skills 17, 0, 41
  // index 2 stores 41, index 1 stores nothing as its value is 0, and index 3 is out of range.
  if (!w->restore_skill && w->skill_in_hand && *w->skill_in_hand < hero.skills.size()) {
    if (const auto skill = hero.skills[*w->skill_in_hand]; skill != 0) {
      kept::set_skill_in_hand(kept, kept_key(), hero.name, skill);
    }
  }
  kept::set_show_names(kept, w->show_names);
}

// ---- the scenes' frames

void App::Impl::world_frame(const FrameInput& input, gfx::DrawList& list, int ticks,
                            const std::optional<client::WorldView>& view, std::vector<client::ClientEvent>& events) {
  const client::WorldView* shown = view ? &*view : nullptr;
  // After leave_world the status can be Connected for a while; the view saved by menu_action keeps
  // the old world on screen until the list comes.
  if (status_of(view) == Status::Connected && saved_view) shown = &*saved_view;
  for (int i = 0; i < ticks; ++i) scene->tick(clock_ms);
  // The notice of a Shift picture from an earlier frame. It is taken before the keys are read, so
  // one made below waits for the next frame.
  if (deferred_notice) events.push_back(notice_event(std::exchange(deferred_notice, std::nullopt).value()));

  if (input.has_key(UiKeyKind::PrintScreen) || input.has_key(UiKeyKind::F2)) {
    auto path = screenshot::screenshot_path(screenshot_counter, config_dir);
    auto notice = replace_first(texts.get(459), "%s", path.string());
    if (notice.empty()) notice = path.string();
    if (shown && shown->hero) notice += fmt::format(" [{}]", shown->hero->name);
    // With Shift the picture is taken without its own notice in it.
    if (input.shift) {
      deferred_notice = std::move(notice);
    } else {
      events.push_back(notice_event(std::move(notice)));
    }
    screenshot_request = std::move(path);
  }

  SceneFrame f{ctx, input, list, fonts, texts, *session, clock_ms, shown, events, {}};
  SceneRequests requests;
  scene->frame(f, requests);
  scene_requests(requests);
}

void App::Impl::character_frame(const FrameInput& input, gfx::DrawList& list, int ticks,
                                const std::optional<client::WorldView>& view) {
  for (int i = 0; i < ticks; ++i) scene->tick(clock_ms);
  const auto results = session->take_character_results();
  SceneFrame f{ctx, input, list, fonts, texts, *session, clock_ms, view ? &*view : nullptr, {}, results};
  SceneRequests requests;
  scene->frame(f, requests);
  auto action = std::move(requests.character);

  if (status_of(view) == Status::ChoosingCharacter) {
    const auto& characters = view->status.characters;
    // Each start option acts once. A character created here is missing from this frame's list, so
    // entering it waits for a later view that names it; entering then replaces what the scene
    // asked for.
    if (options.create && !create_used) {
      create_used = true;
      if (!has_character(characters, *options.create)) {
        session->create_character(*options.create, zarn_client::CharacterClass::Dk);
      }
    }
    if (options.character && !character_used && has_character(characters, *options.character)) {
      character_used = true;
      action = character_action::Enter{*options.character};
    }
  }

  namespace ca = character_action;
  if (auto* enter = std::get_if<ca::Enter>(&action)) {
    scene->set_entering();
    session->enter_world(enter->name);
  } else if (auto* del = std::get_if<ca::Delete>(&action)) {
    session->delete_character(del->name, del->code);
  } else if (auto* create = std::get_if<ca::Create>(&action)) {
    // An index of 5 or more becomes 0 before the cast: 4 stays 4, 7 turns into 0.
    const auto cls = create->class_index < 5 ? create->class_index : 0;
    session->create_character(create->name, static_cast<zarn_client::CharacterClass>(cls));
  } else if (std::holds_alternative<ca::ExitGame>(action)) {
    // Ends at once, where the menu's exit from the world waits for the client to stop.
    logger().info("the game ends");
    session->disconnect();
    quit = true;
  } else if (std::holds_alternative<ca::BackToServerList>(action)) {
    // Takes the menu's path: the client is asked to quit and status_switch goes to the login scene
    // once it has stopped.
    menu_action(MenuAction::BackToServerList);
  }
  scene_requests(requests);
}

void App::Impl::login_frame(const FrameInput& input, gfx::DrawList& list, int ticks) {
  for (int i = 0; i < ticks; ++i) scene->tick(clock_ms);
  SceneFrame f{ctx, input, list, fonts, texts, *session, clock_ms, nullptr, {}, {}};
  SceneRequests requests;
  scene->frame(f, requests);
  // The window is drawn after the background, so it lies on top.
  login_action(login->frame(fonts, texts, input, list, ctx.sound, clock_ms));
  scene_requests(requests);
}

void App::Impl::login_action(const ui::LoginAction& action) {
  if (!in_login()) return;
  namespace la = ui::login_action;
  if (const auto* login_to = std::get_if<la::Login>(&action)) {
    wait_server_address(login_to->account, login_to->password);
  } else if (const auto* chosen = std::get_if<la::ServerChosen>(&action)) {
    // Column 1 settles on a server; another column only marks or looks up a row. Row 0 is the
    // official server and needs no lookup; any other row must have been found first, or a choice
    // in column 1 changes nothing.
    const auto& servers = login->server_list.servers;
    // A row the list does not hold is no row.
    if (chosen->index >= servers.size()) {
      // nothing to choose
    } else if (chosen->column == 1) {
      bool changed = false;
      if (chosen->index == 0) {
        options.server = official_address;
        chosen_pserver.reset();
        logger().info("server chosen: Official");
        changed = true;
      } else if (found_pserver && servers[chosen->index] == found_pserver->name) {
        options.server = found_pserver->address;
        chosen_pserver = found_pserver->name;
        logger().info("server chosen: {}", zarn_client::debug::Tuple("Private").field(found_pserver->name).finish());
        changed = true;
      }
      if (changed) login->set_server_label(server_label(texts, chosen_pserver));
    } else if (chosen->index == 0) {
      select_server(*login, 0);
    } else {
      login->show_waiting({"正在获取服务器信息", "请稍候片刻"});
      const auto& name = servers[chosen->index];
      // Replaces an earlier lookup still under way, so only the row clicked last is answered. The
      // index is kept to mark that row later.
      pserver_lookup = PserverLookup{name, chosen->index, lookups->spawn_pserver_lookup(name)};
    }
  } else if (std::holds_alternative<la::Quit>(action)) {
    quit = true;
  }
}

// ---- what a scene asked for

void App::Impl::scene_requests(SceneRequests& requests) {
  // Carries out the requests present, then clears them all. The options are updated even when
  // saving is off, so the choices last for this run.
  if (requests.menu) menu_action(*requests.menu);

  if (const auto& v = requests.view) {
    logger().info("options: camera distance {}, window {}x{}{}, camera drag {}, view range {}", v->camera_distance,
                  v->width, v->height, v->full_screen ? " full screen" : "", on_off(v->camera_drag), v->view_range);
    // Compared before the options are overwritten below. A change of camera distance or view range
    // alone asks for no new window.
    if (v->width != options.screen_size.width || v->height != options.screen_size.height ||
        v->full_screen != options.fullscreen) {
      window_request = WindowRequest{v->width, v->height, v->full_screen};
    }
    options.screen_size = {v->width, v->height};
    options.distance = v->camera_distance;
    options.view_range = v->view_range;
    options.fullscreen = v->full_screen;
    options.free_view = v->camera_drag;
    if (options.save_settings) {
      log_written(settings::save_view_settings(env, v->width, v->height, v->camera_distance, v->view_range,
                                               v->full_screen, v->camera_drag));
    }
  }

  if (const auto& s = requests.sound) {
    // The level is logged in tens: 7 reads as 70%.
    logger().info("options: music {}, sound {}, volume {}0%, whisper sound {}", on_off(s->music), on_off(s->sound),
                  s->volume, on_off(s->whisper));
    ctx.sound.set_music(s->music);
    ctx.sound.set_effects(s->sound);
    ctx.sound.set_volume(s->volume);
    options.music = s->music;
    options.effects = s->sound;
    options.whisper = s->whisper;
    options.volume = s->volume;
    if (options.save_settings) {
      log_written(settings::save_sound_settings(env, s->sound, s->music, s->volume, s->whisper));
    }
  }

  if (requests.auto_attack) {
    const bool on = *requests.auto_attack;
    logger().info("options: auto attack {}", on_off(on));
    options.auto_attack = on;
    if (options.save_settings) log_written(settings::save_game_settings(env, on));
  }
  requests = {};
}

}  // namespace zarn_3d::app
