// The engine fails by throwing a status; every entry point catches it.
#pragma once

#include "platform/base/status.h"

namespace lumivane::cmm {

using CMMErr = CMStatus;
using CMMException = StatusError;

// Both do nothing for success. `Fail` and `Require` throw the same exception.
inline void ThrowCMMException(CMMErr code) { Check(code); }
inline void CMMAssertThrow(CMMErr code) { Check(code); }

}  // namespace lumivane::cmm
