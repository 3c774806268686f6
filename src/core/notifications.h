// Announcements of what changed, from the layer that changed it to whoever
// shows or depends on it. A lower layer never calls a higher one: logic
// announces ("Marked Events changed between a and b"), and the view, the loop
// and the window subscribe at start-up. A subscriber only marks what is stale;
// its next pass or frame does the work once, however many announcements came.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zark {

enum class Notice {
    group_channels_changed,  // the channels of one trace group were computed again (`group`)
    marked_events_changed,   // Marked Events (channel 87) written, optionally between `first` and `last`
    white_lines_moved,       // the white lines were moved outside the main window's track bars
    redraw_wanted,           // what is shown is out of date: the view draws again
    instance_created,        // a visualisation instance was made: the view's instance menus start over
    white_line_fill_wanted,  // the horizontal white lines' fill is computed again, at once: it writes
                             // the Marked Events of its crossings, which what follows reads
    // The visualisations' inputs follow a change of the channels at once (what
    // follows in the same recomputation reads them):
    acc_magnitude_wanted,    // the acceleration magnitude channel of the visualisations
    pass_data_wanted,        // the pass data of one group (`group`: ChannelGroup acc or mag)
    instances_rebuild_wanted,  // every active instance built again over the window in view
    split_transferred,       // the time channels and the whole-recording channels of the split
                             // starting at point `first` of the recording were written, at once:
                             // the stored rotation turns the split again before what follows reads it
    trace_group_shown,       // in-view trace group `group` (its number in the view) is to be drawn
    tab_page_wanted,         // the main window shows page `group` of its outer tab control (0: the first)
    heading_wanted,          // the heading, pitch and roll (and what follows from them) are worked out
                             // again, at once: their inputs changed and what follows reads them
    gps_track_wanted,        // the GPS scene's sub-track (the view window's part) and its track colours
                             // are worked out again, at once
};

// Channel groups of the in-view traces a group_channels_changed names.
// The in-view trace group of the GPS strip (a trace_group_shown's `group`).
inline constexpr int kGpsTraceGroup = 12;

enum class ChannelGroup { acc, mag, orientation, analogue, bitwise, pressure, variance, differentials, turning_points, ppam, gps };

struct Announcement {
    Notice what;
    int group = -1;           // group_channels_changed: a ChannelGroup
    std::int64_t first = -1;  // a range of data points of the recording; -1: everything
    std::int64_t last = -1;
};

class Notifications {
public:
    using Handler = std::function<void(const Announcement&)>;

    // Ends the subscription when it goes (or on reset()).
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&&) noexcept;
        ~Subscription();
        void reset();
        bool active() const { return static_cast<bool>(entry_); }

    private:
        friend class Notifications;
        Subscription(Notifications* owner, std::shared_ptr<void> entry) : owner_(owner), entry_(std::move(entry)) {}
        Notifications* owner_ = nullptr;
        std::shared_ptr<void> entry_;
    };

    [[nodiscard]] Subscription subscribe(Notice what, Handler handler);
    void announce(const Announcement& a);
    void announce(Notice what) { announce(Announcement{what}); }
    // Subscribers of one notice (for tests of the wiring).
    int subscribers(Notice what) const;

private:
    struct Entry {
        Notice what;
        Handler handler;
        bool subscribed = true;  // false once its subscription ended
    };
    void remove(const void* entry);
    std::vector<std::shared_ptr<Entry>> entries_;
};

// The program's registry.
Notifications& notifications();

// A stale mark with the range of points it covers (the union of every range
// announced since the last take); an announcement without a range covers all.
class StaleRange {
public:
    void mark(const Announcement& a);
    bool stale() const { return stale_; }
    bool whole() const { return stale_ && first_ < 0; }
    std::int64_t first() const { return first_; }
    std::int64_t last() const { return last_; }
    // True when it was stale; the mark is cleared.
    bool take();

private:
    bool stale_ = false;
    std::int64_t first_ = -1, last_ = -1;
};

}  // namespace zark
