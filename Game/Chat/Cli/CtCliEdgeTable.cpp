/*
 * Keeps the chat tabs and channels and the links between them, a link meaning that the tab shows
 * the channel. Each link is stored twice, once in a list grouped by tab and once in a list grouped
 * by channel, and Link and Unlink change both together. Adding a tab or channel links it to
 * whatever its filter test accepts, and removing one first drops its links. Listeners are told
 * after the table has changed.
 */
#include "Core/Common/Assert.h"
#include "Game/Chat/Cli/CtCliContextInt.h"

#include <algorithm>

namespace ChatClient {

CEdgeTable::~CEdgeTable() {
    // The destructor deletes no tab or channel. RemoveTab and RemoveChannel must have dropped the
    // links before it runs.
    ASSERTMSG(m_edgesByChannel.empty(), "m_edgesByChannel.Count() == 0");
    ASSERTMSG(m_edgesByTab.empty(), "m_edgesByTab.Count() == 0");
}

// A true IsFiltered lets the channel type through to the tab; it does not hide it.
bool CEdgeTable::Shows(const CTab* tab, const CChannel* channel) {
    return tab->IsFiltered(channel->GetType());
}

void CEdgeTable::AddChannel(CChannel* channel) {
    const bool absent = std::find(m_channels.begin(), m_channels.end(), channel) == m_channels.end();
    ASSERTMSG(absent, "m_channels.IndexOf(channel) >= m_channels.Count()");
    // A null channel passes the assertion above and is turned away here, as is a duplicate if the
    // run goes on after the assertion.
    if (!channel || !absent)
        return;
    m_channels.push_back(channel);
    for (CTab* tab : m_tabs) {
        if (Shows(tab, channel))
            Link(tab, channel);
    }
    m_context->Notify([&](IContextNotify* notify) { notify->OnChannelCreated(channel); });
}

void CEdgeTable::RemoveChannel(CChannel* channel) {
    const auto it = std::find(m_channels.begin(), m_channels.end(), channel);
    ASSERTMSG(it != m_channels.end(), "index < m_channels.Count()");
    if (it == m_channels.end())
        return;
    // Unlink erases the pair just found, so index 0 gives the next one each time. This ends only
    // because both lists hold the same pairs: Unlink erases nothing when either lacks it.
    while (CTab* tab = GetTabOfChannel(channel, 0))
        Unlink(tab, channel);
    *it = m_channels.back();
    m_channels.pop_back();
    m_context->Notify([&](IContextNotify* notify) { notify->OnChannelDestroyed(channel); });
}

void CEdgeTable::AddTab(CTab* tab) {
    const bool absent = std::find(m_tabs.begin(), m_tabs.end(), tab) == m_tabs.end();
    ASSERTMSG(absent, "m_tabs.IndexOf(tab) >= m_tabs.Count()");
    if (!tab || !absent)
        return;
    m_tabs.push_back(tab);
    // Links are made before the notice, so a listener already finds the tab's channels. Selection
    // comes after it.
    Relink(tab);
    m_context->Notify([&](IContextNotify* notify) { notify->OnTabCreated(tab); });
    if (!m_context->GetSelectedTab())
        m_context->SelectTab(tab);
}

void CEdgeTable::RemoveTab(CTab* tab) {
    const auto it = std::find(m_tabs.begin(), m_tabs.end(), tab);
    ASSERTMSG(it != m_tabs.end(), "index < m_tabs.Count()");
    if (it == m_tabs.end())
        return;
    // Selection moves while the tab is still in the list, to the right neighbour or, for the last
    // tab, the left. With tabs A, B, C, removing B selects C and removing C selects B; removing a
    // lone tab selects null.
    if (m_context->GetSelectedTab() == tab) {
        const size_t index = size_t(it - m_tabs.begin());
        CTab* next = nullptr;
        if (m_tabs.size() > 1)
            next = index + 1 < m_tabs.size() ? m_tabs[index + 1] : m_tabs[index - 1];
        m_context->SelectTab(next);
    }
    while (CChannel* channel = GetChannelOfTab(tab, 0))
        Unlink(tab, channel);
    // Searched again because the earlier iterator predates the calls above. Erasing keeps the tab
    // order, whereas RemoveChannel moves the last channel into the gap.
    m_tabs.erase(std::find(m_tabs.begin(), m_tabs.end(), tab));
    m_context->Notify([&](IContextNotify* notify) { notify->OnTabDestroyed(tab); });
}

// Puts the edge in front of the first one with the same key, or at the end if there is none, so
// groups stay together with the newest first. By tab, adding A-2 to A-1, B-1 gives A-2, A-1, B-1.
void CEdgeTable::Insert(std::vector<Edge>* edges, const Edge& edge, bool byTab) {
    const auto first = std::find_if(edges->begin(), edges->end(), [&](const Edge& other) {
        return byTab ? other.tab == edge.tab : other.channel == edge.channel;
    });
    edges->insert(first, edge);
}

void CEdgeTable::Link(CTab* tab, CChannel* channel) {
    if (!tab || !channel)
        return;
    const bool absent = !IsLinked(tab, channel);
    ASSERTMSG(absent, "m_edgesByTab.IndexOf(edge) >= m_edgesByTab.Count()");
    if (!absent)
        return;
    Insert(&m_edgesByTab, {tab, channel}, true);
    Insert(&m_edgesByChannel, {tab, channel}, false);
    // The tab counts linked channels that have an alert; Unlink takes one off under the same test.
    if (channel->HasAlert())
        tab->AddAlert();
    if (m_context->GetSelectedTab() == tab)
        channel->ClearAlert();
}

void CEdgeTable::Unlink(CTab* tab, CChannel* channel) {
    const auto matches = [&](const Edge& edge) { return edge.tab == tab && edge.channel == channel; };
    const auto byTab = std::find_if(m_edgesByTab.begin(), m_edgesByTab.end(), matches);
    const auto byChannel = std::find_if(m_edgesByChannel.begin(), m_edgesByChannel.end(), matches);
    ASSERTMSG(byTab != m_edgesByTab.end(), "indexT < m_edgesByTab.Count()");
    ASSERTMSG(byChannel != m_edgesByChannel.end(), "indexC < m_edgesByChannel.Count()");
    if (byTab == m_edgesByTab.end() || byChannel == m_edgesByChannel.end())
        return;
    m_edgesByTab.erase(byTab);
    m_edgesByChannel.erase(byChannel);
    if (channel->HasAlert())
        tab->SubtractAlert();
}

bool CEdgeTable::IsLinked(const CTab* tab, const CChannel* channel) const {
    return std::any_of(m_edgesByTab.begin(), m_edgesByTab.end(),
                       [&](const Edge& edge) { return edge.tab == tab && edge.channel == channel; });
}

void CEdgeTable::Relink(CTab* tab) {
    for (CChannel* channel : m_channels) {
        const bool linked = IsLinked(tab, channel);
        if (Shows(tab, channel) && !linked)
            Link(tab, channel);
        else if (!Shows(tab, channel) && linked)
            Unlink(tab, channel);
    }
}

CTab* CEdgeTable::GetTabOfChannel(const CChannel* channel, uint32_t n) const {
    for (const Edge& edge : m_edgesByChannel) {
        // The count drops only on a match, since && stops early: n = 1 skips the first match and
        // returns the second.
        if (edge.channel == channel && n-- == 0)
            return edge.tab;
    }
    return nullptr;
}

CChannel* CEdgeTable::GetChannelOfTab(const CTab* tab, uint32_t n) const {
    for (const Edge& edge : m_edgesByTab) {
        if (edge.tab == tab && n-- == 0)
            return edge.channel;
    }
    return nullptr;
}

CChannel* CEdgeTable::GetChannel(uint32_t index) const {
    ASSERTMSG(index < m_channels.size(), "index < m_count");
    return index < m_channels.size() ? m_channels[index] : nullptr;
}

CTab* CEdgeTable::GetTab(uint32_t index) const {
    ASSERTMSG(index < m_tabs.size(), "index < m_count");
    return index < m_tabs.size() ? m_tabs[index] : nullptr;
}

int32_t CEdgeTable::IndexOfTab(const CTab* tab) const {
    const auto it = std::find(m_tabs.begin(), m_tabs.end(), tab);
    return it == m_tabs.end() ? -1 : int32_t(it - m_tabs.begin());
}

}  // namespace ChatClient
