/*
 * Keeps the lines of a chat channel in a ring of fixed size and sends text in the way each kind of
 * channel needs. A new line is stored first, then may play a sound and raise the channel's alert,
 * and last goes to the context's listeners. Alerts pass on to the tabs linked to the channel, once
 * when raised and once when cleared. Simple channels send through the context, portal channels
 * through the portal client and whisper channels by the partner's name.
 */
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Chat/CtApi.h"
#include "Game/Chat/Cli/CtCliContextInt.h"

namespace ChatClient {

namespace {

enum : uint32_t {
    CHANNEL_TEXT_SEND_BLOCKED = 40289,
};

// The chat channel a portal channel kind maps to, its display type and name.
struct ChatPortalKind {
    uint32_t channel;
    uint32_t displayType;
};

// Kinds 3, 5 and 6 share the team channel. An unknown kind asserts and is treated as custom, so it
// shows the portal's own name.
ChatPortalKind ChatPortalKindFind(uint32_t kind) {
    switch (kind) {
        case 0: return {CHAT_CHANNEL_CUSTOM, CHAT_DISPLAY_CUSTOM};
        case 1: return {CHAT_CHANNEL_GUILD, CHAT_DISPLAY_GUILD};
        case 2: return {CHAT_CHANNEL_PARTY, CHAT_DISPLAY_PARTY};
        case 3:
        case 5:
        case 6: return {CHAT_CHANNEL_TEAM, CHAT_DISPLAY_TEAM};
        case 4: return {CHAT_CHANNEL_SQUAD, CHAT_DISPLAY_SQUAD};
        default:
            ASSERT_SWITCH_DEFAULT(EPortalChannelType);
            return {CHAT_CHANNEL_CUSTOM, CHAT_DISPLAY_CUSTOM};
    }
}

// Names are coded strings of the calling thread's text pool.
const char16_t* ChatPooled(const char16_t* coded) {
    return coded ? coded : u"";
}

const char16_t* ChatLiteralName(const char16_t* text) {
    return ChatPooled(TextValidateLiteral(text) ? TextFormat(CTAPI_TEXT_LITERAL, 7u, text, 0u) : nullptr);
}

// Counts char16_t units, not characters on screen; null gives an empty string.
std::u16string ChatCopyBounded(const char16_t* text, size_t chars) {
    std::u16string copy = text ? text : u"";
    if (copy.size() > chars)
        copy.resize(chars);
    return copy;
}

}  // namespace

// --- Lines -----------------------------------------------------------------

const ChatLine* CChannel::GetLine(uint32_t index) const {
    ASSERTMSG(index < GetLineCount(), "index < Count()");
    // Index 0 is the oldest line kept. With m_start at 5, index 98 lies in slot 103 % 100 = 3.
    return index < GetLineCount() ? &m_lines[(m_start + index) % CHAT_CHANNEL_LINES] : nullptr;
}

void CChannel::AddLine(const char16_t* codedText, uint32_t displayType) {
    const std::u16string text = codedText ? codedText : u"";
    AddLineCounted(text.c_str(), uint32_t(text.size()), displayType);
}

void CChannel::AddLineCounted(const char16_t* codedText, uint32_t length, uint32_t displayType) {
    // A full ring gives up its oldest line: moving m_start on frees the slot that m_end is about
    // to write.
    if (GetLineCount() == CHAT_CHANNEL_LINES)
        ++m_start;
    ChatLine& line = m_lines[m_end % CHAT_CHANNEL_LINES];
    // CHAT_DISPLAY_OWN and any value above it become the channel's own type.
    line.displayType = displayType >= CHAT_DISPLAY_TYPES ? OwnDisplayType() : displayType;
    line.reserved = 0;
    line.time = TimeGetFileTime();
    line.text.assign(codedText ? codedText : u"", codedText ? length : 0);
    ++m_end;

    CEdgeTable& table = m_context->Table();
    // A channel that no tab shows stays silent. The sound plays even if the selected tab shows the
    // channel, but the alert is raised only if it does not.
    if (table.GetTabOfChannel(this, 0) && ConstChatDisplayTypeAlerts(line.displayType)) {
        AuPlayUiSound(line.displayType == CHAT_DISPLAY_WHISPER ? CHAT_SOUND_WHISPER : CHAT_SOUND_LINE);
        const ITab* selected = m_context->GetSelectedTab();
        if (!selected || !table.IsLinked(static_cast<const CTab*>(selected), this))
            RaiseAlert();
    }
    // line refers to a slot of the ring, so listeners get a copy that stays the same even if one
    // of them adds more lines.
    const ChatLine copy = line;
    m_context->Notify([&](IContextNotify* notify) { notify->OnChannelLine(this, copy); });
}

void CChannel::RaiseAlert() {
    // m_alert lets only the first of several lines through, so each tab is told once; ClearAlert
    // subtracts once in the same way. Set before the listeners run, it also stops a nested call.
    if (m_alert)
        return;
    m_alert = true;
    m_context->Notify([&](IContextNotify* notify) { notify->OnChannelAlertChanged(this, false, true); });
    CEdgeTable& table = m_context->Table();
    for (uint32_t n = 0; CTab* tab = table.GetTabOfChannel(this, n); ++n)
        tab->AddAlert();
}

void CChannel::ClearAlert() {
    if (!m_alert)
        return;
    m_alert = false;
    m_context->Notify([&](IContextNotify* notify) { notify->OnChannelAlertChanged(this, true, false); });
    CEdgeTable& table = m_context->Table();
    for (uint32_t n = 0; CTab* tab = table.GetTabOfChannel(this, n); ++n)
        tab->SubtractAlert();
}

// --- Simple ----------------------------------------------------------------

CChannelSimple::CChannelSimple(CContext* context, uint32_t id, uint32_t channel)
    : CChannel(context, id), m_channel(channel) {
    ASSERTMSG(ConstChatChannelIsStatic(channel), "ConstChatChannelIsStatic(channelType)");
}

const char16_t* CChannelSimple::GetName() const {
    if (m_channel == CHAT_CHANNEL_DEV)
        return ChatLiteralName(u"!Dev!");
    if (m_channel == CHAT_CHANNEL_FEEDBACK)
        return ChatLiteralName(u"!Feedback!");
    return ChatPooled(TextGetCoded(ConstChatChannelGetName(m_channel)));
}

// Tests first whether the client can send, because ConstChatChannelGetColor asserts for a channel
// it cannot send to.
void CChannelSimple::GetColor(uint32_t* color) const {
    *color = ConstChatChannelCanClientSend(m_channel) ? ConstChatChannelGetColor(m_channel)
                                                      : ConstChatDisplayTypeGetPrimary(OwnDisplayType());
}

bool CChannelSimple::Send(const char16_t* text) {
    ASSERTMSG(ConstChatChannelCanClientSend(m_channel), "ConstChatChannelCanClientSend(m_channel)");
    return ConstChatChannelCanClientSend(m_channel) && Context()->SendChannel(m_channel, text);
}

// --- Portal ----------------------------------------------------------------

CChannelPortal::CChannelPortal(CContext* context, uint32_t id, PortalClient::IChannel* portal, uint32_t kind,
                               const char16_t* name, bool sendBlocked)
    : CChannel(context, id), m_portal(portal), m_sendBlocked(sendBlocked) {
    const ChatPortalKind mapped = ChatPortalKindFind(kind);
    m_type = mapped.channel;
    m_displayType = mapped.displayType;
    m_name = name ? name : u"";
}

const char16_t* CChannelPortal::GetName() const {
    if (m_type == CHAT_CHANNEL_CUSTOM)
        return ChatLiteralName(m_name.c_str());
    return ChatPooled(TextGetCoded(ConstChatChannelGetName(m_type)));
}

bool CChannelPortal::Send(const char16_t* text) {
    // Commands come first, so they work even where sending is blocked. A blocked send returns
    // true, since the error line already answers it; false is left for empty text or for what Talk
    // reports.
    if (Context()->RunCommand(text))
        return true;
    if (m_sendBlocked) {
        AddLine(TextGetCoded(CHANNEL_TEXT_SEND_BLOCKED), CHAT_DISPLAY_ERROR);
        return true;
    }
    if (!text || !*text)
        return false;
    return Context()->Portal()->Talk(m_portal, text);
}

// --- Whisper ---------------------------------------------------------------

CChannelWhisper::CChannelWhisper(CContext* context, uint32_t id, const Guid& userId, const char16_t* name)
    : CChannel(context, id), m_userId(userId), m_name(ChatCopyBounded(name, CHAT_WHISPER_NAME_LENGTH)) {}

const char16_t* CChannelWhisper::GetName() const {
    return ChatLiteralName(m_name.c_str());
}

bool CChannelWhisper::Send(const char16_t* text) {
    return Context()->SendWhisper(m_name.c_str(), text);
}

}  // namespace ChatClient
