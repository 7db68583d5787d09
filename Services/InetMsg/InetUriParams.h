#pragma once
// Query parameters of a URI ('?a=b&c=d') in a hash table keyed by name.

#include "Core/Collections/Hash.h"
#include "Services/RapidXml/TempHeapInterface.h"

using InetUriParamKey = THashKeyStrPtr<char, THashKeyStrCmp<char>>;

// One parameter; one allocation holds the object, its name and its value,
// both terminated. Entries from the Default arena are freed with delete;
// entries from a heap live as long as the heap.
class InetUriParam : public InetUriParamKey {
public:
    InetUriParam(const char* name, const char* value) : InetUriParamKey(name), m_value(value) {}

    const char* GetName() const { return GetString(); }
    const char* GetValue() const { return m_value; }

    static void operator delete(void* address);

private:
    const char* m_value;
};

using InetUriParamTable = THashTable<InetUriParam, InetUriParamKey>;

// Adds one entry per pair, repeated names included; false at a pair without
// "=" (the entries before it stay). Names and values are form-decoded with
// "+" as a space; a bad "%" escape ends that text. Allocates from heap when
// given, else from the Default arena.
bool InetParseUriParams(InetUriParamTable* table, const char* text, unsigned bytes, ITempHeap* heap);
