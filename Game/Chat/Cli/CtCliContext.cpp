/*
 * Owns the chat state of one client context and routes text between player, server, portal and
 * listeners. Incoming text is turned into a coded line, with a linked sender name where an id is
 * known, and appended to the channel it belongs to; outgoing text passes the command hook first
 * and then leaves as a server message or a portal whisper. Channels and tabs are held by unique
 * pointers here, while m_table keeps raw pointers to them and the links between them, so
 * everything must leave the table before it is freed. Option setters store the value, ask the
 * preferences for a delayed save and then notify.
 */
#include "Game/Chat/Cli/CtCliContext.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Game/Chat/CtApi.h"
#include "Game/Chat/Cli/CtCliContextInt.h"
#include "Game/Chat/Cli/CtCliMsg.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Net/GcPortal.h"
#include "Services/PortalHelpers/PortalRef.h"
#include "Game/Pref/PrefKeys.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace ChatClient {

namespace {

enum : uint32_t {
    CONTEXT_TEXT_NEW_TAB = 18134,
    CONTEXT_TEXT_EDIT_HINT = 49520,
    CONTEXT_TEXT_WHISPER_UNKNOWN = 56776,
    CONTEXT_TEXT_WHISPER_REFUSED = 140390,
    CONTEXT_WHISPER_UNKNOWN = 3002,
    CONTEXT_WHISPER_REFUSED = 3007,
    CONTEXT_LOOKUP_WATCH = 5,
};

// The filter bits of the two default tabs.
constexpr uint32_t CONTEXT_TAB_SOCIAL_FILTER = 30025;  // channels 0, 3, 6, 8, 10, 12, 13, 14
// Bit n of a filter stands for channel n, so 2 is 1 << 1 and admits channel 1 alone.
constexpr uint32_t CONTEXT_TAB_GAME_FILTER = 2;        // channel 1
// Shown until the asynchronous text decode delivers the real name through CtTabNameDecoded.
constexpr char16_t CONTEXT_TAB_PLACEHOLDER[] = u"<<tab>>";

// Whispers through the portal glue; knows no portal channel and no user
// until the program hands the context the portal's.
class CGluePortal final : public IPortal {
public:
    bool Talk(PortalClient::IChannel*, const char16_t*) override { return false; }
    // The zeroed struct supplies the terminator: the loop stops one unit before the end of
    // user.name, so a longer name is cut and still ends in zero.
    void Whisper(const char16_t* scopedName, const char16_t* text) override {
        PortalUserRef user{};
        for (size_t unit = 0; unit + 1 < std::size(user.name) && scopedName[unit]; ++unit)
            user.name[unit] = scopedName[unit];
        GcPortalPresWhisper(user, text);
    }
    // Zero means that no lookup was started, so OpenWhisperByName records nothing and no whisper
    // opens.
    uint32_t LookUpUser(const char16_t*) override { return 0; }
};

// One hook for the whole program: SetCommand is a member of the context, yet it replaces the hook
// for every context.
FChatCommand s_chatCommand = nullptr;
IContext* s_chatTestContext = nullptr;

void* CtContextCreate() {
    return new CContext;
}

void CtContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// The variable exists only so that its initialiser runs during static initialisation, which puts
// the create and destroy procedures in place for the context slot.
const bool s_ctContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_CHAT_CLIENT, CtContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_CHAT_CLIENT, CtContextDestroy);
    CtCliMsgRegisterTables();
    return true;
}();

// Copies the id's bytes into an array, which brings the comparisons a container key needs. Lookup,
// insertion and erasure in m_whispers must all go through this function to agree on the key.
std::array<uint8_t, 16> CtKey(const Guid& id) {
    std::array<uint8_t, 16> key;
    std::memcpy(key.data(), &id, key.size());
    return key;
}

bool CtIsZero(const Guid& id) {
    static const Guid zero{};
    return std::memcmp(&id, &zero, sizeof(Guid)) == 0;
}

// A decoded name for the tab of that id, when it still exists.
void CtTabNameDecoded(uint32_t tabId, const char16_t* text) {
    // The decode can finish after the tab is gone, so the callback carries an id and looks the tab
    // up again instead of holding a pointer. It asks for the thread's own context, since a context
    // set by a test would not know the id.
    ITab* tab = CtCliContextOwn()->FindTab(tabId);
    if (!tab || !text || !*text)
        return;
    std::u16string name = text;
    if (name.size() > CHAT_TAB_NAME_LENGTH)
        name.resize(CHAT_TAB_NAME_LENGTH);
    tab->SetName(name.c_str());
}

}  // namespace

