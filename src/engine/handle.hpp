#pragma once
#include <memory>

namespace qh {

// Every scene object owns a life token. A Handle keeps only a weak reference to it,
// so a stored reference reads as empty once its object has been destroyed (freed at
// the end of the frame in which destroy() was called).
using LifeToken = std::shared_ptr<int>;

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* ptr, const LifeToken& life) : ptr_(ptr), life_(life) {}
  // Any scene object or component converts: T has a lifeToken() accessor.
  Handle(T* ptr) : ptr_(ptr) {
    if (ptr) life_ = ptr->lifeToken();
  }
  Handle(T& ref) : Handle(&ref) {}

  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& other) : ptr_(other.get()), life_(other.token()) {}

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool empty() const { return get() == nullptr; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }
  std::weak_ptr<int> token() const { return life_; }

  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<int> life_;
};

}  // namespace qh
