#pragma once
// The chat context's own classes: the channel classes, the tabs, the table
// that links tabs and channels, and the context itself. Chat module files
// and its tests only.

#include "Game/Chat/ChatConst.h"
#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Chat/Cli/CtCliTab.h"
#include "Game/Pref/Pref.h"
#include "Core/Collections/NotifyList.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ChatClient {

class CContext;

// The chat's view of the portal: what the channels and whispers need of
// the portal context and the portal glue. The chat context starts with
// one that sends nothing; the program sets the portal's.
class IPortal {
public:
    virtual ~IPortal() = default;
    // A line said in a portal channel; false when nothing was sent.
    virtual bool Talk(PortalClient::IChannel* channel, const char16_t* text) = 0;
    // A whisper to the scoped user name.
    virtual void Whisper(const char16_t* scopedName, const char16_t* text) = 0;
    // Asks for the user by name; the request id (0 when nothing was sent).
    virtual uint32_t LookUpUser(const char16_t* name) = 0;
};

// What the context runs before it sends a line the player typed: nonzero
// when the text was consumed (a command). Null sends every line.
using FChatCommand = uint32_t (*)(const char16_t* text);

class CChannel : public IChannel {
public:
    CChannel(CContext* context, uint32_t id) : m_context(context), m_id(id) {}
    virtual ~CChannel() = default;
    CChannel(const CChannel&) = delete;
    CChannel& operator=(const CChannel&) = delete;

    uint32_t GetId() const override { return m_id; }
    const ChatLine* GetLine(uint32_t index) const override;
    uint32_t GetLineCount() const override { return m_end - m_start; }
    bool HasAlert() const override { return m_alert; }
    void AddLine(const char16_t* codedText, uint32_t displayType) override;
    void AddLineCounted(const char16_t* codedText, uint32_t length, uint32_t displayType) override;

    void RaiseAlert();
    void ClearAlert();
    void ClearLines() { m_start = m_end; }

protected:
    // The type a line of CHAT_DISPLAY_OWN (or above) takes.
    virtual uint32_t OwnDisplayType() const = 0;
    CContext* Context() const { return m_context; }

private:
    CContext* m_context;
    uint32_t m_id;
    std::array<ChatLine, CHAT_CHANNEL_LINES> m_lines;
    uint32_t m_start = 0;
    uint32_t m_end = 0;
    bool m_alert = false;
};

class CChannelSimple final : public CChannel {
public:
    CChannelSimple(CContext* context, uint32_t id, uint32_t channel);
    void GetColor(uint32_t* color) const override;
    const char16_t* GetName() const override;
    uint32_t GetType() const override { return m_channel; }
    bool CanSend() const override { return ConstChatChannelCanClientSend(m_channel); }
    bool Send(const char16_t* text) override;
    CChannelSimple* AsSimple() override { return this; }

private:
    uint32_t OwnDisplayType() const override { return ConstChatChannelGetDisplayType(m_channel); }

    uint32_t m_channel;
};

class CChannelPortal final : public CChannel {
public:
    // kind: the portal channel's EPortalChannelType (0..6); name: its name.
    CChannelPortal(CContext* context, uint32_t id, PortalClient::IChannel* portal, uint32_t kind,
                   const char16_t* name, bool sendBlocked);
    void GetColor(uint32_t* color) const override { *color = ConstChatDisplayTypeGetPrimary(m_displayType); }
    const char16_t* GetName() const override;
    uint32_t GetType() const override { return m_type; }
    bool CanSend() const override { return true; }
    bool Send(const char16_t* text) override;
    CChannelPortal* AsPortal() override { return this; }
    PortalClient::IChannel* GetPortalChannel() const { return m_portal; }
    bool IsSendBlocked() const { return m_sendBlocked; }

private:
    uint32_t OwnDisplayType() const override { return m_displayType; }

    PortalClient::IChannel* m_portal;
    uint32_t m_type;
    uint32_t m_displayType;
    std::u16string m_name;  // the portal channel's name
    bool m_sendBlocked;
};

