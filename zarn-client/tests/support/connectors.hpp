#pragma once

// Connectors for runner tests: each attempt takes the next scripted outcome
// (a fresh in-memory connection, a failure with a text, or a connect that
// never answers); with the script used up every attempt gets a connection.

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <zarn_client/client/connector.hpp>
#include <zarn_client/zarndec/keys.hpp>

#include <support/memory_connection.hpp>

namespace support {

class ScriptedConnector final : public zarn_client::client::Connector {
 public:
  struct Outcome {
    enum class Kind { Connect, Fail, Hang } kind = Kind::Connect;
    std::string error;
  };
  static Outcome connects() { return {}; }
  static Outcome fails(std::string text) { return {Outcome::Kind::Fail, std::move(text)}; }
  static Outcome hangs() { return {Outcome::Kind::Hang, {}}; }

  void script(Outcome o);
  asio::awaitable<std::expected<zarn_client::client::Connection, std::string>> connect(
      std::string_view server) override;

  std::size_t attempts() const;
  // The server ends of the connections made so far, oldest first.
  ServerEnd& server(std::size_t i);
  std::size_t connections() const;
  std::vector<std::string> servers_asked() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Outcome> script_;
  std::vector<std::unique_ptr<ServerEnd>> ends_;
  std::vector<std::string> asked_;
};

}  // namespace support
