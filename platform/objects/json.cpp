/*
 * Converts between JSON text and trees of library objects. Reading feeds the parser's events to a
 * TreeBuilder, which stacks the open containers and hands each one to its parent when it closes;
 * the outermost becomes the root. Writing recurses through the tree and appends to one string.
 * Both directions share one notation: an object keyed $data or $url stands for bytes or a URL, and
 * $ followed by hex digits spells out a key that cannot be written plainly. Both stop at
 * kDeepestJSON, the reader by returning null and the writer by throwing.
 */
#include "platform/objects/json.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <optional>

#include "platform/base/status.h"
#include "platform/base/unicode.h"
#include "platform/objects/values.h"

namespace lumivane {
namespace {

constexpr std::string_view kEscape = "$";
constexpr std::string_view kDataKey = "$data";
constexpr std::string_view kURLKey = "$url";

std::string ToHex(ByteView bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  for (const uint8_t byte : bytes) text += {kDigits[byte >> 4], kDigits[byte & 0xF]};
  return text;
}

// Null for an odd length or a character that is not a hex digit; empty text gives empty bytes.
std::optional<Bytes> FromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes bytes(text.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char* pair = &text[2 * i];
    // from_chars stops at the first character it cannot use, so "4g" leaves the pointer after the
    // 4. Comparing pointers is what catches a half-read pair.
    if (std::from_chars(pair, pair + 2, bytes[i], 16).ptr != pair + 2) return std::nullopt;
  }
  return bytes;
}

// Builds objects straight from the parser's events. The parser's own tree would be a second copy,
// and its destructor allocates.
class TreeBuilder final : public nlohmann::json_sax<nlohmann::json> {
 public:
  // As gives null when the outermost value is an array or a scalar, so text such as [1] is refused
  // although it parsed.
  Ref<PXDictionary> Root() const { return Ref<PXDictionary>::Share(As<PXDictionary>(root_.get())); }

  // Adds nothing but lets the parse go on, so [1,null,2] becomes an array of two items.
  bool null() override { return true; }
  bool boolean(bool value) override { return Add(MakeInteger(value ? 1 : 0)); }
  bool number_integer(int64_t value) override { return Add(MakeInteger(value)); }
  bool number_unsigned(uint64_t value) override {
    // A number object holds int64_t or double, so 9223372036854775808, one past the largest
    // int64_t, becomes a real.
    return Add(std::in_range<int64_t>(value) ? MakeInteger(static_cast<int64_t>(value))
                                             : MakeReal(static_cast<double>(value)));
  }
  bool number_float(double value, const std::string&) override { return Add(MakeReal(value)); }
  bool binary(binary_t&) override { return false; }

  // After a $data or $url key, the string replaces the level's empty dictionary with the data or
  // URL, and Close later passes that to the parent. Text that does not convert leaves null there,
  // and the false returned ends the parse.
  bool string(std::string& text) override {
    if (open_.empty() || !open_.back().keyIsType) return Add(MakeString(text));
    Level& level = open_.back();
    if (level.key == kURLKey) {
      level.object = PXURL::Parse(text);
    } else {
      const auto bytes = FromHex(text);
      level.object = bytes ? MakeData(*bytes) : nullptr;
    }
    return static_cast<bool>(level.object);
  }

  bool key(std::string& text) override {
    Level& level = open_.back();
    // Another key after a type key is refused here, as in {"$data":"00","a":1}. The count below
    // refuses the reverse order, {"a":1,"$data":"00"}.
    if (level.keyIsType) return false;
    level.keyIsType = text == kDataKey || text == kURLKey;
    level.key = text;
    if (level.keyIsType) return PXDictionaryCount(As<PXDictionary>(level.object.get())) == 0;
    if (!text.starts_with(kEscape)) return true;
    // Undoes TextWriter::Key: "$2461" becomes the key "$a".
    const auto bytes = FromHex(std::string_view(text).substr(kEscape.size()));
    if (bytes) level.key.assign(bytes->begin(), bytes->end());
    return bytes.has_value();
  }

