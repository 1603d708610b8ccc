#pragma once

// The typed error of the data source's calls: the kind tells a missing file
// from an unreadable or a damaged one, the message is the text loaders log.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <zarn_client/forms.hpp>

namespace zarn_3d::data {

struct DataError {
  enum class Kind : std::uint8_t {
    NotFound,     // no such file or entry
    InvalidData,  // a damaged or unsupported pack
    Os,           // the operating system refused (open, read, list)
  };
  Kind kind = Kind::InvalidData;
  std::string message;

  static DataError not_found(std::string m) { return {Kind::NotFound, std::move(m)}; }
  static DataError invalid(std::string m) { return {Kind::InvalidData, std::move(m)}; }
  static DataError os(std::string m) { return {Kind::Os, std::move(m)}; }

  friend bool operator==(const DataError&, const DataError&) = default;
};

// The error of a read of a file the source does not have.
DataError no_such_data_file(std::string_view path);

std::string to_string(const DataError& e);
// NotFound("..."), InvalidData("..."), Os("...")
std::string debug_form(const DataError& e);

}  // namespace zarn_3d::data

ZARN_DISPLAY(zarn_3d::data::DataError);
