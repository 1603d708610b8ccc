#pragma once

// A test helper that stands on the engine: the library's tests may use it,
// the application's may not.
#include "client/session.hpp"
