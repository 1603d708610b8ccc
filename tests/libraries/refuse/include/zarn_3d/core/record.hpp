#pragma once
#include <zarn_3d/gfx/render/model.hpp>
