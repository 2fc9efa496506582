#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <utility>

namespace eng {

/// Intrusive reference count shared by every engine object that lives in the scene graph.
/// An object starts with a count of zero; the first RefPtr that takes it owns it. Game code
/// never calls retain/release by hand: it holds RefPtr (owning) or WeakPtr (non-owning, safe).
class Ref {
  public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refCount_; }
    void release() {
        assert(refCount_ > 0);
        if (--refCount_ == 0) delete this;
    }
    std::uint32_t referenceCount() const { return refCount_; }

    /// Token that lives exactly as long as this object; WeakPtr watches it.
    std::weak_ptr<void> lifeToken() const;

  private:
    std::uint32_t refCount_ = 0;
    mutable std::shared_ptr<char> life_;
};

/// Owning smart pointer over a Ref-derived object.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    explicit(false) RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    explicit(false) RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset() {
        if (T* p = std::exchange(p_, nullptr)) p->release();
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

  private:
    T* p_ = nullptr;
};

template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

/// Non-owning pointer that reads as null once its object has been destroyed.
template <class T>
class WeakPtr {
  public:
    WeakPtr() = default;
    explicit(false) WeakPtr(T* p) : p_(p), token_(p ? p->lifeToken() : std::weak_ptr<void>{}) {}
    explicit(false) WeakPtr(const RefPtr<T>& p) : WeakPtr(p.get()) {}

    T* get() const { return token_.expired() ? nullptr : p_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = WeakPtr(); }

  private:
    T* p_ = nullptr;
    std::weak_ptr<void> token_;
};

}  // namespace eng
