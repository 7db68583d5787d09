#pragma once
// The chat client context, as far as the UI root uses it: adding a line to
// a static chat channel. The chat channels come with the chat client;
// until then a line goes to the log. Client context thread only.

#include <cstdint>

namespace ChatClient {

class IContext {
public:
    // A coded line in the channel, shown with the display type; name and
    // userId are the sender's (null for none).
    virtual void AddLine(uint32_t channel, uint32_t displayType, const char16_t* codedText,
                         const char16_t* name, const uint8_t* userId) = 0;

protected:
    ~IContext() = default;
};

}  // namespace ChatClient

ChatClient::IContext* CtCliContextGet();
