/*
 * Builds the not-found error that the data sources share, and turns a DataError into text as its
 * bare message or a tagged debug form.
 */
#include <zarn_3d/core/data/error.hpp>

#include <fmt/format.h>

namespace zarn_3d::data {

DataError no_such_data_file(std::string_view path) {
  return DataError::not_found(fmt::format("no such data file: {}", path));
}

std::string to_string(const DataError& e) { return e.message; }

std::string debug_form(const DataError& e) {
  // A kind that matches neither test prints as "Os".
  const char* name = e.kind == DataError::Kind::NotFound      ? "NotFound"
                     : e.kind == DataError::Kind::InvalidData ? "InvalidData"
                                                              : "Os";
  return zarn_client::debug::Tuple(name).field(e.message).finish();
}

}  // namespace zarn_3d::data
