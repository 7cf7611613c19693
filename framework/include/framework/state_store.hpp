#pragma once
#include <any>
#include <map>
#include <memory>
#include <mutex>
#include <source_location>
#include <string>
#include <system_error>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "framework/fatal.hpp"

namespace framework {

// A value behind its own mutex; lock() hands out a guard that gives access for as long
// as it lives, so every read or update is one short, visible critical section.
template <class T>
class Mutex {
  public:
    class Guard {
      public:
        T& operator*() { return *value_; }
        T* operator->() { return value_; }

      private:
        friend class Mutex;
        Guard(std::mutex& mutex, T& value, std::source_location where)
            : lock_(mutex, std::defer_lock), value_(&value) {
            // The one place a failed lock is reported; callers need no check of their own.
            try {
                lock_.lock();
            } catch (const std::system_error& error) {
                report_fatal(std::string("locking the state failed: ") + error.what(), where);
            }
        }
        std::unique_lock<std::mutex> lock_;
        T* value_;
    };

    Mutex() = default;
    explicit Mutex(T value) : value_(std::move(value)) {}
    // Moving is for handing a fresh, unlocked value over (for example into the store).
    Mutex(Mutex&& other) noexcept : value_(std::move(other.value_)) {}
    Mutex& operator=(Mutex&&) = delete;
    Guard lock(std::source_location where = std::source_location::current()) {
        return Guard(mutex_, value_, where);
    }

  private:
    std::mutex mutex_;
    T value_{};
};

// One value per type, found by type, alive as long as the application.
class StateStore {
  public:
    template <class T>
    void insert(std::unique_ptr<T> value, std::source_location where) {
        auto [it, inserted] = values_.try_emplace(std::type_index(typeid(T)));
        if (!inserted) {
            report_fatal(std::string("state for type '") + typeid(T).name() + "' is already managed", where);
        }
        it->second = std::shared_ptr<T>(std::move(value));
    }

    template <class T>
    T* find() const {
        auto it = values_.find(std::type_index(typeid(T)));
        if (it == values_.end()) return nullptr;
        return std::any_cast<const std::shared_ptr<T>&>(it->second).get();
    }

  private:
    std::map<std::type_index, std::any> values_;
};

// Storing a second value of the same type is fatal.
template <class T>
void register_state(StateStore& store, T&& value,
                    std::source_location where = std::source_location::current()) {
    using Value = std::remove_cvref_t<T>;
    store.insert<Value>(std::make_unique<Value>(std::forward<T>(value)), where);
}

// Constructs the value in place (for types that cannot move, such as Mutex<T>).
template <class T, class... Args>
void emplace_state(StateStore& store, std::source_location where, Args&&... args) {
    store.insert<T>(std::make_unique<T>(std::forward<Args>(args)...), where);
}

// The managed value of type T; a missing one is fatal.
template <class T>
T& lookup_state(const StateStore& store, std::source_location where = std::source_location::current()) {
    T* value = store.find<T>();
    if (value == nullptr) {
        report_fatal(
            std::string("state not managed: no value of type '") + typeid(T).name() + "' was registered",
            where);
    }
    return *value;
}

}  // namespace framework
