#pragma once
// One parse run: the documents of a list of namespaces into a new pool,
// then the typed-value and reference passes.

#include "Game/Content/ContentPool.h"

#include <cstdint>

class ICrypt;

namespace Content {

// A namespace record of the packs, in the sorted order of all packs.
struct ContentNamespaceRecord {
    const char16_t* name;  // plain (deciphered) full name
    uint32_t dataBytes;
    const uint8_t* data;   // the document, enciphered when the packs are
};

// What a run reads of the loaded packs.
struct ContentParseInput {
    const char16_t* const* namespaces;  // full names, in parse order
    unsigned namespaceCount;
    const ContentNamespaceRecord* records;  // sorted ascending by name
    unsigned recordCount;
    const char16_t* const* fileRefs;  // pack 0's file references
    unsigned fileRefCount;
    // The content key when the packs are enciphered, else null: every
    // document is deciphered from a fresh cipher state.
    const uint8_t* key;
    unsigned keyBytes;
    const uint32_t* uidCounters;  // CONTENT_TYPES entries, or null for zeros
    const CPool* common;          // null for the common pool itself
    // The field specs by content type; null takes the schema's (s_fieldSpec
    // and s_conditionSpec). Tests parse against a spec table of their own.
    const FieldSpec* const* specs = nullptr;
    const FieldSpec* conditionSpec = nullptr;
};

// The new pool; documents that cannot be read are logged and skipped, and
// the typed-value and reference passes run over the documents that were
// read. Never null.
CPool* ContentParseRun(const ContentParseInput& input);

// The record of name in records (lower-bound binary search over unsigned
// 16-bit units, case significant), or null.
const ContentNamespaceRecord* ContentFindNamespaceRecord(const ContentNamespaceRecord* records,
                                                         unsigned count, const char16_t* name);

// A fresh-state RC4 decipher of bytes under the content key (the cipher key
// derived by CryptRc4KeyScramble). dst holds bytes bytes.
void ContentDecipher(const uint8_t* key, unsigned keyBytes, const uint8_t* src, unsigned bytes,
                     uint8_t* dst);

}  // namespace Content
