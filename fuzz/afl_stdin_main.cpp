// One run of a fuzz entry point over standard input (or the file named first),
// for AFL++'s classic instrumentation, which needs no driver library.
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  std::FILE* in = argc > 1 ? std::fopen(argv[1], "rb") : stdin;
  if (!in) return 2;
  std::vector<std::uint8_t> bytes;
  for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
  return LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}
