#pragma once

// Command and message handlers of the walking, casting and attacking, combat, relocation, map and terrain changes, view updates of players, monsters and ground drops family.
// See dispatch.hpp for the shape of the overloads.

#include "dispatch.hpp"

namespace zarn_client::client::handlers {

}  // namespace zarn_client::client::handlers
