#pragma once
// A chat channel: one stream of chat lines with a kind (EChatChannel), a
// name, a colour and a send route. The chat context owns every channel;
// there are three classes: a simple static channel fed by the game server,
// a channel mirroring one portal channel, and the whisper conversation with
// one portal user. Each keeps its last CHAT_CHANNEL_LINES lines, oldest
// first. Client context thread only.

#include "Core/Common/Guid.h"

#include <cstdint>
#include <string>

namespace PortalClient {
class IChannel;
}

namespace ChatClient {

class CChannelSimple;
class CChannelPortal;
class CChannelWhisper;

// One line of a channel.
struct ChatLine {
    uint32_t displayType = 0;  // EChatDisplayType, 0 to 16
    uint32_t reserved = 0;
    uint64_t time = 0;         // UTC file time when it was added (100 ns since 1601)
    std::u16string text;       // a coded string
};

class IChannel {
public:
    // ARGB colour of the channel and its links.
    virtual void GetColor(uint32_t* color) const = 0;
    virtual uint32_t GetId() const = 0;
    // Line at index (0 = oldest); null at or beyond the count.
    virtual const ChatLine* GetLine(uint32_t index) const = 0;
    virtual uint32_t GetLineCount() const = 0;
    // The channel's coded name.
    virtual const char16_t* GetName() const = 0;
    // The kind: EChatChannel.
    virtual uint32_t GetType() const = 0;
    virtual bool CanSend() const = 0;
    virtual bool HasAlert() const = 0;
    // Sends a line the player typed (the chat commands see it first).
    // Returns whether the text was taken (sent or handled).
    virtual bool Send(const char16_t* text) = 0;
    // Adds a coded line; a display type above 16 is the channel's own.
    virtual void AddLine(const char16_t* codedText, uint32_t displayType) = 0;
    virtual void AddLineCounted(const char16_t* codedText, uint32_t length, uint32_t displayType) = 0;
    virtual CChannelSimple* AsSimple() { return nullptr; }
    virtual CChannelPortal* AsPortal() { return nullptr; }
    virtual CChannelWhisper* AsWhisper() { return nullptr; }

protected:
    ~IChannel() = default;
};

}  // namespace ChatClient
