#include "platform/base/background_thread.h"

#include <csignal>
#include <thread>

#include "platform/base/status.h"

namespace lumivane {

void StartBackgroundThread(std::function<void()> body) {
  // A thread inherits its mask; blocking on the new thread would leave a moment without it.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  const CMStatus status = Guarded([&] { std::thread(std::move(body)).detach(); });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  Require(status == kCMSuccess, kCMOutOfMemory);
}

}  // namespace lumivane
