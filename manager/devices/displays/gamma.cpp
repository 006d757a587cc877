// Between gamma records and the transfers of displays. A table's record may be shorter or longer
// than the struct, so records are reached as bytes.
#include <algorithm>

#include "lumivane/defaults.h"
#include "manager/devices/displays/vcgt_tag.h"
#include "manager/profile/profile.h"
#include "platform/base/numeric.h"
#include "platform/displays/displays.h"

using namespace lumivane;

namespace {

constexpr size_t kBodyOffset = offsetof(CMGammaRecord, body);
constexpr size_t kEntriesOffset = offsetof(CMGammaRecord, body.table.entries);
constexpr size_t kFewestEntries = 2;
constexpr size_t kMostEntries = 1024;

using StoredFormula = std::array<CMGammaCurve, kDisplayChannels>;

// The three numbers ahead of a table's entries, loaded and stored in one go, so their order and
// sizes must stay those of body.table.
struct TableShape {
  uint16_t channels;
  uint16_t entryCount;
  uint16_t entrySize;
};

TransferFormula ReadFormula(const uint8_t* record) {
  const auto real = [](CMFixed value) { return static_cast<float>(FixedToDouble(value)); };
  TransferFormula formula;
  std::ranges::transform(Load<StoredFormula>(record + kBodyOffset), formula.begin(),
                         [&](const CMGammaCurve& curve) {
                           // The members are named because the two structs order them differently:
                           // the stored curve begins with gamma, the transfer's ends with it.
                           return TransferCurve{.minimum = real(curve.minimum),
                                                .maximum = real(curve.maximum),
                                                .gamma = real(curve.gamma)};
                         });
  return formula;
}

// Dividing by the type's largest value maps full scale to 1: 255 as a byte and 65535 as a 16-bit
// number both give 1.0.
template <class Entry>
std::vector<float> ReadChannel(const uint8_t* entries, size_t count) {
  std::vector<float> values(count);
  for (size_t i = 0; i < count; ++i) {
    values[i] = static_cast<float>(Load<Entry>(entries + i * sizeof(Entry))) /
                std::numeric_limits<Entry>::max();
  }
  return values;
}

// The record carries no length, so it must hold all the entries that its shape announces. For a
// tag, SwapVCGTTag has made sure of that.
TransferTables ReadTables(const uint8_t* record) {
  const auto shape = Load<TableShape>(record + kBodyOffset);
  Require((shape.channels == 1 || shape.channels == kDisplayChannels) &&
              shape.entryCount >= kFewestEntries && shape.entryCount <= kMostEntries &&
              (shape.entrySize == sizeof(uint8_t) || shape.entrySize == sizeof(uint16_t)),
          kCMBadParameter);
  const auto read =
      shape.entrySize == sizeof(uint8_t) ? ReadChannel<uint8_t> : ReadChannel<uint16_t>;
  // With one channel the stride is 0, and each display channel reads the same entries. Otherwise
  // the channels follow one another: 256 entries of 2 bytes put channel 1 at 512 bytes.
  const size_t stride = shape.channels == 1 ? 0 : shape.entryCount * shape.entrySize;
  TransferTables tables;
  for (size_t channel = 0; channel < kDisplayChannels; ++channel) {
    tables[channel] = read(record + kEntriesOffset + channel * stride, shape.entryCount);
  }
  return tables;
}

void SetGamma(uint32_t displayID, const uint8_t* record, TransferOption option) {
  Require(displayID != 0 && record != nullptr, kCMBadParameter);
  const auto type = Load<uint32_t>(record);
  if (type == kCMGammaTypeFormula) SetDisplayTransfer(displayID, ReadFormula(record), option);
  if (type == kCMGammaTypeTable) SetDisplayTransfer(displayID, ReadTables(record), option);
}

template <class Integer>
Integer Scaled(float value, double one) {
  // Adding a half rounds to the nearest: 0.5 on a scale of 255 gives 127.5, and then 128. As a
  // byte, a value above 1 saturates at 255.
  return SaturatingCast<Integer>(value * one + 0.5);
}

Bytes FormulaRecord(const TransferFormula& formula) {
  StoredFormula curves;
  std::ranges::transform(formula, curves.begin(), [](const TransferCurve& curve) {
    return CMGammaCurve{.gamma = Scaled<CMFixed>(curve.gamma, kFixedOne),
                        .minimum = Scaled<CMFixed>(curve.minimum, kFixedOne),
                        .maximum = Scaled<CMFixed>(curve.maximum, kFixedOne)};
  });
  Bytes record(sizeof(CMGammaRecord));
  Store<uint32_t>(record.data(), kCMGammaTypeFormula);
  Store(&record[kBodyOffset], curves);
  return record;
}

// Entries go out as single bytes, whatever they came in as, so a 16-bit table comes back coarser.
// The count is taken from the first channel, so the tables must be equally long.
Bytes TableRecord(const TransferTables& tables) {
  Bytes record(kEntriesOffset);
  Store<uint32_t>(record.data(), kCMGammaTypeTable);
  Store(&record[kBodyOffset],
        TableShape{kDisplayChannels, static_cast<uint16_t>(tables.front().size()), 1});
  for (const auto& table : tables) {
    for (const float value : table) record.push_back(Scaled<uint8_t>(value, UINT8_MAX));
  }
  return record;
}

// Callers take a gamma of 0 for a missing formula, so such a one goes out as a table.
Bytes RecordOf(const Transfer& transfer) {
  const auto* formula = std::get_if<TransferFormula>(&transfer);
  const auto lacksGamma = [](const TransferCurve& curve) { return curve.gamma == 0; };
  return formula != nullptr && std::ranges::none_of(*formula, lacksGamma)
             ? FormulaRecord(*formula)
             : TableRecord(TabulateTransfer(transfer));
}

}  // namespace

