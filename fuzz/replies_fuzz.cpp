// The answers of the two lookups on hostile text: the first byte picks the
// reader (0 the discovery service's reply, 1 the published address line as
// the address lookup reads its answer, 2 the identifier file).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <unistd.h>

#include <zarn_3d/core/online/pserver.hpp>
#include <zarn_3d/core/online/server_ip.hpp>

#include "input.hpp"

namespace {

// One file per fuzzing process, rewritten for each input.
const std::filesystem::path& uuid_file() {
  // In memory where the system has it: the file is written for every input.
  static const auto path = (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                       : std::filesystem::temp_directory_path()) /
                           ("zarn-fuzz-uuids-" + std::to_string(getpid()));
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn_3d;
  zarn_fuzz::quiet();
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0:
      if (auto found = pserver::read_reply(text)) zarn_fuzz::check(!found->empty());
      break;
    case 1:
      if (auto ip = server_ip::parse_scrambled_address(server_ip::first_line(text)))
        zarn_fuzz::check(server_ip::is_ipv4(*ip));
      break;
    case 2: {
      {
        std::ofstream out(uuid_file(), std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
      }
      for (const auto& id : pserver::read_uuid_list(uuid_file())) zarn_fuzz::check(pserver::is_uuid(id));
      break;
    }
  }
  return 0;
}
