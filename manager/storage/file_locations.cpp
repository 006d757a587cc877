/*
 * Converts locations between the two forms that name a file, a file spec and a path, and copies
 * them. A change of form goes through PathOfLocation, which turns away kinds that name no file.
 * The functions that return a status check their pointers first and leave the output alone on
 * failure.
 */
#include "manager/storage/file_locations.h"

#include <cstring>

#include "manager/storage/location.h"
#include "platform/base/status.h"
#include "platform/files/file_spec.h"

namespace lumivane {

CMProfileLocation MakeFileLocation(const FSSpec& spec) {
  CMProfileLocation location{kLocationFileSpec, {}};
  location.body.file = spec;
  return location;
}

CMProfileLocation CopyFileLocation(const CMProfileLocation& location) {
  if (location.kind == kLocationFileSpec) return MakeFileLocation(location.body.file);
  // A path may fill the record, so that one is copied whole; any other kind keeps an empty body.
  return location.kind == kLocationPath ? location : CMProfileLocation{location.kind, {}};
}

std::string PathOfLocation(const CMProfileLocation& location) {
  Require(IsFileLocation(location), kCMBadLocation);
  if (location.kind == kLocationFileSpec) return PathOfSpec(location.body.file);
  // A path that fills its array has no terminator, so the length stops at the array's end.
  return {location.body.path, strnlen(location.body.path, sizeof location.body.path)};
}

CMStatus ConvertProfLocation(const CMProfileLocation* source, CMProfileLocation* destination,
                             ProfileLocationKind kind) {
  return Guarded([&] {
    Require(source != nullptr && destination != nullptr && kind != kLocationNone, kCMBadParameter);
    // Settled before the comparison, so that a file spec asked for by the preferred kind is copied
    // as it is.
    if (kind == kPreferredLocationKind) kind = kLocationFileSpec;
    // No check of the kind here: even a location that names no file converts to its own kind.
    if (kind == source->kind) {
      *destination = *source;
    } else if (kind == kLocationFileSpec) {
      *destination = MakeFileLocation(SpecOfPath(PathOfLocation(*source)));
    } else {
      Require(kind == kLocationPath, kCMBadLocation);
      *destination = MakePathLocation(PathOfLocation(*source));
    }
  });
}

CMStatus ProfLocationFromFileSpec(CMProfileLocation* location, const FSSpec* spec) {
  if (location == nullptr || spec == nullptr) return kCMBadParameter;
  *location = MakeFileLocation(*spec);
  return kCMSuccess;
}

CMStatus FileSpecFromProfLocation(FSSpec* spec, const CMProfileLocation* location) {
  if (spec == nullptr || location == nullptr) return kCMBadParameter;
  // `spec` is written from this record after success, never from a half-done conversion.
  CMProfileLocation converted;
  const CMStatus status = ConvertProfLocation(location, &converted, kLocationFileSpec);
  if (status == kCMSuccess) *spec = converted.body.file;
  return status;
}

}  // namespace lumivane
