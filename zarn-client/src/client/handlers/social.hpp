#pragma once

// Command and message handlers of the party, guild, friends, letters, event runs family.
// See dispatch.hpp for the shape of the overloads.

#include "dispatch.hpp"

namespace zarn_client::client::handlers {

}  // namespace zarn_client::client::handlers
