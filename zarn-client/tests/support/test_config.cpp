/*
 * Builds client configurations in two layers: a base with fixed login values, and a playing
 * variant that copies the base and overrides the server, character and data folder.
 */
#include <support/test_config.hpp>

#include <memory>
#include <utility>

#include <zarn_client/data/items.hpp>
#include <zarn_client/data/monsters.hpp>

namespace support {

zarn_client::client::ClientConfig test_config() {
  auto c = zarn_client::client::ClientConfig::make("127.0.0.1:55901", "tester", "secret");
  c.status_secs = 0;
  // Default-built tables, so the pointers are set although nothing was loaded.
  c.monsters = std::make_shared<const zarn_client::monsters::MonsterTable>();
  c.item_attrs = std::make_shared<const zarn_client::items::ItemAttrTable>();
  return c;
}

zarn_client::client::ClientConfig play_config(std::string address, std::filesystem::path data_dir) {
  auto c = test_config();
  c.server = std::move(address);
  c.character = "alice";
  c.data_dir = std::move(data_dir);
  c.pause_one_in = 0;
  return c;
}

}  // namespace support
