/*
 * Drives the frame reader and the frame writer over an in-memory connection. Server bytes go into
 * the connection, a read_frames coroutine cuts and deciphers them, and the results arrive through
 * a bounded channel that the tests poll. Nothing moves until the io_context runs, so the
 * single-threaded tests alternate between sending, run_ready and receiving. An error is the last
 * result: after it the reader finishes and the channel ends. The writer tests check what reaches
 * the peer and what the trace log shows of it.
 */
#include <gtest/gtest.h>

#include <thread>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <support/memory_connection.hpp>
#include <support/run.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/net/frame.hpp>

namespace zarn_client::proto::frame {
namespace {

using support::run_ready;

// A frame reader over an in-memory connection, its results collected by
// polling the frame channel.
class FrameReader : public ::testing::Test {
 protected:
  // Call once per test, as the read end is moved into the coroutine. A max_read of 1 makes each
  // read return a single byte.
  void start(std::size_t max_read = 0) {
    conn.client_read->set_max_read(max_read);
    auto [tx, rx] = sync::channel<FrameResult>(io.get_executor(), frame_channel_capacity);
    frames = std::move(rx);
    asio::co_spawn(io, read_frames(std::move(conn.client_read), keys, std::move(tx)),
                   [this](std::exception_ptr e) {
                     // Set before the rethrow, so the flag holds however the reader ended. An
                     // exception thrown here leaves through the io_context's run call and fails
                     // the test instead of being lost.
                     reader_done = true;
                     if (e) std::rethrow_exception(e);
                   });
    run_ready(io);
  }

  // Every result the reader has sent by now.
  std::vector<FrameResult> take() {
    run_ready(io);
    std::vector<FrameResult> out;
    while (auto r = frames.try_receive()) {
      out.push_back(std::move(*r));
      // Taking a result frees a place in the channel. The reader may be waiting for that place, so
      // it must run again before the next poll or the loop could stop early.
      run_ready(io);
    }
    return out;
  }

