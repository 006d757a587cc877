// Rewriting a file so that it is always whole, old or new.
#pragma once

#include <string>

#include "platform/files/file.h"

namespace lumivane {

// The new contents are written to a hidden draft beside the file, which takes its place on Commit.
// Symbolic links to the file, its permissions and its attributes are kept. Where the folder allows
// no such exchange, Commit writes over the file, keeping the old contents aside until it is done
// (kept_copy.h), so that a writer that dies leaves the old file or the new one to the next opener.
// Drafts that dead writers of the user's left beside the file are removed on the way.
class FileReplacement {
 public:
  // A file that exists must be a regular one that the user may write; one that does not gets
  // `mode`. Throws kCMAccessRefused when the folder takes no draft and the user has no folder of
  // their own to keep the old contents in, kCMDiskFull when the disk takes no draft.
  explicit FileReplacement(const std::string& path, mode_t mode = kDefaultFileMode);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // Without Commit, the file stays as it was.
  ~FileReplacement();

  // Empty at first; open for reading and writing.
  const File& Draft() const { return draft_; }

  // Throws kCMDiskFull, among others, and then leaves the file as it was.
  void Commit();

 private:
  std::string target_;
  File old_;                // Not open when the file is new.
  std::string draftPath_;   // Empty when the draft has no name to be removed.
  std::string keptFolder_;  // Where the old contents go when they are written over.
  File draft_;
};

// Gives `path` the contents of the file `source`, in the same way. On success `source` is gone.
void ReplaceFileWith(const std::string& path, const std::string& source);

}  // namespace lumivane
