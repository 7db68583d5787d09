/*
 * Shows one pending party entry at a time out of m_list, a snapshot of the portal's pending
 * memberships. RequestsCollect builds the snapshot; portal notifications renew it through Rebuild,
 * which keeps m_index in range and destroys the frame once the list is empty. Show copies the
 * entry at m_index into the child frames, and button clicks either move m_index or send a request
 * to the portal. Such a request doesn't edit m_list itself; the list changes when the portal
 * reports back. Children are looked up by child code, so OnCreate has to make them before the
 * first Show.
 */
#include "Game/Ui/Widgets/Party/PtyRequests.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Party/PtyCommon.h"
#include "Game/Ui/Widgets/Party/PtyPortrait.h"

#include <algorithm>

namespace {

using Ui::Party::PartyRequest;

// 0x230 includes PTY_PORTRAIT_STYLE_SINGLE (0x200) but not PTY_PORTRAIT_STYLE_FOLLOW (0x100), so
// this portrait uses the single picture, is never sent an atlas slot and doesn't follow the
// character's life state.
constexpr uint32_t PTY_REQUESTS_PORTRAIT_STYLE = 0x230, PTY_REQUESTS_TEXT_STYLE = 0x430;
constexpr uint32_t PTY_REQUESTS_BUTTON_STYLE = 0x30;
constexpr int32_t PTY_REQUESTS_LAYER_PORTRAIT = 0, PTY_REQUESTS_LAYER_TEXT = 1, PTY_REQUESTS_LAYER_BUTTON = 2;
constexpr int32_t PTY_REQUESTS_NAME_TEXT_STYLE = 5, PTY_REQUESTS_LINE_TEXT_STYLE = 6;
constexpr uint32_t PTY_REQUESTS_TEXT_FLAGS = 0x10;
constexpr uint32_t PTY_REQUESTS_NAME_COLOR = 0xFF058AEA, PTY_REQUESTS_HEADLINE_COLOR = 0xFFFFFFFF;
constexpr uint32_t PTY_REQUESTS_ATTENTION_STYLE = 0x10200;
// The largest int32_t, so no other child can be given a higher layer than the attention animation.
constexpr int32_t PTY_REQUESTS_ATTENTION_LAYER = 0x7FFFFFFF;
// The notifyId of a button click; the child notify handler ignores other ids.
constexpr uint32_t PTY_REQUESTS_CLICK = 3;
constexpr float PTY_REQUESTS_FADE_SECONDS = 1;
constexpr uint32_t PTY_REQUESTS_TEXT_COUNTER = 49780;
// The layout: insets, gaps and the counter row.
constexpr float PTY_REQUESTS_INSET = 2, PTY_REQUESTS_LEFT = 20, PTY_REQUESTS_GAP = 5, PTY_REQUESTS_LINE_GAP = 4;
constexpr float PTY_REQUESTS_ROW_HEIGHT = 20, PTY_REQUESTS_ROW_LEFT = 30, PTY_REQUESTS_MIN_WIDTH = 120;

// The buttons' art: the texture rectangle and four archive files.
struct RequestsButtonArt {
    // Ties the row to its case in the click switch and to its place in Layout, so it must be
    // unique in the table.
    uint32_t childCode;
    FrameRect imageRect;
    uint32_t files[4];
};
// Withdraw and decline share their files: both run Decline, and Show never shows the two together.
constexpr RequestsButtonArt PTY_REQUESTS_BUTTONS[] = {
    {PARTY_REQUESTS_CHILD_ACCEPT, {4, 4, 28, 28}, {154979, 154981, 154980, 154979}},
    {PARTY_REQUESTS_CHILD_WITHDRAW, {4, 4, 28, 28}, {154982, 154984, 154983, 154982}},
    {PARTY_REQUESTS_CHILD_DECLINE, {4, 4, 28, 28}, {154982, 154984, 154983, 154982}},
    {PARTY_REQUESTS_CHILD_NEXT, {-8, -8, 40, 48}, {156998, 156999, 156998, 156998}},
    {PARTY_REQUESTS_CHILD_PREVIOUS, {-8, -8, 40, 48}, {157000, 157001, 157000, 157000}},
};

// A null leaving matches nothing. The channel must match first; then either the user matches too,
// or the leaving user is the local one, which drops every entry of that channel. With leaving =
// {other user, party} just that user's entry goes; with {local user, party} all of the party's
// entries go.
bool RequestsIsLeaving(const PartyRequest& entry, const PartyRequest* leaving) {
    if (!leaving || entry.channel != leaving->channel)
        return false;
    return entry.user == leaving->user || (leaving->user && leaving->user->IsClient());
}

void RequestsAdd(std::vector<PartyRequest>* list, const PartyRequest& entry, const PartyRequest* leaving) {
    if (!RequestsIsLeaving(entry, leaving))
        list->push_back(entry);
}

}  // namespace

