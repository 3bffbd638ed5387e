#pragma once
// The string-keyed map of the key-value save files. It keeps the bookkeeping of
// the dictionary the files were first written with (modification counter,
// prime bucket count, entry slots with a free list) so that rewriting a file
// gives the same bytes that dictionary would.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qh {

namespace mapsize {
// The bucket count after `min` entries, and the next one when a full map grows.
int32_t prime(int32_t min);
int32_t expand(int32_t oldSize);
}  // namespace mapsize

template <class V>
class SaveMap {
 public:
  using Value = V;

  // A map read back from a file: the pairs are re-added in order into `hashSize`
  // buckets and the stored counter is kept. Fails on a duplicate key, and on a
  // negative bucket count.
  static std::optional<SaveMap> restore(int32_t version, int32_t hashSize,
                                        std::vector<std::pair<std::string, V>> pairs) {
    SaveMap m;
    if (hashSize < 0) return std::nullopt;
    if (hashSize > 0) {
      m.hashSize_ = hashSize;
      for (auto& [k, v] : pairs)
        if (!m.add(std::move(k), std::move(v))) return std::nullopt;
    }
    m.version_ = version;
    return m;
  }

  const V* find(std::string_view key) const {
    int i = indexOf(key);
    return i < 0 ? nullptr : &entries_[i].value;
  }

  // False when the key is already present.
  bool add(std::string key, V value) {
    if (indexOf(key) >= 0) return false;
    if (hashSize_ == 0) hashSize_ = mapsize::prime(0);
    int index;
    if (freeCount_ > 0) {
      index = freeList_;
      freeList_ = entries_[index].next;
      --freeCount_;
    } else {
      if (static_cast<int64_t>(entries_.size()) == hashSize_) hashSize_ = mapsize::expand(hashSize_);
      index = static_cast<int>(entries_.size());
      entries_.emplace_back();
    }
    Entry& e = entries_[index];
    e.used = true;
    index_.emplace(key, index);
    e.key = std::move(key);
    e.value = std::move(value);
    e.next = -1;
    bump();
    return true;
  }

  bool remove(std::string_view key) {
    int i = indexOf(key);
    if (i < 0) return false;
    Entry& e = entries_[i];
    index_.erase(e.key);
    e.used = false;
    e.key.clear();
    e.value = V{};
    e.next = freeList_;
    freeList_ = i;
    ++freeCount_;
    bump();
    return true;
  }

  // Replaces the key's value the way the store always does: remove, then add.
  void set(std::string key, V value) {
    remove(key);
    add(std::move(key), std::move(value));
  }

  int32_t version() const { return version_; }
  int32_t hashSize() const { return hashSize_; }
  size_t size() const { return entries_.size() - static_cast<size_t>(freeCount_); }

  // Pairs in slot order, as they are written.
  template <class F>
  void forEach(F&& f) const {
    for (const Entry& e : entries_)
      if (e.used) f(e.key, e.value);
  }

 private:
  struct Entry {
    bool used = false;
    int next = -1;
    std::string key;
    V value{};
  };

  int indexOf(std::string_view key) const {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? -1 : it->second;
  }
  // The counter wraps like the dictionary's own unchecked int.
  void bump() { version_ = static_cast<int32_t>(static_cast<uint32_t>(version_) + 1u); }

  std::vector<Entry> entries_;
  std::unordered_map<std::string, int> index_;
  int32_t hashSize_ = 0;  // 0 until the first entry
  int freeList_ = -1;
  int freeCount_ = 0;
  int32_t version_ = 0;
};

// The four families. A stored string may be null.
using IntMap = SaveMap<int32_t>;
using BoolMap = SaveMap<bool>;
using DoubleMap = SaveMap<double>;
using StringMap = SaveMap<std::optional<std::string>>;

}  // namespace qh
