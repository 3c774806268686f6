// The entry of the links fuzzer and of its corpus test: whatever a peer
// sends, the view-sync follower reads at most the two limit words it asks
// for and reports them only after a matching count and acknowledgement, and
// the two servers send their limits or records only after the peer's
// acknowledgement and a matching echo. The peer's bytes come from the input;
// nothing waits beyond them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "format_entries.h"
#include "links/pipe_exchanges.h"

namespace zark::fuzzing {

// A peer that answers with fixed bytes and keeps what it is sent.
class ScriptedPeer final : public LinkStream {
public:
    explicit ScriptedPeer(std::span<const std::uint8_t> replies) : replies_(replies) {}
    bool write_all(std::span<const std::uint8_t> bytes, int) override {
        sent.insert(sent.end(), bytes.begin(), bytes.end());
        return true;
    }
    bool read_exact(std::span<std::uint8_t> out, int) override {
        if (out.size() > replies_.size() - at_) return false;
        std::memcpy(out.data(), replies_.data() + at_, out.size());
        at_ += out.size();
        return true;
    }
    std::size_t read() const { return at_; }
    std::vector<std::uint8_t> sent;

private:
    std::span<const std::uint8_t> replies_;
    std::size_t at_ = 0;
};

inline std::int32_t word_at(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int32_t>(std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 |
                                     std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24);
}

inline RoundTrip run_links(std::span<const std::uint8_t> data) {
    RoundTrip r;
    const auto fail = [&r](std::string what) {
        r.same = false;
        r.what = std::move(what);
        return r;
    };
    {  // the follower
        ScriptedPeer peer(data);
        const ReceivedLimits got = receive_view_limits(peer, 0);
        if (got.limits.size() > 2) return fail("more than two limit words were read");
        if (got.result == ExchangeResult::sent) {
            r.accepted = true;
            if (peer.read() != 8 + 4 * got.limits.size()) return fail("the follower read past its exchange");
            const std::int32_t n = word_at(data, 0);
            if (n != static_cast<std::int32_t>(got.limits.size()) || word_at(data, 4) != n)
                return fail("limits taken without a matching count and acknowledgement");
            for (std::size_t k = 0; k < got.limits.size(); ++k)
                if (got.limits[k] != word_at(data, 8 + 4 * k)) return fail("a limit is not the peer's word");
        }
    }
    {  // the view-sync server
        ScriptedPeer peer(data);
        bool acknowledged = false;
        if (transmit_view_limits(peer, acknowledged, {11, 22}, 0) == ExchangeResult::sent) {
            r.accepted = true;
            // The last two words sent are the limits, after the echo of 2.
            const auto& s = peer.sent;
            if (s.size() < 12 || word_at(s, s.size() - 8) != 11 || word_at(s, s.size() - 4) != 22 ||
                word_at(s, s.size() - 12) != kViewLimitWords)
                return fail("the limits were not sent after the echo");
        }
    }
    {  // the data pipe
        ScriptedPeer peer(data);
        const std::vector<double> records(11 * kRecordDoubles, 0.25);
        if (transmit_data_records(peer, {11, 0, 0, 0}, records, 0) == ExchangeResult::sent) {
            r.accepted = true;
            const auto& s = peer.sent;
            if (s.size() < 20 + records.size() * 8) return fail("the records were not all sent");
            if (word_at(data, peer.read() - 4) != 11) return fail("records sent after a wrong echo");
        }
    }
    return r;
}

// Seeds: a peer that answers every exchange as it should.
inline std::vector<std::uint8_t> links_seed(std::initializer_list<std::int32_t> words) {
    std::vector<std::uint8_t> b;
    for (std::int32_t w : words)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(w) >> (8 * i)));
    return b;
}

}  // namespace zark::fuzzing
