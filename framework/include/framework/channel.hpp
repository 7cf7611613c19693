/*
 * Unbounded first-in first-out queue between exactly one Sender and one Receiver, which
 * make_channel creates over one shared ChannelState. The two ends share its mutex, condition
 * variable, item deque and two liveness flags. channel_send appends under the mutex and wakes the
 * receiver, while channel_receive sleeps until an item arrives or the sender is gone. Each end's
 * destructor clears its own flag, so that the other side learns of it. A moved-from end holds no
 * state, and its destructor does nothing.
 */
#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "framework/error.hpp"

namespace framework {

namespace detail {
template <class T>
struct ChannelState {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<T> items;
    bool sender_alive = true;
    bool receiver_alive = true;
};
}  // namespace detail

template <class T>
class Sender;
template <class T>
class Receiver;

// Never blocks; fails only when the receiving end is gone.
template <class T>
Result<> channel_send(Sender<T>& sender, T item);
// Blocks until an item is there; empty once the channel is drained and the sender gone.
template <class T>
std::optional<T> channel_receive(Receiver<T>& receiver);

// Unbounded first-in first-out channel with one sending and one receiving end.
template <class T>
class Sender {
  public:
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
    Sender(Sender&&) noexcept = default;
    // Assigning over a live end would drop it without telling the other side.
    Sender& operator=(Sender&&) = delete;
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;
    ~Sender() {
        if (!state_) return;
        {
            std::lock_guard lock(state_->mutex);
            state_->sender_alive = false;
        }
        state_->ready.notify_all();
    }

  private:
    friend Result<> channel_send<T>(Sender<T>& sender, T item);
    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
  public:
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&&) = delete;
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        state_->receiver_alive = false;
        // Queued items are destroyed here rather than kept alive until the Sender also lets go of
        // the state.
        state_->items.clear();
    }

  private:
    friend std::optional<T> channel_receive<T>(Receiver<T>& receiver);
    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto state = std::make_shared<detail::ChannelState<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

template <class T>
Result<> channel_send(Sender<T>& sender, T item) {
    auto& state = *sender.state_;
    {
        std::lock_guard lock(state.mutex);
        // Checked before the push, so that an item is never queued for a receiver that can no
        // longer take it.
        if (!state.receiver_alive) return fail("channel closed: the receiving end is gone");
        state.items.push_back(std::move(item));
    }
    state.ready.notify_one();
    return {};
}

template <class T>
std::optional<T> channel_receive(Receiver<T>& receiver) {
    auto& state = *receiver.state_;
    std::unique_lock lock(state.mutex);
    // The predicate also covers spurious wake-ups, and the Sender's destructor notifies so that a
    // waiting receiver wakes up.
    state.ready.wait(lock, [&] { return !state.items.empty() || !state.sender_alive; });
    // Items already queued are still handed out after the sender is gone; std::nullopt comes only
    // once the deque is empty.
    if (state.items.empty()) return std::nullopt;
    T item = std::move(state.items.front());
    state.items.pop_front();
    return item;
}

}  // namespace framework
