// A benchmark that reaches into the engine by a relative path.
#include "../../src/client/session.hpp"