CMStatus _CMSetGammaByAVID(uint32_t displayID, const CMGammaRecord* gamma, CMBoolean fromProfile) {
  return Guarded([&] {
    SetGamma(displayID, reinterpret_cast<const uint8_t*>(gamma),
             fromProfile ? TransferOption::kFromProfile : TransferOption::kNone);
  });
}

CMStatus CMSetGammaByAVID(uint32_t displayID, const CMGammaRecord* gamma) {
  return _CMSetGammaByAVID(displayID, gamma, false);
}

// A null `gamma` asks for the size alone. The size depends on the display's present transfer, a
// formula or a table, so it may differ from one call to the next. Too small a buffer fails and
// leaves `*size` as it was.
CMStatus CMGetGammaByAVID(uint32_t displayID, CMGammaRecord* gamma, uint32_t* size) {
  return Guarded([&] {
    Require(displayID != 0 && size != nullptr, kCMBadParameter);
    const Bytes record = RecordOf(GetDisplayTransfer(displayID));
    if (gamma != nullptr) {
      Require(*size >= record.size(), kCMBadParameter);
      std::memcpy(gamma, record.data(), record.size());
    }
    *size = static_cast<uint32_t>(record.size());
  });
}

CMStatus _CMLoadProfileLutsByAVID(uint32_t displayID) {
  const CMStatus status = Guarded([&] {
    Ref<CMProfile> profile;
    Check(CMGetProfileByAVID(displayID, profile.Out()));
    const Bytes tag = GetVCGTTag(profile.get(), kCMTagDisplayGamma);
    // The record starts after the tag's header. GetVCGTTag has already put it in host order, and
    // has thrown if it is incomplete.
    SetGamma(displayID, &tag[kGammaRecordOffset], TransferOption::kFromProfile);
  });
  // Without a usable tag the display gets a formula of default curves, so that the last profile's
  // curves do not stay in force. The caller still gets the first failure; one of this step is
  // dropped.
  if (status != kCMSuccess) {
    Guarded([&] { SetGamma(displayID, FormulaRecord({}).data(), TransferOption::kFromProfile); });
  }
  return status;
}
