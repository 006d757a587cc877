#include "cmm/pixels/workers/worker_pool.h"

#include <unistd.h>

namespace lumivane::cmm {

CMMMPData::CMMMPData(uint32_t workers) : slots_(workers + 1), process_(getpid()) {
  Require(pthreadSemaphoreInit(pool_) == 0, kCMOutOfMemory);
  for (uint32_t index = 1; index <= workers; ++index) {
    if (!CreateThreadResources(index)) break;
    const auto start = [&] {
      slots_[index].thread = std::thread([this, index] { CMMConvTask(index); });
    };
    if (Guarded(start) != kCMSuccess) {
      DeleteThreadResources(index);
      break;
    }
    workers_ = index;
  }
}

CMMMPData::~CMMMPData() {
  for (uint32_t index = 1; index <= workers_; ++index) {
    pthreadSemaphorePost(slots_[index].start);
    slots_[index].thread.join();
    DeleteThreadResources(index);
  }
  pthreadSemaphoreDestroy(pool_);
}

bool CMMMPData::CreateThreadResources(uint32_t index) {
  CMMTaskParams& slot = slots_[index];
  if (pthreadSemaphoreInit(slot.start) != 0) return false;
  if (pthreadSemaphoreInit(slot.done) == 0) return true;
  pthreadSemaphoreDestroy(slot.start);
  return false;
}

void CMMMPData::DeleteThreadResources(uint32_t index) {
  pthreadSemaphoreDestroy(slots_[index].start);
  pthreadSemaphoreDestroy(slots_[index].done);
}

bool CMMMPData::IsOrphaned() const { return getpid() != process_; }

CMMErr CMMMPData::RunTasks(uint32_t tasks, const TaskFunction& task) {
  // The caller's progress procedure may fork, before its task or in it. The child goes on from
  // there, and nobody will do the workers' tasks for it.
  if (IsOrphaned()) return kCMCancelled;
  task_ = &task;
  for (uint32_t index = 1; index < tasks; ++index) pthreadSemaphorePost(slots_[index].start);
  RunTask(0);
  if (IsOrphaned()) return kCMCancelled;

  WaitForWorkers(tasks);
  task_ = nullptr;
  return GetStatus(tasks);
}

// Each post of the pool's semaphore says that some worker is done; its own semaphore says which.
void CMMMPData::WaitForWorkers(uint32_t tasks) {
  for (uint32_t done = 0; done + 1 < tasks;) {
    pthreadSemaphoreWait(pool_);
    for (uint32_t index = 1; index < tasks; ++index) {
      if (pthreadSemaphoreTimedWait(slots_[index].done, 0) == 0) ++done;
    }
  }
  // A post whose worker was counted in an earlier pass would only cost the next job a pass.
  while (pthreadSemaphoreTimedWait(pool_, 0) == 0) {
  }
}

void CMMMPData::RunTask(uint32_t index) {
  slots_[index].status = Guarded([&] { return (*task_)(index); });
}

void CMMMPData::CMMConvTask(uint32_t index) {
  while (true) {
    // Without a post there is no task to look at.
    if (pthreadSemaphoreWait(slots_[index].start) != 0) continue;
    if (task_ == nullptr) return;
    RunTask(index);
    pthreadSemaphorePost(slots_[index].done);
    pthreadSemaphorePost(pool_);
  }
}

CMMErr CMMMPData::GetStatus(uint32_t tasks) const {
  for (uint32_t index = 0; index < tasks; ++index) {
    if (slots_[index].status != kCMSuccess) return slots_[index].status;
  }
  return kCMSuccess;
}

}  // namespace lumivane::cmm
