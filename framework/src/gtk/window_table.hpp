#pragma once
// The open windows by label, usable from any thread.
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "window_entry.hpp"

namespace framework::detail {

class WindowTable {
  public:
    void add(std::shared_ptr<WindowEntry> entry);
    // True when the table became empty by this removal.
    bool remove(const WindowEntry& entry);
    std::shared_ptr<WindowEntry> find(std::string_view label) const;
    std::vector<std::shared_ptr<WindowEntry>> all() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<WindowEntry>> entries_;  // in creation order
};

}  // namespace framework::detail
