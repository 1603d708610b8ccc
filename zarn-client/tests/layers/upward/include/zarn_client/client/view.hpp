#pragma once

// A public header that needs the private session: the layer check must refuse it.
#include "client/session.hpp"
