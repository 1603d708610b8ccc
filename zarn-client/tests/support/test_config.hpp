#pragma once

// The configuration every test client starts from: a loopback address, no
// status lines and empty game tables, so no test reads game data from disk.

#include <filesystem>
#include <string>

#include <zarn_client/proto/config.hpp>

namespace support {

zarn_client::client::ClientConfig test_config();

// The test configuration that plays "alice" on the server at `address`, its
// maps under `data_dir`, a walk never pausing between its legs.
zarn_client::client::ClientConfig play_config(std::string address, std::filesystem::path data_dir);

}  // namespace support
