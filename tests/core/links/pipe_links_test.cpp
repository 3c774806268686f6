// The links between instances: the data pipe's exchange and records, the
// view-sync exchange from both ends, peers that misbehave, the Marked Events
// stream, and the session a load makes (each peer played by the test on the
// other end of a socket pair, every wait bounded).
#include "links/pipe_exchanges.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/channel_catalogue.h"
#include "core/console_sink.h"
#include "core/control_store.h"
#include "core/state.h"
#include "links/state.h"
#include "loop/link_session.h"
#include "loop/state.h"
#include "platform/posix/socket_links.h"
#include "support/socketpair_links.h"
#include "ui/control_table.h"

namespace zark {
namespace {

using test::stream_pair;
// Every blocking read, write and accept in these tests gets this time-out, so a peer that stops
// answering makes the test fail instead of hang.
constexpr int kWait = 2000;

// Reads one word for the peer threads. If the read fails, the test is flagged and the -12345 start
// value comes back, so the caller's comparisons also show the loss.
std::int32_t word(LinkStream& s) {
    std::int32_t w = -12345;
    EXPECT_TRUE(read_word(s, w, kWait));
    return w;
}

// The data pipe's peer: answers 67, reads the header, echoes C (or `echo`),
// reads the echo back and the records.
struct DataPeer {
    // The four header words in the order they arrived. The first is the point count, which the
    // peer echoes by default.
    std::array<std::int32_t, 4> header{};
    std::int32_t echoed = 0;
    std::vector<double> records;
    bool got_records = false;
    // A reply_with of -1 echoes header[0]. Any value from 0 up is sent in its place, to play a
    // peer that echoes the wrong count.
    void run(LinkStream& s, std::int32_t reply_with = -1) {
        // A first word other than kPipeWait ends the peer at once, leaving got_records false.
        if (word(s) != kPipeWait) return;
        write_word(s, kPipeAcknowledge, kWait);
        for (auto& w : header) w = word(s);
        write_word(s, reply_with >= 0 ? reply_with : header[0], kWait);
        // The short wait lets run return without records when the sender stops after a wrong echo,
        // as in the mismatch test.
        if (!read_word(s, echoed, 300)) return;
        // With header[3] nonzero only one point of 10 doubles follows. Otherwise there are
        // header[0] points: {11, 7, 1, 0} gives 110 doubles, 880 bytes.
        const std::size_t n = header[3] ? 10 : std::size_t(header[0]) * 10;
        records.resize(n);
        // The doubles are read as raw bytes into the vector, so both ends must share the same
        // double layout, as two threads of one process do.
        got_records = s.read_exact({reinterpret_cast<std::uint8_t*>(records.data()), n * 8}, kWait);
    }
};

TEST(DataPipe, ElevenPointsGiveTheHeaderAndEightyBytesEach) {
    auto [mine, theirs] = stream_pair();
    std::vector<double> records(11 * 10);
    for (std::size_t i = 0; i < records.size(); ++i) records[i] = 0.5 * double(i);
    DataPeer peer;
    // The init-capture gives the lambda a reference to the structured binding, which it could not
    // otherwise name.
    std::thread t([&, &theirs = theirs] { peer.run(*theirs); });
    // Eleven points with header {11, 7, 1, 0}. The peer must see the header unchanged, send back
    // 11, and receive the same 110 doubles.
    EXPECT_EQ(transmit_data_records(*mine, {11, 7, 1, 0}, records, kWait), ExchangeResult::sent);
    t.join();
    EXPECT_EQ(peer.header, (std::array<std::int32_t, 4>{11, 7, 1, 0}));
    EXPECT_EQ(peer.echoed, 11);
    ASSERT_TRUE(peer.got_records);
    EXPECT_EQ(peer.records, records);
}

TEST(DataPipe, AWrongEchoEndsTheExchangeBeforeTheRecords) {
    auto [mine, theirs] = stream_pair();
    std::vector<double> records(11 * 10, 1.0);
    DataPeer peer;
    // Replying 12 to a count of 11 must give mismatch, and no record bytes may reach the peer.
    std::thread t([&, &theirs = theirs] { peer.run(*theirs, 12); });
    EXPECT_EQ(transmit_data_records(*mine, {11, 0, 0, 0}, records, kWait), ExchangeResult::mismatch);
    t.join();
    EXPECT_FALSE(peer.got_records);
}

// 999 marks a missing value. A leading run takes the first real value and a trailing run the last
// one. A gap between real values, an all-missing row and an empty row are left as they are.
TEST(DataPipe, MissingDeadReckonedEndsRepeatTheNearestValue) {
    struct Case {
        std::vector<double> in, out;
    } cases[] = {
        {{999, 999, 3, 4, 999}, {3, 3, 3, 4, 4}},
        {{1, 999, 2}, {1, 999, 2}},  // a gap inside stays
        {{999, 999}, {999, 999}},
        {{}, {}},
    };
    for (Case& c : cases) {
        fill_missing_ends(c.in);
        EXPECT_EQ(c.in, c.out);
    }
}

TEST(DataPipe, RecordsCarryTheChannelsAtTheirScales) {
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(20));
    m.set(ch::pitch_smoothed, 5, 1500);
    m.set(ch::roll_smoothed, 5, -250);
    m.set(ch::heading_smoothed, 5, 4096 * 90);
    m.set(ch::vedba, 5, 2048);
    m.set(ch::temperature, 5, 215000);
    m.set(ch::pressure, 5, 1013000);
    m.set(ch::marked_events, 5, 3);
    // Four dead-reckoned values per point, all missing (999) except point 6's longitude, latitude
    // and altitude.
    std::vector<double> dr(20 * 4, 999.0);
    dr[4 * 6] = -1.5, dr[4 * 6 + 1] = 52.25, dr[4 * 6 + 2] = 10;  // longitude, latitude, altitude at point 6
    DataPipeSource src{&m, dr, {}};
    // Points 5 and 6 give 20 doubles. Point 5 has no position of its own, so the end filling gives
    // it point 6's values. The record puts latitude before longitude: 52.25, -1.5, 10.
    const auto r = data_pipe_records(src, 5, 6);
    ASSERT_EQ(r.size(), 20u);
    const std::vector<double> point5(r.begin(), r.begin() + 10);
    // The expected scales, traced: pitch 1500 → 3.0 and roll -250 → -0.5 (÷500); heading 4096·90 →
    // 90 and VeDBA 2048 → 0.5 (÷4096); temperature 215000 → 21.5 (÷10000); pressure 1013000 →
    // 1.013 (÷1e6); the Marked Event 3 stays 3.
    EXPECT_EQ(point5, (std::vector<double>{52.25, -1.5, 10, 3.0, -0.5, 90.0, 0.5, 21.5, 1.013, 3}));
    // With two differential rows the second's value replaces the Marked Event.
    std::vector<float> second(20, 0.f);
    second[5] = 7.5f;
    src.second_differential = second;
    // Index 9 is the last field of the single point 5.
    EXPECT_EQ(data_pipe_records(src, 5, 5)[9], 7.5);
}

TEST(ViewSync, ServerAndClientHandOverTheExtremes) {
    auto [server, client] = stream_pair();
    ReceivedLimits got;
    std::thread t([&, &client = client] {
        // The follower's reader waits for 65 (after answering one 65 with something else).
        std::int32_t w = 0;
        read_word(*client, w, kWait);
        // Answering 0 rather than the acknowledge word is why acknowledged stays false below,
        // while the limits still arrive.
        write_word(*client, 0, kWait);
        read_word(*client, w, kWait);
        got = receive_view_limits(*client, kWait);
    });
    bool acknowledged = false;
    EXPECT_EQ(transmit_view_limits(*server, acknowledged, {120, 980}, kWait), ExchangeResult::sent);
    t.join();
    EXPECT_EQ(got.result, ExchangeResult::sent);
    EXPECT_EQ(got.limits, (std::vector<std::int32_t>{120, 980}));
    EXPECT_FALSE(acknowledged);
}

TEST(ViewSync, MisbehavingPeersEndTheExchangeWithoutAHang) {
    {  // the client echoes another count: no limits follow
        auto [server, client] = stream_pair();
        std::thread t([&, &client = client] {
            std::int32_t w = 0;
            read_word(*client, w, kWait);
            write_word(*client, kPipeAcknowledge, kWait);
            read_word(*client, w, kWait);
            write_word(*client, 3, kWait);
        });
        bool ack = false;
        EXPECT_EQ(transmit_view_limits(*server, ack, {1, 2}, kWait), ExchangeResult::mismatch);
        t.join();
        std::int32_t w = 0;
        // After a mismatch the server sends nothing more, so this short read times out.
        EXPECT_FALSE(read_word(*client, w, 50));  // nothing more was sent
    }
    {  // a server announcing 2^31 limit words is refused before anything is sized
        auto [server, client] = stream_pair();
        std::thread t([&, &server = server] {
            std::int32_t w = 0;
            read_word(*server, w, kWait);
            // 0x80000000 read as an int32 is negative. The receiver must refuse it as a count
            // before sizing any buffer.
            write_word(*server, std::int32_t(0x80000000u), kWait);
        });
        EXPECT_EQ(receive_view_limits(*client, kWait).result, ExchangeResult::mismatch);
        t.join();
    }
    {  // half a word, then the peer closes
        auto [server, client] = stream_pair();
        std::thread t([&, &server = server] {
            std::int32_t w = 0;
            read_word(*server, w, kWait);
            const std::uint8_t half[2] = {2, 0};
            // Two bytes of a four-byte word, then the socket closes. The receiver must report
            // failed rather than wait for the rest.
            server->write_all(half, kWait);
            server.reset();
        });
        EXPECT_EQ(receive_view_limits(*client, kWait).result, ExchangeResult::failed);
        t.join();
    }
    {  // a peer that never answers: the wait ends at the time-out
        auto [server, client] = stream_pair();
        bool ack = false;
        // Nobody reads the client end, so the 30-unit wait expires and gives no_peer.
        EXPECT_EQ(transmit_view_limits(*server, ack, {1, 2}, 30), ExchangeResult::no_peer);
    }
}

TEST(ViewSync, LimitsPastTheSplitAreKeptInside) {
    struct Case {
        std::int32_t left, right;
        std::int64_t target;
        std::int64_t l, r;
    } cases[] = {
        {100, 900, 1000, 100, 900},
        {999, 1000, 1000, 998, 999},
        {5000, 7000, 1000, 998, 999},
        {998, 998, 1000, 998, 998},
    };
    for (const Case& c : cases) {
        const auto [l, r] = adopted_extremes(c.left, c.right, c.target);
        // The input is streamed into the failure message, so a failing case can be told apart.
        EXPECT_EQ(l, c.l) << c.left;
        EXPECT_EQ(r, c.r) << c.right;
    }
}

class LinkSessionTest : public ::testing::Test {
protected:
    // Each test starts from a 2000-point matrix, a 2000-event target and limits 0 to 999. Console
    // lines are collected for said().
    void SetUp() override {
        ASSERT_TRUE(graph_data.allocate(2000));
        target_events = 2000;
        Left_extreme_value = 0;
        Right_extreme_value = 999;
        values_slider_value = 0;
        console_sink() = [this](std::string_view l) { console.emplace_back(l); };
    }
    // Closing the session and resetting these globals keeps one test's links and sink from
    // reaching the next.
    void TearDown() override {
        link_session().close();
        console_sink() = nullptr;
        graph_data.release();
        slide_network_server = 0;
    }
    ControlStore c{control_table(), polled_controls()};
    test::SocketpairLinks links;
    std::vector<std::string> console;
    bool said(std::string_view line) const { return std::find(console.begin(), console.end(), line) != console.end(); }
};

TEST_F(LinkSessionTest, DataPipeSendsNothingForTenPointsAndTheRangeForEleven) {
    link_session().open_at_load(c, &links, {});
    auto peer = links.call(kDataPipeName);
    // The test needs its own end of the data pipe that the load opened.
    ASSERT_TRUE(peer);
    Right_extreme_value = 9;  // ten points
    link_session().transmit_data_actual(false);
    std::int32_t w = 0;
    // Limits 0 to 9 give ten points, and nothing may be sent for that few.
    EXPECT_FALSE(read_word(*peer, w, 50));
    Right_extreme_value = 10;
    values_slider_value = 4;
    graph_data.set(ch::vedba, 3, 4096);
    DataPeer p;
    std::thread t([&] { p.run(*peer); });
    link_session().transmit_data_actual(false);
    t.join();
    // Limits 0 to 10 make 11 points, and the second header word carries the values slider position
    // 4.
    EXPECT_EQ(p.header, (std::array<std::int32_t, 4>{11, 4, 0, 0}));
    ASSERT_TRUE(p.got_records);
    EXPECT_EQ(p.records.size(), 110u);
    // Field 6 of each record is VeDBA: 4096 ÷ 4096 = 1.0 at point 3.
    EXPECT_EQ(p.records[3 * 10 + 6], 1.0);  // VeDBA of point 3
    EXPECT_TRUE(said("Data sent"));
}

TEST_F(LinkSessionTest, ClientFollowsTheServersExtremesAndTwoLoadsLeaveOneReader) {
    c.set_checked("zark_client", true);
    c.set_text("textBox19", "3");
    std::vector<std::function<void()>> posted;
    std::mutex m;
    std::condition_variable cv;
    const auto post = [&](std::function<void()> f) {
        std::lock_guard l(m);
        posted.push_back(std::move(f));
        cv.notify_all();
    };
    // post stands in for the window's thread. The reader thread queues work through it, and the
    // test runs that work itself below.
    link_session().open_at_load(c, &links, post);
    EXPECT_TRUE(said("Client online. Connected with server"));
    ASSERT_EQ(links.peers["MYNAMEDPIPE3"].size(), 1u);
    link_session().open_at_load(c, &links, post);  // a second load
    ASSERT_EQ(links.peers["MYNAMEDPIPE3"].size(), 2u);
    std::int32_t w = 0;
    // After the second load the first link must be closed, so a read on it fails, and just one
    // reader keeps running.
    EXPECT_FALSE(read_word(*links.peers["MYNAMEDPIPE3"][0], w, 200));  // the first link is closed
    EXPECT_TRUE(link_session().reader_running());

    LinkStream& server = *links.peers["MYNAMEDPIPE3"][1];
    bool ack = false;
    ExchangeResult result = ExchangeResult::failed;
    // The server side runs on its own thread because it blocks until the client finishes the
    // exchange.
    std::thread t([&] { result = transmit_view_limits(server, ack, {3000, 5000}, kWait); });
    // The reader saw 65: the window's thread runs the exchange at the next pass.
    {
        std::unique_lock l(m);
        ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(10), [&] { return !posted.empty(); }));
        ASSERT_EQ(posted.size(), 1u);
        posted[0]();
    }
    EXPECT_EQ(main_data_array_updated, 1);
    link_session().receive_view_limits(c);
    t.join();
    EXPECT_EQ(result, ExchangeResult::sent);
    // The limits 3000 and 5000 pass T = 2000, so they become 1998 and 1999.
    EXPECT_EQ(c.value("Left_extreme"), 1998);   // past the split: T − 2
    EXPECT_EQ(c.value("Right_extreme"), 1999);  // T − 1
    // These globals are left set by the exchange and are returned to zero for later tests.
    main_data_array_updated = 0;
    copying_across = false;
}

