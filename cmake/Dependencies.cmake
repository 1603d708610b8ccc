# Every dependency is a Debian package installed by scripts/setup.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)

# Standalone Asio is header-only.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(zarn_asio INTERFACE)
target_include_directories(zarn_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(zarn_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(zarn_asio INTERFACE Threads::Threads)
# This Asio looks for clang's coroutines under their old experimental names
# only; clang (the fuzzing build's compiler) has the standard ones.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_definitions(zarn_asio INTERFACE ASIO_HAS_CO_AWAIT=1)
endif()

if(ZARN_BUILD_APP)
  find_package(SDL2 REQUIRED)
  pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  find_package(Freetype REQUIRED)
  find_package(JPEG REQUIRED)
  find_package(PNG REQUIRED)
  find_package(CURL REQUIRED)
  find_package(CLI11 CONFIG REQUIRED)
  pkg_check_modules(TOMLPP REQUIRED IMPORTED_TARGET tomlplusplus)
  # The sound capture's lock-free queue off the audio thread, header-only.
  find_path(CONCURRENTQUEUE_INCLUDE_DIR concurrentqueue/blockingconcurrentqueue.h REQUIRED)
  add_library(zarn_concurrentqueue INTERFACE)
  target_include_directories(zarn_concurrentqueue SYSTEM INTERFACE ${CONCURRENTQUEUE_INCLUDE_DIR})
  find_path(STB_INCLUDE_DIR stb/stb_image.h REQUIRED)
  add_library(zarn_stb INTERFACE)
  target_include_directories(zarn_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR}/stb)
endif()

if(ZARN_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # The test kit's loopback HTTPS server.
  find_package(OpenSSL REQUIRED)
endif()
if(ZARN_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
