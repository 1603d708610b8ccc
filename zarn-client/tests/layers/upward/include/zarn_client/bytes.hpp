#pragma once

// A bytes header that reaches up to the handle: the layer check must refuse it.
#include <zarn_client/client/client.hpp>
