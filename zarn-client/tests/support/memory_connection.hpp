#pragma once

// An in-memory connection between the client's two halves and a test's
// server end, built from two pipes and the server codec.

#include <memory>
#include <optional>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include <support/pipe.hpp>
#include <support/server_codec.hpp>
#include <support/server_messages.hpp>

namespace support {

// The test's end: what the client wrote, frame by frame, and what the client
// will read.
class ServerEnd {
 public:
  ServerEnd(std::unique_ptr<PipeReader> from_client, std::unique_ptr<PipeWriter> to_client,
            const zarn_client::zarndec::CipherKeys& keys);

  // The client frames written so far, without waiting (an incomplete last
  // frame stays for the next call); an error for a malformed frame.
  std::expected<std::vector<ClientFrame>, std::string> take_frames();
  // Waits for the next client frame; an error for a malformed frame or the end
  // of the stream.
  asio::awaitable<std::expected<ClientFrame, std::string>> next_frame();

  // Raw bytes to the client, in any slicing.
  void send(ByteView bytes) { to_client_->feed(bytes); }
  void send_c1(ByteView body) { send(codec_.c1(body)); }
  void send_c2(ByteView body) { send(codec_.c2(body)); }
  void send_c3(ByteView body) { send(codec_.c3(body)); }
  void send_c4(ByteView body) { send(codec_.c4(body)); }
  // A message in the frame the server's writer puts it in.
  void send_message(const zarn_client::proto::msg::ServerMessage& message) { send(message_frame(codec_, message)); }
  // The client reads the end of the stream after what was sent.
  void close() { to_client_->close(); }

  // The client has closed its write half (or dropped it) and all was read.
  bool client_closed() { return buffered_.empty() && from_client_->at_end(); }

  const ServerCodec& codec() const { return codec_; }
  PipeReader& from_client() { return *from_client_; }
  PipeWriter& to_client() { return *to_client_; }

 private:
  std::unique_ptr<PipeReader> from_client_;
  std::unique_ptr<PipeWriter> to_client_;
  ServerCodec codec_;
  Bytes buffered_;
};

struct MemoryConnection {
  std::unique_ptr<PipeReader> client_read;   // the client's read half (for read_frames)
  std::unique_ptr<PipeWriter> client_write;  // the client's write half (for write_frame)
  ServerEnd server;
};

MemoryConnection memory_connection(
    asio::any_io_executor executor,
    const zarn_client::zarndec::CipherKeys& keys = zarn_client::zarndec::CipherKeys::builtin());

}  // namespace support
