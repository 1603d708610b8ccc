/*
 * Formats item codes in hexadecimal: group 10 with index 5 gives A-05.
 */
#include <zarn_client/item_code.hpp>

namespace zarn_client {

std::string to_string(const ItemCode& code) { return fmt::format("{:X}-{:02X}", code.group, code.index); }

std::string debug_form(const ItemCode& code) { return "ItemCode(" + to_string(code) + ")"; }

}  // namespace zarn_client
