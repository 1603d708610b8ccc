// Until the address lookup and the private-server discovery are built, every
// lookup answers at once as failed, so the login window can say so.

#include "impl.hpp"

namespace zarn_3d::app {

namespace {

class UnbuiltLookups final : public Lookups {
 public:
  std::shared_ptr<Inbox<AddressAnswer>> spawn_address_lookup() override { return failed_address(); }
  std::shared_ptr<Inbox<AddressAnswer>> spawn_address_retry() override { return failed_address(); }
  std::shared_ptr<Inbox<PserverAnswer>> spawn_pserver_lookup(std::string) override {
    auto inbox = std::make_shared<Inbox<PserverAnswer>>();
    inbox->push(PserverFailed{0, "private-server discovery is not built yet"});
    inbox->close();
    return inbox;
  }
  std::vector<std::string> read_uuid_list() override { return {}; }

 private:
  static std::shared_ptr<Inbox<AddressAnswer>> failed_address() {
    logger().info("the server address lookup is not built yet");
    auto inbox = std::make_shared<Inbox<AddressAnswer>>();
    inbox->push(AddressFailed{});
    inbox->close();
    return inbox;
  }
};

}  // namespace

std::shared_ptr<Lookups> unbuilt_lookups() { return std::make_shared<UnbuiltLookups>(); }

}  // namespace zarn_3d::app
