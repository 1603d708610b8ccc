// An application source that reaches into the engine by the include path.
#include <client/session.hpp>
