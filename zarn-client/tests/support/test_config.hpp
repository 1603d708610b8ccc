#pragma once

// The configuration every test client starts from: a loopback address, no
// status lines and empty game tables, so no test reads game data from disk.

#include <zarn_client/proto/config.hpp>

namespace support {

zarn_client::client::ClientConfig test_config();

}  // namespace support
