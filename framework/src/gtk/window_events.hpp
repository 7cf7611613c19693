#pragma once
// Native window signals turned into window events for the listeners.
#include "framework/window.hpp"
#include "window_entry.hpp"

namespace framework::detail {

// The entry that owns a GtkWindow, kept alive as long as the widget exists.
void attach_entry(GtkWindow* window, std::shared_ptr<WindowEntry> entry);
WindowEntry* entry_of(GtkWindow* window);

void connect_window_events(WindowEntry& entry);
void emit_window_event(WindowEntry& entry, const WindowEventInfo& event);

}  // namespace framework::detail
