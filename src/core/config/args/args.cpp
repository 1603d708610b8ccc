/*
 * Turns a command line into an Args value, or into an exit code and a text to print. Definition
 * describes the options to CLI11 over an Args owned by the caller, and its callbacks write each
 * accepted value straight into that Args. read_args() rewrites empty values, refuses an option
 * followed by an argument that begins with '-', runs the parse, and last checks the rules that
 * need the filled Args. read_lenient() and help_text() build on the same definition, so the parse
 * and the help cannot drift apart.
 */
#include <zarn_3d/core/config/args.hpp>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <zarn_client/unicode.hpp>

namespace zarn_3d::args {
namespace {

constexpr const char* kAbout = "Zarn Online 4.61r client";
constexpr const char* kName = "zarn-3d";
constexpr const char* kUsage = "Usage: zarn-3d [OPTIONS]";

// Walks the text one code point at a time and stops at the first bad sequence. `next` has to move
// `pos` forward for the loop to end. Empty text counts as valid.
bool valid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    bool ok = true;
    zarn_client::unicode::next(text, pos, &ok);
    if (!ok) return false;
  }
  return true;
}

// The first long name of a CLI11 name list ("-s,--server" -> "--server").
std::string long_name(const std::string& names) {
  // For "-s,--server" the "--" is found at 3, which gives "--server". Everything from there to the
  // end is taken, so the long name has to stand last in the list. A list without a long name comes
  // back whole.
  auto at = names.find("--");
  return at == std::string::npos ? names : names.substr(at);
}

using Parse = std::function<std::expected<void, std::string>(const std::string&)>;

// Builds the command definition over one Args that the callbacks fill in.
class Definition {
 public:
  // Keeps a reference to `out`, and the callbacks hold references to its fields, so the Args must
  // outlive this object and stay at the same address until the parse is over.
  explicit Definition(Args& out) : app_(kAbout, kName), out_(out) {
    // CLI11 adds a help flag of its own to a new App. It is removed first and added again after
    // the other options, so that help is listed behind them and with this wording.
    app_.set_help_flag();
    add_all();
    app_.set_help_flag("-h,--help", "Print this help and exit");
  }

  CLI::App& app() { return app_; }
  // What CLI11 cannot say by itself: a flag given twice, and --width or
  // --height without --screenshot.
  std::optional<std::string> check_after_parse() const {
    // count() is how often the flag stood on the command line, so `--alt --alt` gives 2. With
    // several repeated flags, the one registered first in add_all() is reported.
    for (const auto& [name, flag] : flags_) {
      if (flag->count() > 1) return fmt::format("{}: given more than once", name);
    }
    // Reads the fields the callbacks have set, so it means something only after a successful
    // parse. The optionals tell "given" from "not given": `--width 0` still needs `--screenshot`.
    if (!out_.screenshot) {
      if (out_.width) return std::string("--width requires --screenshot");
      if (out_.height) return std::string("--height requires --screenshot");
    }
    return std::nullopt;
  }

