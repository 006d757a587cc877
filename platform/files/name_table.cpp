#include "platform/files/name_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/base/bytes.h"
#include "platform/base/fork_handlers.h"
#include "platform/base/immortal.h"
#include "platform/base/md5.h"
#include "platform/base/status.h"
#include "platform/files/alias.h"
#include "platform/files/file.h"
#include "platform/files/path.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

constexpr uint8_t kSeriesLength = 8;
constexpr int kSpareBits = 16;

NameNumber NumberInSeries(const std::string& text, uint8_t index) {
  const MD5Digest digest = MD5Hasher().Add({&index, 1}).Add(ViewBytes(text)).Finish();
  return LoadBigEndian<uint64_t>(digest.data()) >> kSpareBits;
}

bool IsInSeries(NameNumber number, const std::string& text) {
  for (uint8_t index = 0; index < kSeriesLength; ++index) {
    if (NumberInSeries(text, index) == number) return true;
  }
  return false;
}

// What this process has learnt, which outlasts a cleaning of the folder.
class KnownNames {
 public:
  static KnownNames& Shared() {
    static Immortal<KnownNames> names;
    HandleForks(ForkStage::kNameTable, kForkHandlers);
    return *names;
  }

  std::optional<std::string> Find(NameNumber number) {
    const std::scoped_lock lock(mutex_);
    const auto found = texts_.find(number);
    if (found == texts_.end()) return std::nullopt;
    return found->second;
  }

  // False when the number stands for another text.
  bool Add(NameNumber number, const std::string& text) {
    const std::scoped_lock lock(mutex_);
    return texts_.try_emplace(number, text).first->second == text;
  }

 private:
  static const ForkHandlers kForkHandlers;

  std::mutex mutex_;
  std::map<NameNumber, std::string> texts_;
};

constinit const ForkHandlers KnownNames::kForkHandlers =
    LockedAcrossForks([] { Shared().mutex_.lock(); }, [] { Shared().mutex_.unlock(); });

enum class Claim { kNoted, kTaken, kNotWritten };

// What a table's entry for a number says, when anything is there: the text's own link notes the
// number for it, and anything else, another text's link or no link at all, takes it.
std::optional<Claim> ClaimFound(const std::string& entry, const std::string& text) {
  if (const std::optional<std::string> holder = ReadAlias(entry)) {
    return *holder == text ? Claim::kNoted : Claim::kTaken;
  }
  struct stat status {};
  if (lstat(entry.c_str(), &status) == 0) return Claim::kTaken;
  return std::nullopt;
}

// kNotWritten, with the reason in errno, when the table cannot note the number.
Claim ClaimIn(const std::string& table, NameNumber number, const std::string& text) {
  const std::string entry = JoinPath(table, NameNumberText(number));
  if (const std::optional<Claim> found = ClaimFound(entry, text)) return *found;
  if (symlink(text.c_str(), entry.c_str()) == 0) return Claim::kNoted;
  if (errno != EEXIST) return Claim::kNotWritten;
  // Another process has just noted something there.
  return ClaimFound(entry, text).value_or(Claim::kTaken);
}

// Where the number is noted for every process of the user to find, or the reason why it cannot be.
Claim ClaimInTables(NameNumber number, const std::string& text, CMStatus& failure) {
  for (const std::string& table : NameTableFolders()) {
    if (!MakePrivateFolder(table)) continue;
    const Claim claim = ClaimIn(table, number, text);
    if (claim != Claim::kNotWritten) return claim;
    failure = StatusFromErrno(errno);
  }
  return Claim::kNotWritten;
}

}  // namespace

NameNumber RegisterName(const std::string& text) {
  CMStatus failure = kCMAccessRefused;  // Until a table folder is found.
  for (uint8_t index = 0; index < kSeriesLength; ++index) {
    const NameNumber number = NumberInSeries(text, index);
    switch (ClaimInTables(number, text, failure)) {
      case Claim::kTaken:
        continue;
      case Claim::kNotWritten:
        Fail(failure);
      case Claim::kNoted:
        if (KnownNames::Shared().Add(number, text)) return number;
    }
  }
  Fail(kCMBadFileName);
}

NameNumber ProposedNumber(const std::string& text) {
  const std::vector<std::string> tables = NameTableFolders();
  const auto table = std::ranges::find_if(tables, MakePrivateFolder);
  for (uint8_t index = 0; index < kSeriesLength; ++index) {
    const NameNumber number = NumberInSeries(text, index);
    if (table != tables.end() &&
        ClaimFound(JoinPath(*table, NameNumberText(number)), text) == Claim::kTaken) {
      continue;
    }
    const std::optional<std::string> known = KnownNames::Shared().Find(number);
    if (!known || *known == text) return number;
  }
  Fail(kCMBadFileName);
}

std::optional<std::string> FindName(NameNumber number) {
  if (std::optional<std::string> known = KnownNames::Shared().Find(number)) return known;
  for (const std::string& table : NameTableFolders()) {
    if (!IsPrivateFolder(table)) continue;
    std::optional<std::string> text = ReadAlias(JoinPath(table, NameNumberText(number)));
    if (text && IsInSeries(number, *text) && KnownNames::Shared().Add(number, *text)) return text;
  }
  return std::nullopt;
}

std::string NameNumberText(NameNumber number) {
  char text[2 * sizeof number + 1];
  std::snprintf(text, sizeof text, "%0*" PRIx64, int{kNameNumberDigits}, number);
  return text;
}

}  // namespace lumivane
