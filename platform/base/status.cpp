/*
 * Throws failures as StatusError, and turns the exception being handled back into a status by
 * rethrowing it and matching its type.
 */
#include "platform/base/status.h"

#include <new>
#include <stdexcept>

namespace lumivane {

void Fail(CMStatus status) { throw StatusError{status}; }

CMStatus CurrentStatus() noexcept {
  try {
    throw;
  } catch (const StatusError& error) {
    return error.status;
  } catch (const std::bad_alloc&) {
    return kCMOutOfMemory;
  } catch (const std::length_error&) {
    return kCMOutOfMemory;
  } catch (...) {
    return kCMUnsupportedConversion;
  }
}

}  // namespace lumivane
