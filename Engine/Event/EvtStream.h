#pragma once
// Reading recorded event streams (Event/EvtQueue.h gives the format) and
// replaying them into a replay context.

#include "Engine/Event/EvtQueue.h"

#include <cstdint>

namespace Event {

struct StreamEvent {
    uint32_t id;
    bool live;
    uint32_t bytes;
    const uint8_t* payload;
};

enum EStreamResult {
    STREAM_EVENT,
    STREAM_END,
    STREAM_ERROR,
};

// Walks a stream held in memory; never reads past its end.
class CStreamReader {
public:
    CStreamReader(const void* data, uint32_t bytes);

    // STREAM_EVENT with the next event, STREAM_END after the last one, or
    // STREAM_ERROR (GetError) on a bad header, an unknown id or a cut event.
    EStreamResult Next(StreamEvent* event);
    const char* GetError() const { return m_error; }
    // Byte offset of the next event, or of the fault.
    uint32_t GetOffset() const { return m_offset; }

private:
    EStreamResult Fail(const char* error);

    const uint8_t* m_data;
    uint32_t m_bytes;
    uint32_t m_offset = 0;
    const char* m_error = nullptr;
};

// A replay source that feeds a stream's events into the replay queue; a bad
// stream is logged and ends the replay at the fault.
class CStreamReplay final : public IReplaySource {
public:
    // Copies the stream; name is shown in log lines.
    static CStreamReplay* Create(const void* data, uint32_t bytes, const char16_t* name);
    // Reads a stream file; null (logged) when it cannot be read.
    static CStreamReplay* Open(const char16_t* path);

    void Destroy(bool free) override;
    void Attach(CContext* context) override;
    uint32_t Update(uint32_t pendingBytes) override;

    bool Failed() const { return m_failed; }

private:
    CStreamReplay(uint8_t* data, uint32_t bytes, const char16_t* name);
    ~CStreamReplay() = default;

    uint8_t* m_data;
    CStreamReader m_reader;
    CContext* m_context = nullptr;
    bool m_failed = false;
    char16_t m_name[260];
};

}  // namespace Event
