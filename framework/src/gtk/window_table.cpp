/*
 * Holds the shared owners of the open windows in a mutex-guarded list, in creation order. Lookups
 * return shared pointers, so a caller keeps an entry alive after the lock is released, and all
 * hands out a copy.
 */
#include "window_table.hpp"

#include <algorithm>

namespace framework::detail {

void WindowTable::add(std::shared_ptr<WindowEntry> entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
}

// Matches by address, not by label. It returns false when the entry was not in the table, so a
// repeated removal never reports the table as emptied a second time.
bool WindowTable::remove(const WindowEntry& entry) {
    std::lock_guard lock(mutex_);
    auto removed = std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const auto& candidate) { return candidate.get() == &entry; });
    if (removed == entries_.end()) return false;
    entries_.erase(removed, entries_.end());
    return entries_.empty();
}

std::shared_ptr<WindowEntry> WindowTable::find(std::string_view label) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_) {
        if (entry->label == label) return entry;
    }
    return nullptr;
}

std::vector<std::shared_ptr<WindowEntry>> WindowTable::all() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

}  // namespace framework::detail