// m_portal is read from m_ownPortal, so m_ownPortal has to be declared before m_portal in the
// class. Whispers therefore have a route before SetPortal is called.
CContext::CContext() : m_table(this), m_ownPortal(std::make_unique<CGluePortal>()), m_portal(m_ownPortal.get()) {
    CreateSimpleChannels();
}

CContext::~CContext() {
    // Reset removes tabs, whispers and portal channels but keeps the simple channels, so the loop
    // below takes those out of the table before freeing them.
    Reset();
    for (std::unique_ptr<CChannel>& channel : m_channels) {
        if (channel)
            m_table.RemoveChannel(channel.get());
        channel.reset();
    }
}

// --- Life --------------------------------------------------------------------

void CContext::CreateSimpleChannels() {
    // Fills only empty slots, which lets both the constructor and Init call this without replacing
    // a channel or its lines. The guild, party, squad and team slots stay empty until
    // OnPortalChannelJoined fills them.
    for (uint32_t channel = 0; channel < CHAT_CHANNEL_STATICS; ++channel) {
        if (m_channels[channel] || channel == CHAT_CHANNEL_GUILD || channel == CHAT_CHANNEL_PARTY ||
            channel == CHAT_CHANNEL_SQUAD || channel == CHAT_CHANNEL_TEAM)
            continue;
        m_channels[channel] = std::make_unique<CChannelSimple>(this, NextObjectId(), channel);
        m_table.AddChannel(m_channels[channel].get());
    }
}

void CContext::RegisterEvents() {
    CtCliMsgRegisterEvents();
}

void CContext::UnregisterEvents() {
    CtCliMsgUnregisterEvents();
}

void CContext::Init() {
    // The flag keeps a second Init from subscribing twice. SaveLater also reads it, so no save is
    // requested before Init or after Shutdown.
    if (!m_subscribed) {
        PrefContextGet()->Subscribe(this);
        m_subscribed = true;
    }
    CreateSimpleChannels();
}

void CContext::Shutdown() {
    if (m_subscribed)
        PrefContextGet()->Unsubscribe(this);
    m_subscribed = false;
}

void CContext::Reset() {
    // Tabs go first, so no tab is left pointing at a channel deleted further down. Each pass
    // shortens the vector, because DeleteTab erases the tab it is given; the channel loops below
    // end in the same way through DeleteChannel.
    while (!m_tabs.empty())
        DeleteTab(m_tabs.back().get());
    for (uint32_t slot : {CHAT_CHANNEL_GUILD, CHAT_CHANNEL_PARTY, CHAT_CHANNEL_SQUAD, CHAT_CHANNEL_TEAM}) {
        if (m_channels[slot])
            DeleteChannel(m_channels[slot].get());
    }
    // Only the simple channels are left in the array by now; they keep their ids and lose their
    // lines.
    for (std::unique_ptr<CChannel>& channel : m_channels) {
        if (channel)
            channel->ClearLines();
    }
    while (!m_whispers.empty())
        DeleteChannel(m_whispers.begin()->second.get());
    while (!m_customs.empty())
        DeleteChannel(m_customs.back().get());
    m_reply = nullptr;
    ClearHistory();
    m_fragment.clear();
    m_pendingLookups.clear();
    m_pendingText.clear();
    // This clears the activated flag too, which ApplyStored would have kept.
    m_flags = 0;
}

void CContext::SetPortal(IPortal* portal) {
    // Null returns to the built-in portal, so m_portal can be used without a null check. The
    // caller keeps ownership of a portal it passes in.
    m_portal = portal ? portal : m_ownPortal.get();
}

void CContext::SetCommand(FChatCommand command) {
    s_chatCommand = command;
}

// --- Sending -----------------------------------------------------------------

bool CContext::RunCommand(const char16_t* text) {
    // A nonzero result means that the command consumed the text, and the senders then report
    // success without sending anything.
    return s_chatCommand && text && s_chatCommand(text) != 0;
}

bool CContext::SendChannel(uint32_t channel, const char16_t* text) {
    if (RunCommand(text))
        return true;
    ASSERTMSG(text && *text, "!StrIsNullOrEmpty(text)");
    ASSERTMSG(channel <= 0xFF, "channel <= MAX_BYTE");
    // The checks are repeated after the asserts so that bad input is also refused where asserts do
    // nothing. The message carries the channel as one byte: without the range check, channel 300
    // would go out as 44.
    if (!text || !*text || channel > 0xFF)
        return false;
    CtCliMsgSendLine(text, uint8_t(channel));
    return true;
}

