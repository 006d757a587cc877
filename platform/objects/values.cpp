/*
 * Implements strings, numbers, data, file URLs and functions, with the C calls that make and read
 * them. The calls that make an object build it within GuardedValue and detach its reference, which
 * the caller then owns. The calls that read one check the argument with As first, and give null,
 * zero or false when it is not a live object of the right type.
 */
#include "platform/objects/values.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/base/numeric.h"
#include "platform/base/status.h"
#include "platform/base/unicode.h"

using namespace lumivane;

namespace {

// Allocates with nothrow, so that failure comes back as null, the one sign of failure that
// PXData's constructor looks for.
constexpr PXAllocator kSystemAllocator = {
    [](size_t size, void*) { return ::operator new(size, std::nothrow); },
    [](void* block, void*) { ::operator delete(block); }, nullptr};

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kLocalHost = "localhost";

bool NeedsEscape(char byte) {
  // Setting bit 0x20 turns an upper-case letter into its lower-case form, so one range covers
  // both. Bytes of non-ASCII characters fall outside it and are escaped.
  const bool letter = (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
  const bool digit = byte >= '0' && byte <= '9';
  return !letter && !digit && std::string_view("/-._~").find(byte) == std::string_view::npos;
}

}  // namespace

PXString::PXString(std::u16string_view units) : Object(kTypeID), text_(ToUTF8(units)) {}
// Goes through UTF-16 even though UTF-8 is stored, so text_ is ToUTF8's output however the string
// was made, and SameValue can compare bytes.
PXString::PXString(std::string_view text) : PXString(ToUTF16(text)) {}

std::u16string PXString::UTF16() const { return ToUTF16(text_); }

bool PXString::SameValue(const Object& other) const {
  return text_ == static_cast<const PXString&>(other).text_;
}

int64_t PXNumber::Integer() const {
  // A plain conversion of a real beyond the range of int64_t, such as 1e300, would be undefined.
  return IsReal() ? SaturatingCast<int64_t>(Real()) : std::get<int64_t>(value_);
}

double PXNumber::Real() const {
  // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
  return std::visit([](auto value) { return static_cast<double>(value); }, value_);
}

std::string PXNumber::DebugText() const {
  return std::visit([](auto value) { return std::to_string(value); }, value_);
}

bool PXNumber::SameValue(const Object& other) const {
  // The variant compares which type it holds first, so the integer 1 and the real 1.0 differ.
  return value_ == static_cast<const PXNumber&>(other).value_;
}

// The allocator is copied, so the caller's struct may go away, but its context must last until the
// destructor has used it. The constructor does not fill the block; whoever makes the object does,
// as MakeData shows.
PXData::PXData(size_t size, const PXAllocator* allocator)
    : Object(kTypeID), allocator_(allocator != nullptr ? *allocator : kSystemAllocator) {
  Require(allocator_.allocate != nullptr && allocator_.deallocate != nullptr, kCMBadParameter);
  void* block = allocator_.allocate(size, allocator_.context);
  // Applies to size 0 too, so an allocator must return a block even then. If this throws, the
  // destructor does not run and deallocate never sees the null.
  Require(block != nullptr, kCMOutOfMemory);
  bytes_ = {static_cast<uint8_t*>(block), size};
}

PXData::~PXData() { allocator_.deallocate(bytes_.data(), allocator_.context); }

std::string PXData::DebugText() const { return std::to_string(bytes_.size()) + " bytes"; }

bool PXData::SameValue(const Object& other) const {
  return std::ranges::equal(bytes_, static_cast<const PXData&>(other).bytes_);
}

Ref<PXData> lumivane::MakeData(ByteView bytes) {
  auto data = MakeObject<PXData>(bytes.size());
  std::ranges::copy(bytes, data->BytesToFill().begin());
  return data;
}

Ref<PXURL> PXURL::Parse(std::string_view text) {
  if (!text.starts_with(kFileScheme)) return nullptr;
  text.remove_prefix(kFileScheme.size());
  if (text.starts_with(kLocalHost)) text.remove_prefix(kLocalHost.size());
  if (!text.starts_with('/')) return nullptr;

  std::string path;
  while (!text.empty()) {
    auto byte = static_cast<uint8_t>(text.front());
    text.remove_prefix(1);
    if (byte == '%') {
      if (text.size() < 2) return nullptr;
      if (std::from_chars(text.data(), text.data() + 2, byte, 16).ptr != text.data() + 2)
        return nullptr;
      text.remove_prefix(2);
    }
    // Tested after decoding, so that %00 is refused like a bare zero byte. Either would cut short
    // the C string that PXURLPath returns.
    if (byte == 0) return nullptr;
    path += static_cast<char>(byte);
  }
  return MakeObject<PXURL>(path);
}

// The inverse of Parse for an absolute path. A percent sign is itself escaped, as %25, so it is
// never taken for the start of an escape when read back.
std::string PXURL::Text() const {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text(kFileScheme);
  for (const char byte : path_) {
    if (NeedsEscape(byte)) {
      // Where char is signed, the shift copies the sign bit down, so the high digit needs the mask
      // too: 0xC3 gives %C3.
      text += {'%', kDigits[byte >> 4 & 0xF], kDigits[byte & 0xF]};
    } else {
      text += byte;
    }
  }
  return text;
}

bool PXURL::SameValue(const Object& other) const {
  return path_ == static_cast<const PXURL&>(other).path_;
}

PXFunction::~PXFunction() {
  if (dispose_ != nullptr) dispose_(context_);
}

PXStringRef PXStringFromUTF8(const char* text) {
  if (text == nullptr) return nullptr;
  return GuardedValue([&] { return MakeString(text).Detach(); });
}

PXStringRef PXStringFromUTF16(const uint16_t* units, size_t count) {
  // Null is accepted with a count of 0 and gives an empty string.
  if (units == nullptr && count != 0) return nullptr;
  return GuardedValue([&] { return MakeString(std::u16string(units, units + count)).Detach(); });
}

const char* PXStringUTF8(PXStringRef string) {
  // As serves as a check alone: strings are known by their address, so the argument already points
  // at the object.
  return As<PXString>(string) ? string->UTF8().c_str() : nullptr;
}

size_t PXStringUTF16(PXStringRef string, uint16_t* units, size_t capacity) {
  if (!As<PXString>(string)) return 0;
  return GuardedValue([&] {
    const std::u16string all = string->UTF16();
    if (units != nullptr) std::copy_n(all.begin(), std::min(all.size(), capacity), units);
    // The full length, even when fewer units were copied, so a caller can pass null units to learn
    // the size first. No terminator is written.
    return all.size();
  });
}

PXNumberRef PXNumberFromInteger(int64_t value) {
  return GuardedValue([&] { return MakeInteger(value).Detach(); });
}

PXNumberRef PXNumberFromReal(double value) {
  return GuardedValue([&] { return MakeReal(value).Detach(); });
}

CMBoolean PXNumberIsReal(PXNumberRef number) { return As<PXNumber>(number) && number->IsReal(); }
int64_t PXNumberInteger(PXNumberRef number) { return As<PXNumber>(number) ? number->Integer() : 0; }
double PXNumberReal(PXNumberRef number) { return As<PXNumber>(number) ? number->Real() : 0; }

PXDataRef PXDataFromBytes(const void* bytes, size_t size) {
  if (bytes == nullptr && size != 0) return nullptr;
  return GuardedValue([&] { return MakeData(ViewBytes(bytes, size)).Detach(); });
}

// The bytes belong to the object and are deallocated with it.
const uint8_t* PXDataBytes(PXDataRef data) {
  return As<PXData>(data) ? data->View().data() : nullptr;
}
size_t PXDataSize(PXDataRef data) { return As<PXData>(data) ? data->View().size() : 0; }

PXURLRef PXURLFromPath(const char* path) {
  if (path == nullptr) return nullptr;
  // The path is taken as it is, without Parse's demand for a leading slash.
  return GuardedValue([&] { return MakeObject<PXURL>(path).Detach(); });
}

const char* PXURLPath(PXURLRef url) { return As<PXURL>(url) ? url->Path().c_str() : nullptr; }

PXFunction* PXFunctionNew(PXFunctionEvaluator evaluate, void* context, void (*dispose)(void*)) {
  // Returns without calling `dispose`, so the context stays with the caller.
  if (evaluate == nullptr) return nullptr;
  return GuardedValue([&] { return MakeObject<PXFunction>(evaluate, context, dispose).Detach(); });
}

float PXFunctionValueAt(PXFunction* function, float input) {
  return As<PXFunction>(function) ? GuardedValue([&] { return function->ValueAt(input); }) : 0;
}
