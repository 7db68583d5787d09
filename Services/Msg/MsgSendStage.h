#pragma once
// The send stage of a message connection: 1,460 bytes (one Ethernet
// payload) that collect packed messages. Values arrive in units of 1, 2, 4
// or 8 bytes and a unit is never split: whenever the next unit does not
// fit, and whenever the stage becomes exactly full, the stage is flushed
// through its owner's procedure and filling goes on.

#include <cstdint>

namespace Msg {

class CMsgSendStage {
public:
    enum : unsigned { MSG_SEND_STAGE_BYTES = 1460 };

    // Takes the staged bytes (count may be 0); the stage is emptied after
    // the call.
    using FFlush = void (*)(void* owner, const uint8_t* bytes, unsigned count);

    CMsgSendStage() = default;
    CMsgSendStage(FFlush flush, void* owner) : m_flush(flush), m_owner(owner) {}
    CMsgSendStage(const CMsgSendStage&) = delete;
    CMsgSendStage& operator=(const CMsgSendStage&) = delete;

    void SetFlush(FFlush flush, void* owner) {
        m_flush = flush;
        m_owner = owner;
    }

    // count bytes made of units of unitBytes (count a multiple of it).
    // Another unit size asserts, and its bytes are then staged one by one.
    void PutUnits(const void* data, unsigned count, unsigned unitBytes);
    void Put(const void* data, unsigned unitBytes) { PutUnits(data, unitBytes, unitBytes); }

    // Hands the staged bytes to the flush procedure and empties the stage.
    void Flush();

    unsigned Count() const { return m_count; }
    bool IsEmpty() const { return !m_count; }
    const uint8_t* Bytes() const { return m_bytes; }

private:
    FFlush m_flush = nullptr;
    void* m_owner = nullptr;
    unsigned m_count = 0;
    uint8_t m_bytes[MSG_SEND_STAGE_BYTES];
};

}  // namespace Msg
