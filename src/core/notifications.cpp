/*
 * Subscribers are kept as shared entries of a notice and a handler; subscribe appends one and
 * hands back a Subscription that removes it when reset, assigned over or destroyed. announce calls
 * the handlers of matching, still-subscribed entries from a snapshot of the list, and StaleRange
 * folds the announced ranges into one union until take clears it.
 */
#include "core/notifications.h"

#include <algorithm>

namespace zark {

Notifications::Subscription& Notifications::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The entry held so far is removed first; clearing the other's owner keeps its destructor
        // from removing the entry now held here.
        reset();
        owner_ = other.owner_;
        entry_ = std::move(other.entry_);
        other.owner_ = nullptr;
    }
    return *this;
}

Notifications::Subscription::~Subscription() { reset(); }

void Notifications::Subscription::reset() {
    if (owner_ && entry_) owner_->remove(entry_.get());
    owner_ = nullptr;
    entry_.reset();
}

Notifications::Subscription Notifications::subscribe(Notice what, Handler handler) {
    auto entry = std::make_shared<Entry>(Entry{what, std::move(handler)});
    entries_.push_back(entry);
    return Subscription(this, std::move(entry));
}

void Notifications::remove(const void* entry) {
    // Entries are matched by address, the raw pointer a Subscription passes in reset.
    std::erase_if(entries_, [entry](const std::shared_ptr<Entry>& e) {
        if (e.get() != entry) return false;
        // An announcement under way skips it too. The handler itself stays
        // alive: it may be the one running now.
        e->subscribed = false;
        return true;
    });
}

void Notifications::announce(const Announcement& a) {
    // A handler may subscribe or unsubscribe: call a copy of the list.
    const std::vector<std::shared_ptr<Entry>> now = entries_;
    for (const auto& e : now) {
        if (e->subscribed && e->what == a.what && e->handler) e->handler(a);
    }
}

int Notifications::subscribers(Notice what) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [what](const std::shared_ptr<Entry>& e) { return e->what == what; }));
}

Notifications& notifications() {
    static Notifications registry;
    return registry;
}

// Ranges widen to their union, e.g. 10..20 then 5..12 gives 5..20; a missing or reversed range, or
// a mark that is already whole, leaves the whole recording stale until take.
void StaleRange::mark(const Announcement& a) {
    const bool ranged = a.first >= 0 && a.last >= a.first;
    if (!ranged || (stale_ && first_ < 0)) {
        stale_ = true;
        first_ = last_ = -1;
        return;
    }
    if (!stale_) {
        first_ = a.first;
        last_ = a.last;
    } else {
        first_ = std::min(first_, a.first);
        last_ = std::max(last_, a.last);
    }
    stale_ = true;
}

bool StaleRange::take() {
    const bool was = stale_;
    stale_ = false;
    first_ = last_ = -1;
    return was;
}

}  // namespace zark
