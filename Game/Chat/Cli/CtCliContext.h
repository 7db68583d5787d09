#pragma once
// The chat client context, as far as the UI uses it: adding a line to a
// static chat channel, and the user's chat filter level with its
// listeners. The chat channels come with the chat client; until then a
// line goes to the log. Client context thread only.

#include <cstdint>

namespace ChatClient {

class IContextNotify {
public:
    virtual void OnFilterLevelChanged() = 0;

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    // A coded line in the channel, shown with the display type; name and
    // userId are the sender's (null for none).
    virtual void AddLine(uint32_t channel, uint32_t displayType, const char16_t* codedText,
                         const char16_t* name, const uint8_t* userId) = 0;
    // The chat filter's strictness (ConstFilter.h): 0 shows chat as it is.
    virtual uint32_t GetFilterLevel() const = 0;
    // Tells every listener when the level changes.
    virtual void SetFilterLevel(uint32_t level) = 0;
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;
    // Sends a line on a channel; whether the text was taken.
    virtual bool SendChannel(uint32_t channel, const char16_t* text) { return false; }
    // Adds the text to the edit line; nothing for an empty text.
    virtual void InsertText(const char16_t* text) {}

protected:
    ~IContext() = default;
};

}  // namespace ChatClient

ChatClient::IContext* CtCliContextGet();
// A test's context answers CtCliContextGet until it is set back to null.
void CtCliContextSet(ChatClient::IContext* context);
