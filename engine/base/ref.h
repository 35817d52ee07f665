#pragma once

#include <cassert>
#include <cstddef>
#include <utility>

namespace engine {

// Base of every engine object that is shared: nodes, actions, textures, listeners.
// The count starts at zero; the first Ref<T> that takes the object owns it. Objects are freed
// when the last Ref goes: a factory hands out a Ref, and whatever keeps the object — a parent,
// an action list, a listener — holds its own Ref. A node taken out of the tree is the one
// exception: the engine holds it to the end of the frame step, so no call-back needs to guard
// the node it is running for.
class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  virtual ~RefCounted() = default;

  void retain() { ++refs_; }
  void release() {
    assert(refs_ > 0 && "release of an object that nobody owns");
    if (--refs_ == 0) delete this;
  }
  int refCount() const { return refs_; }

 private:
  int refs_ = 0;
};

// Owning handle of a RefCounted object. There is no conversion to T*: `Sprite* s =
// Sprite::create(..)` would free the sprite at the semicolon. A call that keeps what it is given
// takes a `const Ref<T>&` (a raw pointer converts to one); one that only looks takes a T* and is
// handed `ref.get()`.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* p) : p_(p) {     // NOLINT(google-explicit-constructor)
    if (p_) p_->retain();
  }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}  // NOLINT(google-explicit-constructor)
  ~Ref() {
    if (p_) p_->release();
  }
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return p_ == o.get();
  }
  template <class U>
  bool operator==(const U* p) const {
    return p_ == p;
  }
  bool operator==(std::nullptr_t) const { return p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

template <class T, class... Args>
Ref<T> makeRef(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

}  // namespace engine
