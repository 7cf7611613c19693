#include "framework/tasks.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/fatal.hpp"

namespace framework {

struct TaskRuntime::Impl {
    std::mutex mutex;
    std::condition_variable work_ready;
    std::deque<std::function<void()>> queue;
    std::vector<std::thread> workers;

    void work() {
        FatalContextScope context(FatalContext::task);
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex);
                work_ready.wait(lock, [&] { return !queue.empty(); });
                task = std::move(queue.front());
                queue.pop_front();
            }
            run_task(task);
        }
    }

    // A task's failure ends that task alone; the worker goes on with the next one.
    static void run_task(const std::function<void()>& task) {
        try {
            task();
        } catch (const TaskAborted&) {
            // Already reported; only this task ends.
        } catch (const std::exception& error) {
            std::fputs((std::string("fatal: task failed: ") + error.what() + "\n").c_str(), stderr);
        } catch (...) {
            std::fputs("fatal: task failed with an unknown exception\n", stderr);
        }
    }
};

TaskRuntime::TaskRuntime() : impl_(std::make_unique<Impl>()) {
    // Two tasks (the start-up wait and the zoom follower) block a worker each for the
    // program's life; keep at least two more free for short tasks, even on two cores.
    const std::size_t count = std::max<std::size_t>(std::thread::hardware_concurrency(), 2) + 2;
    for (std::size_t i = 0; i < count; ++i) {
        impl_->workers.emplace_back([impl = impl_.get()] { impl->work(); });
    }
    // Workers live as long as the process; exit never waits for them.
    for (auto& worker : impl_->workers) worker.detach();
}

TaskRuntime& TaskRuntime::shared() {
    // Never destroyed: detached workers may still use it while the process ends.
    static TaskRuntime* runtime = [] {
        static std::aligned_storage_t<sizeof(TaskRuntime), alignof(TaskRuntime)> storage;
        return ::new (&storage) TaskRuntime();
    }();
    return *runtime;
}

void TaskRuntime::spawn(std::function<void()> task) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->queue.push_back(std::move(task));
    }
    impl_->work_ready.notify_one();
}

std::size_t TaskRuntime::worker_count() const {
    return impl_->workers.size();
}

TaskHandle spawn_task(std::function<void()> task) {
    TaskRuntime::shared().spawn(std::move(task));
    return {};
}

}  // namespace framework