// True means that the whisper was handed to the portal, not that it arrived. No line is added
// here; OnWhisperResult adds it on success or shows an error line on the feedback channel.
bool CContext::SendWhisper(const char16_t* userName, const char16_t* text) {
    if (RunCommand(text))
        return true;
    if (!userName || !*userName || !text || !*text)
        return false;
    std::u16string line = text;
    // Line breaks, tabs and other control characters become spaces, so the whisper stays on one
    // line and keeps its length.
    std::replace_if(line.begin(), line.end(), [](char16_t c) { return c < u' '; }, u' ');
    if (line.size() >= CHAT_SEND_TEXT_LENGTH)
        line.resize(CHAT_SEND_TEXT_LENGTH - 1);
    // A name without a colon gets the default scope, so "Ann" becomes "kx2:Ann", while a name that
    // already holds a colon is left alone. The cut comes after the prefix, so the prefix counts
    // towards the limit.
    std::u16string name = userName;
    if (name.find(u':') == std::u16string::npos)
        name = u"kx2:" + name;
    if (name.size() >= CHAT_SENDER_NAME_LENGTH)
        name.resize(CHAT_SENDER_NAME_LENGTH - 1);
    m_portal->Whisper(name.c_str(), line.c_str());
    return true;
}

bool CContext::SendMegaphone(ItemClient::IItem* item, const char16_t* text) {
    ASSERTMSG(item, "itemDef->GetItemType() == Content::ITEM_TYPE_CONSUMABLE");
    if (!item || !text || !*text)
        return false;
    CtCliMsgSendMegaphone(item->GetId(), text);
    return true;
}

void CContext::NotifyMegaphoneChanged() {
    Notify([](IContextNotify* notify) { notify->OnMegaphoneChanged(); });
}

// --- Lines -------------------------------------------------------------------

void CContext::AddLine(uint32_t channel, uint32_t displayType, const char16_t* codedText, const char16_t* name,
                       const uint8_t* userId) {
    LogMsg(LOG_SEVERITY_DEBUG, "Chat line for channel %u (display type %u).", channel, displayType);
    ASSERTMSG(ConstChatChannelIsStatic(channel), "ConstChatChannelIsStatic(channel)");
    // The number is checked before it is used as an index. A static slot can still be empty, as
    // the party slot is without a party channel, and the line is then dropped.
    IChannel* target = ConstChatChannelIsStatic(channel) ? m_channels[channel].get() : nullptr;
    if (!target || !codedText)
        return;
    std::u16string line = codedText;
    if (name && *name) {
        // The id decides how name is read: with a missing or zero id it is already coded,
        // otherwise it is raw text and becomes a link to the user. A name that cannot be encoded
        // drops the whole line, so the text never appears without its sender.
        Guid id{};
        if (userId)
            std::memcpy(&id, userId, sizeof(id));
        line = CtIsZero(id) ? CtApiEncodeNamedLine(name, codedText) : CtApiEncodeLinkedNameLine(name, id, codedText, 0);
        if (line.empty())
            return;
    }
    target->AddLine(line.c_str(), displayType);
}

void CContext::AddText(uint32_t channel, const char16_t* codedText) {
    AddLine(channel, CHAT_DISPLAY_OWN, codedText, nullptr, nullptr);
}

void CContext::OnServerText(const char16_t* codedText) {
    // The server sends a line in two steps: this one stores the text, and OnServerShow supplies
    // the channel and sender and uses it up. A second text before the show replaces the first.
    m_pendingText = codedText ? codedText : u"";
}

void CContext::OnServerShow(uint32_t channel, uint32_t displayType, const char16_t* name, const uint8_t* userId) {
    // The stored text is taken before any check, so a rejected line cannot turn up again under the
    // next show message. The explicit clear is needed because a moved-from string has no specified
    // content. A show without a preceding text finds it empty and is logged as invalid.
    const std::u16string text = std::move(m_pendingText);
    m_pendingText.clear();
    if (text.empty() || !TextValidateCoded(text.c_str())) {
        LogMsg(LOG_SEVERITY_ERROR, "Invalid coded string received from server");
        return;
    }
    if (!ConstChatChannelIsStatic(channel)) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: chat line for channel %u dropped: not a static channel", channel);
        return;
    }
    if (!m_channels[channel]) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: chat line for channel %u dropped: the channel is not open", channel);
        return;
    }
    AddLine(channel, displayType, text.c_str(), name, userId);
}

