// Stores in files. An alias is a symbolic link, so the system follows it and ends any loop.
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "manager/storage/stores/stores.h"
#include "platform/files/catalog.h"
#include "platform/files/drafts.h"
#include "platform/files/file.h"
#include "platform/files/file_spec.h"
#include "platform/files/kept_copy.h"
#include "platform/files/path.h"
#include "platform/files/replacement.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

constexpr char kScratchPrefix[] = "lv_temp_";
constexpr char kNewFilePrefix[] = ".lv-new-";
// For unnamed targets, and for scratch stores where the user has no folder of their own.
constexpr char kTemporaryFilePattern[] = "/tmp/lv_temp_XXXXXX";
constexpr uint32_t kFileChunkSize = 0x10000;

// Empty for a location that names no file.
std::string NativePath(const CMProfileLocation& location) {
  if (location.kind == kLocationPath) return location.body.path;
  const FSSpec spec = location.body.file;
  return NameOfSpec(spec).empty() ? std::string() : PathOfSpec(spec);
}

// Callers learn which step has failed, not why; but a disk that takes no more, or a file that
// cannot be rewritten, is the same whichever step finds it.
template <class Step>
void SavingStep(CMStatus failure, Step step) {
  switch (const CMStatus status = Attempt(step)) {
    case kCMSuccess:
      return;
    case kCMDiskFull:
      Fail(kCMEndOfData);
    case kCMAccessRefused:
      Fail(kCMCannotOpenFile);
    case kCMFileExists:
      Fail(kCMFileExists);
    default:
      Fail(failure);
  }
}

// Clears away the scratch stores of the user's processes that were killed: at the latest the next
// save finds them, so that a process killed while saving leaves nothing behind.
void RemoveAbandonedScratch() {
  for (const std::string& folder : TemporaryItemsFolders()) {
    if (IsPrivateFolder(folder)) RemoveAbandonedDrafts(folder, kScratchPrefix);
  }
}

class FileAccessor final : public ProfileAccessor {
 public:
  // A scratch store lives only while it is open.
  explicit FileAccessor(const CMProfileLocation& location, bool scratch = false)
      : ProfileAccessor(location), path_(NativePath(location)), scratch_(scratch) {}

  bool IOExists() const override {
    struct stat status {};
    return stat(path_.c_str(), &status) == 0;
  }

  uint32_t ChunkSize() const override { return kFileChunkSize; }

 private:
  const File& Contents() const { return replacement_ ? replacement_->Draft() : file_; }

  void Open(OpenMode mode, uint32_t) override {
    RestoreInterruptedWriteOver(path_);
    File file = File::TryOpen(path_, mode == OpenMode::kRead ? O_RDONLY : O_RDWR);
    if (!file.IsOpen()) Fail(IOExists() ? CMStatus{kCMCannotOpenFile} : kCMBadLocation);
    // No lock: the new contents replace the file whole, or, where they are written over it, the
    // replacement takes the writers' lock.
    if (mode == OpenMode::kWrite) {
      RemoveAbandonedScratch();
      SavingStep(kCMCannotOpenFile,
                 [&] { replacement_ = std::make_unique<FileReplacement>(path_); });
    }
    file_ = std::move(file);
    knownSize_.reset();
    IOGetSize();
  }

  void Create(uint32_t size, CMFourCC fileType, CMFourCC creator) override {
    dropped_ = false;
    FailingAs(kCMFileExists, [&] { file_ = path_.empty() ? CreateTemporary() : CreateNamed(); });
    try {
      const std::string& made = newPath_.empty() ? path_ : newPath_;
      if (fileType != 0) WriteFileInformation(made, {.type = fileType, .creator = creator});
      Resize(size);
    } catch (...) {
      file_ = {};
      IODelete();
      throw;
    }
    mode_ = OpenMode::kWrite;
  }

  // Written beside its name, which it takes once it is whole, so that a writer that dies leaves
  // no file cut short under it; the next writer of a new file in the folder clears it away.
  File CreateNamed() {
    struct stat status {};
    Require(lstat(path_.c_str(), &status) != 0 && errno == ENOENT, kCMFileExists);
    const std::string folder = FolderOfPath(path_);
    RemoveAbandonedDrafts(folder, kNewFilePrefix);
    File file = CreateDraft(folder, kNewFilePrefix, kDefaultFileMode, newPath_);
    CheckSystemCall(file.Descriptor());
    return file;
  }

  // A scratch store goes to the user's own folder, where nobody else reads the profile or crowds
  // the folder, as a draft, so that the stores of killed processes are cleared by the next one. An
  // unnamed target may be opened again once closed, so it stays where it is until it is deleted.
  File CreateTemporary() {
    std::string path;
    File file;
    const std::string folder =
        scratch_ ? AttemptOr(std::string(), [] { return TemporaryItemsFolder(); }) : "";
    if (!folder.empty()) {
      RemoveAbandonedScratch();
      file = CreateDraft(folder, kScratchPrefix, kPrivateFileMode, path);
    }
    if (!file.IsOpen()) {
      path = kTemporaryFilePattern;
      file = File::CreateUnique(path);
    }
    path_ = std::move(path);
    return file;
  }

  void Abort() noexcept override {
    replacement_.reset();
    DropNewFile();
  }

  void Close() override {
    File file = std::move(file_);
    const std::unique_ptr<FileReplacement> replacement = std::move(replacement_);
    SavingStep(kCMIOFailure, [&] {
      if (replacement) replacement->Commit();
      if (!newPath_.empty()) {
        try {
          PublishDraft(file, newPath_, path_);
        } catch (...) {
          DropNewFile();
          throw;
        }
        newPath_.clear();
      }
      file.Close();
    });
  }

  // Whatever has the name meanwhile is another's.
  void DropNewFile() noexcept {
    if (newPath_.empty()) return;
    unlink(std::exchange(newPath_, std::string()).c_str());
    dropped_ = true;
  }

  void IODelete() noexcept override {
    if (!newPath_.empty()) return DropNewFile();
    if (!std::exchange(dropped_, false)) unlink(path_.c_str());
  }

  uint32_t Size() const override { return std::min<uint64_t>(Contents().Size(), kLargestStore); }

  void Resize(uint32_t size) override {
    if (ftruncate(Contents().Descriptor(), size) != 0) Fail(errno);
  }

  size_t ReadSome(std::span<uint8_t> bytes, uint32_t offset) override {
    return GuardedValue([&] { return Contents().ReadAt(offset, bytes); });
  }

  size_t WriteSome(ByteView bytes, uint32_t offset) override {
    FailingAs(kCMEndOfData, [&] { Contents().WriteAt(offset, bytes); });
    return bytes.size();
  }

  std::string path_;
  File file_;
  std::unique_ptr<FileReplacement> replacement_;  // While an existing file is open for writing.
  std::string newPath_;                           // A new file's, until it has its name.
  bool dropped_ = false;  // A new file was given up, and the name is not ours to remove.
  bool scratch_;
};

}  // namespace

AccessorPtr NewFileAccessor(const CMProfileLocation& location) {
  return AccessorPtr(new FileAccessor(location));
}

AccessorPtr IOAllocTemporaryFile() {
  return AccessorPtr(new FileAccessor(LocationOfKind(kLocationFileSpec), true));
}

}  // namespace lumivane