  // Declared first because the connection below is built from its executor; members are
  // initialized in this order and destroyed in reverse.
  asio::io_context io;
  support::MemoryConnection conn = support::memory_connection(io.get_executor());
  std::shared_ptr<const zarndec::CipherKeys> keys = std::make_shared<zarndec::CipherKeys>(zarndec::CipherKeys::builtin());
  sync::Receiver<FrameResult> frames;
  bool reader_done = false;
};

TEST_F(FrameReader, CutsEveryKindFedOneByteAtATime) {
  start(1);
  const auto& codec = conn.server.codec();
  Bytes stream;
  for (const Bytes& f : {codec.c1(Bytes{0xF1, 0x00, 0x01}), codec.c2(Bytes(300, 0x22)), codec.c3(Bytes{0x00, 0xF3, 0x03}),
                         codec.c4(Bytes(1000, 0x44))}) {
    stream.insert(stream.end(), f.begin(), f.end());
  }
  for (std::uint8_t b : stream) {
    conn.server.send(Bytes{b});
    run_ready(io);
  }
  auto got = take();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], (Frame{FrameKind::C1, {0xF1, 0x00, 0x01}}));
  EXPECT_EQ(got[1], (Frame{FrameKind::C2, Bytes(300, 0x22)}));
  // Ciphered bodies come back in blocks of 8, so 3 bytes return as 8 with zeros behind. The
  // 1000-byte C4 body is already a multiple of 8 and keeps its length.
  EXPECT_EQ(got[2], (Frame{FrameKind::C3, {0x00, 0xF3, 0x03, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(got[3], (Frame{FrameKind::C4, Bytes(1000, 0x44)}));
  EXPECT_FALSE(reader_done) << "it waits for the next frame";
}

TEST_F(FrameReader, FramesInOneReadAndSplitAcrossReads) {
  start();
  const auto& codec = conn.server.codec();
  Bytes two = codec.c1(Bytes{0x01, 0x02});
  Bytes more = codec.c3(Bytes(100, 0x05));
  // One send holds a whole C1 frame and the first 40 bytes of a C3 frame. The reader must deliver
  // the first and keep the rest until the remainder arrives.
  two.insert(two.end(), more.begin(), more.begin() + 40);
  conn.server.send(two);
  auto first = take();
  ASSERT_EQ(first.size(), 1u);
  conn.server.send(ByteView(more).subspan(40));
  auto second = take();
  ASSERT_EQ(second.size(), 1u);
  // 100 bytes are padded to 13 blocks of 8.
  EXPECT_EQ(second[0]->body.size(), 104u);
}

TEST_F(FrameReader, UnknownLeadEndsWithoutReadingOn) {
  start();
  conn.server.send(Bytes{0xC5});  // and nothing after it, not even the end of the stream
  auto got = take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].error(), FrameError::unknown_lead(0xC5));
  EXPECT_TRUE(reader_done);
  EXPECT_TRUE(frames.ended()) << "one error, then the end";
}

// The size field counts the header itself, 2 bytes for C1 and C3 and 3 for C2 and C4. A size that
// leaves no body byte is refused at once, without waiting for more input.
TEST_F(FrameReader, BadSizeBeforeAnyBodyByte) {
  struct Case {
    Bytes header;
    FrameError error;
  };
  const Case cases[] = {
      {{0xC1, 0x02}, FrameError::bad_size(FrameKind::C1, 2)},
      {{0xC2, 0x00, 0x03}, FrameError::bad_size(FrameKind::C2, 3)},
      {{0xC3, 0x00}, FrameError::bad_size(FrameKind::C3, 0)},
      {{0xC4, 0x00, 0x01}, FrameError::bad_size(FrameKind::C4, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(hex(c.header));
    // Every case gets its own context and connection, since a reader is finished after its first
    // error.
    asio::io_context ctx;
    auto link = support::memory_connection(ctx.get_executor());
    auto [tx, rx] = sync::channel<FrameResult>(ctx.get_executor(), frame_channel_capacity);
    EXPECT_TRUE(support::complete(ctx, [&]() -> asio::awaitable<void> {
      link.server.send(c.header);
      co_await read_frames(std::move(link.client_read), keys, std::move(tx));
    }())) << "the reader ends at the header";
    EXPECT_EQ(rx.try_receive(), FrameResult(std::unexpected(c.error)));
    EXPECT_TRUE(rx.ended());
  }
}

TEST_F(FrameReader, SizeThreeCarriesOneByte) {
  start();
  conn.server.send(Bytes{0xC1, 0x03, 0x7E});
  auto got = take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (Frame{FrameKind::C1, {0x7E}}));
}

TEST_F(FrameReader, DecipherFailureEndsAfterTheGoodFrames) {
  start();
  const auto& codec = conn.server.codec();
  conn.server.send_c3(Bytes{0x01, 0xF4});
  Bytes bad = codec.c3(Bytes(16, 0x01));
  bad.push_back(0x00);  // 23 ciphered bytes
  // The size byte is corrected for the added byte, so framing succeeds and only deciphering fails.
  // 16 body bytes make two 11-byte cipher blocks, 22 bytes; the 23rd is the lone byte in the error
  // text.
  bad[1] = static_cast<std::uint8_t>(bad.size());
  conn.server.send(bad);
  conn.server.send_c1(Bytes{0x01});  // never reached
  auto got = take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0]);
  EXPECT_EQ(to_string(got[1].error()), "decrypt failed: InvalidLength { expected: 11, actual: 1 }");
  EXPECT_TRUE(reader_done);
  EXPECT_TRUE(frames.ended());
}

// An end between frames and an end inside a frame are reported alike, as Io with eof; here the
// stream stops inside the second frame.
TEST_F(FrameReader, EndOfStreamIsIoAndSoIsAnEarlyEnd) {
  start();
  conn.server.send_c1(Bytes{0x01});
  conn.server.send(Bytes{0xC1, 0x05, 0x01});  // two body bytes missing
  conn.server.close();
  auto got = take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0]);
  EXPECT_EQ(got[1].error().kind, FrameError::Kind::Io);
  EXPECT_EQ(got[1].error().io, asio::error::eof);
  EXPECT_TRUE(reader_done);
}

// Sends more frames than the channel holds, so the reader has to pause and resume without dropping
// or reordering any. The frame number travels in two bytes, low first: 699 is BB 02.
TEST_F(FrameReader, SlowConsumerLosesNothing) {
  start();
  constexpr int total = 700;
  for (int i = 0; i < total; ++i) {
    conn.server.send_c1(Bytes{0xF0, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)});
  }
  conn.server.close();
  run_ready(io);
  EXPECT_EQ(frames.size(), frame_channel_capacity) << "the reader waits on the full channel";
  EXPECT_FALSE(reader_done);

  int next = 0;
  while (auto r = frames.try_receive()) {
    // The result after the last frame is the end of the stream, which is why 701 results are
    // counted.
    if (next < total) {
      ASSERT_TRUE(*r) << next;
      EXPECT_EQ((*r)->body[1] | (*r)->body[2] << 8, next);
    } else {
      EXPECT_EQ(r->error().io, asio::error::eof);
    }
    ++next;
    run_ready(io);
  }
  EXPECT_EQ(next, total + 1);
  EXPECT_TRUE(reader_done);
}

// The connection stays open, so closing the receiver is the only thing that can end the reader
// here.
TEST_F(FrameReader, StopsWhenTheReceiverIsGone) {
  start();
  for (int i = 0; i < 300; ++i) conn.server.send_c1(Bytes{0x01});
  run_ready(io);
  EXPECT_FALSE(reader_done);
  frames.close();
  run_ready(io);
  EXPECT_TRUE(reader_done);
}

