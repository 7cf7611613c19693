/*
 * Holds either a value of T (variant index 0) or an error of E (index 1). A plain value converts
 * into a success, and an Unexpected<G> converts into a failure with E built from G. For example,
 * Expected<int, int> built from 5 holds the value 5, and only Unexpected(5) makes it an error.
 * Reading the alternative that is not held makes std::get throw std::bad_variant_access. The void
 * form keeps only an error and a flag.
 */
#pragma once
// A small C++20 stand-in for std::expected: g++ 12 has it only in C++23 mode and
// clang 14 (used for the fuzzers) cannot compile libstdc++'s version at all.
#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace framework {

template <class E>
class Unexpected {
  public:
    explicit Unexpected(E error) : error_(std::move(error)) {}
    E& error() & { return error_; }
    E&& error() && { return std::move(error_); }
    const E& error() const& { return error_; }

  private:
    E error_;
};

// Lets Unexpected(error) be written without naming E.
template <class E>
Unexpected(E) -> Unexpected<E>;

template <class T, class E>
class [[nodiscard]] Expected {
  public:
    template <class U = T>
    requires std::is_constructible_v<T, U&&> Expected(U&& value)
        : state_(std::in_place_index<0>, std::forward<U>(value)) {}
    template <class G>
    Expected(Unexpected<G> error) : state_(std::in_place_index<1>, std::move(error).error()) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    E& error() & { return std::get<1>(state_); }
    const E& error() const& { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }

  private:
    std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Expected<void, E> {
  public:
    Expected() = default;
    template <class G>
    Expected(Unexpected<G> error) : error_(std::move(error).error()), failed_(true) {}

    bool has_value() const { return !failed_; }
    explicit operator bool() const { return has_value(); }
    // Only asserts, so in a build without assertions a failed result passes unchecked.
    void value() const { assert(has_value()); }
    E& error() & { return error_; }
    const E& error() const& { return error_; }
    E&& error() && { return std::move(error_); }

  private:
    // E must be default-constructible, because a success still holds an empty error.
    E error_{};
    bool failed_ = false;
};

}  // namespace framework