void CContext::OnBroadcast(const Guid& senderId, const char16_t* unscopedName, const char16_t* text) {
    const std::u16string literal = CtApiLiteral(text);
    // A broadcast must have a sender: without text, name or id it is dropped, not shown
    // anonymously.
    if (literal.empty() || !unscopedName || !*unscopedName || CtIsZero(senderId))
        return;
    const std::u16string line = CtApiEncodeLinkedNameLine(unscopedName, senderId, literal.c_str(), 0);
    if (!line.empty() && m_channels[CHAT_CHANNEL_MAP])
        m_channels[CHAT_CHANNEL_MAP]->AddLine(line.c_str(), CHAT_DISPLAY_OWN);
}

// --- Whispers ------------------------------------------------------------------

CChannelWhisper* CContext::FindOrCreateWhisperChannel(const Guid& userId, const char16_t* name) {
    // One channel exists per user id. The name is used only when the channel is created, so a
    // later call with a different name returns the existing channel unchanged.
    const auto key = CtKey(userId);
    const auto found = m_whispers.find(key);
    if (found != m_whispers.end())
        return found->second.get();
    auto channel = std::make_unique<CChannelWhisper>(this, NextObjectId(), userId, name);
    // Take the raw pointer before the move empties the unique pointer. It stays valid while the
    // map holds the channel.
    CChannelWhisper* result = channel.get();
    m_whispers.emplace(key, std::move(channel));
    m_table.AddChannel(result);
    return result;
}

void CContext::TargetSelected(CChannel* channel) {
    // Without a selected tab nothing is retargeted; OpenWhisper still creates the channel and asks
    // for focus.
    if (m_selected && channel)
        m_selected->SetTargetChannel(channel);
}

void CContext::OpenWhisper(const Guid& userId, const char16_t* userName) {
    ASSERTMSG(userName && *userName, "!StrIsNullOrEmpty(userName)");
    if (!userName || !*userName)
        return;
    TargetSelected(FindOrCreateWhisperChannel(userId, userName));
    RequestFocus();
}

void CContext::OpenWhisperByName(const char16_t* userName) {
    if (!userName || !*userName)
        return;
    if (const uint32_t requestId = m_portal->LookUpUser(userName))
        m_pendingLookups.push_back(requestId);
}

void CContext::OnUserFound(uint32_t requestId, const Guid& userId, const char16_t* name) {
    // Only answers to requests made by this context are accepted, and each only once. The request
    // is forgotten even when the answer carries no name, which means no whisper is opened.
    const auto pending = std::find(m_pendingLookups.begin(), m_pendingLookups.end(), requestId);
    if (pending == m_pendingLookups.end())
        return;
    m_pendingLookups.erase(pending);
    if (name && *name)
        OpenWhisper(userId, name);
}

void CContext::OnWhisper(const Guid& senderId, const char16_t* senderName, const char16_t* displayName,
                         const char16_t* text) {
    CChannelWhisper* channel = FindOrCreateWhisperChannel(senderId, senderName);
    // The reply target moves to the latest sender before the text is examined, so a whisper with
    // no usable text still sets it.
    m_reply = channel;
    std::u16string line = CtApiLiteral(text);
    if (line.empty())
        return;
    // The display name is preferred for the line, while the channel itself is created with
    // senderName.
    const char16_t* shown = displayName && *displayName ? displayName : senderName;
    if (!CtIsZero(senderId) && shown && *shown) {
        const std::u16string named = CtApiEncodeLinkedNameLine(
            shown, senderId, line.c_str(), ENCODE_LINKED_NAME_FLAG_INCOMING | ENCODE_LINKED_NAME_FLAG_WHISPER);
        // If the name cannot be encoded the plain text is still shown, unlike in AddLine, which
        // drops the line.
        if (!named.empty())
            line = named;
    }
    channel->AddLine(line.c_str(), CHAT_DISPLAY_OWN);
}

