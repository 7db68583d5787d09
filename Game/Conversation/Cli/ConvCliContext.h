#pragma once
// The conversation client: the open conversation and one pending behind it
// (the window closes the old dialogue before the new one shows), made from
// the server's conversation messages (ConvCliMsg.h). One context per client
// context thread (slot 20); everything runs on that thread.

#include "Game/Conversation/Cli/ConvCliConversation.h"

#include <cstdint>

namespace ConversationClient {

// Listeners of the context (the gameplay scene's conversation part).
// Empty defaults.
class IConversationContextNotify {
public:
    // The conversation became current.
    virtual void OnConversationStarted(IConversationInstance* conversation) {}
    // The conversation ended; the context lets go of it after the call.
    virtual void OnConversationEnded(IConversationInstance* conversation) {}

protected:
    ~IConversationContextNotify() = default;
};

class IContext {
public:
    // When a conversation is pending: ends the current one (message 78),
    // makes the pending one current, tells the listeners and, when its line
    // is finished already, lets it tell its own.
    virtual void PromotePending() = 0;
    // A new conversation, pending or current at once when none is open
    // (message 262); the answer holds a reference for the caller.
    virtual IConversationInstance* StartConversation(uint32_t sourceId, uint32_t lineId, uint32_t handle,
                                                     uint32_t kind, const char16_t* title) = 0;
    // Ends the current, else the pending, conversation of the handle,
    // sending message 78.
    virtual void EndConversation(uint32_t handle) = 0;
    // The current conversation (no reference added), or null.
    virtual IConversationInstance* GetConversation() const = 0;
    virtual bool HasConversation() const = 0;
    // The current, else the pending, conversation of the handle with a new
    // reference, or null.
    virtual IConversationInstance* FindConversation(uint32_t handle) = 0;
    // Adding a listener twice asserts and keeps it once.
    virtual void AddNotify(IConversationContextNotify* notify) = 0;
    virtual void RemoveNotify(IConversationContextNotify* notify) = 0;
    // Ends the current and the pending conversation (message 78 for each).
    virtual void EndAll() = 0;

protected:
    ~IContext() = default;
};

}  // namespace ConversationClient

// The calling thread's conversation context (slot 20, made on first use),
// or the one a test set.
ConversationClient::IContext* ConvCliContextGet();
// Tests answer with a context of their own; null restores the thread's.
void ConvCliContextSet(ConversationClient::IContext* context);