  // CLI11 takes "-6,0@1" after --stroll as its value; on this command line a
  // value that begins with '-' stands only after '=' (--stroll=-6,0@1), so
  // an option followed by such an argument has no value.
  std::optional<std::string> value_taken_from_an_option(const std::vector<std::string>& arguments) const {
    // Works on the arguments in their original order, before read_args() reverses them. The bound
    // `i + 1 < size` also covers an empty list; an option that stands last with no value is left
    // to CLI11.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
      const auto& next = arguments[i + 1];
      // The whole argument must equal an option name, so `--stroll=-6,0@1` is not in the set and
      // passes, while `--stroll` followed by `-6,0@1` is refused. The empty argument made by
      // split_empty_values() does not begin with '-' and passes too.
      if (takes_value_.contains(arguments[i]) && next.starts_with('-')) {
        return fmt::format("{}: needs a value; a value that begins with '-' is written {}={}", arguments[i],
                           arguments[i], next);
      }
    }
    return std::nullopt;
  }

 private:
  // Decides whether the option is listed in the help. A Hidden option is parsed just like a Player
  // one.
  enum class Show { Player, Hidden };
  // Unicode values must be valid UTF-8 before they are parsed. Path values skip that check, since
  // a file name on some platforms may hold other bytes.
  enum class Text { Unicode, Path };

  // Every option that takes a value is registered here; the typed helpers below only supply a
  // `parse` that stores the value or returns an error text. Flags go through flag() instead,
  // because they take no value and must stay out of `takes_value_`.
  CLI::Option* option(const std::string& names, const std::string& value_name, const std::string& help, Show show,
                      bool repeatable, Text text, Parse parse) {
    auto name = long_name(names);
    // Records each name in the list for value_taken_from_an_option(). For "-s,--server" (11
    // characters) the first comma is at 2, giving "-s"; then start is 3 and no comma is left, so
    // the end, 11, closes "--server". start becomes 12 and the loop ends.
    for (std::size_t start = 0; start <= names.size();) {
      const auto comma = std::min(names.find(',', start), names.size());
      takes_value_.insert(names.substr(start, comma - start));
      start = comma + 1;
    }
    // Captures by value, because CLI11 keeps the callback and runs it long after this method has
    // returned. A failure is thrown as a ValidationError, which passes out of the parse and is
    // caught in read_args() as a ParseError.
    auto check = [name, text, parse](const std::string& v) {
      if (text == Text::Unicode && !valid_utf8(v)) {
        throw CLI::ValidationError(name, "the value is not valid UTF-8 text");
      }
      // CLI11 puts the name before the message, so a volume of 11 reads "--volume: `11`: expected
      // an integer from 0 to 10".
      if (auto r = parse(v); !r) throw CLI::ValidationError(name, r.error());
    };
    CLI::Option* opt;
    if (repeatable) {
      // CLI11 collects the values of all occurrences and calls back once with the whole list, so
      // the values are checked and stored in command line order.
      opt = app_.add_option_function<std::vector<std::string>>(
          names,
          [check](const std::vector<std::string>& values) {
            for (const auto& v : values) check(v);
          },
          help);
      // Without allow_extra_args(false) a vector option would go on taking the arguments after its
      // first value. This way each `--spawn` takes exactly one, and TakeAll keeps the values of
      // all of them.
      opt->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    } else {
      // The default policy for a single value stays in force: giving the option twice is a parse
      // error.
      opt = app_.add_option_function<std::string>(names, check, help);
    }
    opt->type_name(value_name);
    // CLI11 leaves options with an empty group name out of the help text.
    if (show == Show::Hidden) opt->group("");
    return opt;
  }

  // Stores the text as it came, without trimming. An empty value still sets the optional, so
  // "given but empty" differs from "not given". The lambda holds a reference to the field, which
  // must belong to the Args behind this definition.
  void text_option(const std::string& names, const std::string& value_name, const std::string& help, Show show,
                   std::optional<std::string>& field) {
    option(names, value_name, help, show, false, Text::Unicode, [&field](const std::string& v) {
      field = v;
      return std::expected<void, std::string>{};
    });
  }

  // As text_option(), but without the UTF-8 check. Whether the file exists is not looked at here.
  void path_option(const std::string& names, const std::string& value_name, const std::string& help, Show show,
                   std::optional<std::filesystem::path>& field) {
    option(names, value_name, help, show, false, Text::Path, [&field](const std::string& v) {
      field = std::filesystem::path(v);
      return std::expected<void, std::string>{};
    });
  }

  // For one hidden option with a value form of its own. `parse` returns the value or an error
  // text; on an error the field stays unset and the text goes back to option(), which adds the
  // option's name.
  template <class T, class F>
  void parsed_option(const std::string& names, const std::string& value_name, const std::string& help,
                     std::optional<T>& field, F parse) {
    option(names, value_name, help, Show::Hidden, false, Text::Unicode,
           [&field, parse](const std::string& v) -> std::expected<void, std::string> {
             auto r = parse(v);
             if (!r) return std::unexpected(r.error());
             field = *r;
             return {};
           });
  }

  // The repeatable form of parsed_option(). Values are appended one by one, so when the third is
  // bad the first two are already in the field; that does no harm because read_args() then returns
  // the error and drops the whole Args.
  template <class T, class F>
  void list_option(const std::string& names, const std::string& value_name, const std::string& help,
                   std::vector<T>& field, F parse) {
    option(names, value_name, help, Show::Hidden, true, Text::Unicode,
           [&field, parse](const std::string& v) -> std::expected<void, std::string> {
             auto r = parse(v);
             if (!r) return std::unexpected(r.error());
             field.push_back(*r);
             return {};
           });
  }

  // A decimal number with a default: the field keeps it unless given.
  void seconds_option(const std::string& names, const std::string& value_name, const std::string& help,
                      float& field) {
    // The field is a plain float, not an optional, so afterwards a given value equal to the
    // default looks the same as none. `--scale` uses this too, though it is no time.
    option(names, value_name, help, Show::Hidden, false, Text::Unicode,
           [&field](const std::string& v) -> std::expected<void, std::string> {
             auto r = parse_finite(v);
             if (!r) return std::unexpected(r.error());
             field = *r;
             return {};
           });
  }

  // Both bounds are inclusive and are checked on the 64-bit value before the cast to T. The caller
  // must therefore pass a min and max that fit into T, or the cast would change the number.
  template <class T>
  void int_option(const std::string& names, const std::string& value_name, const std::string& help, Show show,
                  std::optional<T>& field, std::int64_t min, std::int64_t max) {
    option(names, value_name, help, show, false, Text::Unicode,
           [&field, min, max](const std::string& v) -> std::expected<void, std::string> {
             auto r = parse_int_in(v, min, max);
             if (!r) return std::unexpected(r.error());
             field = static_cast<T>(*r);
             return {};
           });
  }

  // CLI11 writes the bool itself through the reference, so there is no callback. The option
  // pointer is kept for the count in check_after_parse(); it belongs to `app_` and stays good as
  // long as this object lives.
  void flag(const std::string& name, const std::string& help, bool& field) {
    auto* opt = app_.add_flag(name, field, help);
    opt->group("");
    flags_.emplace_back(name, opt);
  }

  // The order of the calls is the order in the help. The options marked Show::Player are the same
  // six fields that Args::for_players() copies; one added here for players has to be added there
  // too, or read_lenient() will drop it.
  void add_all() {
    Args& a = out_;
    text_option("-s,--server", "SERVER",
                "The game server's 4.61r address, `host:port`. Unset: 127.0.0.1:55901 run from a shell; a packaged "
                "client looks it up",
                Show::Player, a.server);
    text_option("-u,--username", "USERNAME",
                "Account, filled into the login window. With `--password` too, the login is sent at once", Show::Player,
                a.username);
    text_option("-p,--password", "PASSWORD", "", Show::Player, a.password);
    text_option("-c,--character", "CHARACTER", "With `--username` and `--password`: enter this character without asking",
                Show::Player, a.character);
    text_option("--create", "CREATE",
                "Make this character (a 剑士) when the account has none by that name. For development", Show::Hidden,
                a.create);
    path_option("--data-dir", "DATA_DIR",
                "The client's files: a folder, or a packed `skyloom.data` as a `.app` ships (default: `data/` in the "
                "working directory, then beside the executable). For development",
                Show::Hidden, a.data_dir);
    path_option("--font", "FONT",
                "A font file for the text, instead of the system's Song typeface. In a collection (`.ttc`), `FILE#N` "
                "takes face `N` for the text and `FILE#N,B` face `B` for the bold font",
                Show::Player, a.font);
    // Registered through seconds_option() because it needs the same thing: a finite float whose
    // default comes from Args.
    seconds_option("--scale", "SCALE",
                   "With `--screenshot`: physical pixels per point, 2 for a Retina screen. The window uses the "
                   "display's own",
                   a.scale);
    parsed_option("--offline", "OFFLINE",
                  "No server: show a map around a tile, `map,x,y` (e.g. `0,135,125`). For development", a.offline,
                  parse_offline_spot);
    // The first of the repeatable options. Each occurrence adds one entry, so `--spawn 3@135,125
    // --spawn 3@136,125` leaves two in `a.spawn`.
    list_option("--spawn", "SPAWN",
                "With `--offline`: put a monster of this class on this tile, `class@x,y` (e.g. `--spawn 3@135,125`); "
                "again for more. For development",
                a.spawn, parse_spawn);
    parsed_option("--kill-at", "KILL_AT",
                  "With `--offline`: every monster put there by `--spawn` dies at this many seconds. For development",
                  a.kill_at, parse_finite);
    int_option("--weather", "WEATHER",
               "With `--offline` on 狼魂要塞 (map 34): start with this weather, 0 clear, 1 rain, 2 fog (the client "
               "starts with 2). For development",
               Show::Hidden, a.weather, 0, 2);
    parsed_option("--level-up-at", "LEVEL_UP_AT",
                  "With `--offline`: the hero and every player put there by `--dress` level up at this many seconds. "
                  "For development",
                  a.level_up_at, parse_finite);
    parsed_option("--swing-at", "SWING_AT",
                  "With `--offline`: every player put there by `--dress` swings at this many seconds, with the attack "
                  "its hands give. For development",
                  a.swing_at, parse_finite);
    list_option("--stroll", "STROLL",
                "With `--offline`: every player put there by `--dress` walks this many tiles from where it stands, in "
                "a straight line, at this time, `dx,dy@seconds` (e.g. `--stroll 6,0@1`); again for more. For "
                "development",
                a.stroll, parse_stroll);
    list_option("--cast", "CAST",
                "With `--offline`: every player put there by `--dress` casts a skill at this time, `skill@seconds` "
                "(e.g. `--cast 0x04@1`), at the nearest monster put there by `--spawn`, else at the tile three "
                "ahead; again for more. For development",
                a.cast, parse_skill_at);
    // Uses the skill parser, since an action is also one byte: `128@1` and `0x80@1` mean the same.
    // A malformed value is therefore reported with the form `skill@seconds`.
    list_option("--act", "ACT",
                "With `--offline`: every player put there by `--dress` takes this action from the server (`C1 18`) "
                "at this time, facing the way it does, `action@seconds` (e.g. `--act 128@1` sits, 129 leans, 130 "
                "heals, 122 stands); again for more. For development",
                a.act, parse_skill_at);
    list_option("--monster-cast", "MONSTER_CAST",
                "With `--offline`: every monster put there by `--spawn` casts a skill at the nearest player put "
                "there by `--dress`, as the server shows it (`C3 19`), `skill@seconds` (e.g. `--monster-cast "
                "0x03@1`); again for more. For development",
                a.monster_cast, parse_skill_at);
    list_option("--raven", "RAVEN",
                "With `--offline`: the raven of every player put there by `--dress` holding one (13-5) attacks the "
                "nearest monster put there by `--spawn`, as the server shows it (`C1 A8`), `skill@seconds`: 0 a "
                "swoop, 1 a cast (e.g. `--raven 0@1`); again for more. For development",
                a.raven, parse_skill_at);
    // The accepted words are the table kStepWords in values.cpp. A new step needs a row there;
    // nothing here checks the word.
    list_option("--castle", "CASTLE",
                "With `--offline` on a castle (maps 11..=17): a step of a Ashen Keep run as if the server sent it, "
                "`step@seconds`; the steps are `start`, `swing` (status 3), `bridge` (status 3 and the bridge's `C1 "
                "46`), `gate` (the gate down, 骷灵巫师 to kill), `carry` (the first `--dress`ed player carries the "
                "weapon), `countdown` (the fight ends in 30 s), `won`, `lost` (the result box), `end`; on 恶魔广场 "
                "(map 9 or 32), `square-countdown` and `square-result` (the score window); again for more. For "
                "development",
                a.castle, parse_castle_step_at);
    list_option("--dress", "DRESS",
                "With `--offline`: a dressed player, `class@x,y,dir=items` (base class 0..=4, direction 0..=7, items "
                "`category-number[+level]`), e.g. `--dress 1@135,123,3=0-0,6-0,8-1`; again for more. For development",
                a.dress, parse_dress);
    list_option("--drop", "DROP",
                "With `--offline`: drop an item, `category-number[+level]@x,y`, or zen, `zen=amount@x,y`, as the "
                "game starts (e.g. `--drop 0-5+7@136,124`); again for more. For development",
                a.drop, parse_drop);
    flag("--demo-interface",
         "With `--offline`: show the interface with sample numbers (half life), chat lines of every kind and notices. "
         "For development",
         a.demo_interface);
    flag("--demo-trade",
         "With `--offline`: a trade open with a made-up partner, as if the server had opened one. For development",
         a.demo_trade);
    flag("--demo-party",
         "With `--offline`: a made-up party we lead, its list at the screen's edge and its window (`P`). For "
         "development",
         a.demo_party);
    flag("--demo-guild",
         "With `--offline`: a made-up guild we lead, the first player put there in it and the second in another, "
         "their lines and marks, and its window (`G`). For development",
         a.demo_guild);
    int_option("--volume", "VOLUME",
               "The effects' loudness in tenths, 0 (silent) to 10: the client's `VolumeLevel` (which stops at 9). "
               "Unset: `settings.toml`'s `[sound] volume`, else 5",
               Show::Player, a.volume, 0, 10);
    path_option("--screenshot", "SCREENSHOT",
                "Run without a window and write what the screen shows to this PNG after `--after` seconds, then "
                "exit. For development",
                Show::Hidden, a.screenshot);
    seconds_option("--after", "AFTER", "", a.after);
    // The check here is only 0 to kMaxScreenSide. The lower limit of 800×600 in the help text is
    // not part of it, so `--width 0` is read as a given width.
    int_option("--width", "WIDTH",
               "With `--screenshot`: the screen in points, as the game's own sizes (800×600, 1024×768, 1280×1024, "
               "1600×1200); never below 800×600. Unset: `[window] size` of `settings.toml`. The game's window takes "
               "its size from there, set in the options window",
               Show::Hidden, a.width, 0, kMaxScreenSide);
    int_option("--height", "HEIGHT", "", Show::Hidden, a.height, 0, kMaxScreenSide);
    parsed_option("--every", "EVERY",
                  "With `--screenshot`: also save a picture every this many seconds, numbered beside it (`x.png` → "
                  "`x-001.png`, ...)",
                  a.every, parse_finite);
    list_option("--click", "CLICK",
                "With `--screenshot`: click at these window points at these times, `x,y@seconds`, e.g. `--click "
                "512,300@4`; `x,y@seconds+held` keeps the button down that long, e.g. `--click 512,300@4+3`",
                a.click, parse_click);
    // Same value form and parser as `--click`; only the list an entry lands in tells the right
    // button from the left.
    list_option("--rclick", "RCLICK",
                "With `--screenshot`: the same with the right button (casts the skill in hand), e.g. `--rclick "
                "512,300@4`",
                a.rclick, parse_click);
    list_option("--type", "TYPED",
                "With `--screenshot`: type a line into the chat at this time, `text@seconds` (Enter, the text, "
                "Enter), e.g. `--type 大家好@6`",
                a.typed, parse_typed_line);
    list_option("--whisper", "WHISPER",
                "With `--screenshot`: whisper a line at this time, `name>text@seconds` (Enter, Tab, the name, Tab, "
                "the text, Enter)",
                a.whisper, parse_whisper_line);
    // parse_bare_keys() gives the same LineAt as `--type` but with `bare` set, which is how the
    // two can be told apart later.
    list_option("--keys", "KEYS",
                "With `--screenshot`: type these characters at this time into the field that has the keyboard, "
                "`text@seconds`, with no Enter before or after, e.g. `--keys 2000@9` into the trade's money entry "
                "opened by a click on its button",
                a.keys, parse_bare_keys);
    list_option("--press", "PRESS",
                "With `--screenshot`: press a letter key at this time, `letter@seconds`, e.g. `--press v@1` (the "
                "inventory), a number key, e.g. `--press 2@1` (a skill), or the space bar, `space@seconds`. `shift+` "
                "holds Shift with the key: `--press shift+f3@1` starts a video, `--press shift+f3@4` stops it",
                a.press, parse_press);
    parsed_option("--mouse", "MOUSE",
                  "With `--screenshot`: the mouse rests at this window point, `x,y` (e.g. `--mouse 512,300`), to see "
                  "what pointing does",
                  a.mouse, parse_window_point);
    // Shares the click parser and its ClickAt, so each entry also carries a `held` time, 0.1
    // unless one is written. That it is a move and not a click follows only from being in
    // `a.point`.
    list_option("--point", "POINT",
                "With `--screenshot`: the mouse moves to this window point at this time without a button, "
                "`x,y@seconds`, e.g. `--point 512,300@4` (what is under it is lit, and a chat line's `/party` "
                "or `/trade` goes to the player there)",
                a.point, parse_click);
    flag("--lockstep",
         "With `--screenshot` and a login: fixed 20 ms steps all the same, the client's own clock following them, "
         "and between two frames the run waits until the server has answered everything sent, so every run shows "
         "the same frames. The server must answer the run's sync frame (`C1 FC`), as the demo server does. For "
         "development",
         a.lockstep);
    flag("--alt",
         "With `--screenshot`: hold Alt the whole time (items' names, the mouse looking for items and NPCs first)",
         a.alt);
  }

  CLI::App app_;
  // Not owned. The callbacks inside `app_` refer to the same object.
  Args& out_;
  // Each flag's name and its option, in the order of registration. The pointers are not owned;
  // `app_` owns the options.
  std::vector<std::pair<std::string, CLI::Option*>> flags_;
  std::set<std::string> takes_value_;  // every name of every option that takes a value
};

