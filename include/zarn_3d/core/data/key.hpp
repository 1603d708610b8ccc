#pragma once

#include <string>
#include <string_view>

namespace zarn_3d::data {

// The normalised form of a game path under which every source files it:
// forward slashes, ASCII lower case, leading "data/" dropped, the image
// extensions jpg/tga/bmp renamed to the game's ozj/ozt/ozb, empty components
// dropped. "Interface\Menu01.JPG" gives "interface/menu01.ozj".
std::string data_key(std::string_view path);

}  // namespace zarn_3d::data
