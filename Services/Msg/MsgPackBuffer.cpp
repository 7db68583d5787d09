/*
 * Both directions share one array, and each starts in Prepare, which readies the definition and
 * empties the array, so the previous result ends there. Packing appends wire bytes to the array.
 * Unpacking carves the record and its variable parts out of it, while strings stay in the caller's
 * packed bytes.
 */
#include "Services/Msg/MsgPackBuffer.h"

#include "Services/Msg/MsgAlloc.h"
#include "Services/Msg/MsgPack.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

bool CMsgPackBuffer::Prepare(MsgFieldDef* def) {
    ASSERT(def[0].fieldType == MP_MSGID);
    if (def[0].fieldType != MP_MSGID)
        return false;
    MsgDefPrepare(def);
    m_buffer.Trim(0);
    // Room is made before unpacking starts, because an allocator that appends to an array answers
    // null at the capacity instead of growing it.
    if (m_buffer.Capacity() < def[0].maxSize)
        m_buffer.SetAlloc(def[0].maxSize, 0);
    return true;
}

const uint8_t* CMsgPackBuffer::Pack(MsgFieldDef* def, const void* record, unsigned recordBytes,
                                    unsigned* packedBytes) {
    *packedBytes = 0;
    if (!Prepare(def))
        return nullptr;
    const auto* source = static_cast<const uint8_t*>(record);
    unsigned wireBytes = 0;
    if (!Msg::MsgPack(def, nullptr, &m_buffer, &source, source + recordBytes, &wireBytes)
             .IsSuccess())
        return nullptr;
    // Records are filled from outside data: one too large to post fails
    // instead of asserting.
    if (m_buffer.Count() >= MSG_PACK_BUFFER_MAX_BYTES) {
        LogMsg(LOG_SEVERITY_ERROR, "Packed record of %u bytes refused", m_buffer.Count());
        return nullptr;
    }
    *packedBytes = m_buffer.Count();
    return m_buffer.Ptr();
}

void* CMsgPackBuffer::Unpack(MsgFieldDef* def, const uint8_t* packed, unsigned packedBytes) {
    if (!Prepare(def))
        return nullptr;
    CMsgUnpackAllocator allocator(&m_buffer);
    // Taken before MsgUnpack allocates anything, so the record lies at the start of the array.
    void* record = allocator.Alloc(def[0].defSize);
    if (!record)
        return nullptr;
    bool error;
    void* result = Msg::MsgUnpack(def, &packed, packed + packedBytes, record, &allocator, &error);
    ASSERT(m_buffer.Count() < MSG_PACK_BUFFER_MAX_BYTES);
    return result;
}
