/*
 * Keeps two child frames, the party and the pending requests, in step with the portal. Nearly all
 * notifications end in Update, which works out the wanted state from the portal and creates or
 * destroys children until they match, so it can run any number of times. OnReset instead removes
 * both children directly. A sizing column made in OnCreate arranges the children, and the free
 * functions at the end create the root and place it in its scene.
 */
#include "Game/Ui/Widgets/Party/PtyRoot.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Mission/MsCli.h"
#include "Game/Mission/MsnState.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Widgets/Party/PtyParty.h"
#include "Game/Ui/Widgets/Party/PtyRequests.h"
#include "Game/Ui/Widgets/QuickLaunch/QlParty.h"

namespace {

// The row flags serve the button row as well as the party and requests frames below it.
constexpr uint32_t PARTY_ROOT_ROW_FLAGS = 0x114, PARTY_ROOT_BUTTON_FLAGS = 0x86, PARTY_ROOT_SPACE_FLAGS = 0x10;

// The channel the local user is leaving reads as none.
PortalClient::IChannel* PartyRootChannelUnless(PortalClient::IChannel* channel, PortalClient::IChannel* leaving) {
    return channel == leaving ? nullptr : channel;
}

}  // namespace

// A PvP lobby counts as outside a match, so the ordinary party and its requests stay available
// there.
bool PartyInCompetitiveMatch() {
    return MsnIsPvpMap() && !MsnIsPvpLobby();
}

// Null starts the enumeration and each channel found leads to the next. The first team channel
// wins; null means there is none.
PortalClient::IChannel* PartyRootFindTeamChannel() {
    PortalClient::IContext* portal = PlCliContextGet();
    for (PortalClient::IChannel* channel = portal->EnumChannels(nullptr); channel;
         channel = portal->EnumChannels(channel)) {
        if (channel->GetType() == PortalClient::PORTAL_CHANNEL_TYPE_TEAM)
            return channel;
    }
    return nullptr;
}

// May be null in either case, which callers take as no party frame to show.
PortalClient::IChannel* PartyRootWantedChannel() {
    return PartyInCompetitiveMatch() ? PartyRootFindTeamChannel() : PlCliContextGet()->GetPartyChannel();
}

// A quick test without building a list. During a match it is false whatever is pending. The wanted
// channel may be null, and then only the local player's own invitations count.
bool PartyRootWantsRequests(PortalClient::IChannel* wanted) {
    if (PartyInCompetitiveMatch())
        return false;
    PortalClient::IUser* local = PlCliContextGet()->GetClientUser();
    return (local && local->HasPartyInvite()) || (wanted && wanted->CountInvitees() != 0);
}

namespace Ui::Party {

class CPartyRoot final : public TCtlInstance<CPartyRoot>, public PortalClient::IContextNotify {
public:
    CPartyRoot() { PlCliContextGet()->AddNotify(this); }
    ~CPartyRoot() {
        // Undoes the constructor's registration, so the context can't call an instance that is
        // gone.
        PlCliContextGet()->RemoveNotify(this);
        SizingClear(&m_sizing);
    }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        QuickLaunchCreatePartyButton(self);
        // The button may not be made, in which case there is nothing to show or hide.
        if (const uint32_t tournament = QuickLaunchCreateTournamentInviteButton(self))
            FrameShow(tournament, QuickLaunchTournamentInviteShown());
        Update(nullptr, nullptr);
        SizingInit(&m_sizing, self);
        // The column names its children by code rather than by frame, so party and requests frames
        // that Update makes later take their places without a change here. Each begin needs its
        // own end: the first closes the button row, the second the column.
        SizingBeginColumn(&m_sizing, 0, {});
        SizingAddSpace(&m_sizing, PARTY_ROOT_TOP_SPACE, PARTY_ROOT_SPACE_FLAGS);
        SizingBeginRow(&m_sizing, PARTY_ROOT_ROW_FLAGS, {});
        SizingAddFrame(&m_sizing, PARTY_ROOT_CHILD_BUTTON, PARTY_ROOT_BUTTON_FLAGS, {});
        SizingAddFrame(&m_sizing, PARTY_ROOT_CHILD_TOURNAMENT, PARTY_ROOT_BUTTON_FLAGS, {});
        SizingEnd(&m_sizing);
        SizingAddFrame(&m_sizing, PARTY_ROOT_CHILD_PARTY, PARTY_ROOT_ROW_FLAGS, {});
        SizingAddFrame(&m_sizing, PARTY_ROOT_CHILD_REQUESTS, PARTY_ROOT_ROW_FLAGS, {});
        SizingEnd(&m_sizing);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {0, 0, msg->width, msg->height};
        SizingApply(m_sizing, &rect);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 size = SizingMeasure(m_sizing, {msg->maxWidth, msg->maxHeight});
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

