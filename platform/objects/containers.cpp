/*
 * Implements arrays and dictionaries of shared objects, with the C functions that reach them.
 * Those functions check the type of each container handle first, and answer null, zero or
 * kCMBadParameter when it does not fit. Deep copies duplicate nested containers but share every
 * other value.
 */
#include "platform/objects/containers.h"

#include <algorithm>
#include <iterator>

#include "platform/base/status.h"

using namespace lumivane;

namespace {

// Works in turn with DeepCopy, each calling the other for what is nested. A value that is no
// container is answered as it is, so the copy and the original refer to the same object.
Ref<Object> CopyContainers(const Ref<Object>& value) {
  if (const auto* dictionary = As<PXDictionary>(value.get())) return dictionary->DeepCopy();
  const auto* array = As<PXArray>(value.get());
  if (array == nullptr) return value;
  auto copy = MakeObject<PXArray>();
  for (const auto& item : array->Items()) copy->Add(CopyContainers(item));
  return copy;
}

}  // namespace

std::string PXArray::DebugText() const { return std::to_string(items_.size()) + " items"; }

// `other` must be an array, as the cast checks nothing. Order and length count.
bool PXArray::SameValue(const Object& other) const {
  return std::ranges::equal(
      items_, static_cast<const PXArray&>(other).items_,
      [](const auto& a, const auto& b) { return PXSameValue(a.get(), b.get()); });
}

Object* PXDictionary::Find(std::string_view key) const {
  const auto entry = entries_.find(key);
  return entry != entries_.end() ? entry->second.get() : nullptr;
}

// A null value removes the key, and does nothing if the key is absent, so no entry ever gets a
// null from here.
void PXDictionary::Put(std::string_view key, Ref<Object> value) {
  if (value) {
    entries_.insert_or_assign(std::string(key), std::move(value));
  } else if (const auto entry = entries_.find(key); entry != entries_.end()) {
    entries_.erase(entry);
  }
}

Ref<PXDictionary> PXDictionary::DeepCopy() const {
  auto copy = Copy();
  // Copy leaves the nested containers shared with the original, so each is replaced here by a copy
  // of its own.
  for (auto& entry : copy->entries_) entry.second = CopyContainers(entry.second);
  return copy;
}

std::string PXDictionary::DebugText() const { return std::to_string(entries_.size()) + " keys"; }

bool PXDictionary::SameValue(const Object& other) const {
  return std::ranges::equal(
      entries_, static_cast<const PXDictionary&>(other).entries_, [](const auto& a, const auto& b) {
        return a.first == b.first && PXSameValue(a.second.get(), b.second.get());
      });
}

PXArrayRef PXArrayNew() {
  return GuardedValue([] { return MakeObject<PXArray>().Detach(); });
}

CMStatus PXArrayAdd(PXArrayRef array, PXObjectRef item) {
  Object* object = Object::FromHandle(item);
  if (!As<PXArray>(array) || object == nullptr) return kCMBadParameter;
  return Guarded([&] { array->Add(Ref<Object>::Share(object)); });
}

size_t PXArrayCount(PXArrayRef array) { return As<PXArray>(array) ? array->Items().size() : 0; }

// The count is 0 for anything but an array, so the one comparison refuses wrong handles as well as
// indexes past the end.
PXObjectRef PXArrayAt(PXArrayRef array, size_t index) {
  return index < PXArrayCount(array) ? HandleOf(array->Items()[index].get()) : nullptr;
}

PXDictionaryRef PXDictionaryNew() {
  return GuardedValue([] { return MakeObject<PXDictionary>().Detach(); });
}

CMStatus PXDictionaryPut(PXDictionaryRef dictionary, const char* key, PXObjectRef value) {
  Object* object = Object::FromHandle(value);
  // A null value is allowed and removes the key. A handle that is not null but yields no object is
  // refused, or it would remove the key as well.
  if (!As<PXDictionary>(dictionary) || key == nullptr || (value != nullptr && object == nullptr)) {
    return kCMBadParameter;
  }
  return Guarded([&] { dictionary->Put(key, Ref<Object>::Share(object)); });
}

PXObjectRef PXDictionaryFind(PXDictionaryRef dictionary, const char* key) {
  return As<PXDictionary>(dictionary) && key != nullptr ? HandleOf(dictionary->Find(key)) : nullptr;
}

size_t PXDictionaryCount(PXDictionaryRef dictionary) {
  return As<PXDictionary>(dictionary) ? dictionary->Entries().size() : 0;
}

// The text belongs to the dictionary and lasts no longer than its entry. Putting or removing keys
// can change which one an index means.
const char* PXDictionaryKeyAt(PXDictionaryRef dictionary, size_t index) {
  if (index >= PXDictionaryCount(dictionary)) return nullptr;
  return std::next(dictionary->Entries().begin(), static_cast<ptrdiff_t>(index))->first.c_str();
}