class CChannelWhisper final : public CChannel {
public:
    CChannelWhisper(CContext* context, uint32_t id, const Guid& userId, const char16_t* name);
    void GetColor(uint32_t* color) const override { *color = ConstChatDisplayTypeGetPrimary(CHAT_DISPLAY_WHISPER); }
    const char16_t* GetName() const override;
    uint32_t GetType() const override { return CHAT_CHANNEL_WHISPER; }
    bool CanSend() const override { return true; }
    bool Send(const char16_t* text) override;
    CChannelWhisper* AsWhisper() override { return this; }
    const Guid& GetUserId() const { return m_userId; }
    const char16_t* GetPartnerName() const { return m_name.c_str(); }

private:
    uint32_t OwnDisplayType() const override { return CHAT_DISPLAY_WHISPER; }

    Guid m_userId;
    std::u16string m_name;  // raw, at most CHAT_WHISPER_NAME_LENGTH characters
};

class CTab final : public ITab {
public:
    // filter: the tab's own bits (the fixed ones are added).
    CTab(CContext* context, uint32_t id, const char16_t* name, uint32_t filter, uint32_t target);

    uint32_t GetId() const override { return m_id; }
    const char16_t* GetName() const override;
    const char16_t* GetNameRaw() const override { return m_nameRaw.c_str(); }
    bool IsSelected() const override;
    bool HasAlert() const override { return m_channelAlerts != 0; }
    IChannel* GetChannel(uint32_t n) const override;
    void SetTarget(uint32_t channel) override;
    void SetTargetChannel(IChannel* channel) override;
    IChannel* GetTargetChannel() const override;
    uint32_t GetTarget() const override { return m_target; }
    IChannel* GetTargetDynamic() const override { return m_targetDynamic; }
    void GetFilter(uint32_t* filter) const override { *filter = m_filter; }
    bool IsFiltered(uint32_t channel) const override { return channel < 32 && (m_filter >> channel & 1) != 0; }
    void AddFilter(uint32_t channel) override;
    void RemoveFilter(uint32_t channel) override;
    void Destroy() override;
    void Select() override;
    void SetName(const char16_t* name) override;

    uint32_t GetFilterBits() const { return m_filter; }
    // A linked channel's alert went up or down.
    void AddAlert();
    void SubtractAlert();
    // The dynamic target is going away: the tab targets say.
    void ForgetDynamicTarget(const IChannel* channel);

private:
    void ChangeFilter(uint32_t filter);

    CContext* m_context;
    uint32_t m_id;
    std::u16string m_nameRaw;
    uint32_t m_target;
    CChannel* m_targetDynamic = nullptr;
    uint32_t m_filter;
    uint32_t m_channelAlerts = 0;
};

// Every channel and tab of the context and the links between them: a tab
// shows a channel exactly when its filter has the bit of the channel's
// kind. The table holds pointers; the context owns the objects.
class CEdgeTable {
public:
    explicit CEdgeTable(CContext* context) : m_context(context) {}
    ~CEdgeTable();
    CEdgeTable(const CEdgeTable&) = delete;
    CEdgeTable& operator=(const CEdgeTable&) = delete;

    void AddChannel(CChannel* channel);
    void RemoveChannel(CChannel* channel);
    void AddTab(CTab* tab);
    void RemoveTab(CTab* tab);
    void Link(CTab* tab, CChannel* channel);
    void Unlink(CTab* tab, CChannel* channel);
    bool IsLinked(const CTab* tab, const CChannel* channel) const;
    // Links every channel the tab's filter shows, unlinks the others.
    void Relink(CTab* tab);
    CTab* GetTabOfChannel(const CChannel* channel, uint32_t n) const;
    CChannel* GetChannelOfTab(const CTab* tab, uint32_t n) const;
    uint32_t GetChannelCount() const { return uint32_t(m_channels.size()); }
    uint32_t GetTabCount() const { return uint32_t(m_tabs.size()); }
    CChannel* GetChannel(uint32_t index) const;
    CTab* GetTab(uint32_t index) const;
    int32_t IndexOfTab(const CTab* tab) const;

private:
    struct Edge {
        CTab* tab;
        CChannel* channel;
    };
    void Insert(std::vector<Edge>* edges, const Edge& edge, bool byTab);
    static bool Shows(const CTab* tab, const CChannel* channel);

    CContext* m_context;
    std::vector<CChannel*> m_channels;
    std::vector<CTab*> m_tabs;
    std::vector<Edge> m_edgesByTab;
    std::vector<Edge> m_edgesByChannel;
};

