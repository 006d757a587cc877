/*
 * Copies the PostScript stored in a profile tag to the writer, as it is when it is text or the
 * output takes eight-bit data, and otherwise as an ASCII85 string that is then executed.
 */
#include "services/postscript/resources/stored.h"

#include "platform/base/big_endian_reader.h"
#include "services/postscript/input/tags.h"

namespace lumivane::postscript {
namespace {

constexpr uint32_t kBinaryData = 1;

}  // namespace

bool SendStoredPostScript(Writer& out, CMProfileRef profile, icTagSignature tag,
                          Encoding encoding) {
  Bytes stored;
  if (!CanCopyPSTagElementData(profile, tag, stored)) return false;
  BigEndianReader reader(stored);
  // 12 - 4 = 8 skips the type and the reserved word and lands on the binary flag.
  reader.Seek(kStoredHeadSize - sizeof(uint32_t));
  const bool isBinary = reader.U32() == kBinaryData;
  const ByteView program = reader.Take(reader.Remaining());

  out.Enclose([&] {
    if (!isBinary || encoding == Encoding::kEightBit) return out.WriteBinBuf(program);
    out.Write("<~");
    if (tag == kCMTagPostScriptColorSpace) out.Write("\n");
    out.WriteASCII85(program);
    out.Write("~> cvx exec ");
  });
  return true;
}

}  // namespace lumivane::postscript