void CContext::OnWhisperResult(uint32_t code, const Guid& partnerId, const char16_t* partnerName,
                               const char16_t* text) {
    // These two codes have their own error texts on the feedback channel. Any other nonzero code
    // falls through to the check below and is ignored.
    if (code == CONTEXT_WHISPER_UNKNOWN || code == CONTEXT_WHISPER_REFUSED) {
        const uint32_t textId = code == CONTEXT_WHISPER_UNKNOWN ? CONTEXT_TEXT_WHISPER_UNKNOWN
                                                                : CONTEXT_TEXT_WHISPER_REFUSED;
        AddLine(CHAT_CHANNEL_FEEDBACK, CHAT_DISPLAY_ERROR, TextGetCoded(textId), nullptr, nullptr);
        return;
    }
    if (code != 0 || CtIsZero(partnerId) || !partnerName || !*partnerName)
        return;
    // On success the selected tab turns to the partner, who also becomes the reply target, so the
    // conversation can go on from the edit line.
    CChannelWhisper* channel = FindOrCreateWhisperChannel(partnerId, partnerName);
    TargetSelected(channel);
    m_reply = channel;
    const std::u16string literal = CtApiLiteral(text);
    if (literal.empty())
        return;
    const std::u16string line = CtApiEncodeLinkedNameLine(
        partnerName, partnerId, literal.c_str(), ENCODE_LINKED_NAME_FLAG_OUTGOING | ENCODE_LINKED_NAME_FLAG_WHISPER);
    if (!line.empty())
        channel->AddLine(line.c_str(), CHAT_DISPLAY_OWN);
}

// --- Portal channels -----------------------------------------------------------

CChannelPortal* CContext::FindPortalChannel(const PortalClient::IChannel* portal, uint32_t* slot) {
    // Searches the four fixed slots and then the custom channels, matching by portal pointer. The
    // slot is written only on a match, so callers must test the returned pointer before reading
    // it.
    for (uint32_t index : {CHAT_CHANNEL_GUILD, CHAT_CHANNEL_PARTY, CHAT_CHANNEL_SQUAD, CHAT_CHANNEL_TEAM}) {
        CChannelPortal* channel = m_channels[index] ? m_channels[index]->AsPortal() : nullptr;
        if (channel && channel->GetPortalChannel() == portal) {
            *slot = index;
            return channel;
        }
    }
    for (const std::unique_ptr<CChannelPortal>& channel : m_customs) {
        if (channel->GetPortalChannel() == portal) {
            *slot = CHAT_CHANNEL_CUSTOM;
            return channel.get();
        }
    }
    return nullptr;
}

void CContext::OnPortalChannelJoined(PortalClient::IChannel* portal, uint32_t kind, const char16_t* name,
                                     bool sendBlocked) {
    uint32_t slot = 0;
    // A repeated join for a channel already mirrored changes nothing.
    if (!portal || FindPortalChannel(portal, &slot))
        return;
    if (kind > 6) {
        ASSERT_SWITCH_DEFAULT(EPortalChannelType);
        return;
    }
    auto channel = std::make_unique<CChannelPortal>(this, NextObjectId(), portal, kind, name, sendBlocked);
    CChannelPortal* created = channel.get();
    // The new channel works out its own type from kind, and that type selects the place: custom
    // channels are unlimited, the others have one slot each. If the slot is taken, the new channel
    // is freed on return without ever entering the table.
    if (created->GetType() == CHAT_CHANNEL_CUSTOM) {
        m_customs.push_back(std::move(channel));
    } else if (!m_channels[created->GetType()]) {
        m_channels[created->GetType()] = std::move(channel);
    } else {
        return;
    }
    m_table.AddChannel(created);
}

void CContext::OnPortalChannelLeft(PortalClient::IChannel* portal) {
    uint32_t slot = 0;
    if (CChannelPortal* channel = FindPortalChannel(portal, &slot))
        DeleteChannel(channel);
}

void CContext::OnPortalChannelMessage(PortalClient::IChannel* portal, const Guid& senderId,
                                      const char16_t* senderName, const char16_t* text) {
    uint32_t slot = 0;
    CChannelPortal* channel = FindPortalChannel(portal, &slot);
    // An unknown portal channel gives an empty literal, so the single check below covers both
    // cases and channel is not null after it.
    const std::u16string literal = channel ? CtApiLiteral(text) : std::u16string();
    if (literal.empty())
        return;
    std::u16string line = literal;
    if (!CtIsZero(senderId) && senderName && *senderName) {
        const std::u16string named = CtApiEncodeLinkedNameLine(senderName, senderId, literal.c_str(), 0);
        if (!named.empty())
            line = named;
    }
    channel->AddLine(line.c_str(), CHAT_DISPLAY_OWN);
}

