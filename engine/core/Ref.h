// Object: the base of scene objects and components, carrying a life token.
// Ref<T>: a weak handle that tests false once its target is missing or destroyed.
#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/ObjectMemory.h"

namespace engine {

// The flag a Ref reads to tell whether its target still lives. It outlives its object for as
// long as handles hold it. An object made with new keeps its token in the front of its own
// block, so the flag sits beside the object, takes no block of its own, and goes back with the
// object's block once the object is gone and nothing holds the token. An object made otherwise
// (on the stack, as a member) gets a token of its own.
struct LifeToken {
    uint32_t holds = 0;  // TokenRefs
    bool alive = true;
    bool inBlock = false;     // in the front of its object's block
    bool objectGone = false;  // the last hold frees it (and the block it is in)
};

namespace detail {
void FreeToken(LifeToken* token) noexcept;
}

// A counted hold on a life token. Used from the main thread, like the objects themselves.
class TokenRef {
public:
    TokenRef() = default;
    TokenRef(std::nullptr_t) {}
    explicit TokenRef(LifeToken* token) : m_token(token) {
        if (m_token) ++m_token->holds;
    }
    TokenRef(const TokenRef& other) : TokenRef(other.m_token) {}
    TokenRef(TokenRef&& other) noexcept : m_token(other.m_token) { other.m_token = nullptr; }
    TokenRef& operator=(TokenRef other) noexcept {
        std::swap(m_token, other.m_token);
        return *this;
    }
    ~TokenRef() { Drop(); }

    void reset() noexcept {
        Drop();
        m_token = nullptr;
    }
    LifeToken* get() const { return m_token; }
    LifeToken* operator->() const { return m_token; }
    explicit operator bool() const { return m_token != nullptr; }
    bool operator==(const TokenRef& other) const { return m_token == other.m_token; }

private:
    void Drop() noexcept {
        if (m_token && --m_token->holds == 0 && m_token->objectGone) detail::FreeToken(m_token);
    }
    LifeToken* m_token = nullptr;
};

class Object {
public:
    Object() : m_token(TakeToken(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        m_token->alive = false;
        if (!m_token->inBlock) LetGo(m_token);
    }

    // Objects and components are made in the runtime's object memory (see ObjectMemory), each
    // with its token in front.
    static void* operator new(size_t size);
    static void operator delete(void* object) noexcept;
    static void* operator new(size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* block, std::align_val_t align) noexcept {
        ::operator delete(block, align);
    }

    bool IsAlive() const { return m_token->alive; }
    TokenRef Token() const { return TokenRef(m_token); }

protected:
    void MarkDestroyed() { m_token->alive = false; }

private:
    friend class World;
    // The token operator new left in front of this object, or a new one.
    static LifeToken* TakeToken(const Object* self);
    // Frees a token that is no one's any more, or leaves that to its last hold.
    static void LetGo(LifeToken* token) noexcept;

    LifeToken* m_token;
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
    TokenRef m_token;
};

// Down-cast of a Ref; empty when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace engine
