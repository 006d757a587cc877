// Threads that sleep until there are tasks for them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "cmm/core/runtime/exception.h"
#include "cmm/pixels/workers/semaphore.h"

namespace lumivane::cmm {

// Serves one caller at a time.
class CMMMPData {
 public:
  // Starts as many of the workers as the system allows. Throws kCMOutOfMemory when it has no
  // semaphore for them.
  explicit CMMMPData(uint32_t workers);
  // Ends and joins them.
  ~CMMMPData();
  CMMMPData(const CMMMPData&) = delete;
  CMMMPData& operator=(const CMMMPData&) = delete;

  // One for each worker and one for the caller.
  uint32_t MostTasks() const { return workers_ + 1; }

  // True in a child of `fork`, which has this record but none of its threads. Such a pool can be
  // neither used nor destroyed.
  bool IsOrphaned() const;

  // Runs `task(0)` on the calling thread and `task(1)` to `task(tasks - 1)` on workers, and waits
  // for all. Answers the failure of the task with the lowest number, if any.
  template <class Task>
  CMMErr Run(uint32_t tasks, const Task& task) {
    return RunTasks(tasks, std::cref(task));  // a reference is held without allocating
  }

 private:
  using TaskFunction = std::function<CMMErr(uint32_t)>;

  struct CMMTaskParams {
    std::thread thread;
    CMMErr status = kCMSuccess;
    t_pthreadSemaphore start;  // posted by the caller, for one task
    t_pthreadSemaphore done;   // posted by the worker when it has done it
  };

  CMMErr RunTasks(uint32_t tasks, const TaskFunction& task);
  void RunTask(uint32_t index);
  void CMMConvTask(uint32_t index);
  void WaitForWorkers(uint32_t tasks);
  CMMErr GetStatus(uint32_t tasks) const;
  bool CreateThreadResources(uint32_t index);
  void DeleteThreadResources(uint32_t index);

  std::vector<CMMTaskParams> slots_;  // the first is the caller's
  uint32_t workers_ = 0;
  pid_t process_;
  const TaskFunction* task_ = nullptr;  // a worker that is started without one ends
  t_pthreadSemaphore pool_;             // posted by every worker that has done a task
};

}  // namespace lumivane::cmm
