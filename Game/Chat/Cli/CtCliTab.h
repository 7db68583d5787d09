#pragma once
// A chat tab: one page of the chat window with the player's name for it,
// the channel kinds it shows (its filter: bit n shows channels whose kind is
// n; every tab also shows CHAT_TAB_FILTER_FIXED) and the channel its edit
// line sends to (its target: a static channel number, or a custom or
// whisper channel object). The chat context owns every tab. Client context
// thread only.

#include <cstdint>

namespace ChatClient {

class IChannel;

class ITab {
public:
    virtual uint32_t GetId() const = 0;
    // The coded name (the raw name as a literal).
    virtual const char16_t* GetName() const = 0;
    // The player's name, 1 to CHAT_TAB_NAME_LENGTH characters.
    virtual const char16_t* GetNameRaw() const = 0;
    virtual bool IsSelected() const = 0;
    // Whether any channel the tab shows has its alert raised.
    virtual bool HasAlert() const = 0;
    // The n-th channel the tab shows; null past the last.
    virtual IChannel* GetChannel(uint32_t n) const = 0;
    // Targets a static channel number the client sends to; anything else
    // is refused with an assertion.
    virtual void SetTarget(uint32_t channel) = 0;
    // Targets a channel object (custom or whisper ones become the dynamic
    // target); a channel that cannot be sent to is refused.
    virtual void SetTargetChannel(IChannel* channel) = 0;
    // The channel the edit line sends to; null when there is none.
    virtual IChannel* GetTargetChannel() const = 0;
    // EChatChannel of the target.
    virtual uint32_t GetTarget() const = 0;
    // The custom or whisper channel targeted; null for a static target.
    virtual IChannel* GetTargetDynamic() const = 0;
    virtual void GetFilter(uint32_t* filter) const = 0;
    virtual bool IsFiltered(uint32_t channel) const = 0;
    virtual void AddFilter(uint32_t channel) = 0;
    virtual void RemoveFilter(uint32_t channel) = 0;
    // Deletes the tab unless it is the only one.
    virtual void Destroy() = 0;
    virtual void Select() = 0;
    // 1 to CHAT_TAB_NAME_LENGTH characters; anything else is refused.
    virtual void SetName(const char16_t* name) = 0;

protected:
    ~ITab() = default;
};

}  // namespace ChatClient