TEST(FrameReaderThreads, ConsumerOnAnotherThreadGetsEveryFrameInOrder) {
  asio::io_context io;
  auto conn = support::memory_connection(io.get_executor());
  auto [tx, rx] = sync::channel<FrameResult>(io.get_executor(), frame_channel_capacity);
  auto keys = std::make_shared<zarndec::CipherKeys>(zarndec::CipherKeys::builtin());
  constexpr int total = 5000;
  int received = 0;
  bool in_order = true;
  asio::co_spawn(io, read_frames(std::move(conn.client_read), keys, std::move(tx)), asio::detached);
  // The lambda itself is handed to co_spawn, not the awaitable it returns, so its captures, rx
  // among them, live as long as the coroutine does.
  asio::co_spawn(
      io,
      [&, rx = std::move(rx)]() mutable -> asio::awaitable<void> {
        while (auto r = co_await rx.receive()) {
          if (!*r) break;
          in_order = in_order && ((*r)->body[1] | (*r)->body[2] << 8) == received % 65536;
          ++received;
        }
      },
      asio::detached);
  // Both coroutines are spawned before the threads start, because run() returns at once when there
  // is no work. The counters are written by the consumer alone and read after both joins.
  std::thread a([&] { io.run(); });
  std::thread b([&] { io.run(); });
  for (int i = 0; i < total; ++i) {
    conn.server.send_c3(Bytes{0x00, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)});
  }
  conn.server.close();
  a.join();
  b.join();
  EXPECT_EQ(received, total);
  EXPECT_TRUE(in_order);
}

class WriteFrame : public ::testing::Test {
 protected:
  // The frame is only a view, but the write completes before this returns, so callers may pass a
  // temporary.
  void write(ByteView frame, bool trace, Secrecy secrecy = Secrecy::Open) {
    auto result = support::complete(io, write_frame(*conn.client_write, frame, trace, secrecy));
    ASSERT_TRUE(result);
    ASSERT_TRUE(*result);
  }
  asio::io_context io;
  support::MemoryConnection conn = support::memory_connection(io.get_executor());
  const zarndec::CipherKeys& keys = zarndec::CipherKeys::builtin();
};

TEST_F(WriteFrame, TracesTheWholeFrameUnderTheSwitch) {
  log::Capture capture("trace");
  const Bytes frame = *encode_c1(keys, Bytes{0xF3, 0x00});
  write(frame, true);
  write(frame, false);
  EXPECT_EQ(capture.messages(trace_target), std::vector<std::string>{"-> " + hex(frame)});
  auto sent = conn.server.take_frames();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->size(), 2u);
}

// The filter puts this one target at debug, so asking for a trace in the call is not enough by
// itself.
TEST_F(WriteFrame, NoTraceWhenTraceIsNotEnabledForTheTarget) {
  log::Capture capture("trace,zarn_client::proto::frame=debug");
  write(*encode_c1(keys, Bytes{0xF3, 0x00}), true);
  EXPECT_TRUE(capture.messages(trace_target).empty());
}

TEST_F(WriteFrame, SecretFrameShowsOnlyItsKindAndSize) {
  log::Capture capture("trace");
  // A login-shaped body: account and password in the clear before sealing.
  Bytes body = {0x00, 0xF1, 0x01};
  for (char c : std::string("account-name-password-secret")) body.push_back(static_cast<std::uint8_t>(c));
  body.resize(48);
  const Bytes frame = *encode_c3(keys, body);
  ASSERT_EQ(frame.size(), 68u);
  write(frame, true, Secrecy::Secret);
  auto messages = capture.messages(trace_target);
  ASSERT_EQ(messages.size(), 1u);
  // 48 body bytes become 6 blocks of 11, or 66, and the 2 header bytes make 68, which is 0x44.
  // Only those header bytes are printed.
  EXPECT_EQ(messages[0], "-> C3 44 <66 bytes withheld>");
  auto sent = conn.server.take_frames();
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->size(), 1u);
  EXPECT_EQ((*sent)[0].body, body) << "the frame itself goes out whole";
  EXPECT_EQ(trace_text(*encode_c4(keys, Bytes(20, 1)), Secrecy::Secret), "C4 00 24 <33 bytes withheld>");
}

// Calls write_frame directly, as the fixture's helper asserts success. With the reading end gone,
// the failure must come back as an error value.
TEST_F(WriteFrame, WriteToAClosedPeerFails) {
  auto pipe = support::make_pipe(io.get_executor());
  pipe.reader.reset();
  auto result = support::complete(io, write_frame(*pipe.writer, Bytes{0xC1, 0x03, 0x00}, false));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->error(), asio::error::broken_pipe);
}

}  // namespace
}  // namespace zarn_client::proto::frame
