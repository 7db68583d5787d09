/*
 * Keeps a list of member rows in step with the membership of one portal channel. Creation fills
 * the list from the channel's members; later joins, leaves, player attachments and preference
 * changes arrive through the two notify interfaces. Both the first filling and the joins pass
 * PartyFrameIsExcluded before AddMember. m_memberMap ties a user's id to a row index, and the same
 * number is the item code in the list, so map and list have to change together.
 */
#include "Game/Ui/Widgets/Party/PtyParty.h"

#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Core/Common/RefLink.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Widgets/Party/PtyMember.h"
#include "Game/Ui/Widgets/Party/PtyRoot.h"

namespace Ui::Party {

// A member's key: the 16 bytes of its portal user id.
struct PartyMemberKey {
    Guid id;
    bool operator==(const PartyMemberKey& other) const { return PortalClient::PlGuidEquals(id, other.id); }
};

static PartyMemberKey PartyKeyOf(PortalClient::IUser* user) {
    return {user->GetId()};
}

bool PartyFrameIsExcluded(PortalClient::IChannel* channel, PortalClient::IUser* user) {
    // Null arguments count as excluded, so ShowBuffs returns before its assertion once the shown
    // channel is gone.
    if (!channel || !user || user->IsClient())
        return true;
    // Matching either channel is enough, which lets one test serve both a party frame and a team
    // frame.
    if (channel != user->GetPartyChannel() && channel != user->GetTeamChannel())
        return true;
    // Being tied to the channel is not enough: invitees and applicants have roles of their own and
    // are turned away here.
    const uint32_t role = user->GetChannelRole(channel);
    return role != PortalClient::PORTAL_CHANNEL_ROLE_MEMBER && role != PortalClient::PORTAL_CHANNEL_ROLE_LEADER;
}

class CPartyFrame final : public TFrame<CPartyFrame, IPartyFrame>,
                          public PortalClient::IContextNotify,
                          public IPrefNotify {
public:
    CPartyFrame() {
        PrefContextGet()->Subscribe(this);
        PlCliContextGet()->AddNotify(this);
    }
    ~CPartyFrame() {
        // Both contexts were given a pointer to this frame, so the registrations end before its
        // members are destroyed.
        PlCliContextGet()->RemoveNotify(this);
        PrefContextGet()->Unsubscribe(this);
        m_memberMap.Clear();
    }

    void OnCreate(const PortalClient::IChannel* channel) {
        ASSERTMSG(channel, "m_channel.IsValid()");
        m_channel.Set(const_cast<PortalClient::IChannel*>(channel));
        // The channel must be set and the list created before AddMembers, which uses both.
        FrameCreate(ThisFrame(), PARTY_FRAME_LIST_STYLE, PARTY_FRAME_CHILD_LIST, CtlFrameListProc, nullptr);
        AddMembers();
    }

    // The list at the top left.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        const uint32_t list = List();
        const Vec2 size = FrameGetNativeSize(list);
        // The vertical position counts from the bottom, so the top edge needs the difference: a
        // list 150 high in a frame 200 high goes to 50.
        FrameSetPosAndSize(list, {0, msg->height - size.y}, size);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }

    // IPartyFrame
    PortalClient::IChannel* GetChannel() override {
        PortalClient::IPortalObject* object = m_channel.Get();
        return object ? object->AsChannel() : nullptr;
    }
    uint32_t GetRowIndex(PortalClient::IUser* user) override {
        const uint32_t* index = user ? m_memberMap.Find(PartyKeyOf(user)) : nullptr;
        return index ? *index : 0;
    }

    // PortalClient::IContextNotify
    void OnChannelMemberJoined(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t) override {
        // The null test matters because GetChannel is null once the channel is gone, and two nulls
        // would compare equal.
        if (channel && channel == GetChannel() && !PartyFrameIsExcluded(channel, user))
            AddMember(user);
    }
    void OnChannelMemberLeft(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t) override {
        // Exclusion is not asked here; RemoveMember simply finds nothing for a user who has no
        // row.
        if (channel && channel == GetChannel() && user)
            RemoveMember(user);
    }
    void OnUserPlayerAttached(PortalClient::IUser* user) override { ShowBuffs(user, true); }
    void OnUserPlayerDetached(PortalClient::IUser* user) override { ShowBuffs(user, false); }

