// A frame source that reaches into the engine through a private header.
#include "../client/handlers/dispatch.hpp"
