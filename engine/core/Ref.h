// Object: the base of scene objects and components, carrying a life token.
// Ref<T>: a weak handle that tests false once its target is missing or destroyed.
#pragma once
#include <cassert>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include "engine/core/ObjectMemory.h"

namespace engine {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { m_token->alive = false; }

    // Objects and components are made in the runtime's object memory (see ObjectMemory).
    static void* operator new(size_t size) { return ObjectMemory::Allocate(size); }
    static void operator delete(void* block) noexcept { ObjectMemory::Release(block); }
    static void* operator new(size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* block, std::align_val_t align) noexcept {
        ::operator delete(block, align);
    }

    bool IsAlive() const { return m_token->alive; }
    const std::shared_ptr<LifeToken>& Token() const { return m_token; }

protected:
    void MarkDestroyed() { m_token->alive = false; }

private:
    friend class World;
    std::shared_ptr<LifeToken> m_token =
        std::allocate_shared<LifeToken>(ObjectAllocator<LifeToken>());
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_ptr(target), m_token(target ? target->Token() : nullptr) {}
    Ref(T& target) : m_ptr(&target), m_token(target.Token()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : m_ptr(other.Get()), m_token(m_ptr ? m_ptr->Token() : nullptr) {}

    // False when never set, or when the target has been destroyed.
    explicit operator bool() const { return m_ptr && m_token && m_token->alive; }
    T* Get() const { return *this ? m_ptr : nullptr; }
    T* operator->() const {
        assert(*this && "Ref used after its target was destroyed");
        return m_ptr;
    }
    T& operator*() const { return *operator->(); }
    void Reset() {
        m_ptr = nullptr;
        m_token.reset();
    }
    // Same target, whether alive or not.
    bool Is(const T* target) const { return m_ptr == target; }
    bool WasSet() const { return m_ptr != nullptr; }
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* m_ptr = nullptr;
    std::shared_ptr<LifeToken> m_token;
};

// Down-cast of a Ref; empty when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace engine
