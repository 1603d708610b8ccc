#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>

#include <support/game_server.hpp>
#include <support/pipe.hpp>
#include <support/run.hpp>
#include <support/server_codec.hpp>
#include <zarn_client/net/stream.hpp>
#include <zarn_client/net/frame.hpp>

namespace zarn_client::net {
namespace {

// The program reads a stream only through the frame reader: a frame that
// comes in pieces is put back together, and an end inside the next frame's
// header ends the reader with the end of the stream, not with a frame.
TEST(ReadHalf, PiecesMakeOneFrameAndAnEndInsideAHeaderIsEof) {
  asio::io_context io;
  auto pipe = support::make_pipe(io.get_executor());
  // A whole C1 of three body bytes, then two of a C2's three header bytes.
  pipe.writer->feed_in_pieces(Bytes{0xC1, 0x05, 0x01, 0x02, 0x03, 0xC2, 0x00}, 2);
  pipe.writer->close();
  auto [tx, rx] = sync::channel<proto::frame::FrameResult>(io.get_executor(), 8);
  const auto keys = std::make_shared<zarndec::CipherKeys>(zarndec::CipherKeys::builtin());
  ASSERT_TRUE(support::complete(io, proto::frame::read_frames(std::move(pipe.reader), keys, std::move(tx))));
  EXPECT_EQ(rx.try_receive(), proto::frame::FrameResult(proto::frame::Frame{proto::frame::FrameKind::C1, {1, 2, 3}}));
  const auto end = rx.try_receive();
  ASSERT_TRUE(end && !end->has_value());
  EXPECT_EQ(end->error().kind, proto::frame::FrameError::Kind::Io);
  EXPECT_EQ(end->error().io, asio::error::eof);
  EXPECT_TRUE(rx.ended());
}

// The TCP halves over a loopback connection: the client writes a frame, the
// server answers with one, the client's frame reader cuts it, and the
// server's close ends the reader with Io.
TEST(TcpHalves, CarryFramesBothWays) {
  asio::io_context io;
  support::GameServer server(io);
  server.on_frame([&](std::size_t conn, const support::ClientFrame&) {
    server.send(conn, server.codec().c3(Bytes{0x01, 0xF3, 0x05}));
  });
  auto socket = support::connect_to(io, server);
  ASSERT_TRUE(socket);
  const auto& keys = zarndec::CipherKeys::builtin();
  bool written = false;
  bool ended = false;
  std::vector<proto::frame::FrameResult> client_got;

  asio::co_spawn(
      io,
      [&, halves = split(std::move(*socket))]() mutable -> asio::awaitable<void> {
        auto frame = proto::frame::encode_c1(keys, Bytes{0xF1, 0x02, 0x03});
        written = (co_await proto::frame::write_frame(*halves.write, *frame, false)).has_value();
        auto [tx, rx] = sync::channel<proto::frame::FrameResult>(io.get_executor(), 256);
        asio::co_spawn(io,
                       proto::frame::read_frames(std::move(halves.read),
                                                 std::make_shared<zarndec::CipherKeys>(keys), std::move(tx)),
                       asio::detached);
        while (auto r = co_await rx.receive()) client_got.push_back(std::move(*r));
        ended = true;
      },
      asio::detached);

  ASSERT_TRUE(support::run_until(io, [&] { return !client_got.empty(); }));
  server.close(0);
  ASSERT_TRUE(support::run_until(io, [&] { return ended; }));
  EXPECT_TRUE(written);
  ASSERT_EQ(server.received(0).size(), 1u);
  EXPECT_EQ(server.received(0)[0].kind, support::FrameKind::C1);
  EXPECT_EQ(server.received(0)[0].body, (Bytes{0xF1, 0x02, 0x03}));
  ASSERT_EQ(client_got.size(), 2u);
  EXPECT_EQ(client_got[0], (proto::frame::Frame{proto::frame::FrameKind::C3, {0x01, 0xF3, 0x05, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(client_got[1].error().kind, proto::frame::FrameError::Kind::Io);
}

}  // namespace
}  // namespace zarn_client::net
