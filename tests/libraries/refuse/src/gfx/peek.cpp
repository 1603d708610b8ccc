// A library's private headers are its own.
#include "sound/decode.hpp"
