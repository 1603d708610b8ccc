#pragma once

// Command and message handlers of the items, pick-up, NPC windows, shop, warehouse, mixing boxes, trade family.
// See dispatch.hpp for the shape of the overloads.

#include "dispatch.hpp"

namespace zarn_client::client::handlers {

}  // namespace zarn_client::client::handlers
