// The objects that hold other objects.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objects/object.h"

struct PXArray final : lumivane::Object {
  static constexpr PXTypeID kTypeID = kPXTypeArray;

  PXArray() : Object(kTypeID) {}

  const std::vector<lumivane::Ref<Object>>& Items() const { return items_; }
  void Add(lumivane::Ref<Object> item) { items_.push_back(std::move(item)); }

  std::string DebugText() const override;
  bool SameValue(const Object& other) const override;

 private:
  std::vector<lumivane::Ref<Object>> items_;
};

struct PXDictionary final : lumivane::Object {
  static constexpr PXTypeID kTypeID = kPXTypeDictionary;
  using Map = std::map<std::string, lumivane::Ref<Object>, std::less<>>;

  explicit PXDictionary(Map entries = {}) : Object(kTypeID), entries_(std::move(entries)) {}

  const Map& Entries() const { return entries_; }

  // Null when the key is missing.
  Object* Find(std::string_view key) const;

  // Null too when the value is of another type.
  template <class T>
  T* FindAs(std::string_view key) const {
    return lumivane::As<T>(Find(key));
  }

  // A null value removes the key.
  void Put(std::string_view key, lumivane::Ref<Object> value);

  // A new dictionary that shares the values.
  lumivane::Ref<PXDictionary> Copy() const { return lumivane::MakeObject<PXDictionary>(entries_); }
  // One that shares no container, however deep. There must be no cycle.
  lumivane::Ref<PXDictionary> DeepCopy() const;

  std::string DebugText() const override;
  bool SameValue(const Object& other) const override;

 private:
  Map entries_;
};