namespace Ui::Party {

// Reads the portal afresh on each call and keeps nothing between calls. The entries hold plain
// pointers that the list doesn't own, so a list must be rebuilt when the portal reports a change.
// The result is empty when there is neither a client user nor a party channel.
std::vector<PartyRequest> RequestsCollect(const PartyRequest* leaving) {
    std::vector<PartyRequest> list;
    PortalClient::IContext* portal = PlCliContextGet();
    if (PortalClient::IUser* local = portal->GetClientUser()) {
        uint32_t index = 0, role = 0;
        PortalClient::IChannel* channel = nullptr;
        while (local->EnumChannelInvites(&index, &channel, &role)) {
            // The enumeration can succeed and still leave channel null; such an entry is skipped,
            // since the list's users call through the channel unchecked.
            if (channel)
                RequestsAdd(&list, {local, channel}, leaving);
        }
    }
    if (PortalClient::IChannel* party = portal->GetPartyChannel()) {
        uint32_t index = 0;
        while (PortalClient::IUser* user = party->EnumInvitees(&index))
            RequestsAdd(&list, {user, party}, leaving);
    }
    return list;
}

// The two flags agree in just the cases the local player decides: local and invited (true ==
// true), or another user who applied (false == false). A local applicant (true == false) and
// another user who was invited (false == true) wait for the other side. Both pointers must be
// non-null.
bool RequestsIsActionable(const PartyRequest& request) {
    const bool invited = request.user->GetChannelRole(request.channel) == PortalClient::PORTAL_CHANNEL_ROLE_INVITEE;
    return request.user->IsClient() == invited;
}

// Treats each role other than invitee as an application, so it makes sense only for an entry that
// is still pending.
uint32_t RequestsHeadline(const PartyRequest& request) {
    const bool invited = request.user->GetChannelRole(request.channel) == PortalClient::PORTAL_CHANNEL_ROLE_INVITEE;
    const bool local = request.user->IsClient();
    if (invited)
        return local ? PARTY_REQUESTS_TEXT_INVITED_LOCAL : PARTY_REQUESTS_TEXT_INVITED_OTHER;
    return local ? PARTY_REQUESTS_TEXT_APPLIED_LOCAL : PARTY_REQUESTS_TEXT_APPLIED_OTHER;
}

class CRequestsFrame final : public TFrame<CRequestsFrame, IRequestsFrame>, public PortalClient::IContextNotify {
public:
    // The instance stays registered for its whole life; without the removal in the destructor the
    // context would go on calling a destroyed object.
    CRequestsFrame() { PlCliContextGet()->AddNotify(this); }
    ~CRequestsFrame() { PlCliContextGet()->RemoveNotify(this); }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameSetLayer(FrameCreate(self, PTY_REQUESTS_PORTRAIT_STYLE, PARTY_REQUESTS_CHILD_PORTRAIT, PartyPortraitProc,
                                  nullptr),
                      PTY_REQUESTS_LAYER_PORTRAIT);
        MakeText(PARTY_REQUESTS_CHILD_NAME, PTY_REQUESTS_NAME_TEXT_STYLE, PTY_REQUESTS_NAME_COLOR);
        MakeText(PARTY_REQUESTS_CHILD_HEADLINE, PTY_REQUESTS_LINE_TEXT_STYLE, PTY_REQUESTS_HEADLINE_COLOR);
        // Colour 0 tells MakeText to set neither text flags nor a colour.
        MakeText(PARTY_REQUESTS_CHILD_COUNTER, PTY_REQUESTS_LINE_TEXT_STYLE, 0);
        for (const RequestsButtonArt& art : PTY_REQUESTS_BUTTONS)
            MakeButton(art);
        m_index = 0;
        // The opacity drops to 0 before the fade is started, so the frame isn't seen at full
        // strength first.
        FrameSetOpacity(self, 0);
        FrameFade(self, 0, 0, 1, PTY_REQUESTS_FADE_SECONDS);
        m_list = RequestsCollect(nullptr);
        // The buttons are still hidden here, and the created message that follows removes the
        // frame.
        if (m_list.empty())
            return;
        Show();
        if (CurrentIsActionable())
            PlayCue();
    }

