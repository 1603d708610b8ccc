#pragma once
// The renderer's header may see GL; core must not reach it.
#include <epoxy/gl.h>
