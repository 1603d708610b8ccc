// A record that holds a model: allowed, but what the model reaches is followed.
#include <zarn_3d/core/record.hpp>