// The saved flags (flags bit 1, activated, is not saved).
enum : uint32_t {
    CHAT_FLAG_OPEN = 0x1,
    CHAT_FLAG_ACTIVATED = 0x2,
    CHAT_FLAG_TIMESTAMPS = 0x4,
    CHAT_FLAG_CHANNEL_TAGS = 0x8,
};

// Preference save delays.
enum : uint32_t {
    CHAT_SAVE_SOON_MS = 5000,
    CHAT_SAVE_FILTER_MS = 10000,
    CHAT_SAVE_LATER_MS = 60000,
};

class CContext final : public IContext, public IPrefNotify {
public:
    CContext();
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // IContext.
    void AddLine(uint32_t channel, uint32_t displayType, const char16_t* codedText, const char16_t* name,
                 const uint8_t* userId) override;
    uint32_t GetFilterLevel() const override { return m_filterLevel; }
    void SetFilterLevel(uint32_t level) override;
    void AddNotify(IContextNotify* notify) override;
    void RemoveNotify(IContextNotify* notify) override;
    void RegisterEvents() override;
    void UnregisterEvents() override;
    void Init() override;
    void Shutdown() override;
    void Reset() override;
    bool SendMegaphone(ItemClient::IItem* item, const char16_t* text) override;
    bool SendWhisper(const char16_t* userName, const char16_t* text) override;
    bool SendChannel(uint32_t channel, const char16_t* text) override;
    void AddText(uint32_t channel, const char16_t* codedText) override;
    uint32_t HistoryAdd(const char16_t* text) override;
    const char16_t* HistoryNewer() override;
    const char16_t* HistoryOlder() override;
    bool IsMegaphoneCoolingDown() const override { return GetMegaphoneCooldown() != 0; }
    uint32_t GetMegaphoneCooldown() const override { return m_megaphoneCooldownMs; }
    void NotifyMegaphoneChanged() override;
    IChannel* GetChannel(uint32_t index) const override { return m_table.GetChannel(index); }
    IChannel* GetStaticChannel(uint32_t channel) const override;
    IChannel* FindChannel(uint32_t channelId) const override;
    uint32_t GetChannelCount() const override { return m_table.GetChannelCount(); }
    IChannel* GetCustomChannelAt(uint32_t slot) const override;
    IChannel* GetReplyChannel() const override { return m_reply; }
    IChannel* GetSelectedTargetChannel() const override;
    uint32_t GetSelectedTarget() const override;
    ITab* GetTab(uint32_t index) const override { return m_table.GetTab(index); }
    ITab* FindTab(uint32_t tabId) const override;
    uint32_t GetTabCount() const override { return m_table.GetTabCount(); }
    ITab* GetSelectedTab() const override { return m_selected; }
    ITab* CreateTab() override;
    bool IsChannelInTab(const ITab* tab, const IChannel* channel) const override;
    std::u16string TakeFragment() override;
    void SetFragment(const char16_t* text) override;
    void InsertText(const char16_t* text) override;
    void RequestFocus() override;
    const char16_t* GetEditHint() const override;
    void Close() override;
    void Open() override;
    void ToggleOpen() override;
    bool IsOpen() const override { return (m_flags & CHAT_FLAG_OPEN) != 0; }
    bool WasActivated() const override { return (m_flags & CHAT_FLAG_ACTIVATED) != 0; }
    void MarkActivated() override;
    void SetTextSize(uint32_t size) override;
    uint32_t GetTextSize() const override { return m_textSize; }
    void SetShowTimestamps(bool on) override;
    bool GetShowTimestamps() const override { return (m_flags & CHAT_FLAG_TIMESTAMPS) != 0; }
    void SetShowChannelTags(bool on) override;
    bool GetShowChannelTags() const override { return (m_flags & CHAT_FLAG_CHANNEL_TAGS) != 0; }
    void OpenWhisper(const Guid& userId, const char16_t* userName) override;
    void OpenWhisperByName(const char16_t* userName) override;

    // IPrefNotify.
    void OnPrefLoad(uint32_t location, IPackFile* packFile) override;
    void OnPrefSave(uint32_t location, IPackFile* packFile) override;

