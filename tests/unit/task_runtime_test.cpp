/*
 * Checks the shared task runner and the channel. The runner must still start new work while
 * earlier tasks block, and a task that throws must not stop later ones. A channel must deliver
 * items in order and report when its other end is gone.
 */
#include "framework/channel.hpp"
#include "framework/tasks.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

TEST(TaskRuntime, ServesANewTaskWhileTwoOthersBlock) {
    // Two tasks block for as long as the test lasts, as the start-up wait and the zoom
    // follower do for the program's life.
    auto release = std::make_shared<std::promise<void>>();
    // Each task holds its own copy of this shared_future, so its wait stays valid after the test's
    // locals are gone.
    std::shared_future<void> released = release->get_future().share();
    std::promise<void> first_started, second_started;
    framework::spawn_task([&, released] {
        first_started.set_value();
        released.wait();
    });
    framework::spawn_task([&, released] {
        second_started.set_value();
        released.wait();
    });
    // Both blockers must be running before the third task is spawned, so that they already occupy
    // their place when it arrives.
    first_started.get_future().wait();
    second_started.get_future().wait();

    std::promise<int> answer;
    framework::spawn_task([&] { answer.set_value(42); });
    auto future = answer.get_future();
    // A generous bound only so that a starved pool fails instead of hanging.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(future.get(), 42);
    release->set_value();
}

TEST(TaskRuntime, AFailingTaskEndsOnlyItself) {
    framework::spawn_task([] { throw std::runtime_error("boom"); });
    std::promise<void> ran;
    framework::spawn_task([&] { ran.set_value(); });
    EXPECT_EQ(ran.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

TEST(Channel, KeepsOrderAndEndsWhenTheSenderGoes) {
    auto [sender, receiver] = framework::make_channel<std::pair<double, double>>();
    // The sender lives inside the producer thread's lambda and goes with it, and that is what ends
    // the channel for the final receive.
    std::thread producer([sender = std::move(sender)]() mutable {
        for (int i = 0; i < 1000; ++i) ASSERT_TRUE(framework::channel_send(sender, {double(i), double(-i)}));
    });
    for (int i = 0; i < 1000; ++i) {
        auto item = framework::channel_receive(receiver);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->first, i);
        EXPECT_EQ(item->second, -i);
    }
    producer.join();
    EXPECT_FALSE(framework::channel_receive(receiver));
}

TEST(Channel, SendFailsOnceTheReceiverIsGone) {
    auto [sender, receiver] = framework::make_channel<int>();
    { auto gone = std::move(receiver); }
    EXPECT_FALSE(framework::channel_send(sender, 1));
}

}  // namespace