    // IPrefNotify
    void OnPrefFlagChanged(uint32_t pref, int32_t) override {
        if (pref == PREF_FLAG_SIMPLE_PARTY_UI)
            Rebuild();
    }

private:
    uint32_t List() const { return GetChildFrame(PARTY_FRAME_CHILD_LIST); }

    void AddMembers() {
        PortalClient::IChannel* channel = GetChannel();
        if (!channel)
            return;
        uint32_t index = 0;
        // The index is the enumeration's own cursor and has nothing to do with row indices.
        while (PortalClient::IUser* user = channel->EnumMemberRanks(&index)) {
            if (!PartyFrameIsExcluded(channel, user))
                AddMember(user);
        }
    }

    void AddMember(PortalClient::IUser* user) {
        const PartyMemberKey key = PartyKeyOf(user);
        const bool present = m_memberMap.Contains(key);
        ASSERTMSG(!present, "!m_memberMap.Contains(key)");
        if (present)
            return;
        // Indices are not reused after a removal: with rows 1 and 2, removing 1 still gives the
        // next member 3.
        const uint32_t index = m_nextRowIndex++;
        m_memberMap.Set(key, index);
        // The form is fixed when the row is created, which is why a preference change has to
        // rebuild the rows.
        const bool compact = PrefGetFlag(PREF_FLAG_SIMPLE_PARTY_UI) || PartyInCompetitiveMatch();
        const uint32_t row = CtlFrameListAddItem(List(), compact ? PARTY_FRAME_ROW_STYLE_COMPACT : PARTY_FRAME_ROW_STYLE,
                                                 index, PartyMemberProc, user);
        // The message carries the address of a local, so the row has to copy the index during the
        // call.
        if (row)
            FrameSendMsg(row, PTY_MEMBER_MSG_SET_INDEX, const_cast<uint32_t*>(&index), nullptr);
    }

    void RemoveMember(PortalClient::IUser* user) {
        const uint32_t* index = m_memberMap.Find(PartyKeyOf(user));
        if (!index)
            return;
        // The index pointer leads into the map, so it is read for the message before the entry is
        // removed.
        FrameSendMsg(List(), CTL_FRAME_LIST_MSG_REMOVE_ITEM, reinterpret_cast<void*>(uintptr_t(*index)), nullptr);
        m_memberMap.Remove(PartyKeyOf(user));
    }

    // A user without a row is asserted unless it gets none in this frame.
    void ShowBuffs(PortalClient::IUser* user, bool show) {
        if (PartyFrameIsExcluded(GetChannel(), user))
            return;
        const uint32_t* index = m_memberMap.Find(PartyKeyOf(user));
        ASSERTMSG(index, "m_memberMap.Contains(key)");
        if (!index)
            return;
        if (const uint32_t row = CtlFrameListGetItemFrameId(List(), *index))
            FrameSendMsg(row, PTY_MEMBER_MSG_SHOW_BUFFS, reinterpret_cast<void*>(uintptr_t(show)), nullptr);
    }

    // Every row again in the form the preference now picks; the row
    // indices keep counting.
    void Rebuild() {
        // The map must be emptied along with the list, or AddMember would take each member for a
        // duplicate and add no row. Rows 1 and 2 come back as 3 and 4.
        FrameSendMsg(List(), CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
        m_memberMap.Clear();
        AddMembers();
    }

    TRefLink<PortalClient::IPortalObject> m_channel;
    TDictionary<PartyMemberKey, uint32_t> m_memberMap{8};
    // Starts at 1 so that GetRowIndex can return 0 for a user without a row.
    uint32_t m_nextRowIndex = 1;
};

}  // namespace Ui::Party

void PartyFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Party::CPartyFrame::FrameProc(hdr, param, out);
}
