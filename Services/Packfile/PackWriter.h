#pragma once
// The chunk serializer: turns a tree of records described by a source
// definition into a chunk image laid out by a destination definition
// (field-matched when the two differ), in little- or big-endian order.

#include "Core/Collections/Array.h"
#include "Services/Packfile/PackDef.h"

#include <cstdint>

namespace NPackFile {

// File name -> file id; 1 means unresolved.
typedef uint32_t (*FPackResolveCallback)(const char16_t* name);
// Rewrites a file name into out (capacity characters).
typedef void (*FPackNameCallback)(const char16_t* name, unsigned capacity, char16_t* out);

struct PackSerializeArgs {
    const PackTypeDef* sourceDef = nullptr;
    const void* sourceData = nullptr;
    // Bytes of the source when it is a chunk image (outside data): every read
    // of the source is checked against [sourceData, sourceData + sourceBytes).
    // 0 for records the program built (trusted).
    unsigned sourceBytes = 0;
    const PackTypeDef* destDef = nullptr;
    unsigned platform = 1;       // 4 and 5 write big-endian
    bool strip = false;          // no type block and footer
    FPackResolveCallback resolve = nullptr;
    FPackNameCallback rename = nullptr;
    const char16_t* basePath = nullptr;  // for relative names when resolving
    uint32_t fileType = 0;       // named in the unresolved-id log line
};

// Empties *out and writes the image into it. False (with an Error log line)
// when a checked source is malformed; *out is then empty.
bool PackSerialize(const PackSerializeArgs& args, TFArray<uint8_t>* out,
                   uint32_t* pointerTableOffset);

// Whether the records of a chunk image (bytes at data) described by def lie
// wholly inside it: every field, array, pointer target, string terminator,
// variant index and table within [data, data + bytes). Cycles and shared
// records are visited once; nothing recurses on the data. Logs nothing.
// *aligned (when given): whether every record, array, pointer array and
// table visited starts at an address aligned to PACK_RECORD_ALIGNMENT.
bool PackValidateImage(const PackTypeDef* def, const void* data, unsigned bytes,
                       bool* aligned = nullptr);

// Reads the type block of a chunk with a footer back into definitions in the
// heap: the root definition, or null when there is no footer or the block
// does not fit (also when it nests too deep or is too large).
const PackTypeDef* PackReadTypeBlock(const uint8_t* data, unsigned bytes, CTempHeap* heap);

}  // namespace NPackFile
