/*
 * Hands out one logger per target name and sets its level from a filter of prefix rules. The
 * loggers share a single distributing sink, so a sink added later also receives the output of
 * loggers made earlier. Changing the filter updates the existing loggers at once, and new ones
 * take their level from it when first asked for. A capture adds its own sink to record messages,
 * can switch the filter for its lifetime, and undoes both when destroyed.
 */
#include <zarn_client/log.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>

namespace zarn_client::log {
namespace {

std::optional<Level> parse_level(std::string_view word) {
  if (word == "trace") return Level::trace;
  if (word == "debug") return Level::debug;
  if (word == "info") return Level::info;
  if (word == "warn" || word == "warning") return Level::warn;
  if (word == "error") return Level::err;
  if (word == "critical") return Level::critical;
  if (word == "off") return Level::off;
  return std::nullopt;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Matches whole path parts only: "net" covers "net" and "net::frame" but not "network".
bool prefix_matches(std::string_view prefix, std::string_view target) {
  if (target.size() < prefix.size() || target.substr(0, prefix.size()) != prefix) return false;
  return target.size() == prefix.size() || target.substr(prefix.size()).starts_with("::");
}

// The one place the loggers are kept: spdlog's own registry is not used so
// that levels follow our prefix rules.
struct Registry {
  std::mutex mutex;
  Filter filter;
  std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks = std::make_shared<spdlog::sinks::dist_sink_mt>();
  std::map<std::string, std::unique_ptr<spdlog::logger>, std::less<>> loggers;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

// Reads a comma-separated list such as "info,net=debug": a bare level sets the default, the last
// one winning, and a pair adds a rule. Unknown levels and empty targets are skipped without an
// error.
Filter Filter::parse(std::string_view text) {
  Filter f;
  while (!text.empty()) {
    auto comma = text.find(',');
    auto item = trim(text.substr(0, comma));
    // Without a comma, the item above took the whole rest, so the text is emptied to end the loop.
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    if (item.empty()) continue;
    auto eq = item.find('=');
    if (eq == std::string_view::npos) {
      if (auto level = parse_level(item)) f.default_ = *level;
      continue;
    }
    auto target = trim(item.substr(0, eq));
    auto level = parse_level(trim(item.substr(eq + 1)));
    if (level && !target.empty()) f.set(std::string(target), *level);
  }
  return f;
}

// Setting a prefix again replaces its level, so each prefix has one rule.
Filter& Filter::set(std::string prefix, Level level) {
  auto it = std::find_if(rules_.begin(), rules_.end(), [&](auto& r) { return r.first == prefix; });
  if (it != rules_.end()) {
    it->second = level;
  } else {
    rules_.emplace_back(std::move(prefix), level);
  }
  return *this;
}

// The longest matching prefix wins, whatever the order of the rules; the default applies when none
// matches.
Level Filter::level_for(std::string_view target) const {
  Level level = default_;
  std::size_t best = 0;
  // Needed because best starts at 0: without it a match on an empty prefix would never count.
  bool found = false;
  for (auto& [prefix, l] : rules_) {
    if (prefix_matches(prefix, target) && (!found || prefix.size() > best)) {
      level = l;
      best = prefix.size();
      found = true;
    }
  }
  return level;
}

// The reference stays valid after the lock is released, since loggers are held by pointer and
// never removed from the map.
spdlog::logger& get(std::string_view target) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.loggers.find(target);
  if (it == r.loggers.end()) {
    auto logger = std::make_unique<spdlog::logger>(std::string(target), r.sinks);
    logger->set_level(r.filter.level_for(target));
    it = r.loggers.emplace(std::string(target), std::move(logger)).first;
  }
  return *it->second;
}

void set_filter(Filter filter) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.filter = std::move(filter);
  for (auto& [name, logger] : r.loggers) logger->set_level(r.filter.level_for(name));
}

Filter current_filter() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return r.filter;
}

// An empty variable counts as unset and gives the fallback.
void set_filter_from_env(Filter fallback) {
  const char* env = std::getenv("SPDLOG_LEVEL");
  set_filter(env && *env ? Filter::parse(env) : std::move(fallback));
}

// Works without the registry mutex, as the distributing sink has a lock of its own.
void add_sink(spdlog::sink_ptr sink) { registry().sinks->add_sink(std::move(sink)); }
void remove_sink(const spdlog::sink_ptr& sink) { registry().sinks->remove_sink(sink); }

struct Capture::Sink : spdlog::sinks::base_sink<std::mutex> {
  // Guards the records for readers and for the condition variable; the base class mutex covers
  // only the logging side.
  mutable std::mutex records_mutex;
  mutable std::condition_variable changed;
  std::vector<Record> records;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // The message holds views that last only for this call, so the text is copied.
    Record rec{msg.level, std::string(msg.logger_name.data(), msg.logger_name.size()),
               std::string(msg.payload.data(), msg.payload.size())};
    {
      std::lock_guard lock(records_mutex);
      records.push_back(std::move(rec));
    }
    changed.notify_all();
  }
  void flush_() override {}
};

// The old filter is saved before the new one is set. Without a filter the levels stay as they are.
Capture::Capture(std::optional<std::string_view> filter) : sink_(std::make_shared<Sink>()) {
  if (filter) {
    previous_ = current_filter();
    restore_ = true;
    set_filter(Filter::parse(*filter));
  }
  add_sink(sink_);
}

// Puts back the filter saved at construction, so overlapping captures that set filters must end in
// reverse order.
Capture::~Capture() {
  spdlog::sink_ptr base = sink_;
  remove_sink(base);
  if (restore_) set_filter(previous_);
}

std::vector<Record> Capture::records() const {
  std::lock_guard lock(sink_->records_mutex);
  return sink_->records;
}

std::vector<std::string> Capture::messages(std::string_view target) const {
  std::vector<std::string> out;
  for (auto& r : records())
    if (r.target == target) out.push_back(r.message);
  return out;
}

bool Capture::contains(Level level, std::string_view target, std::string_view message) const {
  auto recs = records();
  return std::any_of(recs.begin(), recs.end(), [&](const Record& r) {
    return r.level == level && r.target == target && r.message == message;
  });
}

std::size_t Capture::count(std::string_view target, std::string_view message) const {
  auto recs = records();
  return std::count_if(recs.begin(), recs.end(),
                       [&](const Record& r) { return r.target == target && r.message == message; });
}

// A record that is already there returns true at once; a timeout gives false. The lock is held
// while the condition runs, so it reads the records directly: calling contains would lock the same
// mutex twice.
bool Capture::wait_for(std::string_view target, std::string_view message, int timeout_ms) const {
  std::unique_lock lock(sink_->records_mutex);
  return sink_->changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    return std::any_of(sink_->records.begin(), sink_->records.end(),
                       [&](const Record& r) { return r.target == target && r.message == message; });
  });
}

void Capture::clear() {
  std::lock_guard lock(sink_->records_mutex);
  sink_->records.clear();
}

}  // namespace zarn_client::log