// Every reference goes before the channel is freed: tab targets, the reply pointer, the alert and
// the table entry. The alert is cleared while the channel is still in the table. Afterwards the
// owner is found by trying whispers, customs and then the static slots, and the pointer is dead
// once this returns.
void CContext::DeleteChannel(CChannel* channel) {
    for (const std::unique_ptr<CTab>& tab : m_tabs)
        tab->ForgetDynamicTarget(channel);
    if (channel == m_reply)
        m_reply = nullptr;
    if (channel->HasAlert())
        channel->ClearAlert();
    m_table.RemoveChannel(channel);
    if (CChannelWhisper* whisper = channel->AsWhisper()) {
        // CtKey returns a copy of the id, so the key outlives the channel that erase destroys.
        m_whispers.erase(CtKey(whisper->GetUserId()));
        return;
    }
    const auto custom = std::find_if(m_customs.begin(), m_customs.end(),
                                     [&](const std::unique_ptr<CChannelPortal>& held) { return held.get() == channel; });
    if (custom != m_customs.end()) {
        m_customs.erase(custom);
        return;
    }
    for (std::unique_ptr<CChannel>& held : m_channels) {
        if (held.get() == channel)
            held.reset();
    }
}

// --- Channel lookups -------------------------------------------------------------

IChannel* CContext::GetStaticChannel(uint32_t channel) const {
    ASSERTMSG(channel != CHAT_CHANNEL_CUSTOM, "channel != CHAT_CHANNEL_CUSTOM");
    ASSERTMSG(channel != CHAT_CHANNEL_WHISPER, "channel != CHAT_CHANNEL_WHISPER");
    // Null covers both a number outside the array and a slot that is empty at present.
    return channel < CHAT_CHANNEL_STATICS ? m_channels[channel].get() : nullptr;
}

IChannel* CContext::FindChannel(uint32_t channelId) const {
    for (uint32_t index = 0; index < m_table.GetChannelCount(); ++index) {
        if (m_table.GetChannel(index)->GetId() == channelId)
            return m_table.GetChannel(index);
    }
    return nullptr;
}

IChannel* CContext::GetCustomChannelAt(uint32_t slot) const {
    return slot < m_customs.size() ? m_customs[slot].get() : nullptr;
}

IChannel* CContext::GetSelectedTargetChannel() const {
    return m_selected ? m_selected->GetTargetChannel() : nullptr;
}

uint32_t CContext::GetSelectedTarget() const {
    return m_selected ? m_selected->GetTarget() : CHAT_CHANNEL_SAY;
}

// --- Tabs ------------------------------------------------------------------------

ITab* CContext::FindTab(uint32_t tabId) const {
    for (const std::unique_ptr<CTab>& tab : m_tabs) {
        if (tab->GetId() == tabId)
            return tab.get();
    }
    return nullptr;
}

// Tabs are held by pointer, so the returned address stays valid when the vector grows. The tab is
// neither selected nor marked for saving here; CreateTab does both.
CTab* CContext::NewTab(const char16_t* name, uint32_t filter, uint32_t target) {
    m_tabs.push_back(std::make_unique<CTab>(this, NextObjectId(), name, filter, target));
    CTab* tab = m_tabs.back().get();
    m_table.AddTab(tab);
    return tab;
}

ITab* CContext::CreateTab() {
    SaveLater(CHAT_SAVE_SOON_MS);
    CTab* tab = NewTab(CONTEXT_TAB_PLACEHOLDER, 0, CHAT_CHANNEL_SAY);
    TextDecodeAsync(TextGetCoded(CONTEXT_TEXT_NEW_TAB), CtTabNameDecoded, tab->GetId());
    if (FindTab(tab->GetId()))
        SelectTab(tab);
    return FindTab(tab->GetId()) ? tab : nullptr;
}

void CContext::CreateDefaultTabs() {
    // Only the ids are kept, since the name decodes below refer to tabs by id. Neither tab is
    // selected, and no save is requested.
    const uint32_t social = NewTab(CONTEXT_TAB_PLACEHOLDER, CONTEXT_TAB_SOCIAL_FILTER, CHAT_CHANNEL_SAY)->GetId();
    const uint32_t game = NewTab(CONTEXT_TAB_PLACEHOLDER, CONTEXT_TAB_GAME_FILTER, CHAT_CHANNEL_SAY)->GetId();
    TextDecodeAsync(TextGetCoded(48351), CtTabNameDecoded, social);
    TextDecodeAsync(TextGetCoded(49447), CtTabNameDecoded, game);
}

void CContext::SelectTab(CTab* tab) {
    SaveLater(CHAT_SAVE_LATER_MS);
    CTab* old = m_selected;
    // The selection changes before the alerts are cleared and the listeners called, so they
    // already see the new tab. A null tab means that nothing is selected.
    m_selected = tab;
    if (tab) {
        // The walk goes over the channels linked to this tab and ends at the first null; showing a
        // tab counts as having read them.
        for (uint32_t n = 0; CChannel* channel = m_table.GetChannelOfTab(tab, n); ++n)
            channel->ClearAlert();
    }
    Notify([&](IContextNotify* notify) { notify->OnTabSelected(old, tab); });
}