    // Server lines (messages 252 and 253).
    void OnServerText(const char16_t* codedText);
    void OnServerShow(uint32_t channel, uint32_t displayType, const char16_t* name, const uint8_t* userId);
    // Whisper records of the portal glue.
    void OnWhisper(const Guid& senderId, const char16_t* senderName, const char16_t* displayName,
                   const char16_t* text);
    void OnWhisperResult(uint32_t code, const Guid& partnerId, const char16_t* partnerName, const char16_t* text);
    // Portal channels the client user is a member of (kind: EPortalChannelType).
    void OnPortalChannelJoined(PortalClient::IChannel* portal, uint32_t kind, const char16_t* name,
                               bool sendBlocked);
    void OnPortalChannelLeft(PortalClient::IChannel* portal);
    void OnPortalChannelMessage(PortalClient::IChannel* portal, const Guid& senderId, const char16_t* senderName,
                                const char16_t* text);
    void OnUserFound(uint32_t requestId, const Guid& userId, const char16_t* name);
    // The portal context's broadcast line (channel 9); ignored senders are the caller's to drop.
    void OnBroadcast(const Guid& senderId, const char16_t* unscopedName, const char16_t* text);

    // The default tabs of a player without saved chat settings.
    void CreateDefaultTabs();
    // A saved tab: its own filter bits and a target the client sends to.
    CTab* RestoreTab(const char16_t* name, uint32_t target, uint32_t filter) { return NewTab(name, filter, target); }
    // The saved settings (flags: the CHAT_FLAG_* bits that are saved).
    void ApplyStored(uint32_t flags, uint32_t filterLevel, uint32_t textSize);
    uint32_t StoredFlags() const { return m_flags & ~CHAT_FLAG_ACTIVATED; }

    // For the channels and tabs.
    uint32_t NextObjectId() { return ++m_nextObjectId; }
    CEdgeTable& Table() { return m_table; }
    const CEdgeTable& Table() const { return m_table; }
    void SelectTab(CTab* tab);
    void DeleteTab(CTab* tab);
    void SaveLater(uint32_t delayMs);
    // Runs the chat commands; true when they consumed the text.
    bool RunCommand(const char16_t* text);
    IPortal* Portal() { return m_portal; }
    template <class F>
    void Notify(F call) {
        m_listeners.Walk(call);
    }
    CChannelWhisper* FindOrCreateWhisperChannel(const Guid& userId, const char16_t* name);

    // Seams.
    void SetPortal(IPortal* portal);
    static void SetCommand(FChatCommand command);
    void SetMegaphoneCooldown(uint32_t ms) { m_megaphoneCooldownMs = ms; }

private:
    void CreateSimpleChannels();
    CTab* NewTab(const char16_t* name, uint32_t filter, uint32_t target);
    void DeleteChannel(CChannel* channel);
    void TargetSelected(CChannel* channel);
    CChannelPortal* FindPortalChannel(const PortalClient::IChannel* portal, uint32_t* slot);
    void ClearHistory();
    void SetFlag(uint32_t flag, bool on, uint32_t delayMs);

    uint32_t m_nextObjectId = 0;
    TNotifyList<IContextNotify> m_listeners;
    CEdgeTable m_table;
    CTab* m_selected = nullptr;
    std::vector<std::u16string> m_history;  // oldest first, at most CHAT_HISTORY_LINES
    int32_t m_historyCursor = -1;
    int32_t m_historyAnchor = -1;
    std::u16string m_fragment;
    std::vector<uint32_t> m_pendingLookups;
    uint32_t m_flags = 0;
    std::map<std::array<uint8_t, 16>, std::unique_ptr<CChannelWhisper>> m_whispers;
    std::vector<std::unique_ptr<CChannelPortal>> m_customs;
    std::array<std::unique_ptr<CChannel>, CHAT_CHANNEL_STATICS> m_channels;
    std::vector<std::unique_ptr<CTab>> m_tabs;
    CChannelWhisper* m_reply = nullptr;
    uint32_t m_filterLevel = CHAT_FILTER_LEVEL_DEFAULT;
    uint32_t m_textSize = CHAT_TEXT_SIZE_DEFAULT;
    std::u16string m_pendingText;
    uint32_t m_megaphoneCooldownMs = 0;
    std::unique_ptr<IPortal> m_ownPortal;
    IPortal* m_portal;
    bool m_subscribed = false;
};

// The calling thread's context (made when the thread has none).
CContext* CtCliContextOwn();

}  // namespace ChatClient