// Gives all usage errors one shape: the problem, the usage line, then the hint at `--help`. The
// text ends with a newline, so it can be printed as it is.
std::string usage_error(std::string_view what) {
  return fmt::format("error: {}\n\n{}\n\nFor more information, try '--help'.\n", what, kUsage);
}

// "--server=" hands CLI11 an empty value, which it counts as none; give it
// the empty text as a separate argument instead.
std::vector<std::string> split_empty_values(const std::vector<std::string>& arguments) {
  std::vector<std::string> out;
  out.reserve(arguments.size());
  for (const auto& a : arguments) {
    // The '=' must be both the first and the last character of its kind. `--server=` becomes
    // `--server` and an empty argument, while `--password=a=` has its first '=' earlier and stays
    // whole. The length test leaves out `--=`, which has no name.
    if (a.size() > 3 && a.starts_with("--") && a.back() == '=' && a.find('=') == a.size() - 1) {
      out.push_back(a.substr(0, a.size() - 1));
      out.emplace_back();
    } else {
      out.push_back(a);
    }
  }
  return out;
}

}  // namespace

// Starts from a fresh Args and copies only what a player may set, so every other field keeps its
// default even when it was given on the command line.
Args Args::for_players(const Args& parsed) {
  Args a;
  a.server = parsed.server;
  a.username = parsed.username;
  a.password = parsed.password;
  a.character = parsed.character;
  a.font = parsed.font;
  a.volume = parsed.volume;
  return a;
}

