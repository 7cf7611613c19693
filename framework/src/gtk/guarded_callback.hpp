#pragma once
// The guard at every edge between GLib and our code: no exception ever unwinds through a
// GLib frame. One that reaches the edge is a fatal failure (see report_fatal), reported as
// "<what> failed: <description>".
#include <algorithm>
#include <cstddef>
#include <utility>

namespace framework::detail {

// Reports the exception being handled; call only inside a catch block.
[[noreturn]] void report_escaped_exception(const char* what) noexcept;

// Runs the work under the guard and hands back its value.
template <class Work>
decltype(auto) run_guarded(Work&& work, const char* what) noexcept {
    try {
        return std::forward<Work>(work)();
    } catch (...) {
        report_escaped_exception(what);
    }
}

// What a guarded callback is called in its report.
template <std::size_t N>
struct CallbackName {
    constexpr CallbackName(const char (&name)[N]) { std::copy_n(name, N, text); }
    char text[N];
};

template <auto handler, CallbackName name>
struct GuardedCallback;

template <class R, class... Args, R (*handler)(Args...), CallbackName name>
struct GuardedCallback<handler, name> {
    static R call(Args... args) noexcept {
        return run_guarded([&]() -> R { return handler(args...); }, name.text);
    }
};

// The C callback to hand to GLib for `handler`: the same signature, noexcept, with the whole
// body (allocations included) inside the guard. G_CALLBACK(guarded<on_map, "centring a window">)
template <auto handler, CallbackName name>
inline constexpr auto guarded = &GuardedCallback<handler, name>::call;

}  // namespace framework::detail
