// Core builds on no library of the application.
#include <zarn_3d/app/application.hpp>
