#include <cstdio>

#include <zarn_client/log.hpp>

int main() {
  zarn_client::log::set_filter_from_env(zarn_client::log::Filter(zarn_client::log::Level::info));
  std::fputs("zarn-3d: nothing to run yet\n", stderr);
  return 1;
}
