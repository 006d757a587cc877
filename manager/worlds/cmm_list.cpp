/*
 * Keeps the list of known CMMs: the built-in record at the head, with the plug-ins found in
 * bundles linked behind it. CMMList builds the plug-in part once, and FindCMM searches it by type.
 * Names are read only when DescribeCMM first needs them, under a mutex, since the search uses just
 * the type. Nothing here removes a record from the finished list, so pointers to records stay
 * good.
 */
#include "manager/worlds/cmm_list.h"

#include <algorithm>
#include <mutex>

#include "cmm/core/entry/entry_points.h"
#include "platform/base/bytes.h"
#include "platform/base/counted_text.h"
#include "platform/base/fork_handlers.h"
#include "platform/base/immortal.h"
#include "platform/base/unicode.h"

namespace lumivane {
namespace {

constexpr std::string_view kBuiltInName = "Zelph CMM";
constexpr std::string_view kBuiltInDescription = "Lumivane's built-in colour-management module";
constexpr std::string_view kBuiltInNameKey = "LVBuiltinCMMName";
constexpr CMFourCC kUnknownCreator = LUMIVANE_FOURCC('?', '?', '?', '?');

// Has no bundle, so its entries are set directly. Selectors not offered here, such as the PS2
// ones, end in kCMEntryMissing.
struct BuiltInRecord : CMMRefRec {
  BuiltInRecord() {
    info.recordSize = sizeof info;
    info.type = info.manufacturer = kCMBuiltInCMM;
    info.version = kCMBuiltInCMMVersion;
    WriteCountedText(info.name, kBuiltInName);
    WriteCountedText(info.description, kBuiltInDescription);

    using enum CMMSelector;
    Offer<CMMOpenEntry>(kOpen, cmm::CMMOpen);
    Offer<CMMCloseEntry>(kClose, cmm::CMMClose);
    Offer<NCMMInitEntry>(kInit, cmm::NCMMInit);
    Offer<CMMMatchColorsEntry>(kMatchColors, cmm::CMMMatchColors);
    Offer<CMMCheckColorsEntry>(kCheckColors, cmm::CMMCheckColors);
    Offer<CMMValidateProfileEntry>(kValidateProfile, cmm::CMMValidateProfile);
    Offer<CMMMatchBitmapEntry>(kMatchBitmap, cmm::CMMMatchBitmap);
    Offer<CMMCheckBitmapEntry>(kCheckBitmap, cmm::CMMCheckBitmap);
    Offer<CMMConcatInitEntry>(kConcatInit, cmm::CMMConcatInit);
    Offer<CMMNewLinkProfileEntry>(kNewLinkProfile, cmm::CMMNewLinkProfile);
    Offer<NCMMConcatInitEntry>(kNConcatInit, cmm::NCMMConcatInit);
    Offer<NCMMNewLinkProfileEntry>(kNNewLinkProfile, cmm::NCMMNewLinkProfile);
    Offer<CMMSetPropertiesEntry>(kSetProperties, cmm::CMMSetProperties);
    Offer<CMMMatchFloatBitmapEntry>(kMatchFloatBitmap, cmm::CMMMatchFloatBitmap);
  }

