/*
 * Lends message objects and takes them back, so that their memory is reused. Get takes a reference
 * on the table and hands out a reset or new message; Put links the message back and drops that
 * reference, so each Get needs one matching Put. The lock covers the list, while the reference
 * count is atomic. The free functions and the holder all work on one process-wide table.
 */
#include "Services/InetMsg/InetMsgPool.h"

#include "Core/Platform/Common/Mem.h"

#include <cstddef>
#include <new>

CInetMsg* InetMsgCreate(unsigned inlineBytes, unsigned chunkSize) {
    // The heap aligns its block itself: room for its header and that slack.
    const unsigned blockBytes = RapidXml::CXParser::DOCUMENT_BYTES + inlineBytes + unsigned(alignof(std::max_align_t));
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(sizeof(CInetMsg)) + blockBytes, MEM_CATEGORY_NETWORKING);
    return new (memory) CInetMsg(static_cast<uint8_t*>(memory) + sizeof(CInetMsg), blockBytes, chunkSize);
}

CSpareInetMsgTable::CSpareInetMsgTable() = default;

CSpareInetMsgTable::~CSpareInetMsgTable() {
    m_messages.DeleteAll();
}

void CSpareInetMsgTable::AddRef() {
    m_refCount.fetch_add(1, std::memory_order_relaxed);
}

void CSpareInetMsgTable::Release() {
    // fetch_sub returns the count before the decrement, so 1 means that the last reference just
    // went.
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

uint32_t CSpareInetMsgTable::GetRefCount() const {
    return m_refCount.load(std::memory_order_relaxed);
}

CInetMsg* CSpareInetMsgTable::Get() {
    AddRef();
    CInetMsg* message = nullptr;
    {
        CCritSectScope scope(m_lock);
        message = m_messages.Head();
        if (message)
            message->m_poolLink.Unlink();
    }
    if (!message)
        return InetMsgCreate(INLINE_BYTES, CHUNK_BYTES);
    // Runs outside the lock: once unlinked, the message belongs to this caller alone.
    message->Reset();
    return message;
}

void CSpareInetMsgTable::Put(CInetMsg* message) {
    {
        CCritSectScope scope(m_lock);
        // The list learns the position of the link from the first message put back.
        if (m_messages.GetLinkOffset() == static_cast<int>(LINK_OFFSET_UNINIT))
            m_messages.SetLinkOffset(message->PoolLinkOffset());
        m_messages.InsertTail(message);
    }
    // Must follow the end of the lock scope, as it may delete the table and m_lock with it.
    Release();
}

namespace {

CSpareInetMsgTable* InetMsgPool() {
    // Holds its reference for the life of the process.
    static CSpareInetMsgTable* s_pool = new CSpareInetMsgTable;
    return s_pool;
}

// Created by a static initialiser, before any thread starts.
[[maybe_unused]] CSpareInetMsgTable* s_inetMsgPoolInit = InetMsgPool();

}  // namespace

CInetMsg* InetMsgPoolGet() {
    return InetMsgPool()->Get();
}

void InetMsgPoolPut(CInetMsg* message) {
    InetMsgPool()->Put(message);
}

CInetMsg* CInetMsgHolder::Get() {
    if (!m_message)
        m_message = InetMsgPoolGet();
    return m_message;
}

void CInetMsgHolder::Release() {
    if (m_message)
        InetMsgPoolPut(m_message);
    m_message = nullptr;
}
