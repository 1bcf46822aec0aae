#pragma once
// Base of everything that lives in a scene (game objects and components), and the
// generational handles through which other code refers to them across frames.
// A handle reads as null once its target has been destroyed, even if the memory and
// the slot have been reused since.
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  std::string name;

  uint32_t SlotIndex() const { return slot_; }
  uint32_t SlotGeneration() const { return generation_; }

  // Looks up a live object by slot; null when the slot's object is gone.
  static Object* Lookup(uint32_t index, uint32_t generation);
  // Number of live objects (for leak checks in tests and the developer readouts).
  static size_t LiveCount();

 protected:
  Object();

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(const T* target) {  // NOLINT: implicit on purpose, like a pointer
    if (target) {
      index_ = target->SlotIndex();
      generation_ = target->SlotGeneration();
    }
  }
  template <class U>
  Handle(const Handle<U>& other) : index_(other.RawIndex()), generation_(other.RawGeneration()) {
    static_assert(std::is_base_of_v<T, U>, "handle conversion only towards a base");
  }

  T* Get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(Object::Lookup(index_, generation_));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsNull() const { return Get() == nullptr; }

  bool operator==(const Handle& o) const { return index_ == o.index_ && generation_ == o.generation_; }
  bool operator!=(const Handle& o) const { return !(*this == o); }

  uint32_t RawIndex() const { return index_; }
  uint32_t RawGeneration() const { return generation_; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0 never names a live object
};

}  // namespace engine