  // Each call names the entry type, so the compiler checks the function's signature before the
  // cast to void* hides it.
  template <class Entry>
  void Offer(CMMSelector selector, Entry* entry) {
    entries[static_cast<size_t>(selector)] = reinterpret_cast<void*>(entry);
  }
};

CMMRefRec& BuiltInCMM() {
  static Immortal<BuiltInRecord> gBuiltInCMM;
  return *gBuiltInCMM;
}

// Type 0 and the built-in type are refused because FindCMM answers both with the built-in record,
// and a plug-in under either would never be found.
bool IsPluginCMM(const Bundle& bundle) {
  const CMFourCC type = bundle.Signature();
  return bundle.PackageType() == kCMMPackageType && type != 0 && type != kUnknownCreator &&
         type != kCMBuiltInCMM;
}

// Guards the name fields and `namesFilled` of the records.
constinit std::mutex namesMutex;
// Holding the mutex across a fork keeps the child from inheriting it locked by a thread that does
// not exist there.
constexpr ForkHandlers kForkHandlers =
    LockedAcrossForks([] { namesMutex.lock(); }, [] { namesMutex.unlock(); });

// A higher version takes the place of a lower one; a new type goes to the end.
void AddPlugin(std::unique_ptr<CMMRefRec>& plugins, std::shared_ptr<Bundle> bundle) {
  // Walks the links, not the records, so that a match and the end of the list are handled through
  // the same pointer.
  std::unique_ptr<CMMRefRec>* place = &plugins;
  while (*place != nullptr && (*place)->info.type != bundle->Signature()) place = &(*place)->next;
  if (*place == nullptr) {
    *place = std::make_unique<CMMRefRec>();
  } else if ((*place)->info.version >= bundle->Version()) {
    // An equal version loses too: with version 2 in the list, another 2 is ignored and a 3
    // overwrites the record in place.
    return;
  }
  CMMRefRec& record = **place;
  record.info.recordSize = sizeof record.info;
  record.info.type = bundle->Signature();
  record.info.version = bundle->Version();
  // Moved last, because the lines above still read from the bundle.
  record.bundle = std::move(bundle);
}

// When memory runs out the list stays as it was, and the next caller tries again.
CMMRefRec& BuildCMMList() {
  std::unique_ptr<CMMRefRec> plugins;
  // The order counts: at equal versions the bundle from the local domain stays.
  for (const PXFolderDomain domain : {kPXLocalDomain, kPXSystemDomain}) {
    for (const std::shared_ptr<Bundle>& bundle : FindBundles(domain, kCMMFolder)) {
      if (IsPluginCMM(*bundle)) AddPlugin(plugins, bundle);
    }
  }
  BuiltInCMM().next = std::move(plugins);
  return BuiltInCMM();
}

void FillText(const std::optional<std::string>& text, std::span<uint8_t> counted,
              std::span<uint16_t> units, uint32_t& length) {
  // A missing text leaves the fields alone, so the built-in CMM keeps the names set by its
  // constructor.
  if (!text) return;
  const std::u16string wide = ToUTF16(*text);
  // Counts UTF-16 units, not characters, and cuts the text to what the field holds.
  length = std::min(wide.size(), units.size());
  std::copy_n(wide.begin(), length, units.begin());
  // One byte of the field is kept for the count, so 32 bytes would hold 31 of text.
  WriteCountedText(counted, TruncateUTF8(*text, counted.size() - 1));
}

void FillNames(CMMInfo& info, const Bundle& bundle, std::string_view nameKey) {
  FillText(bundle.Text(nameKey), info.name, info.unicodeName, info.unicodeNameLength);
  FillText(bundle.Text(kPXBundleDescriptionKey), info.description, info.unicodeDescription,
           info.unicodeDescriptionLength);
}

}  // namespace

CMMRefRec& CMMList() {
  // Unlike the guard of a static, a once-flag starts afresh in a child forked while another
  // thread was building the list.
  static constinit std::once_flag built;
  std::call_once(built, BuildCMMList);
  return BuiltInCMM();
}

CMMRefRec* FindCMM(CMFourCC type) {
  // Answered without CMMList, so asking for the built-in CMM never starts a search for bundles.
  if (type == 0 || type == kCMBuiltInCMM) return &BuiltInCMM();
  CMMRefRec* record = CMMList().next.get();
  while (record != nullptr && record->info.type != type) record = record->next.get();
  return record;
}

CMMInfo DescribeCMM(CMMRefRec& record) {
  // Comes before the lock, so that a fork while the mutex is held finds the handlers in place.
  HandleForks(ForkStage::kPluginNames, kForkHandlers);
  const std::scoped_lock lock(namesMutex);
  if (!record.namesFilled) {
    if (record.bundle != nullptr) {
      FillNames(record.info, *record.bundle, kPXBundleNameKey);
    } else if (const std::shared_ptr<Bundle> framework = FrameworkBundle()) {
      FillNames(record.info, *framework, kBuiltInNameKey);
    }
    // Set last: if reading the names throws, the next call tries again. It is set as well when
    // there is no framework bundle.
    record.namesFilled = true;
  }
  // The copy is made while the lock is still held, so no caller sees half-filled names.
  return record.info;
}

}  // namespace lumivane
