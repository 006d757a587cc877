// Inside the library a failure is an exception; at the C interface it is a status.
#pragma once

#include <type_traits>

#include "lumivane/base.h"

namespace lumivane {

struct StatusError {
  CMStatus status;
};

[[noreturn]] void Fail(CMStatus status);

// Throws `status` unless it is success.
inline void Check(CMStatus status) {
  if (status != kCMSuccess) [[unlikely]]
    Fail(status);
}

inline void Require(bool condition, CMStatus otherwise) {
  if (!condition) [[unlikely]]
    Fail(otherwise);
}

// The status that stands for the exception being handled. Only for use in a catch block.
CMStatus CurrentStatus() noexcept;

// Runs the body of an exported call. `body` returns nothing or a status.
template <class Body>
CMStatus Guarded(Body&& body) noexcept {
  try {
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      return kCMSuccess;
    } else {
      return body();
    }
  } catch (...) {
    return CurrentStatus();
  }
}

// The same for a call that answers a value: a failure gives null, false or 0.
template <class Body>
auto GuardedValue(Body&& body) noexcept -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    return {};
  }
}

// The same for a step that the caller can do without. Lack of memory is still thrown, so that it is
// never taken for a missing file or a bad profile.
template <class Body>
CMStatus Attempt(Body&& body) {
  const CMStatus status = Guarded(body);
  Require(status != kCMOutOfMemory, status);
  return status;
}

// The value of a step that the caller can do without, or `fallback` when the step fails (lack of
// memory is still thrown). Each path makes the answer itself. A returned variable that is set
// beforehand and then overwritten by the step is no safe fallback: GCC 12, from -O1 on, lets the
// step write straight into it and drops the earlier value as a dead store, so a step that throws
// leaves stack bytes or half a value behind.
template <class Value, class Body>
Value AttemptOr(Value fallback, Body&& body) {
  try {
    return body();
  } catch (...) {
    const CMStatus status = CurrentStatus();
    Require(status != kCMOutOfMemory, status);
    return fallback;
  }
}

// Runs a step whose failures, but for lack of memory, all count as `failure`.
template <class Body>
void FailingAs(CMStatus failure, Body&& body) {
  Require(Attempt(body) == kCMSuccess, failure);
}

// Fills an out-parameter that the caller may leave out.
template <class T, class Value>
void SetIfWanted(T* out, const Value& value) {
  if (out != nullptr) *out = value;
}

}  // namespace lumivane