TEST_F(LinkSessionTest, NoServerForTheClientIsAConsoleLine) {
    c.set_checked("zark_client", true);
    links.refused["MYNAMEDPIPE1"] = true;
    link_session().open_at_load(c, &links, {});
    EXPECT_TRUE(said("Error linking to server"));
    EXPECT_FALSE(link_session().reader_running());
}

TEST_F(LinkSessionTest, MarkedEventsStreamSendsTheDigitAndStopsWhenThePeerGoes) {
    c.set_checked("start_network_marked_events_cb", true);
    link_session().open_marked_events_stream(c, &links);
    EXPECT_TRUE(said("Initial network client started"));
    ASSERT_EQ(slide_network_server, 1);
    auto& peer = links.peers["tcp:5555"].front();
    graph_data.set(ch::marked_events, 7, 3);
    values_slider_value = 7;
    link_session().send_marked_event();
    std::array<std::uint8_t, 2> got{};
    ASSERT_TRUE(peer->read_exact(got, kWait));
    // Each step is two bytes: the ASCII digit of the Marked Event at the slider point ('3' =
    // 0x33), then a zero byte.
    EXPECT_EQ(got, (std::array<std::uint8_t, 2>{0x33, 0x00}));

    // 100,000 steps arrive whole and in order.
    std::vector<std::uint8_t> all(200000);
    // The reader drains the 200,000 bytes while they are written, so the socket pair's buffer
    // never has to hold them all.
    std::thread reader([&] { EXPECT_TRUE(peer->read_exact(all, 10000)); });
    for (int i = 0; i < 100000; ++i) {
        graph_data.set(ch::marked_events, 7, i % 10);
        link_session().send_marked_event();
    }
    reader.join();
    bool in_order = true;
    for (int i = 0; i < 100000 && in_order; ++i) in_order = all[2 * i] == '0' + i % 10 && all[2 * i + 1] == 0;
    EXPECT_TRUE(in_order);

    peer.reset();  // the peer goes
    // Up to five sends are allowed for the broken link to show as a failed write that clears
    // slide_network_server.
    for (int i = 0; i < 5 && slide_network_server; ++i) link_session().send_marked_event();
    EXPECT_EQ(slide_network_server, 0);
    EXPECT_TRUE(said("Unable to write Marked Events to Netwrk Stream 127.0.0.1"));
}

