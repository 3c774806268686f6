// The data pipe sending a 1,000,000-point range (records made from the split
// and sent after the exchange's words) against a plain write of the same
// bytes on the same socket, in the same run (goal: within 1.5x). A reader
// thread on the other end drains the socket.
#include <benchmark/benchmark.h>

#include <sys/socket.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "links/pipe_exchanges.h"
#include "paired.h"
#include "platform/posix/socket_links.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;

// The peer: answers the exchange's words, then reads `expect` bytes.
void serve(zark::LinkStream& s, bool exchange, std::size_t expect) {
    if (exchange) {
        std::int32_t w = 0, header[4];
        zark::read_word(s, w, 5000);
        zark::write_word(s, zark::kPipeAcknowledge, 5000);
        for (std::int32_t& h : header) zark::read_word(s, h, 5000);
        zark::write_word(s, header[0], 5000);
        zark::read_word(s, w, 5000);
    }
    std::vector<std::uint8_t> sink(1 << 20);
    while (expect > 0) {
        const std::size_t n = std::min(expect, sink.size());
        if (!s.read_exact({sink.data(), n}, 5000)) return;
        expect -= n;
    }
}

void BM_DataPipe_MillionPointsVsPlainWrite(benchmark::State& state) {
    zark::graph_data.allocate(kPoints);
    std::mt19937 gen(3);
    std::uniform_int_distribution<std::int32_t> value(-40000, 40000);
    for (int c : {zark::ch::pitch_smoothed, zark::ch::roll_smoothed, zark::ch::heading_smoothed, zark::ch::vedba,
                  zark::ch::temperature, zark::ch::pressure}) {
        std::int32_t* row = zark::graph_data.row(c);
        for (std::int64_t i = 0; i < kPoints; ++i) row[i] = value(gen);
    }
    int fds[2];
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
    zark::SocketStream mine(fds[0]), theirs(fds[1]);
    const std::size_t bytes = kPoints * zark::kRecordDoubles * sizeof(double);
    const std::vector<std::uint8_t> plain(bytes, 7);
    zark::bench::PairedRatio ratio;
    for (auto _ : state) {
        ratio = zark::bench::paired_ratio(
            5,
            [&] {
                std::thread peer([&] { serve(theirs, true, bytes); });
                const auto t0 = std::chrono::steady_clock::now();
                zark::DataPipeSource src;
                src.matrix = &zark::graph_data;
                zark::DataPipeRecords records(src, 0, kPoints - 1);
                zark::transmit_data_records(mine, {static_cast<std::int32_t>(kPoints), 0, 0, 0}, records, 5000);
                peer.join();
                return zark::bench::seconds_since(t0);
            },
            [&] {
                std::thread peer([&] { serve(theirs, false, bytes); });
                const auto t0 = std::chrono::steady_clock::now();
                mine.write_all(plain, 5000);
                peer.join();
                return zark::bench::seconds_since(t0);
            });
    }
    zark::bench::put_ratio(state, "data_pipe_vs_plain_write", ratio);
    zark::graph_data.release();
}
BENCHMARK(BM_DataPipe_MillionPointsVsPlainWrite)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
