// Linked into every executable of a sanitizer build. The runtime reads these
// options before ASAN_OPTIONS, which can still override them.
//
// intercept_tls_get_addr=0: to find a thread's dynamic TLS blocks for the
// exit-time leak check, the runtime guesses each block's extent from a header
// it expects just before the block when the block starts 16 bytes into a
// page. This glibc puts no such header there: the block is an ordinary heap
// chunk, and the 16 bytes are the chunk's own allocator header. When the
// block that libLLVM's thread-locals get (Mesa's llvmpipe loads libLLVM)
// lands on such an address, the leak checker's tracer scans a range starting
// near address 0x2000 and dies with "Tracer caught signal 11". Every other
// block gets a guessed size of zero and is never scanned, so turning the
// guess off costs the leak check nothing; the blocks are still reached as
// heap chunks.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
