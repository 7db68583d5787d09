#pragma once
// The hitch recorder: a process-wide ring of numbered events, each with the
// call stack that posted it. A frame whose length falls inside the hitch
// window writes a capture file. The recorder is created disabled at start-up
// and the program never enables it, so every post returns at once; tests
// enable it.

#include <cstdint>

enum : uint32_t {
    PP_EVENT_DX_BUFFER_ALLOC  = 0,
    PP_EVENT_DX_BUFFER_FREE   = 1,
    PP_EVENT_DX_TEXTURE_ALLOC = 2,
    PP_EVENT_DX_TEXTURE_FREE  = 3,
    PP_EVENT_FRAME_BEGIN      = 4,
    PP_EVENT_FRAME_END        = 5,
    PP_EVENT_MEMORY_ALLOC     = 6,
    PP_EVENT_MEMORY_FREE      = 7,
    PP_EVENT_MEMORY_RESIZE    = 8,
    PP_EVENT_KINDS            = 9,
};

// Code addresses kept per event and per sample.
inline constexpr uint32_t PP_STACK_ADDRESSES = 64;
// The image base the stored addresses are relative to.
inline constexpr uint32_t PP_IMAGE_BASE = 0x400000;

// One stored event: sequence number, kind, value and the posting stack.
struct PpEvent {
    uint32_t sequence;
    uint32_t kind;
    uint32_t value;
    uint32_t stack[PP_STACK_ADDRESSES];
};

// Posts an event; returns at once when the recorder is disabled.
void PpProfileEvent(uint32_t kind, uint32_t value);

// Switches recording on with rings of the given sizes (at least 1 each), the
// capture file prefix and the hitch window (both bounds excluded). False,
// changing nothing, when already enabled or a size is 0.
bool PpProfileEnable(uint32_t eventRecords, uint32_t sampleRecords, const char16_t* prefix,
                     uint32_t minMs, uint32_t maxMs);
// Stops recording and frees the rings.
void PpProfileDisable();
bool PpProfileIsEnabled();

// Millisecond clock of the frame events (null: the system tick).
using FPpClock = uint32_t (*)();
void PpProfileSetClock(FPpClock clock);

// Copies the event ring's slot index into *event; false when out of range.
bool PpProfileGetEvent(uint32_t index, PpEvent* event);
uint32_t PpProfileEventWriteIndex();

// Writes a capture of the rings to path, creating its directory; false when
// the file cannot be opened or written.
bool PpProfileWriteCapture(const char16_t* path);

// The capture file name of a hitch: prefix, sequence (two digits at least),
// "_", the frame's milliseconds and "ms.perf".
void PpProfileFormatName(char16_t* dst, unsigned dstChars, const char16_t* prefix,
                         uint32_t sequence, uint32_t ms);

// A code address as stored: the image base plus its offset from the load
// address of the main executable, cut to 32 bits.
uint32_t PpProfileCodeAddress(uintptr_t address);