  bool start_object(size_t) override { return Open(MakeObject<PXDictionary>()); }
  bool start_array(size_t) override { return Open(MakeObject<PXArray>()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool parse_error(size_t, const std::string&, const nlohmann::json::exception&) override {
    return false;
  }

 private:
  struct Level {
    Ref<Object> object;
    // The key whose value comes next, already unescaped; unused in an array.
    std::string key;
    bool keyIsType = false;  // The JSON object stands for data or a URL.
  };

  bool Open(Ref<Object> container) {
    open_.push_back({std::move(container), {}});
    // Counts the container just pushed, so 32 nested ones pass and the 33rd ends the parse. Data
    // and URLs count too, as they do in the writer.
    return open_.size() <= kDeepestJSON;
  }

  bool Close() {
    Ref<Object> finished = std::move(open_.back().object);
    // Popped before Add, which would otherwise put the container into itself.
    open_.pop_back();
    return Add(std::move(finished));
  }

  bool Add(Ref<Object> value) {
    if (open_.empty()) {
      root_ = std::move(value);
    } else if (open_.back().keyIsType) {
      // A type key takes a string, and string() deals with that without coming here. Anything
      // else, as in {"$data":5}, ends the parse.
      return false;
    } else if (auto* array = As<PXArray>(open_.back().object.get())) {
      array->Add(std::move(value));
    } else {
      As<PXDictionary>(open_.back().object.get())->Put(open_.back().key, std::move(value));
    }
    return true;
  }

  std::vector<Level> open_;
  Ref<Object> root_;
};

// One member of a dictionary to a line; an array stays on its line.
class TextWriter {
 public:
  std::string Finish() { return std::move(text_) + '\n'; }

  void Dictionary(const PXDictionary& dictionary, size_t depth) {
    // This also ends a cycle, which reaches the limit instead of recursing until the stack runs
    // out.
    Require(depth < kDeepestJSON, kCMBadParameter);
    text_ += '{';
    std::string_view separator;
    for (const auto& [key, value] : dictionary.Entries()) {
      text_ += std::exchange(separator, ",");
      NewLine(depth + 1);
      Key(key);
      Value(value.get(), depth + 1);
    }
    // The separator is still empty when there were no members, so an empty dictionary is written
    // as {}.
    if (!separator.empty()) NewLine(depth);
    text_ += '}';
  }

 private:
  void Value(Object* value, size_t depth) {
    switch (value->TypeID()) {
      case kPXTypeDictionary:
        return Dictionary(*As<PXDictionary>(value), depth);
      case kPXTypeArray:
        return Array(*As<PXArray>(value), depth);
      case kPXTypeString:
        return String(As<PXString>(value)->UTF8());
      case kPXTypeNumber:
        return Number(*As<PXNumber>(value));
      case kPXTypeData:
        return Typed(kDataKey, ToHex(As<PXData>(value)->View()), depth);
      case kPXTypeURL:
        Require(As<PXURL>(value)->Path().starts_with('/'), kCMBadParameter);
        return Typed(kURLKey, As<PXURL>(value)->Text(), depth);
      default:
        Fail(kCMBadParameter);
    }
  }

  void Array(const PXArray& array, size_t depth) {
    Require(depth < kDeepestJSON, kCMBadParameter);
    text_ += '[';
    std::string_view separator;
    for (const auto& item : array.Items()) {
      text_ += std::exchange(separator, ", ");
      Value(item.get(), depth + 1);
    }
    text_ += ']';
  }

  void Typed(std::string_view type, std::string_view text, size_t depth) {
    Require(depth < kDeepestJSON, kCMBadParameter);
    text_ += '{';
    String(type);
    text_ += ": ";
    String(text);
    text_ += '}';
  }

  // A key that starts with $, or that a trip through UTF-16 would change, is written as hex to
  // keep its exact bytes. The result never collides with $data or $url, since t, u, r and l are
  // not hex digits.
  void Key(const std::string& key) {
    const bool plain = !key.starts_with(kEscape) && (IsASCII(key) || ToUTF8(ToUTF16(key)) == key);
    String(plain ? key : std::string(kEscape) + ToHex(ViewBytes(key)));
    text_ += ": ";
  }

  void String(std::string_view text) {
    text_ += '"';
    for (const char character : text) {
      // The cast matters where char is signed: bytes of non-ASCII characters would be negative
      // there and pass for control characters.
      if (static_cast<uint8_t>(character) < ' ') {
        text_ += "\\u00" + ToHex(ViewBytes(&character, 1));
        continue;
      }
      if (character == '"' || character == '\\') text_ += '\\';
      text_ += character;
    }
    text_ += '"';
  }

  void Number(const PXNumber& number) {
    if (!number.IsReal()) {
      text_ += std::to_string(number.Integer());
      return;
    }
    Require(std::isfinite(number.Real()), kCMBadParameter);
    // to_chars gives the shortest text that reads back as the same double, at most 24 characters,
    // as in -2.2250738585072014e-308.
    constexpr size_t kLongestReal = 32;
    char buffer[kLongestReal];
    const std::string_view digits(buffer,
                                  std::to_chars(buffer, std::end(buffer), number.Real()).ptr);
    text_ += digits;
    // A whole number would come back as an integer.
    if (digits.find_first_of(".e") == std::string_view::npos) text_ += ".0";
  }

  void NewLine(size_t depth) { text_.append(1, '\n').append(2 * depth, ' '); }

  std::string text_;
};

}  // namespace

Ref<PXDictionary> ParseJSON(ByteView text) {
  TreeBuilder builder;
  // sax_parse is false when a handler returned false, and also when anything but white space
  // follows the value.
  return nlohmann::json::sax_parse(text.begin(), text.end(), &builder) ? builder.Root() : nullptr;
}

std::string WriteJSON(const PXDictionary& dictionary) {
  TextWriter writer;
  writer.Dictionary(dictionary, 0);
  return writer.Finish();
}

}  // namespace lumivane
