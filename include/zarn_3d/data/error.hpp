#pragma once

// The typed error of the data source's own calls. DataSource::read hands its
// callers only the text; the kind tells a missing file from a damaged one.

#include <cstdint>
#include <string>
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

std::string to_string(const DataError& e);
// NotFound("..."), InvalidData("..."), Os("...")
std::string debug_form(const DataError& e);

}  // namespace zarn_3d::data

ZARN_DISPLAY(zarn_3d::data::DataError);
