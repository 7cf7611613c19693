#pragma once
// The one family of owners for the toolkit's C values (GObjects, GLib memory, errors, byte
// buffers, string vectors, WebKit boxed types), so that everything taken is released on
// every path: Owned<T, release> with the C function that releases a T.
#include <glib-object.h>

#include <memory>

namespace framework::detail {

template <auto release>
struct Release {
    template <class T>
    void operator()(T* value) const noexcept {
        if (value != nullptr) release(value);
    }
};

template <class T, auto release>
using Owned = std::unique_ptr<T, Release<release>>;

template <class T>
using GObjectPtr = Owned<T, g_object_unref>;
using GCharPtr = Owned<char, g_free>;
using GErrorPtr = Owned<GError, g_error_free>;
using GBytesPtr = Owned<GBytes, g_bytes_unref>;
using GStrvPtr = Owned<gchar*, g_strfreev>;

// Takes over a reference that the caller already owns (a "transfer full" return value).
template <class T>
GObjectPtr<T> adopt(T* object) {
    return GObjectPtr<T>(object);
}

// For a C function's T** result argument: the owner takes what the function stored once the
// call's full expression ends.   GErrorPtr error; f(..., out(error));
template <class T, class Deleter>
class OutParam {
  public:
    explicit OutParam(std::unique_ptr<T, Deleter>& owner) : owner_(owner) {}
    OutParam(const OutParam&) = delete;
    OutParam& operator=(const OutParam&) = delete;
    ~OutParam() { owner_.reset(raw_); }
    operator T**() { return &raw_; }

  private:
    std::unique_ptr<T, Deleter>& owner_;
    T* raw_ = nullptr;
};

template <class T, class Deleter>
OutParam<T, Deleter> out(std::unique_ptr<T, Deleter>& owner) {
    return OutParam<T, Deleter>(owner);
}

}  // namespace framework::detail
