#include "engine/core/Ref.h"

namespace engine {

namespace {
// The front of an object's block that holds its token. Blocks start 8 bytes past a 16-byte
// boundary, so the object behind the token has the heap's alignment.
constexpr size_t kTokenRoom = 8;
static_assert(sizeof(LifeToken) <= kTokenRoom && alignof(LifeToken) <= kTokenRoom);

// Where operator new put the object it made last, for its constructor to find the token there.
// An object constructed anywhere else (a base not first in its class, the stack) takes a
// token of its own; the one in its block, unheld, goes with the block.
thread_local const unsigned char* t_madeAt = nullptr;

LifeToken* TokenInFront(const void* object) {
    return reinterpret_cast<LifeToken*>(
        const_cast<unsigned char*>(static_cast<const unsigned char*>(object) - kTokenRoom));
}
}  // namespace

void detail::FreeToken(LifeToken* token) noexcept {
    // A token in a block is the block's front: freeing it frees the block.
    ObjectMemory::Release(token);
}

void* Object::operator new(size_t size) {
    auto* block = static_cast<unsigned char*>(ObjectMemory::Allocate(kTokenRoom + size));
    new (block) LifeToken{0, true, true, false};
    t_madeAt = block + kTokenRoom;
    return block + kTokenRoom;
}

void Object::operator delete(void* object) noexcept {
    if (object) LetGo(TokenInFront(object));
}

LifeToken* Object::TakeToken(const Object* self) {
    if (reinterpret_cast<const unsigned char*>(self) == t_madeAt) {
        t_madeAt = nullptr;
        return TokenInFront(self);
    }
    return new (ObjectMemory::Allocate(sizeof(LifeToken))) LifeToken{};
}

void Object::LetGo(LifeToken* token) noexcept {
    token->objectGone = true;
    if (token->holds == 0) detail::FreeToken(token);
}

}  // namespace engine
