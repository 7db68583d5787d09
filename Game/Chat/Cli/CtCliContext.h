#pragma once
// The chat client context: lines to the static channels, the channels and
// tabs, the options, the active state, the first-use hint, the edit line's
// support (focus requests, inserted texts, the fragment, the history) and
// whispers, with their listeners. Client context thread only.

#include "Core/Common/Guid.h"
#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliTab.h"

#include <cstdint>

namespace ChatClient {

// Every event has an empty default; a listener takes the ones it needs.
class IContextNotify {
public:
    virtual void OnChannelDestroyed(IChannel*) {}
    virtual void OnChannelLine(IChannel*, const ChatLine&) {}
    virtual void OnChannelCreated(IChannel*) {}
    virtual void OnChannelAlertChanged(IChannel*, uint32_t, uint32_t) {}
    virtual void OnChatFocusRequested() {}
    virtual void OnInsertText(const char16_t*) {}
    virtual void OnChatActivated() {}
    virtual void OnShowChannelNamesChanged(bool, bool) {}
    virtual void OnFilterLevelChanged() {}
    virtual void OnTextSizeChanged(uint32_t, uint32_t) {}
    virtual void OnShowTimestampsChanged(bool, bool) {}
    virtual void OnTabAlertChanged(ITab*, uint32_t, uint32_t) {}
    virtual void OnTabRemoved(ITab*) {}
    virtual void OnTabAdded(ITab*) {}
    virtual void OnTabSelected(ITab*, ITab*) {}
    virtual void OnTabTargetChannelChanged(ITab*, IChannel*) {}
    virtual void OnTabTargetChanged(ITab*, uint32_t, uint32_t) {}
    virtual void OnTabFiltersChanged(ITab*, uint32_t, uint32_t) {}
    virtual void OnTabRenamed(ITab*) {}
    virtual void OnChatActiveChanged(bool) {}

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

    // The rest answers "none" until the chat channels exist.
    virtual void AddSystemLine(uint32_t, const char16_t*) {}
    virtual uint32_t GetChannelCount() const { return 0; }
    virtual IChannel* GetChannel(uint32_t) const { return nullptr; }
    virtual IChannel* FindChannel(uint32_t) const { return nullptr; }
    virtual uint32_t GetTabCount() const { return 0; }
    virtual ITab* GetTab(uint32_t) const { return nullptr; }
    virtual ITab* FindTab(uint32_t) const { return nullptr; }
    virtual ITab* GetSelectedTab() const { return nullptr; }
    virtual IChannel* GetTargetChannel() const { return nullptr; }
    virtual uint32_t GetTargetType() const { return 8; }
    virtual bool IsChannelInTab(const ITab*, const IChannel*) const { return false; }
    virtual void CreateTab() {}
    virtual uint32_t GetTextSize() const { return 0; }
    virtual void SetTextSize(uint32_t) {}
    virtual bool GetShowChannelNames() const { return false; }
    virtual void SetShowChannelNames(bool) {}
    virtual bool GetShowTimestamps() const { return false; }
    virtual void SetShowTimestamps(bool) {}
    virtual bool IsActive() const { return false; }
    virtual void ToggleActive() {}
    virtual bool IsHintDismissed() const { return true; }
    virtual void DismissHint() {}
    virtual const char16_t* GetHintText() const { return u""; }
    virtual void RequestChatFocus() {}
    virtual void InsertText(const char16_t*) {}
    // The returned text lives until the next call.
    virtual const char16_t* TakeFragment() { return u""; }
    virtual void SetFragment(const char16_t*) {}
    virtual void HistoryAdd(const char16_t*) {}
    // Null when the history is empty.
    virtual const char16_t* HistoryOlder() { return nullptr; }
    virtual const char16_t* HistoryNewer() { return nullptr; }
    virtual IChannel* GetReplyChannel() const { return nullptr; }
    virtual void StartWhisper(const Guid&, const char16_t*) {}
    virtual void StartWhisperByName(const char16_t*) {}
    virtual uint32_t SendWhisper(const char16_t*, const char16_t*) { return 0; }

protected:
    ~IContext() = default;
};

}  // namespace ChatClient

ChatClient::IContext* CtCliContextGet();
