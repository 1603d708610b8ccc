/*
 * Renders a DataError either as its bare message or, for debugging, as the message wrapped in its
 * kind's name, with Os as the fallback.
 */
#include <zarn_3d/data/error.hpp>

namespace zarn_3d::data {

std::string to_string(const DataError& e) { return e.message; }

std::string debug_form(const DataError& e) {
  const char* name = e.kind == DataError::Kind::NotFound      ? "NotFound"
                     : e.kind == DataError::Kind::InvalidData ? "InvalidData"
                                                              : "Os";
  return zarn_client::debug::Tuple(name).field(e.message).finish();
}

}  // namespace zarn_3d::data
