// Text, numbers and strings on their way to the caller's flatten procedure.
#pragma once

#include <string>
#include <string_view>

#include "lumivane/postscript.h"
#include "services/postscript/input/samples.h"

namespace lumivane::postscript {

enum class Encoding { kSevenBit, kEightBit };

// The longest string that an interpreter takes, in bytes.
inline constexpr size_t kMaxStringLength = UINT16_MAX;

// Throws kCMBadParameter for flags that ask for both.
Encoding EncodingOf(uint32_t flags);

// A fixed-point number and the way to print it; unless told otherwise, a CMFixed.
struct Real {
  int32_t value;
  int fractionBits = 16;
  int decimals = 4;
};

// A status of the procedure is thrown, so that nothing follows a failure, not even the close.
class Writer {
 public:
  Writer(CMFlattenUPP procedure, void* refCon) : procedure_(procedure), refCon_(refCon) {}

  // Runs `body` between the open and the close.
  template <class Body>
  void Enclose(Body body) {
    Send(kFlattenOpenWrite);
    body();
    Send(kFlattenClose);
  }

  // Texts, whole numbers and Reals, each in a write of its own. A number ends with a blank.
  template <class... Items>
  void Write(const Items&... items) {
    (WriteItem(items), ...);
  }

  void WriteBinBuf(ByteView bytes) { Send(kFlattenWrite, bytes); }

  // The body of a string: two digits for each sample, and a line break after every `perLine` and
  // after the last. Throws kCMMalformedProfile, before writing, for a string longer than
  // kMaxStringLength.
  void WriteHexLines(Samples samples, size_t perLine);

  // A string as a binary token. Throws kCMMalformedProfile, before writing, for one longer than
  // kMaxStringLength, which is also the most that a token can say.
  void WriteBinaryString(Samples samples);

  // Without the delimiters. A last group that is not full is filled with blanks, which do no harm
  // after a program.
  void WriteASCII85(ByteView bytes);

 private:
  void WriteItem(std::string_view text) { WriteObj(text); }
  void WriteItem(uint16_t value) { WriteUShort(value); }
  void WriteItem(const Real& number) { WriteFixed(number); }

  void WriteObj(std::string_view text) { WriteBinBuf(ViewBytes(text.data(), text.size())); }
  void WriteUShort(uint16_t value);
  void WriteFixed(const Real& number);
  void WriteHexBuf(Samples samples);
  void WriteStringToken(uint8_t type, uint16_t length);
  void WriteByteString(Samples samples);

  void Send(FlattenCommand command, ByteView bytes = {});

  CMFlattenUPP procedure_;
  void* refCon_;
  std::string row_;  // Keeps its memory from one row of a table to the next.
};

}  // namespace lumivane::postscript
