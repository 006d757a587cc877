/*
 * Turns text, numbers, sample strings and ASCII85 groups into writes to the caller's flatten
 * procedure. Output of every kind ends in Send, where a failing status is thrown, so the caller's
 * remaining steps are skipped. The methods that build rows share row_ as scratch space and refill
 * it each time, so its content means nothing from one call to the next.
 */
#include "services/postscript/output/writer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/base/numeric.h"

namespace lumivane::postscript {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

// Begins a string whose 16-bit length follows, low byte first.
constexpr uint8_t kStringToken = 144;

constexpr size_t kASCII85LineLength = 160;
constexpr uint32_t kASCII85Base = 85;

void AppendASCII85(std::string& line, uint32_t group) {
  if (group == 0) return line.push_back('z');
  std::array<char, 5> digits{};
  // Filled from the back, because the remainder yields the lowest digit first. Five digits hold
  // any 32-bit group, as 85 to the fifth power is 4437053125. A group of 85 becomes !!!"!.
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit, group /= kASCII85Base) {
    *digit = static_cast<char>('!' + group % kASCII85Base);
  }
  line.append(digits.begin(), digits.end());
}

}  // namespace

Encoding EncodingOf(uint32_t flags) {
  const uint32_t selector = flags & kCMPostScriptEncodingMask;
  Require(selector != (kCMPostScriptSevenBit | kCMPostScriptEightBit), kCMBadParameter);
  // A selector with neither bit set gets past the check as well and means kSevenBit.
  return selector == kCMPostScriptEightBit ? Encoding::kEightBit : Encoding::kSevenBit;
}

void Writer::Send(FlattenCommand command, ByteView bytes) {
  // A local, because the procedure takes the size by address; whatever it stores there is dropped.
  auto size = static_cast<int32_t>(bytes.size());
  Check(
      InvokeCMFlattenUPP(command, &size, const_cast<uint8_t*>(bytes.data()), refCon_, procedure_));
}

void Writer::WriteUShort(uint16_t value) { WriteObj(std::to_string(value) + ' '); }

// By hand, because printf follows the locale and rounds halves to even.
void Writer::WriteFixed(const Real& number) {
  const uint32_t scale = CheckedPower(10, number.decimals);
  const double magnitude = std::abs(std::ldexp(number.value, -number.fractionBits));
  const auto scaled = RoundToInteger<uint64_t>(magnitude * scale);
  const std::string fraction = std::to_string(scaled % scale);

  std::string text = number.value < 0 ? "-" : "";
  text.append(std::to_string(scaled / scale)).append(".");
  // The remainder has lost its leading zeros: 3277 / 65536 at four decimals gives 500, which needs
  // one zero in front to read 0.0500.
  text.append(number.decimals - fraction.size(), '0').append(fraction).append(" ");
  WriteObj(text);
}

void Writer::WriteHexBuf(Samples samples) {
  row_.resize(2 * samples.Count());
  for (size_t i = 0; i < samples.Count(); ++i) {
    row_[2 * i] = kHexDigits[samples[i] / kHexDigits.size()];
    row_[2 * i + 1] = kHexDigits[samples[i] % kHexDigits.size()];
  }
  WriteObj(row_);
}

void Writer::WriteHexLines(Samples samples, size_t perLine) {
  Require(samples.Count() <= kMaxStringLength, kCMMalformedProfile);
  // The last row may be short: 10 samples at 4 per line give rows of 4, 4 and 2. `perLine` must
  // not be zero, since the loop advances by it.
  for (size_t first = 0; first < samples.Count(); first += perLine) {
    WriteHexBuf(samples.Range(first, std::min(perLine, samples.Count() - first)));
    WriteObj("\n");
  }
}

void Writer::WriteStringToken(uint8_t type, uint16_t length) {
  // A length of 300 after kStringToken gives the bytes 144, 44, 1.
  const uint8_t token[] = {type, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
  WriteBinBuf(token);
}

void Writer::WriteByteString(Samples samples) {
  row_.resize(samples.Count());
  for (size_t i = 0; i < row_.size(); ++i) row_[i] = static_cast<char>(samples[i]);
  WriteObj(row_);
}

void Writer::WriteBinaryString(Samples samples) {
  Require(samples.Count() <= kMaxStringLength, kCMMalformedProfile);
  WriteStringToken(kStringToken, samples.Count());
  WriteByteString(samples);
}

void Writer::WriteASCII85(ByteView bytes) {
  row_.clear();
  for (; bytes.size() >= sizeof(uint32_t); bytes = bytes.subspan(sizeof(uint32_t))) {
    AppendASCII85(row_, LoadBigEndian<uint32_t>(bytes.data()));
    // Tested after a whole group, so that no group is split between lines; a line of 159
    // characters can still grow to 164.
    if (row_.size() >= kASCII85LineLength) {
      Write(row_, "\n");
      row_.clear();
    }
  }
  if (!bytes.empty()) {
    uint8_t group[] = {' ', ' ', ' ', ' '};
    std::ranges::copy(bytes, group);
    AppendASCII85(row_, LoadBigEndian<uint32_t>(group));
  }
  Write(row_, "\n");
}

}  // namespace lumivane::postscript