// `arguments` must not hold the program name: no positional argument is defined, so CLI11 would
// refuse it as an extra. The exit code is 0 for help and 2 for every usage error.
std::expected<Args, CommandLineExit> read_args(const std::vector<std::string>& arguments) {
  Args out;
  // Declared after `out`, so it is destroyed first and its references never outlive their target.
  Definition def(out);
  auto args = split_empty_values(arguments);
  // Runs before CLI11 sees anything, so `--server --help` is a usage error about a missing value
  // and does not print the help.
  if (auto problem = def.value_taken_from_an_option(args)) {
    return std::unexpected(CommandLineExit{2, usage_error(*problem)});
  }
  // CLI11 takes its vector last argument first.
  std::reverse(args.begin(), args.end());
  try {
    def.app().parse(args);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp is itself a ParseError, so its handler has to come first; behind the general
    // one, asking for help would end with exit code 2 and an error text.
    return std::unexpected(CommandLineExit{0, def.app().help()});
  } catch (const CLI::ParseError& e) {
    // Catches both CLI11's own errors, such as an unknown option, and the ValidationErrors thrown
    // by the checks in option().
    return std::unexpected(CommandLineExit{2, usage_error(e.what())});
  }
  if (auto problem = def.check_after_parse()) return std::unexpected(CommandLineExit{2, usage_error(*problem)});
  return out;
}

// Never fails: any problem, and `--help` as well, gives the defaults. One bad option therefore
// discards the good ones beside it, because read_args() returns no partial result.
Args read_lenient(const std::vector<std::string>& arguments) {
  auto read = read_args(arguments);
  if (!read) return Args::defaults();
  return Args::for_players(*read);
}

std::string help_text() {
  // A Definition needs an Args to refer to. Nothing is parsed, so no callback runs and it stays
  // untouched.
  Args scratch;
  Definition def(scratch);
  return def.app().help();
}

}  // namespace zarn_3d::args
