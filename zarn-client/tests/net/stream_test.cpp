#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include <support/pipe.hpp>
#include <support/run.hpp>
#include <support/server_codec.hpp>
#include <zarn_client/net/stream.hpp>
#include <zarn_client/proto/frame.hpp>

namespace zarn_client::net {
namespace {

TEST(ReadExact, FillsAcrossPiecesAndReportsAnEarlyEnd) {
  asio::io_context io;
  auto pipe = support::make_pipe(io.get_executor());
  pipe.writer->feed_in_pieces(Bytes{1, 2, 3, 4, 5}, 2);
  pipe.writer->close();
  std::uint8_t four[4];
  auto first = support::complete(io, read_exact(*pipe.reader, four));
  ASSERT_TRUE(first && *first);
  EXPECT_EQ(Bytes(four, four + 4), (Bytes{1, 2, 3, 4}));
  auto second = support::complete(io, read_exact(*pipe.reader, four));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->error(), asio::error::eof);
}

// The TCP halves over a loopback connection: the client writes a frame, the
// server answers with one, the client's frame reader cuts it, and the
// server's close ends the reader with Io.
TEST(TcpHalves, CarryFramesBothWays) {
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
  const auto& keys = zarndec::CipherKeys::builtin();
  const support::ServerCodec codec;
  Bytes server_got;
  std::vector<proto::frame::FrameResult> client_got;

  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        auto peer = co_await acceptor.async_accept(asio::use_awaitable);
        server_got.resize(5);
        co_await asio::async_read(peer, asio::buffer(server_got), asio::use_awaitable);
        const Bytes answer = codec.c3(Bytes{0x01, 0xF3, 0x05});
        co_await asio::async_write(peer, asio::buffer(answer), asio::use_awaitable);
        peer.shutdown(asio::ip::tcp::socket::shutdown_both);
      },
      asio::detached);

  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        asio::ip::tcp::socket socket(io);
        co_await socket.async_connect(acceptor.local_endpoint(), asio::use_awaitable);
        auto halves = split(std::move(socket));
        auto frame = proto::frame::encode_c1(keys, Bytes{0xF1, 0x02, 0x03});
        auto written = co_await proto::frame::write_frame(*halves.write, *frame, false);
        EXPECT_TRUE(written);
        auto [tx, rx] = sync::channel<proto::frame::FrameResult>(io.get_executor(), 256);
        asio::co_spawn(io,
                       proto::frame::read_frames(std::move(halves.read),
                                                 std::make_shared<zarndec::CipherKeys>(keys), std::move(tx)),
                       asio::detached);
        while (auto r = co_await rx.receive()) client_got.push_back(std::move(*r));
      },
      asio::detached);

  io.run();
  EXPECT_EQ(codec.open(server_got)->body, (Bytes{0xF1, 0x02, 0x03}));
  ASSERT_EQ(client_got.size(), 2u);
  EXPECT_EQ(client_got[0], (proto::frame::Frame{proto::frame::FrameKind::C3, {0x01, 0xF3, 0x05, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(client_got[1].error().kind, proto::frame::FrameError::Kind::Io);
}

}  // namespace
}  // namespace zarn_client::net
