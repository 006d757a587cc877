/*
 * Keeps each display's transfer in a JSON file of its own in the user's preferences folder, and
 * reads back information stored in the same file. SetDisplayTransfer writes a dictionary with
 * either a formula or tables, as three lists of numbers; GetDisplayTransfer checks those lists
 * through ReadRows and falls back to a default formula when neither form is usable.
 * TabulateTransfer works only on the value it is given and does not touch the file.
 */
#include "platform/displays/displays.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/base/numeric.h"
#include "platform/folders/folders.h"
#include "platform/objects/values.h"
#include "platform/preferences/settings_file.h"

namespace lumivane {
namespace {

constexpr std::string_view kInformationKey = "Information";
constexpr std::string_view kTransferKey = "Transfer";
constexpr std::string_view kFormulaKey = "Formula";
constexpr std::string_view kTablesKey = "Tables";
constexpr std::string_view kOptionKey = "Option";

constexpr size_t kFormulaTerms = 3;
constexpr size_t kSampledEntries = 256;

// Formula and tables alike are stored as a list of numbers for each channel.
using Rows = TransferTables;

std::string DisplayFile(uint32_t displayID) {
  return UserPreferencesFolder() + "/Displays/" + std::to_string(displayID) + ".json";
}

Ref<PXArray> WriteRows(const Rows& rows) {
  auto lists = MakeObject<PXArray>();
  for (const auto& row : rows) {
    auto list = MakeObject<PXArray>();
    for (const float value : row) list->Add(MakeReal(value));
    lists->Add(std::move(list));
  }
  return lists;
}

// Nothing unless there are three lists of numbers, all of one length from `least` to `most`.
std::optional<Rows> ReadRows(PXArray* lists, size_t least, size_t most) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  // The first channel's list sets the length that the others must match.
  const size_t length = PXArrayCount(As<PXArray>(PXArrayAt(lists, 0)));
  if (PXArrayCount(lists) != kDisplayChannels || length < least || length > most) return {};

  Rows rows;
  for (size_t channel = 0; channel < kDisplayChannels; ++channel) {
    auto* list = As<PXArray>(PXArrayAt(lists, channel));
    if (PXArrayCount(list) != length) return {};
    for (const auto& item : list->Items()) {
      const auto* number = As<PXNumber>(item.get());
      // One item that is not a number discards the whole set, so no channel is left partly filled.
      if (number == nullptr) return {};
      // Converting a double beyond float's range is undefined, hence the clamp first. NaN becomes
      // the lowest float.
      rows[channel].push_back(static_cast<float>(ClampReal(number->Real(), -kLargest, kLargest)));
    }
  }
  return rows;
}

}  // namespace

Ref<PXDictionary> CopyDisplayInformation(uint32_t displayID) {
  const Ref<Object> stored = ReadSetting(DisplayFile(displayID), kInformationKey);
  const auto* information = As<PXDictionary>(stored.get());
  // A deep copy keeps the caller's changes out of the object that was read. The result is null
  // when the setting is not a dictionary.
  return information != nullptr ? information->DeepCopy() : nullptr;
}

void SetDisplayTransfer(uint32_t displayID, const Transfer& transfer, TransferOption option) {
  auto stored = MakeObject<PXDictionary>();
  stored->Put(kOptionKey, MakeInteger(static_cast<int>(option)));
  if (const auto* formula = std::get_if<TransferFormula>(&transfer)) {
    Rows rows;
    std::ranges::transform(*formula, rows.begin(), [](const TransferCurve& curve) {
      // GetDisplayTransfer takes the terms back by position, so this order must match the one
      // there.
      return std::vector{curve.minimum, curve.maximum, curve.gamma};
    });
    stored->Put(kFormulaKey, WriteRows(rows));
  } else {
    stored->Put(kTablesKey, WriteRows(std::get<TransferTables>(transfer)));
  }
  // The callback ignores its argument and gives the new dictionary, so the two forms are not
  // merged. Tables left beside a newer formula would win when read.
  ChangeSetting(DisplayFile(displayID), kTransferKey, [&](Object*) { return stored; });
}

Transfer GetDisplayTransfer(uint32_t displayID) {
  const Ref<Object> setting = ReadSetting(DisplayFile(displayID), kTransferKey);
  TransferFormula formula;
  const auto* stored = As<PXDictionary>(setting.get());
  if (stored == nullptr) return formula;

  // Tables are tried first and need 2 to 65535 entries in each channel. Otherwise the formula is
  // tried, with exactly three terms.
  if (auto tables = ReadRows(stored->FindAs<PXArray>(kTablesKey), 2, UINT16_MAX)) return *tables;
  if (auto rows = ReadRows(stored->FindAs<PXArray>(kFormulaKey), kFormulaTerms, kFormulaTerms)) {
    std::ranges::transform(*rows, formula.begin(), [](const std::vector<float>& terms) {
      return TransferCurve{terms[0], terms[1], terms[2]};
    });
  }
  return formula;
}

TransferTables TabulateTransfer(const Transfer& transfer) {
  // Tables pass through with the length they have; only a formula is sampled to 256 entries.
  if (const auto* tables = std::get_if<TransferTables>(&transfer)) return *tables;

  TransferTables tables;
  for (size_t channel = 0; channel < kDisplayChannels; ++channel) {
    const TransferCurve& curve = std::get<TransferFormula>(transfer)[channel];
    for (size_t i = 0; i < kSampledEntries; ++i) {
      // Dividing by 255 puts the last entry at exactly 1. With minimum 0.1, maximum 0.9 and gamma
      // 2, entry 128 has level (128/255)² ≈ 0.252 and value 0.1 + 0.8 × 0.252 ≈ 0.302.
      const float level = std::pow(static_cast<float>(i) / (kSampledEntries - 1), curve.gamma);
      tables[channel].push_back(curve.minimum + (curve.maximum - curve.minimum) * level);
    }
  }
  return tables;
}

}  // namespace lumivane
