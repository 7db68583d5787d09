/*
 * Keeps a tab's name, target, filter and alert count and announces their changes through the
 * context. A change is stored in the tab before Notify runs, so a listener that queries the tab
 * sees the new state. Changes of name, target and filter also schedule a save with SaveLater. The
 * links between tabs and channels live in the context's table and the selection in the context, so
 * the tab passes those requests on.
 */
#include "Core/Common/Assert.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/CtApi.h"
#include "Game/Chat/Cli/CtCliContextInt.h"

namespace ChatClient {

namespace {

enum : uint32_t {
    TAB_TEXT_NAME = 49804,  // l1: the raw name
};

// The filter bits of the filter channels other than n.
bool TabHasOtherFilterChannel(uint32_t filter, uint32_t n) {
    for (uint32_t channel = 0; channel < CHAT_CHANNELS; ++channel) {
        if (channel != n && (filter >> channel & 1) && ConstChatChannelIsFilter(channel))
            return true;
    }
    return false;
}

}  // namespace

// Takes name and target as given, without the checks of SetName and SetTarget and without
// notifying or saving. The fixed filter bits are added here, so a stored filter need not contain
// them.
CTab::CTab(CContext* context, uint32_t id, const char16_t* name, uint32_t filter, uint32_t target)
    : m_context(context), m_id(id), m_nameRaw(name ? name : u""), m_target(target),
      m_filter(filter | CHAT_TAB_FILTER_FIXED) {}

const char16_t* CTab::GetName() const {
    const char16_t* coded = TextFormat(TAB_TEXT_NAME, 7u, m_nameRaw.c_str(), 0u);
    return coded ? coded : u"";
}

bool CTab::IsSelected() const {
    return m_context->GetSelectedTab() == this;
}

IChannel* CTab::GetChannel(uint32_t n) const {
    return m_context->Table().GetChannelOfTab(this, n);
}

void CTab::SetTarget(uint32_t channel) {
    const bool canSend = ConstChatChannelCanClientSend(channel);
    const bool dynamic = ConstChatChannelIsDynamic(channel);
    ASSERTMSG(canSend, "ConstChatChannelCanClientSend(channel)");
    ASSERTMSG(!dynamic, "!ConstChatChannelIsDynamic(channel)");
    if (!canSend || dynamic)
        return;
    const uint32_t old = m_target;
    m_target = channel;
    m_targetDynamic = nullptr;
    m_context->Notify([&](IContextNotify* notify) { notify->OnTabTargetChanged(this, old, channel); });
    m_context->SaveLater(CHAT_SAVE_LATER_MS);
}

void CTab::SetTargetChannel(IChannel* channel) {
    ASSERTMSG(channel, "channel");
    ASSERTMSG(!channel || channel->CanSend(), "channel->CanSend()");
    if (!channel || !channel->CanSend())
        return;
    const uint32_t type = channel->GetType();
    if (!ConstChatChannelIsDynamic(type)) {
        SetTarget(type);
        return;
    }
    m_target = type;
    m_targetDynamic = static_cast<CChannel*>(channel);
    m_context->Notify([&](IContextNotify* notify) { notify->OnTabDynamicTargetChanged(this, channel); });
    m_context->SaveLater(CHAT_SAVE_LATER_MS);
}

IChannel* CTab::GetTargetChannel() const {
    if (ConstChatChannelIsDynamic(m_target)) {
        ASSERTMSG(m_targetDynamic, "m_targetDynamic");
        return m_targetDynamic;
    }
    return m_context->GetStaticChannel(m_target);
}

// Moves the tab to say when the given channel is its dynamic target. SetTarget also clears the
// pointer, so the tab no longer refers to that channel.
void CTab::ForgetDynamicTarget(const IChannel* channel) {
    if (m_targetDynamic != channel)
        return;
    SetTarget(CHAT_CHANNEL_SAY);
}

void CTab::ChangeFilter(uint32_t filter) {
    const uint32_t old = m_filter;
    m_filter = filter;
    // The new filter is stored before Relink, which is given only the tab, and listeners are told
    // after the table has been relinked.
    m_context->Table().Relink(this);
    m_context->Notify([&](IContextNotify* notify) { notify->OnTabFilterChanged(this, old, filter); });
}

void CTab::AddFilter(uint32_t channel) {
    if (channel >= CHAT_CHANNELS) {
        ASSERT_SWITCH_DEFAULT(EChatChannel);
        return;
    }
    m_context->SaveLater(CHAT_SAVE_FILTER_MS);
    ChangeFilter(m_filter | 1u << channel);
    // Adding a static filter channel that the client can send to also makes it the target,
    // provided the tab has no other filter channel. When a second one is added, the target stays
    // where it was.
    if (ConstChatChannelIsFilter(channel) && ConstChatChannelCanClientSend(channel) &&
        !ConstChatChannelIsDynamic(channel) && !TabHasOtherFilterChannel(m_filter, channel))
        SetTarget(channel);
}

void CTab::RemoveFilter(uint32_t channel) {
    if (channel >= CHAT_CHANNELS) {
        ASSERT_SWITCH_DEFAULT(EChatChannel);
        return;
    }
    m_context->SaveLater(CHAT_SAVE_FILTER_MS);
    ChangeFilter(m_filter & ~(1u << channel));
}

void CTab::Destroy() {
    if (m_context->GetTabCount() > 1)
        m_context->DeleteTab(this);
}

void CTab::Select() {
    m_context->SelectTab(this);
}

void CTab::SetName(const char16_t* name) {
    ASSERTMSG(name, "name");
    const std::u16string value = name ? name : u"";
    ASSERTMSG(value.size() <= CHAT_TAB_NAME_LENGTH, "m_nameRaw.Count() <= CHAT_TAB_NAME_LENGTH");
    ASSERTMSG(value.size() >= 1, "m_nameRaw.Count() >= 1");
    if (value.empty() || value.size() > CHAT_TAB_NAME_LENGTH)
        return;
    m_nameRaw = value;
    m_context->SaveLater(CHAT_SAVE_SOON_MS);
    m_context->Notify([&](IContextNotify* notify) { notify->OnTabRenamed(this); });
}

void CTab::AddAlert() {
    // Reports only the change between none and some: when two alerts are raised and then lowered,
    // the count runs 1, 2, 1, 0 and listeners are called at the first 1 and at the 0.
    if (++m_channelAlerts == 1)
        m_context->Notify([&](IContextNotify* notify) { notify->OnTabAlertChanged(this, false, true); });
}

void CTab::SubtractAlert() {
    ASSERTMSG(m_channelAlerts, "m_channelAlerts");
    // The count is unsigned, so going below zero would wrap to a huge value.
    if (!m_channelAlerts)
        return;
    if (--m_channelAlerts == 0)
        m_context->Notify([&](IContextNotify* notify) { notify->OnTabAlertChanged(this, true, false); });
}

}  // namespace ChatClient