void CContext::DeleteTab(CTab* tab) {
    const auto held = std::find_if(m_tabs.begin(), m_tabs.end(),
                                   [&](const std::unique_ptr<CTab>& owned) { return owned.get() == tab; });
    if (held == m_tabs.end())
        return;
    // Ownership moves to a local, so the tab is already out of m_tabs while the table removes it,
    // but is not freed until the function returns.
    std::unique_ptr<CTab> owned = std::move(*held);
    m_tabs.erase(held);
    m_table.RemoveTab(tab);
}

bool CContext::IsChannelInTab(const ITab* tab, const IChannel* channel) const {
    // The casts assume that the tab and channel were made by this context; an object of another
    // implementation must not be passed in.
    return tab && channel && m_table.IsLinked(static_cast<const CTab*>(tab), static_cast<const CChannel*>(channel));
}

// --- History -----------------------------------------------------------------------

void CContext::ClearHistory() {
    m_history.clear();
    // A cursor of -1 means that the player is not stepping through the history; an anchor of -1
    // means that nothing was added since the last clear.
    m_historyCursor = -1;
    m_historyAnchor = -1;
}

uint32_t CContext::HistoryAdd(const char16_t* text) {
    m_historyCursor = -1;
    const std::u16string line = text ? text : u"";
    // Only the newest entry is compared, so sending A, B, A stores three lines while A, A stores
    // one. The cursor has been reset by then, so stepping starts afresh either way.
    if (!m_history.empty() && m_historyAnchor >= 0 && m_history.back() == line)
        return 1;
    // At the limit the oldest line makes room, which keeps the size at CHAT_HISTORY_LINES or
    // below.
    if (m_history.size() == CHAT_HISTORY_LINES)
        m_history.erase(m_history.begin());
    m_history.push_back(line);
    m_historyAnchor = 0;
    return 0;
}

const char16_t* CContext::HistoryOlder() {
    if (m_history.empty())
        return nullptr;
    // Lines are stored oldest first, but the cursor counts back from the newest. With A, B, C
    // stored, oldest is 2: the first call sets the cursor to 0 and returns index 2, C; the next
    // two return B and A, and further calls stay on A. The pointer refers to the stored string and
    // ends with the next change to the history.
    const int32_t oldest = int32_t(m_history.size()) - 1;
    if (m_historyCursor < 0)
        m_historyCursor = std::clamp(m_historyAnchor, 0, oldest);
    else if (m_historyCursor < oldest)
        ++m_historyCursor;
    return m_history[size_t(oldest - m_historyCursor)].c_str();
}

const char16_t* CContext::HistoryNewer() {
    if (m_history.empty())
        return nullptr;
    const int32_t oldest = int32_t(m_history.size()) - 1;
    // When not yet stepping this starts at the anchor, like HistoryOlder. After that it moves
    // towards the newest line and stays there: from cursor 2 it gives 1, 0 and then 0 again.
    if (m_historyCursor < 0)
        m_historyCursor = std::clamp(m_historyAnchor, 0, oldest);
    else if (m_historyCursor > 0)
        --m_historyCursor;
    return m_history[size_t(oldest - m_historyCursor)].c_str();
}

// --- Edit line and options -------------------------------------------------------------

std::u16string CContext::TakeFragment() {
    // Hands the text over and leaves the fragment empty in one step, as SetFragment expects to
    // find it.
    return std::exchange(m_fragment, {});
}

void CContext::SetFragment(const char16_t* text) {
    ASSERTMSG(m_fragment.empty(), "m_fragment.IsNullOrEmpty()");
    m_fragment = text ? text : u"";
}

void CContext::InsertText(const char16_t* text) {
    ASSERTMSG(text && *text, "text.Count()");
    if (text && *text)
        Notify([&](IContextNotify* notify) { notify->OnInsertText(text); });
}

void CContext::RequestFocus() {
    Notify([](IContextNotify* notify) { notify->OnChatFocus(); });
}

const char16_t* CContext::GetEditHint() const {
    if (WasActivated())
        return u"";
    const char16_t* hint = TextGetCoded(CONTEXT_TEXT_EDIT_HINT);
    // A missing text becomes an empty string, so callers never receive null.
    return hint ? hint : u"";
}

void CContext::SaveLater(uint32_t delayMs) {
    if (m_subscribed)
        PrefContextGet()->MarkDirty(PREF_LOCATION_ACCOUNT, delayMs);
}

