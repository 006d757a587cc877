#pragma once

#include <functional>

namespace lumivane {

// Runs `body`, which must not throw, on a thread that nobody waits for and that takes none of the
// program's signals. Throws kCMOutOfMemory when there is no thread to be had.
void StartBackgroundThread(std::function<void()> body);

}  // namespace lumivane
