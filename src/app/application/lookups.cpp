// The lookups on worker threads: the game server's address and private
// servers, each answer turned into the application's own kind.

#include <algorithm>

#include "impl.hpp"

namespace zarn_3d::app {

namespace {

AddressAnswer address_answer(std::optional<std::string> address) {
  if (address) return AddressFound{std::move(*address)};
  return AddressFailed{};
}

// By reference: g++ 12's optimiser takes a moved-from expected's error for
// uninitialised and warns.
PserverAnswer pserver_answer(const pserver::Outcome& outcome) {
  if (outcome) return PserverFound{*outcome};
  const auto failure = outcome.error();
  return PserverFailed{static_cast<std::size_t>(failure), std::string(pserver::to_string(failure))};
}

class ThreadLookups final : public Lookups {
 public:
  explicit ThreadLookups(LookupSettings settings) : settings_(std::move(settings)) {}

  std::shared_ptr<Inbox<AddressAnswer>> spawn_address_lookup() override {
    return start<AddressAnswer>("server address", AddressFailed{},
                                [how = settings_.address](worker::Sender<AddressAnswer> send, std::stop_token stop) {
                                  server_ip::server_address_thread(how, answering(std::move(send)), stop);
                                });
  }

  std::shared_ptr<Inbox<AddressAnswer>> spawn_address_retry() override {
    return start<AddressAnswer>("server address", AddressFailed{},
                                [how = settings_.address](worker::Sender<AddressAnswer> send, std::stop_token stop) {
                                  server_ip::server_address_once(how, answering(std::move(send)), stop);
                                });
  }

  std::shared_ptr<Inbox<PserverAnswer>> spawn_pserver_lookup(std::string uuid) override {
    return start<PserverAnswer>(
        "pserver lookup", PserverFailed{0, "failed to spawn thread"},
        [how = settings_.discovery, uuid = std::move(uuid)](worker::Sender<PserverAnswer> send, std::stop_token stop) {
          auto outcome = pserver::find_pserver(how, uuid, stop);
          if (!stop.stop_requested()) send(pserver_answer(outcome));
        });
  }

  std::vector<std::string> read_uuid_list() override { return pserver::read_uuid_list(settings_.uuid_file); }

 private:
  static server_ip::AddressSender answering(worker::Sender<AddressAnswer> send) {
    return [send = std::move(send)](std::optional<std::string> address) {
      return send(address_answer(std::move(address)));
    };
  }

  // A worker whose inbox the application polls. A thread the system will
  // not start is an answer of failure at once: the login window then says
  // the lookup failed, and the player may try again.
  template <class T, class F>
  std::shared_ptr<Inbox<T>> start(std::string_view name, T failure, F body) {
    std::erase_if(threads_, [](const Running& r) { return r.done->load(); });
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto spawned = worker::spawn<T>(
        name,
        [done, body = std::move(body)](worker::Sender<T> send, std::stop_token stop) mutable {
          body(std::move(send), std::move(stop));
          done->store(true);
        },
        settings_.starter);
    if (!spawned) {
      logger().error("failed to spawn thread: {}", spawned.error());
      auto inbox = std::make_shared<Inbox<T>>();
      inbox->push(std::move(failure));
      inbox->close();
      return inbox;
    }
    threads_.push_back(Running{std::move(spawned->thread), std::move(done)});
    return spawned->inbox;
  }

  struct Running {
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  LookupSettings settings_;
  // Last, so the threads are stopped and joined before the settings go.
  std::vector<Running> threads_;
};

}  // namespace

LookupSettings LookupSettings::from_env(const paths::Env& env) {
  return LookupSettings{server_ip::address_lookup(env), pserver::discovery(env), pserver::uuid_file(env),
                        worker::system_starter()};
}

std::shared_ptr<Lookups> thread_lookups(LookupSettings settings) {
  return std::make_shared<ThreadLookups>(std::move(settings));
}

}  // namespace zarn_3d::app
