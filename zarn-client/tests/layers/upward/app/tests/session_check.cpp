// An application test that reaches the engine through the library's test helper.
#include <support/session_harness.hpp>
