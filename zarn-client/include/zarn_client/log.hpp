#pragma once

// One named spdlog logger per target (the module path, e.g.
// "zarn_client::client::session"), all writing to one shared set of sinks.
// The level of each target comes from a filter in the SPDLOG_LEVEL syntax:
// "info,zarn_client::client=trace,zarn_3d::gfx=warn" -- a bare level sets the
// default, "prefix=level" sets every target equal to the prefix or below it
// ("prefix::..."); the longest matching prefix wins.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

namespace zarn_client::log {

using Level = spdlog::level::level_enum;

class Filter {
 public:
  Filter() = default;
  explicit Filter(Level default_level) : default_(default_level) {}

  // Unknown level words are skipped so a typo never silences the program.
  static Filter parse(std::string_view text);

  Filter& set(std::string prefix, Level level);
  Level level_for(std::string_view target) const;

 private:
  Level default_ = Level::info;
  std::vector<std::pair<std::string, Level>> rules_;
};

// The logger of a target. Created on first use; lives for the whole program,
// so keeping the reference is safe.
spdlog::logger& get(std::string_view target);

// Applies to every logger, present and future.
void set_filter(Filter filter);
Filter current_filter();

// SPDLOG_LEVEL when set, else the given filter.
void set_filter_from_env(Filter fallback);

void add_sink(spdlog::sink_ptr sink);
void remove_sink(const spdlog::sink_ptr& sink);

struct Record {
  Level level;
  std::string target;
  std::string message;
};

// Collects every record logged while it lives, for tests. Optionally sets a
// filter for its lifetime and puts the previous one back afterwards.
class Capture {
 public:
  explicit Capture(std::optional<std::string_view> filter = "trace");
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<Record> records() const;
  // Messages of one target, in order.
  std::vector<std::string> messages(std::string_view target) const;
  bool contains(Level level, std::string_view target, std::string_view message) const;
  std::size_t count(std::string_view target, std::string_view message) const;
  // Waits (real time, bounded) until a record with this message appears;
  // for black-box tests of work on other threads.
  bool wait_for(std::string_view target, std::string_view message, int timeout_ms = 10000) const;
  void clear();

 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
  Filter previous_;
  bool restore_ = false;
};

}  // namespace zarn_client::log
