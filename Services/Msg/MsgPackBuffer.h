#pragma once
// Messages as byte blobs: packs a record into a byte array and unpacks such
// bytes back into a record that lies wholly in the same array.

#include "Services/Msg/MsgDef.h"

#include "Core/Collections/Array.h"

#include <cstdint>

enum : unsigned { MSG_PACK_BUFFER_MAX_BYTES = 64 * 1024 };

class CMsgPackBuffer {
public:
    // The packed bytes of the record (recordBytes long) and their count, or
    // null and 0 on failure; packed bytes must stay below
    // MSG_PACK_BUFFER_MAX_BYTES. Valid until the next Pack or Unpack.
    const uint8_t* Pack(MsgFieldDef* def, const void* record, unsigned recordBytes,
                        unsigned* packedBytes);
    // The unpacked record, or null when the bytes are incomplete or bad.
    // Valid until the next Pack or Unpack; its strings point into the packed
    // bytes, which must live as long.
    void* Unpack(MsgFieldDef* def, const uint8_t* packed, unsigned packedBytes);

private:
    // Checks the definition, computes its sizes when still missing and
    // empties the array with room for the definition's size figure.
    bool Prepare(MsgFieldDef* def);

    TFArray<uint8_t> m_buffer;
};