    // Made with nothing pending: it goes at once.
    void OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*) {
        // The check waits for this message so that the frame isn't destroyed from inside its own
        // OnCreate.
        if (m_list.empty())
            FrameDestroy(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        // The empty check guards the code below: count is a divisor, and Accept and Decline index
        // m_list without a check.
        if (!notify || notify->notifyId != PTY_REQUESTS_CLICK || m_list.empty())
            return;
        const uint32_t count = uint32_t(m_list.size());
        switch (notify->childCode) {
            case PARTY_REQUESTS_CHILD_ACCEPT: Accept(); break;
            case PARTY_REQUESTS_CHILD_WITHDRAW:
            case PARTY_REQUESTS_CHILD_DECLINE: Decline(); break;
            case PARTY_REQUESTS_CHILD_NEXT:
                m_index = (m_index + 1) % count;
                Show();
                break;
            case PARTY_REQUESTS_CHILD_PREVIOUS:
                // Adding count before subtracting keeps the unsigned value from wrapping below
                // zero: with 2 entries at index 0, (2 + 0 - 1) % 2 = 1, the last entry.
                m_index = (count + m_index - 1) % count;
                Show();
                break;
            default: break;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        const auto* timer = static_cast<const FrameTimerMsg*>(param);
        ASSERTMSG(timer && timer->timerId == PARTY_REQUESTS_TIMER_BLING, "msg.code == TIMER_BLING");
        // Tests the entry on show when the timer fires, which may not be the one that started it,
        // as the player can step or the list can change in between.
        if (timer && timer->timerId == PARTY_REQUESTS_TIMER_BLING && CurrentIsActionable())
            PlayCue();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        Layout(msg->height);
    }

    // The width is the portrait beside the widest of the texts and button groups, with a minimum.
    // For a portrait 64 wide and content 100 wide it is 5 + 64 + 20 + 100 = 189, plus 4 for the
    // two insets, 193; with no content 89 is raised to 120 and gives 124.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        const Vec2 portrait = Size(PARTY_REQUESTS_CHILD_PORTRAIT);
        const Vec2 name = Size(PARTY_REQUESTS_CHILD_NAME), headline = Size(PARTY_REQUESTS_CHILD_HEADLINE);
        const Vec2 accept = Size(PARTY_REQUESTS_CHILD_ACCEPT), decline = Size(PARTY_REQUESTS_CHILD_DECLINE);
        const Vec2 withdraw = Size(PARTY_REQUESTS_CHILD_WITHDRAW), counter = Size(PARTY_REQUESTS_CHILD_COUNTER);
        const float content = std::max({name.x, headline.x, accept.x + decline.x, withdraw.x});
        const float buttons = std::max({accept.y, decline.y, withdraw.y});
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] =
            std::max(PTY_REQUESTS_MIN_WIDTH, PTY_REQUESTS_GAP + portrait.x + PTY_REQUESTS_LEFT + content) +
            2 * PTY_REQUESTS_INSET;
        msg->answer[1] = std::max(headline.y + PTY_REQUESTS_GAP + buttons, portrait.y) +
                         std::max(counter.y, PTY_REQUESTS_ROW_HEIGHT) - PTY_REQUESTS_GAP + 2 * PTY_REQUESTS_INSET;
    }

    // IRequestsFrame
    uint32_t GetCount() const override { return uint32_t(m_list.size()); }
    uint32_t GetIndex() const override { return m_index; }
    // The pointer leads into m_list and is good only until the next Rebuild replaces the list.
    const PartyRequest* GetRequest(uint32_t index) const override {
        return index < m_list.size() ? &m_list[index] : nullptr;
    }

    // PortalClient::IContextNotify
    void OnChannelMemberPending(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t) override {
        RoleChanged(channel, user);
    }
    void OnChannelMemberJoined(PortalClient::IChannel* channel, PortalClient::IUser*, uint32_t) override {
        if (IsParty(channel))
            Rebuild(nullptr);
    }
    // Only a pending role leaving can remove an entry; full members aren't in the list. The entry
    // is passed on to be left out, so the result doesn't depend on whether the portal still
    // enumerates it during this call.
    void OnChannelMemberLeft(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override {
        if (!IsParty(channel) || (role != PortalClient::PORTAL_CHANNEL_ROLE_SELF_INVITEE &&
                                  role != PortalClient::PORTAL_CHANNEL_ROLE_INVITEE))
            return;
        const PartyRequest leaving = {user, channel};
        Rebuild(&leaving);
    }
    void OnUserPlayerAttached(PortalClient::IUser* user) override { ShowIfListed(user); }
    void OnUserPlayerDetached(PortalClient::IUser* user) override { ShowIfListed(user); }

private:
    static bool IsParty(PortalClient::IChannel* channel) {
        return channel && channel->GetType() == PortalClient::PORTAL_CHANNEL_TYPE_PARTY;
    }
    Vec2 Size(uint32_t childCode) const { return PartyShownSize(GetChildFrame(childCode)); }

    void MakeText(uint32_t childCode, int32_t textStyle, uint32_t color) {
        const uint32_t text = FrameCreate(ThisFrame(), PTY_REQUESTS_TEXT_STYLE, childCode, CtlTextFrameProc, nullptr);
        FrameSetLayer(text, PTY_REQUESTS_LAYER_TEXT);
        CtlTextSetStyle(text, textStyle);
        if (color) {
            FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FLAGS, reinterpret_cast<void*>(uintptr_t(PTY_REQUESTS_TEXT_FLAGS)),
                         nullptr);
            FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
        }
    }
    void MakeButton(const RequestsButtonArt& art) {
        const uint32_t button =
            PartyCreateIconButton(ThisFrame(), PTY_REQUESTS_BUTTON_STYLE, art.childCode, art.imageRect, art.files);
        FrameSetLayer(button, PTY_REQUESTS_LAYER_BUTTON);
        // Starts hidden; Show decides from the current entry which buttons appear.
        FrameShow(button, false);
    }

    bool IsListed(PortalClient::IUser* user, PortalClient::IChannel* channel) const {
        return std::any_of(m_list.begin(), m_list.end(),
                           [&](const PartyRequest& entry) { return entry.user == user && entry.channel == channel; });
    }
    // The listed check must come before Rebuild, which would add the pair and make it look known.
    // A pair already listed returns early, so a repeated notification makes no sound.
    void RoleChanged(PortalClient::IChannel* channel, PortalClient::IUser* user) {
        if (!IsParty(channel) || IsListed(user, channel))
            return;
        AuPlayUiSound(PARTY_REQUESTS_SOUND);
        Rebuild(nullptr);
    }
    void ShowIfListed(PortalClient::IUser* user) {
        if (std::any_of(m_list.begin(), m_list.end(), [&](const PartyRequest& entry) { return entry.user == user; }))
            Show();
    }

    // An empty list takes the frame.
    void Rebuild(const PartyRequest* leaving) {
        m_list = RequestsCollect(leaving);
        // The early return matters: below, an empty list would mean a modulo by zero.
        if (m_list.empty()) {
            FrameDestroy(ThisFrame());
            return;
        }
        // Keeps the position, not the entry: at index 2 of 3, losing one entry gives 2 % 2 = 0, so
        // the first one is shown.
        m_index %= uint32_t(m_list.size());
        Show();
    }

    bool CurrentIsActionable() const { return !m_list.empty() && RequestsIsActionable(m_list[m_index]); }

    // Refreshes the children from the current entry and may be called repeatedly. It neither plays
    // the cue nor changes m_index, so m_index must already be in range.
    void Show() {
        if (m_list.empty())
            return;
        const PartyRequest& entry = m_list[m_index];
        const bool actionable = RequestsIsActionable(entry);
        const bool several = m_list.size() > 1;
        FrameShow(GetChildFrame(PARTY_REQUESTS_CHILD_WITHDRAW), !actionable);
        FrameShow(GetChildFrame(PARTY_REQUESTS_CHILD_ACCEPT), actionable);
        FrameShow(GetChildFrame(PARTY_REQUESTS_CHILD_DECLINE), actionable);
        for (uint32_t code : {PARTY_REQUESTS_CHILD_NEXT, PARTY_REQUESTS_CHILD_PREVIOUS, PARTY_REQUESTS_CHILD_COUNTER})
            FrameShow(GetChildFrame(code), several);
        // The index counts from 0 and the player sees it from 1, so index 1 reads as 2.
        CtlTextSetCodedText(GetChildFrame(PARTY_REQUESTS_CHILD_COUNTER),
                            TextFormat(PTY_REQUESTS_TEXT_COUNTER, TEXT_PARAM_NUMERIC1, m_index + 1, TEXT_PARAM_END));
        uint32_t first = 0;
        // For the local player's own entry the other side is the channel, so its first member
        // stands for it; otherwise the pending user is shown. The enumeration may give null, which
        // PTY_PORTRAIT_MSG_SET_USER doesn't accept, hence the check.
        PortalClient::IUser* shown = entry.user->IsClient() ? entry.channel->EnumMemberRanks(&first) : entry.user;
        if (shown) {
            FrameSendMsg(GetChildFrame(PARTY_REQUESTS_CHILD_PORTRAIT), PTY_PORTRAIT_MSG_SET_USER, shown, nullptr);
            CtlTextSetCodedText(GetChildFrame(PARTY_REQUESTS_CHILD_NAME), PartyUserCodedName(shown));
        }
        CtlTextSetCodedText(GetChildFrame(PARTY_REQUESTS_CHILD_HEADLINE), TextGetCoded(RequestsHeadline(entry)));
        // New texts and a different set of buttons change the size the frame asks for, so both
        // size and layout have to be worked out again.
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
    }

    // For the local player's invitation this goes through the channel, for another user's
    // application through that user. The entry is copied, so it stays intact should the call lead
    // back into Rebuild.
    void Accept() {
        const PartyRequest entry = m_list[m_index];
        if (entry.user->IsClient())
            entry.channel->Invite();
        else
            entry.user->InviteToParty();
    }
    // Serves both withdraw and decline. Whoever's entry it is, the pending membership ends: the
    // local player leaves the channel, another user is removed from the party.
    void Decline() {
        const PartyRequest entry = m_list[m_index];
        if (entry.user->IsClient())
            entry.channel->Leave();
        else
            entry.user->KickFromParty();
    }

    // Sets the timer again on each run, which is how the cue repeats while an actionable entry is
    // on show.
    void PlayCue() {
        AuPlayUiSound(PARTY_REQUESTS_SOUND);
        const uint32_t self = ThisFrame();
        AttentionAnimationCreate(self, PARTY_REQUESTS_CHILD_ATTENTION, PTY_REQUESTS_ATTENTION_STYLE,
                                 PTY_REQUESTS_ATTENTION_LAYER);
        CentreAttention();
        FrameSetTimer(self, PARTY_REQUESTS_TIMER_BLING, float(PARTY_REQUESTS_BLING_SECONDS));
    }
    // Reads the portrait's current place, so it must run after the portrait is positioned. PlayCue
    // can run from OnCreate, before any sizing, and Layout therefore calls this again.
    void CentreAttention() {
        const uint32_t portrait = GetChildFrame(PARTY_REQUESTS_CHILD_PORTRAIT);
        const Vec2 at = FrameGetPosition(portrait), size = FrameGetSize(portrait);
        const float centre[2] = {at.x + size.x / 2, at.y + size.y / 2};
        AttentionAnimationSetPosition(ThisFrame(), PARTY_REQUESTS_CHILD_ATTENTION, centre);
    }

    // The portrait at the top left; the name, the headline and the buttons
    // to its right; the counter row along the bottom.
    void Layout(float height) {
        // For height 100 and a portrait of 64 by 64, top is 98 and the portrait's lower left
        // corner is (22, 34): y grows upwards, so each item's height is subtracted from the
        // running y. The texts then start at x = 22 + 64 + 5 = 91 and y = 93.
        const float left = PTY_REQUESTS_INSET + PTY_REQUESTS_LEFT, top = height - PTY_REQUESTS_INSET;
        const uint32_t portrait = GetChildFrame(PARTY_REQUESTS_CHILD_PORTRAIT);
        const Vec2 portraitSize = FrameGetNativeSize(portrait);
        FrameSetPosAndSize(portrait, {left, top - portraitSize.y}, portraitSize);
        CentreAttention();
        const float x = left + portraitSize.x + PTY_REQUESTS_GAP;
        float y = top - PTY_REQUESTS_GAP;
        for (uint32_t code : {PARTY_REQUESTS_CHILD_NAME, PARTY_REQUESTS_CHILD_HEADLINE}) {
            const uint32_t text = GetChildFrame(code);
            const Vec2 size = FrameGetNativeSize(text);
            FrameSetPosAndSize(text, {x, y - size.y}, size);
            y -= size.y + PTY_REQUESTS_LINE_GAP;
        }
        const uint32_t accept = GetChildFrame(PARTY_REQUESTS_CHILD_ACCEPT);
        const Vec2 acceptSize = FrameGetNativeSize(accept);
        FrameSetPosAndSize(accept, {x, y - acceptSize.y}, acceptSize);
        for (uint32_t code : {PARTY_REQUESTS_CHILD_DECLINE, PARTY_REQUESTS_CHILD_WITHDRAW}) {
            const uint32_t button = GetChildFrame(code);
            const Vec2 size = FrameGetNativeSize(button);
            // Decline goes to the right of accept. Withdraw takes accept's place, which is free
            // because the two are never shown together.
            const float at = code == PARTY_REQUESTS_CHILD_DECLINE ? x + acceptSize.x : x;
            FrameSetPosAndSize(button, {at, y - size.y}, size);
        }
        float rowX = PTY_REQUESTS_ROW_LEFT;
        for (uint32_t code :
             {PARTY_REQUESTS_CHILD_PREVIOUS, PARTY_REQUESTS_CHILD_COUNTER, PARTY_REQUESTS_CHILD_NEXT}) {
            const uint32_t child = GetChildFrame(code);
            const Vec2 size = FrameGetNativeSize(child);
            // The step buttons get a fixed square and the counter its own width. With a counter 25
            // wide, previous is at 30, the counter at 50 and next at 75.
            const float side = code == PARTY_REQUESTS_CHILD_COUNTER ? size.x : PTY_REQUESTS_ROW_HEIGHT;
            FrameSetPosAndSize(child, {rowX, PTY_REQUESTS_INSET}, {side, PTY_REQUESTS_ROW_HEIGHT});
            rowX += side;
        }
    }

    std::vector<PartyRequest> m_list;
    // Holds no usable index until OnCreate sets it to 0.
    uint32_t m_index = uint32_t(-1);
};

}  // namespace Ui::Party

void PartyRequestsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Party::CRequestsFrame::FrameProc(hdr, param, out);
}
