/*
 * Holds the runtime state of every control of a control table, keyed by name, together with the
 * subset that the interactive loop polls for changes. The constructor indexes the polled list and
 * then calls reset_to_start(). That call rebuilds all states from the rows' start values and gives
 * each polled control a snapshot equal to its value. Writes go through set_value(), which clamps
 * by kind, and the loop compares values with snapshots through first_changed_polled() and
 * take_all_snapshots(). A process-wide store pointer, given_controls(), lets headless code read
 * and write controls by name, with fallbacks when no store is set.
 */
#include "core/control_store.h"

#include <algorithm>
#include <stdexcept>

namespace zark {

// The store keeps the row and polled spans and points into them, so the tables they view must
// outlive it.
ControlStore::ControlStore(std::span<const ControlRow> rows, std::span<const PolledControl> polled)
    : rows_(rows), polled_list_(polled) {
    // polled_index_ maps each polled name to its position in the polled list, which is the same
    // order first_changed_polled() reports.
    for (std::size_t i = 0; i < polled_list_.size(); ++i)
        polled_index_.emplace(std::string(polled_list_[i].name), static_cast<int>(i));
    reset_to_start();
}

void ControlStore::reset_to_start() {
    controls_.clear();
    for (const ControlRow& row : rows_) {
        ControlState state;
        state.row = &row;
        state.kind = row.kind;
        state.value = row.start_value;
        state.minimum = row.minimum;
        state.maximum = row.maximum;
        // Text boxes and labels start from start_text; every other kind shows its caption as its
        // text.
        switch (row.kind) {
            case ControlKind::text_box:
            case ControlKind::multiline_text_box:
            case ControlKind::label:
                state.text = std::string(row.start_text);
                break;
            default:
                state.text = std::string(row.caption);
                break;
        }
        for (std::string_view item : row.items) state.items.emplace_back(item);
        controls_.emplace(std::string(row.name), std::move(state));
    }
    // Polled controls without a row of their own: a value and a snapshot only.
    polled_.clear();
    // polled_ is rebuilt because controls_.clear() above dropped the states its old pointers
    // addressed.
    polled_rows_.clear();
    for (const PolledControl& p : polled_list_) {
        auto it = controls_.find(p.name);
        if (it == controls_.end()) {
            ControlState state;
            state.kind = p.kind;
            // Such a track bar has no row range, so it gets ±1000000, which set_value() then
            // clamps to.
            if (p.kind == ControlKind::track_bar) {
                state.minimum = -1000000;
                state.maximum = 1000000;
            }
            it = controls_.emplace(std::string(p.name), std::move(state)).first;
        }
        it->second.step = p.step;
        // The snapshot equals the value right after a reset, so no polled control reads as changed
        // until something is set.
        it->second.snapshot = it->second.value;
        polled_.push_back(&it->second);
        polled_rows_.push_back(&p);
    }
}

int ControlStore::polled_index(std::string_view name) const {
    const auto it = polled_index_.find(name);
    return it == polled_index_.end() ? -1 : it->second;
}

// Returns the first polled control, in polled-list order, whose value differs from its snapshot,
// or -1 if none does. When several have changed, the earliest one wins.
int ControlStore::first_changed_polled() const {
    for (std::size_t i = 0; i < polled_.size(); ++i) {
        if (polled_[i]->differs_from_snapshot()) return static_cast<int>(i);
    }
    return -1;
}

void ControlStore::take_all_snapshots() {
    for (ControlState* s : polled_) s->snapshot = s->value;
}

void ControlStore::set_value_and_snapshot(std::string_view name, int value) {
    set_value(name, value);
    take_snapshot(name);
}

bool ControlStore::has(std::string_view name) const { return controls_.find(name) != controls_.end(); }

ControlState& ControlStore::at(std::string_view name) {
    auto it = controls_.find(name);
    // Unknown names throw. The given_* helpers below check has() first, so they fall back instead
    // of throwing.
    if (it == controls_.end()) throw std::out_of_range("unknown control: " + std::string(name));
    return it->second;
}

const ControlState& ControlStore::at(std::string_view name) const {
    auto it = controls_.find(name);
    if (it == controls_.end()) throw std::out_of_range("unknown control: " + std::string(name));
    return it->second;
}

void ControlStore::set_value(std::string_view name, int value) {
    ControlState& state = at(name);
    // Track bars clamp only when minimum <= maximum. Combo boxes with items clamp to the range
    // from -1 to the last index, so 7 in a three-item combo becomes 2. Check boxes become 0 or 1,
    // and other kinds keep the value as given.
    if (state.kind == ControlKind::track_bar && state.minimum <= state.maximum) {
        value = std::clamp(value, state.minimum, state.maximum);
    } else if (state.kind == ControlKind::combo_box && !state.items.empty()) {
        value = std::clamp(value, -1, static_cast<int>(state.items.size()) - 1);
    } else if (state.kind == ControlKind::check_box) {
        value = value != 0 ? 1 : 0;
    }
    state.value = value;
}

void ControlStore::place(std::string_view name, int x, int y) {
    ControlState& state = at(name);
    state.x = x;
    state.y = y;
}

// One process-wide pointer, null until the application sets it; the helpers below read and write
// through it.
ControlStore*& given_controls() {
    static ControlStore* store = nullptr;
    return store;
}

// Falls back when no store is set or the name is unknown, so headless code runs without a control
// table.
int given_value(std::string_view name, int fallback) {
    const ControlStore* c = given_controls();
    return c && c->has(name) ? c->value(name) : fallback;
}

std::string given_text(std::string_view name, std::string_view fallback) {
    const ControlStore* c = given_controls();
    return c && c->has(name) ? c->text(name) : std::string(fallback);
}

// With no store or an unknown name, the write is dropped silently.
void set_given_text(std::string_view name, std::string text) {
    if (ControlStore* c = given_controls(); c && c->has(name)) c->set_text(name, std::move(text));
}

void set_given_value(std::string_view name, int value) {
    if (ControlStore* c = given_controls(); c && c->has(name)) c->set_value(name, value);
}

}  // namespace zark