void CContext::SetFlag(uint32_t flag, bool on, uint32_t delayMs) {
    // A delay of 0 changes the flag without requesting a save, which MarkActivated uses.
    if (delayMs)
        SaveLater(delayMs);
    m_flags = on ? m_flags | flag : m_flags & ~flag;
}

void CContext::Close() {
    SetFlag(CHAT_FLAG_OPEN, false, CHAT_SAVE_SOON_MS);
    Notify([](IContextNotify* notify) { notify->OnChatOpenChanged(false); });
}

void CContext::Open() {
    SetFlag(CHAT_FLAG_OPEN, true, CHAT_SAVE_SOON_MS);
    Notify([](IContextNotify* notify) { notify->OnChatOpenChanged(true); });
}

void CContext::ToggleOpen() {
    IsOpen() ? Close() : Open();
}

void CContext::MarkActivated() {
    SetFlag(CHAT_FLAG_ACTIVATED, true, 0);
    Notify([](IContextNotify* notify) { notify->OnChatActivated(); });
}

void CContext::ApplyStored(uint32_t flags, uint32_t filterLevel, uint32_t textSize) {
    // The activated bit belongs to the running session: its current value is kept and the stored
    // one is masked out, while all other bits come from the store. Values out of range fall back
    // to their defaults. Nothing is notified or marked for saving.
    m_flags = (m_flags & CHAT_FLAG_ACTIVATED) | (flags & ~CHAT_FLAG_ACTIVATED);
    m_filterLevel = filterLevel < CHAT_FILTER_LEVELS ? filterLevel : CHAT_FILTER_LEVEL_DEFAULT;
    m_textSize = textSize < CHAT_TEXT_SIZES ? textSize : CHAT_TEXT_SIZE_DEFAULT;
}

void CContext::SetFilterLevel(uint32_t level) {
    // Unlike ApplyStored, an invalid level is refused and the current one stays. Setting the same
    // level again still saves and notifies.
    if (level >= CHAT_FILTER_LEVELS) {
        ASSERT_SWITCH_DEFAULT(EFilterLevel);
        return;
    }
    SaveLater(CHAT_SAVE_SOON_MS);
    const uint32_t old = std::exchange(m_filterLevel, level);
    Notify([&](IContextNotify* notify) { notify->OnFilterLevelChanged(old, level); });
}

void CContext::SetTextSize(uint32_t size) {
    if (size >= CHAT_TEXT_SIZES) {
        ASSERT_SWITCH_DEFAULT(EChatTextSize);
        return;
    }
    SaveLater(CHAT_SAVE_SOON_MS);
    const uint32_t old = std::exchange(m_textSize, size);
    Notify([&](IContextNotify* notify) { notify->OnTextSizeChanged(old, size); });
}

void CContext::SetShowTimestamps(bool on) {
    // The old value must be read before SetFlag overwrites it, because listeners receive both.
    const bool old = GetShowTimestamps();
    SetFlag(CHAT_FLAG_TIMESTAMPS, on, CHAT_SAVE_SOON_MS);
    Notify([&](IContextNotify* notify) { notify->OnShowTimestampsChanged(old, on); });
}

void CContext::SetShowChannelTags(bool on) {
    const bool old = GetShowChannelTags();
    SetFlag(CHAT_FLAG_CHANNEL_TAGS, on, CHAT_SAVE_SOON_MS);
    Notify([&](IContextNotify* notify) { notify->OnShowChannelTagsChanged(old, on); });
}

void CContext::AddNotify(IContextNotify* notify) {
    if (notify && !m_listeners.Contains(notify))
        m_listeners.Add(notify);
}

void CContext::RemoveNotify(IContextNotify* notify) {
    m_listeners.Remove(notify);
}

CContext* CtCliContextOwn() {
    PropContext* props = GetContextSafe();
    // The context is created on first use, and the slot then holds it until the registered destroy
    // procedure deletes it.
    if (!props->slots[PROP_SLOT_CHAT_CLIENT])
        PropSetSlot(PROP_SLOT_CHAT_CLIENT, CtContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_CHAT_CLIENT]);
}

}  // namespace ChatClient

ChatClient::IContext* CtCliContextGet() {
    // A context set by a test takes precedence on every thread, as the pointer is not stored per
    // context slot. Code that needs CContext itself calls CtCliContextOwn and is not affected.
    if (ChatClient::s_chatTestContext)
        return ChatClient::s_chatTestContext;
    return ChatClient::CtCliContextOwn();
}

void CtCliContextSet(ChatClient::IContext* context) {
    ChatClient::s_chatTestContext = context;
}
