/** @file Where a profile lives. */
#ifndef LUMIVANE_LOCATION_H
#define LUMIVANE_LOCATION_H

#include "lumivane/base.h"
#include "lumivane/callbacks.h"

/** A relocatable block: the address of the pointer to its bytes (memory.h). */
typedef uint8_t** PXHandle;

typedef int16_t ProfileLocationKind;
enum {
  kLocationNone = 0,
  kLocationFileSpec = 1,
  kLocationHandle = 2,
  kLocationPointer = 3, /**< Not bounded: the block must hold the whole profile. */
  kLocationProcedure = 4,
  kLocationPath = 5,
  /** The caller's bytes, which the library only ever reads, so that they may be read-only memory.
   *  A profile opened from them is saved by copying it to another location: CMUpdateProfile of a
   *  changed one, like every other write to a buffer (CMCopyProfile, NCMUnflattenProfile), fails
   *  with kCMBadLocation and leaves the bytes as they were. */
  kLocationBuffer = 6
};

#pragma pack(push, 2)

/** Names a file by its folder and its name, the same way in every process (files.h). */
typedef struct FSSpec {
  int16_t volume;
  int32_t directory;
  uint8_t name[64]; /**< A length byte, then the name. Length 0 names no file. */
} FSSpec;

typedef struct CMProcedureLocation {
  CMProfileAccessUPP procedure;
  void* refCon;
} CMProcedureLocation;

typedef struct CMBufferLocation {
  void* bytes; /**< Only read. */
  uint32_t size;
} CMBufferLocation;

/** `kind` says which member of `body` counts. */
typedef struct CMProfileLocation {
  ProfileLocationKind kind;
  union {
    char path[256]; /**< NUL-terminated. */
    FSSpec file;
    PXHandle handle;
    void* pointer;
    CMProcedureLocation access;
    CMBufferLocation buffer;
  } body;
} CMProfileLocation;

#pragma pack(pop)

#endif /* LUMIVANE_LOCATION_H */