    // PortalClient::IContextNotify
    void OnChannelMemberPending(PortalClient::IChannel*, PortalClient::IUser*, uint32_t) override {
        Update(nullptr, nullptr);
    }
    void OnChannelMemberJoined(PortalClient::IChannel*, PortalClient::IUser*, uint32_t) override {
        Update(nullptr, nullptr);
    }
    void OnChannelMemberLeft(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t) override {
        // Lives on the stack, which is enough because Update uses it just during the call.
        const PartyRequest leaving = {user, channel};
        Update(nullptr, &leaving);
    }
    void OnClientMembershipJoined(PortalClient::IChannel*, PortalClient::IUser*, uint32_t) override {
        Update(nullptr, nullptr);
    }
    // The channel is passed so that it reads as none even if the portal still returns it. If the
    // channel left isn't the wanted one, the party frame stays.
    void OnClientMembershipLeft(PortalClient::IChannel* channel, uint32_t) override { Update(channel, nullptr); }
    void OnChannelRemoved(PortalClient::IChannel* channel) override { Update(channel, nullptr); }
    // Doesn't go through Update, which would read the portal again and could create the children
    // anew.
    void OnReset() override {
        if (const uint32_t party = GetChildFrame(PARTY_ROOT_CHILD_PARTY))
            FrameDestroy(party);
        if (const uint32_t requests = GetChildFrame(PARTY_ROOT_CHILD_REQUESTS))
            FrameDestroy(requests);
    }

private:
    // The party frame for the wanted channel, made anew when it changes,
    // and the requests frame while something is pending. leavingChannel is
    // a channel the local user is on its way out of; leaving an entry that
    // is going.
    void Update(PortalClient::IChannel* leavingChannel, const PartyRequest* leaving) {
        const uint32_t self = ThisFrame();
        const uint32_t party = GetChildFrame(PARTY_ROOT_CHILD_PARTY);
        // The existing frame itself records which channel it was made for, so the root keeps no
        // copy that could go stale.
        PortalClient::IChannel* current = party ? CtlInstanceFromFrame<IPartyFrame>(party)->GetChannel() : nullptr;
        PortalClient::IChannel* wanted = PartyRootChannelUnless(PartyRootWantedChannel(), leavingChannel);
        // Without a frame this branch runs on every call, but creates one only if a channel is
        // wanted. On a move from a party to a team channel the old frame goes first, because both
        // use the same child code; with no wanted channel it goes without a replacement.
        if (!party || wanted != current) {
            if (party)
                FrameDestroy(party);
            ASSERTMSG(!GetChildFrame(PARTY_ROOT_CHILD_PARTY), "!GetChildFrame(CHILD_PARTY)");
            if (wanted)
                FrameCreate(self, PARTY_ROOT_CHILD_STYLE, PARTY_ROOT_CHILD_PARTY, PartyFrameProc, wanted);
        }
        // The quick test comes first and spares building the list. The list is still needed, since
        // an entry on its way out may be all that the quick test saw; left out, it gives an empty
        // list and the frame goes.
        const bool wantsRequests = PartyRootWantsRequests(wanted) && !RequestsCollect(leaving).empty();
        // Looked up at this point because the requests frame also destroys itself when its list
        // runs empty.
        const uint32_t requests = GetChildFrame(PARTY_ROOT_CHILD_REQUESTS);
        if (wantsRequests && !requests)
            FrameCreate(self, PARTY_ROOT_CHILD_STYLE, PARTY_ROOT_CHILD_REQUESTS, PartyRequestsProc, nullptr);
        else if (!wantsRequests && requests)
            FrameDestroy(requests);
        FrameInvalidateNativeSize(self);
        FrameInvalidateLayout(self);
    }

    SizingLayout m_sizing;
};

}  // namespace Ui::Party

// Returns 0 if the frame can't be created; PartyRootPlace accepts that value and does nothing.
uint32_t PartyRootCreate(uint32_t sceneFrameId, uint32_t childCode) {
    const uint32_t root = FrameCreate(sceneFrameId, FRAME_STYLE_SIZE_TO_PARENT, childCode, PartyRootProc, nullptr);
    if (root)
        FrameSetLayer(root, PARTY_ROOT_SCENE_LAYER);
    return root;
}

void PartyRootPlace(uint32_t rootFrameId, const FrameRect& sceneRect) {
    if (!rootFrameId)
        return;
    const Vec2 size = FrameGetNativeSize(rootFrameId);
    const float height = sceneRect.y1 - sceneRect.y0;
    // The vertical offset is measured down from the scene's top edge while y grows upwards. With a
    // scene 600 high, an offset of 10 and a root 200 high, y is 600 - 10 - 200 = 390. The root's
    // height changes with its children, so the place has to be worked out again for the top edge
    // to stay put.
    FrameSetPosAndSize(rootFrameId, {PARTY_ROOT_SCENE_OFFSET.x, height - PARTY_ROOT_SCENE_OFFSET.y - size.y}, size);
}

void PartyRootProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Party::CPartyRoot::FrameProc(hdr, param, out);
}
