/** @file Between paths and file specifications.
 *
 *  An FSSpec holds two numbers that stand for a folder, and a name. The numbers are derived from
 *  the folder's canonical path and noted in a private table of the user's, so a specification may
 *  be stored, or handed to any other process of that user. To name a neighbour of a file, copy its
 *  specification and change the name; with an empty name it stands for the folder itself. A name of
 *  more than 63 bytes is given a short form, the same in every folder and every process.
 *
 *  An alias is a symbolic link. A specification names the link, not what it leads to.
 */
#ifndef LUMIVANE_FILES_H
#define LUMIVANE_FILES_H

#include "lumivane/base.h"
#include "lumivane/location.h"

LUMIVANE_BEGIN_DECLS

/** Whose library folder is meant. Each may hold Lumivane/Profiles, Lumivane/CMMs and
 *  Lumivane/Scripting. */
typedef uint16_t PXFolderDomain;
enum {
  kPXSystemDomain = 0x8002,  /**< The folder that holds the library itself. */
  kPXLocalDomain = 0x8003,   /**< /var/lib */
  kPXNetworkDomain = 0x8004, /**< /net/lib */
  kPXUserDomain = 0x8005     /**< $XDG_DATA_HOME, normally ~/.local/share */
};

/** A capacity that holds every path. */
enum { kPXPathCapacity = 4096 };

/** Makes the specification of `path`, which may be relative.
 *  @return 0; kCMFileNotFound when nothing is there yet, with `*spec` naming the file to be made;
 *  kCMBadParameter for NULL, kCMBadFileName for an empty or overlong path, or a status of files. */
LUMIVANE_API CMStatus PXFileSpecFromPath(const char* path, FSSpec* spec);

/** Stores the absolute, NUL-terminated path of `spec` in the `capacity` bytes at `path`.
 *  @return 0; kCMFileNotFound when nothing is there yet, with the path of the file to be made (cut
 *  to the capacity); kCMBadParameter for NULL or a capacity of 0; kCMBadFileName, with an empty
 *  path, when the numbers stand for no folder, the name is no file's name or the path does not
 *  fit. */
LUMIVANE_API CMStatus PXFileSpecToPath(const FSSpec* spec, char* path, size_t capacity);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_FILES_H */
