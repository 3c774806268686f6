/*
 * Holds the one session object that owns the loaded recording's links: a listening server pipe
 * with its accepted follower, a client pipe with a background reader, a listening data pipe with
 * its accepted reader, and a TCP stream for Marked Events. open_at_load and
 * open_marked_events_stream build them. The transmit and send methods run on the window's thread,
 * and each drops its peer or stream after a failed exchange. The client reader and
 * receive_view_limits share m_, cv_ and exchange_pending_, so the reader pauses while the window
 * thread uses the client stream.
 */
#include "loop/link_session.h"

#include <algorithm>

#include "channels/differentials.h"
#include "core/channel_catalogue.h"
#include "core/console_sink.h"
#include "core/control_store.h"
#include "core/state.h"
#include "core/text_number.h"
#include "links/pipe_exchanges.h"
#include "links/state.h"
#include "loop/state.h"
#include "vis/dead_reckoning_load.h"

namespace zark {

// Function-local static, built on the first call and destroyed at exit, when its destructor closes
// every link and joins the reader.
LinkSession& link_session() {
    static LinkSession session;
    return session;
}

LinkSession::~LinkSession() { close(); }

void LinkSession::close() {
    // The reader is stopped and joined first because its loop dereferences client_; resetting
    // client_ while it runs would leave it reading a freed stream.
    stop_reader();
    server_.reset();
    server_peer_.reset();
    acknowledged_ = false;
    client_.reset();
    data_pipe_.reset();
    data_peer_.reset();
    marked_events_.reset();
}

void LinkSession::open_at_load(const ControlStore& c, LinkPorts* ports, Post post) {
    // The reader is joined before client_ is replaced, as in close(); marked_events_ is left to
    // open_marked_events_stream.
    stop_reader();
    server_.reset();
    server_peer_.reset();
    client_.reset();
    data_pipe_.reset();
    data_peer_.reset();
    acknowledged_ = false;
    if (!ports) return;
    std::string error;
    if (c.has("zark_primary_server") && c.checked("zark_primary_server")) {
        server_ = ports->listen_pipe(kPrimaryPipeName, error);
        console_out(server_ ? "Primary server created" : "Primary server not created: " + error);
    }
    if (c.has("zark_client") && c.checked("zark_client")) {
        // The box's number falls back to 1 and is held to 1..4, which picks the client pipe name
        // to connect to.
        const int n = static_cast<int>(read_box_integer(c.text("textBox19"), 1, 1, 4).value);
        client_ = ports->connect_pipe(client_pipe_name(n), error);
        if (!client_) {
            console_out("Error linking to server");
        } else {
            console_out("Client online. Connected with server");
            // The reader starts only after a successful connect, so client_ is non-null whenever
            // the reader runs.
            start_reader(std::move(post));
        }
    }
    // The data pipe listens whatever the boxes say, as long as ports were given.
    data_pipe_ = ports->listen_pipe(kDataPipeName, error);
    if (!data_pipe_) console_out("Data pipe not created: " + error);
}

void LinkSession::open_marked_events_stream(const ControlStore& c, LinkPorts* ports) {
    marked_events_.reset();
    // Cleared first, so send_marked_event stays idle unless the connection below succeeds.
    slide_network_server = 0;
    if (!c.has("start_network_marked_events_cb") || !c.checked("start_network_marked_events_cb") || !ports) return;
    console_out("Start network");
    std::string error;
    marked_events_ = ports->connect_tcp("127.0.0.1", 5555, error);
    if (!marked_events_) {
        console_out("Network failed to start");
        return;
    }
    console_out("Initial network client started");
    slide_network_server = 1;
}

void LinkSession::start_reader(Post post) {
    console_out("Thread entered!");
    stop_ = false;
    exchange_pending_ = false;
    // The thread captures this, so the session must outlive it; the singleton and the join in
    // stop_reader see to that.
    reader_ = std::thread([this, post = std::move(post)] {
        while (!stop_.load()) {
            std::int32_t w = 0;
            // Each read is bounded at 100, so stop_ is checked again after at most that wait;
            // words other than kPipeWait are dropped.
            if (!read_word(*client_, w, 100)) continue;
            if (w != kPipeWait) continue;
            // The window runs the exchange on this stream; the reader waits for it.
            {
                std::lock_guard lock(m_);
                exchange_pending_ = true;
            }
            // The posted function runs on the window thread; receive_view_limits is the call that
            // clears exchange_pending_ and wakes this thread.
            post([] {
                main_data_array_updated = 1;
                copying_across = true;
            });
            std::unique_lock lock(m_);
            // Sleeps until the window's exchange is done or stop_reader asks it to stop; the
            // predicate guards against spurious wake-ups.
            cv_.wait(lock, [this] { return !exchange_pending_ || stop_.load(); });
        }
    });
}

void LinkSession::stop_reader() {
    // stop_ is set before the notify so that the waiting reader's predicate sees it; the join then
    // waits out a read of up to 100.
    stop_ = true;
    {
        std::lock_guard lock(m_);
        exchange_pending_ = false;
    }
    cv_.notify_all();
    if (reader_.joinable()) reader_.join();
}

void LinkSession::receive_view_limits(ControlStore& c) {
    if (client_) {
        const ReceivedLimits r = zark::receive_view_limits(*client_, kExchangeTimeoutMs);
        // Only a reply of exactly two limits is adopted; anything else leaves the extremes as they
        // were.
        if (r.result == ExchangeResult::sent && r.limits.size() == 2) {
            VL_data.assign(r.limits.begin(), r.limits.end());
            const auto [left, right] = adopted_extremes(r.limits[0], r.limits[1], target_events);
            c.set_value("Left_extreme", static_cast<int>(left));
            c.set_value("Right_extreme", static_cast<int>(right));
            // The centre bar is the midpoint: left 1000 and right 3000 give 2000.
            c.set_value("Centre_bar", static_cast<int>((left + right) / 2));
        } else {
            console_out("View limits not received from the server");
        }
    }
    {
        // Cleared even with no client or a failed read, so a waiting reader always resumes.
        std::lock_guard lock(m_);
        exchange_pending_ = false;
    }
    cv_.notify_all();
}

void LinkSession::transmit_view_limits() {
    if (!server_) return;
    // A follower is accepted lazily with a wait of at most kPeerWaitMs, so a call with nobody
    // connecting returns almost at once.
    if (!server_peer_) server_peer_ = server_->accept(kPeerWaitMs);
    if (!server_peer_) return;
    const ExchangeResult r = zark::transmit_view_limits(
        *server_peer_, acknowledged_,
        {static_cast<std::int32_t>(Left_extreme_value), static_cast<std::int32_t>(Right_extreme_value)},
        kExchangeTimeoutMs);
    if (r == ExchangeResult::failed || r == ExchangeResult::no_peer) {
        server_peer_.reset();  // the follower went: wait for the next one
        acknowledged_ = false;
    }
}

void LinkSession::transmit_data_actual(bool white_line_only) {
    // The range is inclusive: extremes 100 and 199 give 100 points, and fewer than
    // kDataPipeMinimumPoints sends nothing.
    const std::int64_t count = Right_extreme_value - Left_extreme_value + 1;
    if (count < kDataPipeMinimumPoints || !data_pipe_) return;
    if (!data_peer_) data_peer_ = data_pipe_->accept(kPeerWaitMs);
    if (!data_peer_) {
        console_out("No reader on the data pipe");
        return;
    }
    const int diff_items = static_cast<int>(differentials.selection.view_texts().size());
    DataPipeSource src;
    src.matrix = &graph_data;
    src.dead_reckoned = dr_export_positions();
    if (diff_items > 1) src.second_differential = differentials.row(1);
    DataPipeRecords records(src, Left_extreme_value, Right_extreme_value);
    if (!white_line_only) {
        // The ranges of the dead-reckoned positions sent, for the console.
        DataPipeRecords scan(src, Left_extreme_value, Right_extreme_value);
        // The scan is a second record source over the same range, so records is untouched for the
        // transmit below; next returns how many doubles it filled, up to 256 records.
        std::array<double, kRecordDoubles * 256> chunk;
        std::array<double, 3> lo{}, hi{};
        bool any = false;
        for (std::size_t n; (n = scan.next(chunk)) > 0;)
            for (std::size_t k = 0; k < n; k += kRecordDoubles)
                for (int f = 0; f < 3; ++f) {
                    lo[f] = any ? std::min(lo[f], chunk[k + f]) : chunk[k + f];
                    hi[f] = any ? std::max(hi[f], chunk[k + f]) : chunk[k + f];
                    // any becomes true only after the first record's third field, so all six
                    // minima and maxima are seeded from that record and not from zero.
                    any = any || f == 2;
                }
        if (any)
            console_out("Latitude " + format_general(lo[0], 8) + " to " + format_general(hi[0], 8) + ", longitude " +
                        format_general(lo[1], 8) + " to " + format_general(hi[1], 8) + ", altitude " +
                        format_general(lo[2], 8) + " to " + format_general(hi[2], 8));
    }
    DataPipeHeader h;
    h.count = static_cast<std::int32_t>(count);
    h.left_white_line = static_cast<std::int32_t>(values_slider_value);
    h.differentials = diff_items > 0 ? 1 : 0;
    h.white_line_only = white_line_only ? 1 : 0;
    const ExchangeResult r = transmit_data_records(*data_peer_, h, records, kExchangeTimeoutMs);
    if (r == ExchangeResult::sent) {
        console_out("Data sent");
    } else {
        // A failed send drops the reader, and the next call accepts a new one.
        data_peer_.reset();
    }
}

void LinkSession::send_marked_event() {
    if (!marked_events_ || slide_network_server == 0) return;
    // The point under the left white line is the slider's offset from the left extreme; outside
    // the matrix the message carries 0.
    const std::int64_t at = Left_extreme_value + values_slider_value;
    const int value = at >= 0 && at < graph_data.points() ? graph_data.at(ch::marked_events, at) : 0;
    if (!marked_events_->write_all(marked_event_message(value), kExchangeTimeoutMs)) {
        // A failed write switches the stream off until open_marked_events_stream runs again.
        slide_network_server = 0;
        marked_events_.reset();
        console_out("Unable to write Marked Events to Netwrk Stream 127.0.0.1");
    }
}

}  // namespace zark
