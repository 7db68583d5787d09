#pragma once
// A chat tab: its name, the channel kinds it shows, the channel it sends
// to and its alert count. Client context thread only.

#include <cstdint>

namespace ChatClient {

class IChannel;

inline constexpr uint32_t CHAT_TAB_NAME_LENGTH = 16;
inline constexpr uint32_t CHAT_TABS_MAX = 5;

class ITab {
public:
    virtual uint32_t GetId() const = 0;
    virtual const char16_t* GetDisplayName() const = 0;
    virtual const char16_t* GetName() const = 0;
    virtual bool IsSelected() const = 0;
    virtual bool HasAlerts() const = 0;
    // The index-th channel the tab shows; null past the end.
    virtual IChannel* GetChannel(uint32_t index) const = 0;
    virtual void SetTarget(uint32_t channelKind) = 0;
    virtual void SetTargetChannel(IChannel* channel) = 0;
    virtual IChannel* GetTargetChannel() const = 0;
    virtual uint32_t GetTargetType() const = 0;
    virtual bool HasFilter(uint32_t channelKind) const = 0;
    virtual void AddFilter(uint32_t channelKind) = 0;
    virtual void RemoveFilter(uint32_t channelKind) = 0;
    virtual void Close() = 0;
    virtual void Select() = 0;
    virtual void SetName(const char16_t* name) = 0;

protected:
    ~ITab() = default;
};

}  // namespace ChatClient
