#include "cmm/pixels/workers/worker_pool.h"

#include <unistd.h>

namespace lumivane::cmm {

CMMMPData::CMMMPData(uint32_t workers) : slots_(workers + 1), process_(getpid()) {
  for (uint32_t index = 1; index <= workers; ++index) {
    const auto start = [&] {
      slots_[index].thread = std::thread([this, index] { CMMConvTask(index); });
    };
    if (Guarded(start) != kCMSuccess) break;
    workers_ = index;
  }
}

CMMMPData::~CMMMPData() {
  for (uint32_t index = 1; index <= workers_; ++index) {
    pthreadSemaphorePost(slots_[index].start);
    slots_[index].thread.join();
  }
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

  for (uint32_t index = 1; index < tasks; ++index) pthreadSemaphoreWait(done_);
  task_ = nullptr;
  return GetStatus(tasks);
}

void CMMMPData::RunTask(uint32_t index) {
  slots_[index].status = Guarded([&] { return (*task_)(index); });
}

void CMMMPData::CMMConvTask(uint32_t index) {
  while (true) {
    pthreadSemaphoreWait(slots_[index].start);
    if (task_ == nullptr) return;
    RunTask(index);
    pthreadSemaphorePost(done_);
  }
}

CMMErr CMMMPData::GetStatus(uint32_t tasks) const {
  for (uint32_t index = 0; index < tasks; ++index) {
    if (slots_[index].status != kCMSuccess) return slots_[index].status;
  }
  return kCMSuccess;
}

}  // namespace lumivane::cmm
