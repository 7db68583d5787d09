#pragma once
// The chat client context: the static chat channels, the channels mirroring
// the portal's guild, party, squad, team and custom channels, one whisper
// channel per partner, the player's tabs with their filters and targets,
// the history of sent lines, the chat options, and sending chat text to the
// game server (messages 72 and 73) or through the portal (whispers). It
// receives the game server's lines (messages 252 and 253), the portal
// context's channel lines and events, and the portal glue's whisper
// records, and tells its listeners of every change. One context per client
// context thread (slot 14); client context thread only.

#include "Core/Common/Guid.h"

#include <cstdint>
#include <string>

namespace ItemClient {
class IItem;
}

namespace ChatClient {

class IChannel;
class ITab;
struct ChatLine;

// Listeners of the chat; every event has an empty default.
class IContextNotify {
public:
    // A channel is leaving the context (it still answers during the call).
    virtual void OnChannelDestroyed(IChannel* channel) {}
    virtual void OnChannelLine(IChannel* channel, const ChatLine& line) {}
    virtual void OnChannelCreated(IChannel* channel) {}
    virtual void OnChannelAlertChanged(IChannel* channel, bool oldAlert, bool newAlert) {}
    // The edit line should take the keyboard focus.
    virtual void OnChatFocus() {}
    // Text (a coded string or a link) to insert into the edit line.
    virtual void OnInsertText(const char16_t* text) {}
    virtual void OnChatActivated() {}
    virtual void OnMegaphoneChanged() {}
    virtual void OnShowChannelTagsChanged(bool oldShow, bool newShow) {}
    virtual void OnFilterLevelChanged(uint32_t oldLevel, uint32_t newLevel) {}
    virtual void OnTextSizeChanged(uint32_t oldSize, uint32_t newSize) {}
    virtual void OnShowTimestampsChanged(bool oldShow, bool newShow) {}
    virtual void OnTabAlertChanged(ITab* tab, bool oldAlert, bool newAlert) {}
    // A tab is leaving the context (it still answers during the call).
    virtual void OnTabDestroyed(ITab* tab) {}
    virtual void OnTabCreated(ITab* tab) {}
    // Either may be null.
    virtual void OnTabSelected(ITab* oldTab, ITab* newTab) {}
    // The tab now targets a custom or whisper channel.
    virtual void OnTabDynamicTargetChanged(ITab* tab, IChannel* channel) {}
    virtual void OnTabTargetChanged(ITab* tab, uint32_t oldTarget, uint32_t newTarget) {}
    virtual void OnTabFilterChanged(ITab* tab, uint32_t oldFilter, uint32_t newFilter) {}
    virtual void OnTabRenamed(ITab* tab) {}
    virtual void OnChatOpenChanged(bool open) {}

protected:
    ~IContextNotify() = default;
};

// The first five operations are what every holder of a chat context needs;
// the others answer "nothing" by default so that a small stand-in context
// (a test's) implements only what it uses.
class IContext {
public:
    // A coded line in static channel `channel` (EChatChannel below 13),
    // shown with the display type (CHAT_DISPLAY_OWN: the channel's own).
    // name is the sender's coded name, or its raw name when userId (16
    // bytes) is given and not zero; null or empty for none.
    virtual void AddLine(uint32_t channel, uint32_t displayType, const char16_t* codedText,
                         const char16_t* name, const uint8_t* userId) = 0;
    // The chat filter's strictness (ConstFilter.h).
    virtual uint32_t GetFilterLevel() const = 0;
    // Tells every listener when the level changes.
    virtual void SetFilterLevel(uint32_t level) = 0;
    // A listener already listed is not listed again.
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;

    // --- Life ---------------------------------------------------------------
    // Registers the handler of the portal glue's whisper records.
    virtual void RegisterEvents() {}
    virtual void UnregisterEvents() {}
    // Listens to the preferences and the portal context; creates the simple
    // static channels.
    virtual void Init() {}
    virtual void Shutdown() {}
    // Forgets the portal and whisper channels, the lines, tabs, history and
    // flags; the simple static channels stay.
    virtual void Reset() {}

    // --- Sending (the chat commands see every text first; true when the
    // text was taken: sent or handled) -------------------------------------
    // A megaphone line (message 72); item must be a megaphone consumable.
    virtual bool SendMegaphone(ItemClient::IItem* item, const char16_t* text) { return false; }
    // A whisper through the portal; the line shows when the portal's result arrives.
    virtual bool SendWhisper(const char16_t* userName, const char16_t* text) { return false; }
    // A line on a simple channel the client sends to (message 73).
    virtual bool SendChannel(uint32_t channel, const char16_t* text) { return false; }
    // AddLine with the channel's own display type and no sender.
    virtual void AddText(uint32_t channel, const char16_t* codedText) {}