TEST(SocketLinks, LocalPipeAndLoopbackCarryWords) {
    const std::string dir = ::testing::TempDir() + "zark_links_" + std::to_string(::getpid());
    // A per-process runtime directory keeps the pipe's socket file away from other runs.
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    SocketLinks links;
    std::string error;
    auto listener = links.listen_pipe("TESTPIPE", error);
    ASSERT_TRUE(listener) << error;
    EXPECT_EQ(local_pipe_path("TESTPIPE"), std::filesystem::path(dir) / "zark" / "TESTPIPE");
    auto out = links.connect_pipe("TESTPIPE", error);
    ASSERT_TRUE(out) << error;
    auto in = listener->accept(kWait);
    ASSERT_TRUE(in);
    // Four distinct bytes make any byte-order change in the word visible.
    ASSERT_TRUE(write_word(*out, 0x01020304, kWait));
    std::int32_t w = 0;
    ASSERT_TRUE(read_word(*in, w, kWait));
    EXPECT_EQ(w, 0x01020304);
    EXPECT_FALSE(links.connect_pipe("NOSUCHPIPE", error));
    listener.reset();
    // Destroying the listener must remove its socket file.
    EXPECT_FALSE(std::filesystem::exists(local_pipe_path("TESTPIPE")));
    unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zark
