// Sound and gfx stand side by side: neither includes the other.
#include <zarn_3d/gfx/render/model.hpp>
