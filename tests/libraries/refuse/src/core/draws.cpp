// Of gfx, core includes only the plain types its records hold.
#include <zarn_3d/gfx/render/gfx.hpp>
