// The objects that never change: strings, numbers, data, URLs and functions.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "platform/base/bytes.h"
#include "platform/objects/object.h"

// Only the UTF-8 text is stored. UTF8() hands out a reference that lives as long as the object,
// while UTF16() builds a new string at each call.
struct PXString final : lumivane::Object {
  static constexpr PXTypeID kTypeID = kPXTypeString;

  explicit PXString(std::u16string_view units);
  explicit PXString(std::string_view text);

  // Always well formed.
  const std::string& UTF8() const { return text_; }
  std::u16string UTF16() const;

  std::string DebugText() const override { return text_; }
  bool SameValue(const Object& other) const override;

 private:
  std::string text_;
};

struct PXNumber final : lumivane::Object {
  static constexpr PXTypeID kTypeID = kPXTypeNumber;

  // The type of the argument picks the alternative for good: an int64_t 3 is an integer, a double
  // 3.0 is a real, and IsReal() tells them apart though the values are equal.
  explicit PXNumber(std::variant<int64_t, double> value) : Object(kTypeID), value_(value) {}

  bool IsReal() const { return std::holds_alternative<double>(value_); }
  int64_t Integer() const;
  double Real() const;

  std::string DebugText() const override;
  bool SameValue(const Object& other) const override;

 private:
  std::variant<int64_t, double> value_;
};

struct PXData final : lumivane::Object {
  static constexpr PXTypeID kTypeID = kPXTypeData;

  // `size` bytes from `allocator`, to be filled before anyone else sees the object.
  explicit PXData(size_t size, const PXAllocator* allocator = nullptr);
  ~PXData() override;

  lumivane::ByteView View() const { return bytes_; }
  // The same memory that View() shows, so a write after the object is shared changes what readers
  // see.
  std::span<uint8_t> BytesToFill() { return bytes_; }

  std::string DebugText() const override;
  bool SameValue(const Object& other) const override;

 private:
  // Held by value, so it lasts as long as the object, whatever becomes of the struct that the
  // caller pointed to.
  PXAllocator allocator_;
  std::span<uint8_t> bytes_;
};

struct PXURL final : lumivane::Object {
  static constexpr PXTypeID kTypeID = kPXTypeURL;

  explicit PXURL(std::string_view path) : Object(kTypeID), path_(path) {}

  // Null unless `text` is a file URL on this host.
  static lumivane::Ref<PXURL> Parse(std::string_view text);

  // The plain, unescaped path. Use Text() where a URL is expected.
  const std::string& Path() const { return path_; }
  // "file://" and the path with its unsafe bytes escaped.
  std::string Text() const;

  std::string DebugText() const override { return Text(); }
  bool SameValue(const Object& other) const override;

 private:
  std::string path_;
};

struct PXFunction final : lumivane::Object {
  static constexpr PXTypeID kTypeID = kPXTypeFunction;

  PXFunction(PXFunctionEvaluator evaluate, void* context, void (*dispose)(void*))
      : Object(kTypeID), evaluate_(evaluate), context_(context), dispose_(dispose) {}
  ~PXFunction() override;

  // evaluate_ is called without a check, so it must not be null. The context is passed on
  // untouched.
  float ValueAt(float input) const { return evaluate_(input, context_); }

  std::string DebugText() const override { return "<function>"; }

 private:
  PXFunctionEvaluator evaluate_;
  void* context_;
  void (*dispose_)(void*);
};

namespace lumivane {

inline Ref<PXString> MakeString(std::string_view text) { return MakeObject<PXString>(text); }
inline Ref<PXString> MakeString(std::u16string_view units) { return MakeObject<PXString>(units); }
inline Ref<PXNumber> MakeInteger(int64_t value) { return MakeObject<PXNumber>(value); }
// The parameter type settles the kind: MakeReal(2) converts to 2.0 first and so makes a real.
inline Ref<PXNumber> MakeReal(double value) { return MakeObject<PXNumber>(value); }
Ref<PXData> MakeData(ByteView bytes);

}  // namespace lumivane
