#pragma once

#include "platform/base/status.h"

// The status that an expression of the library's internals throws, 0 when it throws none.
#define STATUS_OF(...) ::lumivane::Guarded([&] { (void)(__VA_ARGS__); })
