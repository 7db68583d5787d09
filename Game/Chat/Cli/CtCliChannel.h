#pragma once
// A chat channel: a static channel per kind, a group channel of the portal
// service or a whisper conversation, with its last 100 lines. Client
// context thread only.

#include "Core/Basics/String.h"

#include <cstdint>

namespace ChatClient {

// One chat line: its kind (EChatMsgType), arrival time (file time) and
// coded text.
struct ChatLine {
    uint32_t type;
    uint64_t time;
    TString<char16_t> text;
};

class IChannel {
public:
    virtual uint32_t GetId() const = 0;
    // Index 0 is the oldest kept line; null past the end.
    virtual const ChatLine* GetLine(uint32_t index) const = 0;
    virtual uint32_t GetLineCount() const = 0;
    virtual const char16_t* GetName() const = 0;
    virtual uint32_t GetType() const = 0;
    virtual bool CanSend() const = 0;
    // 0 or an error.
    virtual uint32_t Send(const char16_t* text) = 0;

protected:
    ~IChannel() = default;
};

}  // namespace ChatClient