    // --- Sent-line history (newest first) ------------------------------------
    // 1 when the text repeats the newest entry (nothing added), else 0.
    virtual uint32_t HistoryAdd(const char16_t* text) { return 0; }
    // The next newer or older entry while stepping; null when the history is empty.
    virtual const char16_t* HistoryNewer() { return nullptr; }
    virtual const char16_t* HistoryOlder() { return nullptr; }

    // --- Megaphone -----------------------------------------------------------
    virtual bool IsMegaphoneCoolingDown() const { return false; }
    // Remaining megaphone rate-limit time in milliseconds.
    virtual uint32_t GetMegaphoneCooldown() const { return 0; }
    virtual void NotifyMegaphoneChanged() {}

    // --- Channels ------------------------------------------------------------
    // Channel at index of all channels; null at or beyond the count.
    virtual IChannel* GetChannel(uint32_t index) const { return nullptr; }
    // The static channel of the number (below 13); null when the slot is
    // empty (guild, party, squad, team without a portal channel).
    virtual IChannel* GetStaticChannel(uint32_t channel) const { return nullptr; }
    virtual IChannel* FindChannel(uint32_t channelId) const { return nullptr; }
    virtual uint32_t GetChannelCount() const { return 0; }
    // The custom channel of the first used custom slot at or after slot;
    // null when there is none.
    virtual IChannel* GetCustomChannelAt(uint32_t slot) const { return nullptr; }
    // The whisper channel that last received a whisper; null when none.
    virtual IChannel* GetReplyChannel() const { return nullptr; }
    // The selected tab's target channel; null without a selected tab.
    virtual IChannel* GetSelectedTargetChannel() const { return nullptr; }
    // The selected tab's target number; CHAT_CHANNEL_SAY without a selected tab.
    virtual uint32_t GetSelectedTarget() const { return 8; }

    // --- Tabs ----------------------------------------------------------------
    // Tab at index; null at or beyond the count.
    virtual ITab* GetTab(uint32_t index) const { return nullptr; }
    virtual ITab* FindTab(uint32_t tabId) const { return nullptr; }
    virtual uint32_t GetTabCount() const { return 0; }
    virtual ITab* GetSelectedTab() const { return nullptr; }
    // A new tab with the default name and filter, selected.
    virtual ITab* CreateTab() { return nullptr; }
    virtual bool IsChannelInTab(const ITab* tab, const IChannel* channel) const { return false; }

    // --- Edit line -----------------------------------------------------------
    // Text waiting for the edit line; emptied by taking it.
    virtual std::u16string TakeFragment() { return {}; }
    virtual void SetFragment(const char16_t* text) {}
    // Raises OnInsertText; nothing for an empty text.
    virtual void InsertText(const char16_t* text) {}
    virtual void RequestFocus() {}
    // Empty once activated, else the coded hint text.
    virtual const char16_t* GetEditHint() const { return u""; }

    // --- Window and options (saved with the account's preferences) -----------
    virtual void Close() {}
    virtual void Open() {}
    virtual void ToggleOpen() {}
    virtual bool IsOpen() const { return false; }
    virtual bool WasActivated() const { return false; }
    virtual void MarkActivated() {}
    virtual void SetTextSize(uint32_t size) {}
    virtual uint32_t GetTextSize() const { return 1; }
    virtual void SetShowTimestamps(bool on) {}
    virtual bool GetShowTimestamps() const { return false; }
    virtual void SetShowChannelTags(bool on) {}
    virtual bool GetShowChannelTags() const { return false; }

    // --- Whispers ------------------------------------------------------------
    // Finds or creates the whisper channel of the user (name: its raw
    // name, not empty), makes the selected tab target it and raises OnChatFocus.
    virtual void OpenWhisper(const Guid& userId, const char16_t* userName) {}
    // Looks the user up through the portal, then opens the whisper.
    virtual void OpenWhisperByName(const char16_t* userName) {}

protected:
    ~IContext() = default;
};

}  // namespace ChatClient

// The calling thread's chat context (or the test's, while one is set).
ChatClient::IContext* CtCliContextGet();
// A test's context answers CtCliContextGet until it is set back to null.
void CtCliContextSet(ChatClient::IContext* context);
