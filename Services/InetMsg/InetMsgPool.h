#pragma once
// Messages in one allocation with the first block of their memory, and a
// pool of idle messages that steady traffic reuses without allocating.

#include "Core/Collections/List.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/InetMsg/InetMsg.h"

#include <atomic>

// The message followed by its first heap block of inlineBytes; further heap
// blocks have chunkSize bytes. Freed with delete.
CInetMsg* InetMsgCreate(unsigned inlineBytes, unsigned chunkSize);

// Idle messages. Every message lent out holds a reference on the table, so
// the table outlives its last lent message; it deletes the messages it holds
// when the last reference goes.
class CSpareInetMsgTable : public IRefCount {
public:
    enum : unsigned { INLINE_BYTES = 4096, CHUNK_BYTES = 16384 };

    // With one reference for the caller.
    CSpareInetMsgTable();
    void AddRef() override;
    void Release() override;
    uint32_t GetRefCount() const override;

    // A reset idle message, or a new one when none is idle.
    CInetMsg* Get();
    void Put(CInetMsg* message);

private:
    ~CSpareInetMsgTable() override;

    std::atomic<uint32_t> m_refCount{1};
    TList<CInetMsg> m_messages;
    CCritSect m_lock;
};

// The process-wide table.
CInetMsg* InetMsgPoolGet();
void InetMsgPoolPut(CInetMsg* message);

// One word: a pooled message taken on first use and put back on release.
class CInetMsgHolder {
public:
    CInetMsgHolder() = default;
    ~CInetMsgHolder() { Release(); }
    CInetMsgHolder(const CInetMsgHolder&) = delete;
    CInetMsgHolder& operator=(const CInetMsgHolder&) = delete;

    CInetMsg* Get();
    void Release();

private:
    CInetMsg* m_message = nullptr;
};
