#pragma once
// A small map that keeps its entries in insertion order, so a record read from text
// and written back gives the same text.
#include <utility>
#include <vector>

namespace game {

template <class K, class V>
class OrderedMap {
 public:
  using Entry = std::pair<K, V>;

  V* Find(const K& key) {
    for (Entry& e : entries_) {
      if (e.first == key) return &e.second;
    }
    return nullptr;
  }
  const V* Find(const K& key) const { return const_cast<OrderedMap*>(this)->Find(key); }

  // The value under the key, added at the end (default-made) when missing.
  V& operator[](const K& key) {
    if (V* v = Find(key)) return *v;
    entries_.emplace_back(key, V{});
    return entries_.back().second;
  }
  void Set(const K& key, V value) { (*this)[key] = std::move(value); }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  bool operator==(const OrderedMap&) const = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace game
