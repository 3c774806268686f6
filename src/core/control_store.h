// Headless values of a window's controls, by name, built from the control table
// it is given. The logic reads and writes controls only through the store it is
// handed; the Qt window mirrors it into real widgets.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/control_rows.h"
#include "core/text_number.h"

namespace zark {

struct ControlState {
    const ControlRow* row = nullptr;  // nullptr for a control created at run time
    ControlKind kind = ControlKind::label;
    int value = 0;             // check box 0/1, track bar position, combo index (-1: none)
    int minimum = 0;
    int maximum = 0;
    std::string text;          // text boxes, labels, captions
    std::vector<std::string> items;  // combo and list boxes
    bool enabled = true;
    bool visible = true;
    int x = 0, y = 0;          // position in the parent, when the logic places it
    // Polled controls: the value at the last snapshot and the step of a
    // stepped track bar (0: every position counts).
    int snapshot = 0;
    int step = 0;
    std::vector<char> ticks;  // checked list boxes: 1 where the item is ticked (missing = not ticked)
    bool ticked(std::size_t item) const { return item < ticks.size() && ticks[item] != 0; }

    // The value the change test compares: whole steps of a stepped track bar.
    int compared(int v) const { return step > 0 ? v / step : v; }
    bool differs_from_snapshot() const { return compared(value) != compared(snapshot); }
};

class ControlStore {
public:
    // A store holding every control of `rows` at its start value; `polled` is
    // the change test's list, in its order (the rows must outlive the store).
    ControlStore(std::span<const ControlRow> rows, std::span<const PolledControl> polled);
    // The store points into itself: it is neither copied nor moved.
    ControlStore(const ControlStore&) = delete;
    ControlStore& operator=(const ControlStore&) = delete;

    // Puts every control back to its start value.
    void reset_to_start();

    // The rows the store was built from, in table order.
    std::span<const ControlRow> rows() const { return rows_; }

    bool has(std::string_view name) const;
    // The control's state; an unknown name throws std::out_of_range.
    ControlState& at(std::string_view name);
    const ControlState& at(std::string_view name) const;

    bool checked(std::string_view name) const { return at(name).value != 0; }
    void set_checked(std::string_view name, bool on) { at(name).value = on ? 1 : 0; }
    int value(std::string_view name) const { return at(name).value; }
    // Track bars are clamped to their range; combo indexes to -1 .. items-1 when items exist.
    void set_value(std::string_view name, int value);
    const std::string& text(std::string_view name) const { return at(name).text; }
    void set_text(std::string_view name, std::string text) { at(name).text = std::move(text); }
    void set_visible(std::string_view name, bool on) { at(name).visible = on; }
    void set_enabled(std::string_view name, bool on) { at(name).enabled = on; }
    void place(std::string_view name, int x, int y);

    // ---- Polled controls (the interactive loop's change test) ----
    std::size_t polled_count() const { return polled_.size(); }
    ControlState& polled(std::size_t i) { return *polled_[i]; }
    const ControlState& polled(std::size_t i) const { return *polled_[i]; }
    std::string_view polled_name(std::size_t i) const { return polled_rows_[i]->name; }
    const PolledControl& polled_row(std::size_t i) const { return *polled_rows_[i]; }
    // Index of a polled control, or -1.
    int polled_index(std::string_view name) const;
    // Index of the first polled control whose value differs from its snapshot, or -1.
    int first_changed_polled() const;
    bool changed(std::string_view name) const { return at(name).differs_from_snapshot(); }
    // The snapshot of one control, or of every polled control, becomes its value.
    void take_snapshot(std::string_view name) { ControlState& s = at(name); s.snapshot = s.value; }
    void take_all_snapshots();
    // Sets a control and its snapshot together, so the change is not seen as one.
    void set_value_and_snapshot(std::string_view name, int value);
    void set_checked_and_snapshot(std::string_view name, bool on) { set_value_and_snapshot(name, on ? 1 : 0); }

private:
    std::span<const ControlRow> rows_;
    std::span<const PolledControl> polled_list_;
    std::map<std::string, int, std::less<>> polled_index_;
    std::map<std::string, ControlState, std::less<>> controls_;
    std::vector<ControlState*> polled_;
    std::vector<const PolledControl*> polled_rows_;
};

// The store the logic reads its controls from, so that a control's value has
// one home: the application hands over its window's store at start-up (and
// the loop the store it runs on); a test hands over its own. Null until then.
ControlStore*& given_controls();

// Hands a store over for the scope's life and gives the previous one back at
// its end, so no reader is left with a store that is gone.
class GivenControlsScope {
public:
    explicit GivenControlsScope(ControlStore& store) : previous_(given_controls()) { given_controls() = &store; }
    ~GivenControlsScope() { given_controls() = previous_; }
    GivenControlsScope(const GivenControlsScope&) = delete;
    GivenControlsScope& operator=(const GivenControlsScope&) = delete;

private:
    ControlStore* previous_;
};

// A control of the given store, or `fallback` while no store is given or the
// store has no such control (a headless computation outside any window).
int given_value(std::string_view name, int fallback);
std::string given_text(std::string_view name, std::string_view fallback);
// Writes a text box of the given store (nothing without a store or control).
void set_given_text(std::string_view name, std::string text);
void set_given_value(std::string_view name, int value);

// A control of the given store under a name the logic uses: reading it reads
// the store, assigning to it writes the store, so nothing is copied that could
// drift. `start` is what it reads while no store is given. Copying one copies
// the name it reads, not a value.
class GivenText {
public:
    constexpr GivenText(std::string_view name, std::string_view start) : name_(name), start_(start) {}
    std::string get() const { return given_text(name_, start_); }
    operator std::string() const { return get(); }
    GivenText& operator=(std::string text) {
        set_given_text(name_, std::move(text));
        return *this;
    }
    std::string_view name() const { return name_; }
    friend bool operator==(const GivenText& a, std::string_view b) { return a.get() == b; }

private:
    std::string_view name_, start_;
};

class GivenValue {
public:
    constexpr GivenValue(std::string_view name, int start) : name_(name), start_(start) {}
    int get() const { return given_value(name_, start_); }
    operator int() const { return get(); }
    GivenValue& operator=(int value) {
        set_given_value(name_, value);
        return *this;
    }
    std::string_view name() const { return name_; }

private:
    std::string_view name_;
    int start_;
};

// A check box of the given store, read and written in place.
class GivenCheck {
public:
    constexpr GivenCheck(std::string_view name, bool start) : name_(name), start_(start) {}
    bool get() const { return given_value(name_, start_ ? 1 : 0) != 0; }
    operator bool() const { return get(); }
    GivenCheck& operator=(bool on) {
        set_given_value(name_, on ? 1 : 0);
        return *this;
    }
    std::string_view name() const { return name_; }

private:
    std::string_view name_;
    bool start_;
};

// A box of the given store read by the rule for typed numbers (core/text_number.h).
inline BoxNumber read_box_number(const GivenText& box, double fallback, double minimum, double maximum) {
    return read_box_number(box.get(), fallback, minimum, maximum);
}

}  // namespace zark
