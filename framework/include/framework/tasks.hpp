#pragma once
#include <functional>
#include <memory>

namespace framework {

// The shared multi-threaded task run time, created on first use. Tasks may block their
// worker for the program's life (the start-up wait, the zoom follower); the pool is sized
// so that such tasks never starve a short one.
class TaskRuntime {
  public:
    static TaskRuntime& shared();
    void spawn(std::function<void()> task);
    std::size_t worker_count() const;

    struct Impl;

  private:
    TaskRuntime();
    std::unique_ptr<Impl> impl_;
};

// A completion handle that may be dropped at once without stopping the task.
struct TaskHandle {};

// Runs the task on the shared run time. A fatal failure inside it ends only that task;
// any other exception is reported like a fatal failure and ends only that task too.
TaskHandle spawn_task(std::function<void()> task);

}  // namespace framework
