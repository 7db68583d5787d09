/*
 * Reads the pairs of a query text into a hash table, walking the text once from front to back. For
 * each pair it first measures name and value, then makes one block for the entry and both texts,
 * decodes them into it and adds the entry. The entry's pointers refer into its own block, so all
 * three share one lifetime.
 */
#include "Services/InetMsg/InetUriParams.h"

#include "Core/Platform/Common/Mem.h"
#include "Services/InetMsg/InetUri.h"

#include <new>

namespace {

// Decodes text[*pos] up to stop (or the end) into out; a bad escape ends the
// decoding. Leaves *pos at the stop byte or the end.
char* InetUriParamDecode(const char* text, unsigned bytes, unsigned* pos, char stop, char* out) {
    bool decoding = true;
    for (; *pos < bytes && text[*pos] != stop;) {
        const int byte = decoding ? InetFormDecodeByte(text, bytes, pos, true) : -1;
        // After a bad escape the rest is skipped, not copied, so *pos still reaches the stop byte:
        // "v%4&" gives "v".
        if (byte < 0) {
            decoding = false;
            ++*pos;
            continue;
        }
        *out++ = char(byte);
    }
    *out++ = 0;
    return out;
}

}  // namespace

void InetUriParam::operator delete(void* address) {
    MemFree(address);
}

bool InetParseUriParams(InetUriParamTable* table, const char* text, unsigned bytes, ITempHeap* heap) {
    if (!table->SlotCount())
        table->Init();
    unsigned pos = 0;
    if (pos < bytes && text[pos] == '?')
        ++pos;
    if (pos < bytes && text[pos] == '&')
        ++pos;
    while (pos < bytes) {
        unsigned equals = pos;
        while (equals < bytes && text[equals] != '=' && text[equals] != '&')
            ++equals;
        if (equals >= bytes || text[equals] != '=')
            return false;
        unsigned end = equals;
        while (end < bytes && text[end] != '&')
            ++end;
        // The decoded texts are never longer than the encoded ones.
        const unsigned size = unsigned(sizeof(InetUriParam)) + (end - pos) + 2;
        void* memory = heap ? heap->Alloc(size, false, alignof(InetUriParam))
                            : MEM_ALLOC(MEM_ARENA_DEFAULT, size, MEM_CATEGORY_NETWORKING);
        // For "a=1" the block has 3 + 2 bytes behind the object; "a" and its terminator take two,
        // so the value starts at the third.
        char* name = static_cast<char*>(memory) + sizeof(InetUriParam);
        char* value = InetUriParamDecode(text, bytes, &pos, '=', name);
        ++pos;  // '='
        InetUriParamDecode(text, bytes, &pos, '&', value);
        table->Add(new (memory) InetUriParam(name, value));
        if (pos < bytes)
            ++pos;  // '&'
    }
    return true;
}
