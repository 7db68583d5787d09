/*
 * Maps each 64-bit token to a heap entry that owns the token's list. Setting refills the entry it
 * finds and only otherwise adds one, so a token has a single entry. The first set initialises the
 * table and clearing destroys it, which is why a lookup first asks whether there are slots.
 */
#include "Engine/Model/AnimFallbacks.h"

#include "Engine/Model/ModelInt.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Mem.h"

namespace NModel {
namespace {

enum : unsigned { FALLBACK_GROW_SIZE = 32 };

struct AnimFallbackEntry : THashKeyVal<uint64_t> {
    explicit AnimFallbackEntry(uint64_t token) : THashKeyVal<uint64_t>(token), fallbacks(MODEL_MEM_ARENA) {
        fallbacks.SetGrowSize(FALLBACK_GROW_SIZE);
    }
    static void* operator new(size_t bytes) {
        return MEM_ALLOC(MODEL_MEM_ARENA, unsigned(bytes), MODEL_MEM_CATEGORY);
    }
    static void operator delete(void* memory) { MemFree(memory); }

    TFArray<uint64_t> fallbacks;
};

THashTable<AnimFallbackEntry, THashKeyVal<uint64_t>> s_animFallbacks;

uint32_t AnimFallbackHash(uint64_t token) {
    // Folds the high half onto the low one, so different tokens can meet: 0x0000000500000001 and 4
    // both give 4. Lookups therefore pass the full token along with the hash.
    return uint32_t(token >> 32) ^ uint32_t(token);
}

AnimFallbackEntry* AnimFallbackFind(uint64_t token) {
    if (!s_animFallbacks.SlotCount())
        return nullptr;
    return s_animFallbacks.Find(token, AnimFallbackHash(token));
}

void AnimFallbackStore(AnimFallbackEntry* entry, const uint64_t* tokens, int32_t count) {
    // Settled before the cast: a count of -1 would otherwise turn into 4294967295 tokens.
    const unsigned length = tokens && count > 0 ? unsigned(count) : 0;
    entry->fallbacks.SetCount(length);
    if (length)
        MemCopy(entry->fallbacks.Ptr(), tokens, size_t(length) * sizeof(uint64_t));
}

}  // namespace

void ModelAnimFallbackSet(uint64_t token, const uint64_t* tokens, int32_t count) {
    if (AnimFallbackEntry* entry = AnimFallbackFind(token)) {
        AnimFallbackStore(entry, tokens, count);
        return;
    }
    auto* entry = new AnimFallbackEntry(token);
    AnimFallbackStore(entry, tokens, count);
    if (!s_animFallbacks.SlotCount())
        s_animFallbacks.Init();
    s_animFallbacks.Add(entry, AnimFallbackHash(token));
}

uint32_t ModelAnimFallbackGet(uint64_t token, uint64_t* out, uint32_t capacity) {
    if (!out)
        return 0;
    const AnimFallbackEntry* entry = AnimFallbackFind(token);
    if (!entry) {
        MemZero(out, size_t(capacity) * sizeof(uint64_t));
        return 0;
    }
    const uint32_t limit = entry->fallbacks.Count() < capacity ? entry->fallbacks.Count() : capacity;
    uint32_t copied = 0;
    // With the list {7, 0, 9} and capacity 8 the limit is 3, but the zero stops the loop after 7
    // and the answer is 1. Entries of out from there on keep their old contents, unlike for an
    // unknown token.
    for (; copied < limit && entry->fallbacks[copied]; ++copied)
        out[copied] = entry->fallbacks[copied];
    return copied;
}

void ModelAnimFallbackClear() {
    while (AnimFallbackEntry* entry = s_animFallbacks.Head()) {
        // Unlinked before it is deleted, so the table never leads to freed memory and Head moves
        // on to the next entry.
        s_animFallbacks.Remove(entry);
        delete entry;
    }
    s_animFallbacks.Destroy();
}

}  // namespace NModel
