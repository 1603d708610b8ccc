#include <support/test_config.hpp>

#include <memory>

#include <zarn_client/data/items.hpp>
#include <zarn_client/data/monsters.hpp>

namespace support {

zarn_client::client::ClientConfig test_config() {
  auto c = zarn_client::client::ClientConfig::make("127.0.0.1:55901", "tester", "secret");
  c.status_secs = 0;
  c.monsters = std::make_shared<const zarn_client::monsters::MonsterTable>();
  c.item_attrs = std::make_shared<const zarn_client::items::ItemAttrTable>();
  return c;
}

}  // namespace support
