#pragma once

// Command and message handlers of the login, character selection, notices, chat, kicks, ping echo, server commands, quit family.
// See dispatch.hpp for the shape of the overloads.

#include "dispatch.hpp"

namespace zarn_client::client::handlers {

}  // namespace zarn_client::client::handlers
