/*
 * Builds one party member's row from child frames and keeps it in step with portal events.
 * Creation binds the row to a user, picks the full or compact form once, and registers for context
 * notifications. Afterwards control messages, party chat and votes add, replace or destroy
 * children by child code, then invalidate the layout so that the measuring and placing methods run
 * over whatever children exist. The vote panel is a frame of its own: it is created empty, filled
 * by Init, and turns button clicks into channel role requests. Positions count up from the
 * parent's bottom edge, so offsets from the top are converted before use.
 */
#include "Game/Ui/Widgets/Party/PtyMember.h"

#include "Core/Common/Assert.h"
#include "Core/Common/RefLink.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuff.h"
#include "Game/Ui/Widgets/AgentStatus/AsChatBubble.h"
#include "Game/Ui/Widgets/Party/PtyCommon.h"
#include "Game/Ui/Widgets/Party/PtyHealth.h"
#include "Game/Ui/Widgets/Party/PtyIcon.h"
#include "Game/Ui/Widgets/Party/PtyPortrait.h"

#include <algorithm>

namespace {

constexpr uint32_t PTY_MEMBER_BUBBLE_STYLE = 272, PTY_MEMBER_PORTRAIT_STYLE = 304, PTY_MEMBER_BADGE_STYLE = 16;
constexpr uint32_t PTY_MEMBER_HEALTH_STYLE = 48, PTY_MEMBER_BUFFS_STYLE = 304, PTY_MEMBER_NAME_STYLE = 48;
constexpr uint32_t PTY_MEMBER_VOTE_STYLE = 16;
// In the full row children overlap: a 32 wide badge at x 5 reaches to 37, while the portrait
// starts at 22. Portrait and badge therefore need different layers, and the bubble has the highest
// number of all.
constexpr int32_t PTY_MEMBER_LAYER_BUBBLE = 4, PTY_MEMBER_LAYER_PORTRAIT = 0, PTY_MEMBER_LAYER_BADGE = 3;
constexpr int32_t PTY_MEMBER_LAYER_HEALTH = 1, PTY_MEMBER_LAYER_BUFFS = 2;
constexpr int32_t PTY_MEMBER_NAME_TEXT_STYLE = 6;
constexpr uint32_t PTY_MEMBER_NAME_TEXT_FLAGS = 0x10;
constexpr float PTY_MEMBER_BUFF_SCALE = 0.5f;
constexpr uint32_t PTY_MEMBER_MOUSE_RIGHT = 2;
constexpr float PTY_MEMBER_FADE_SECONDS = 1;

// The rows' insets (left, right, top, bottom) and measures.
struct MemberInsets {
    float left, right, top, bottom;
};
// Left, right, top, bottom. The layout and the measuring code of a form read the same insets, so a
// change here moves the children and resizes the row together.
constexpr MemberInsets PTY_MEMBER_FULL_INSETS = {22, 2, 2, 7};
// The compact row keeps the badge's width clear at its left.
constexpr MemberInsets PTY_MEMBER_COMPACT_INSETS = {5 + 32 + 2, 2, 2, 7};
// Added once to both the width and the height a row asks for. The layout code does not use it, so
// it is slack beyond the insets.
constexpr float PTY_MEMBER_EXTRA = 4;
constexpr float PTY_MEMBER_GAP = 5;
// These floors apply to the content, before insets and extra. A compact row is thus at least 2 + 7
// + 19 + 4 = 32 high, exactly PTY_BADGE_SIZE; a full one is at least 2 + 7 + 69 + 4 = 82.
constexpr float PTY_MEMBER_FULL_MIN_HEIGHT = 64 + 5, PTY_MEMBER_COMPACT_MIN_HEIGHT = 16 + 3;
constexpr float PTY_MEMBER_COMPACT_COLUMN = 100;
// Each pair is x from the left edge and distance down from the top edge, the form
// PartyPlaceFromTop takes, not a frame position.
constexpr Vec2 PTY_MEMBER_BUBBLE_AT = {10, 40}, PTY_MEMBER_FULL_BADGE_AT = {5, 40}, PTY_MEMBER_COMPACT_BADGE_AT = {5, 0};
constexpr float PTY_MEMBER_COMPACT_VOTE_GAP = 16;

// The vote panel.
constexpr float PTY_VOTE_INSET = 5;
constexpr Vec2 PTY_VOTE_EMPTY_SIZE = {5, 5};
constexpr int32_t PTY_VOTE_TITLE_TEXT_STYLE = 3, PTY_VOTE_LINE_TEXT_STYLE = 6;
constexpr uint32_t PTY_VOTE_TEXT_STYLE = 0x30;
constexpr uint32_t PTY_VOTE_BUTTON_STYLE = 0x30;
constexpr uint32_t PTY_VOTE_CLICK = 3;
constexpr FrameRect PTY_VOTE_BUTTON_RECT = {4, 4, 28, 28};
constexpr uint32_t PTY_VOTE_AGREE_ART[4] = {154979, 154981, 154980, 154979};
constexpr uint32_t PTY_VOTE_WITHDRAW_ART[4] = {154982, 154984, 154983, 154982};

// Places a child of the parent at its natural size with its top left
// corner at (x, fromTop) below the parent's top edge.
Vec2 PartyPlaceFromTop(uint32_t child, float parentHeight, float x, float fromTop) {
    // Callers pass the result of GetChildFrame unchecked. A missing child has size zero, so
    // whatever is placed after it closes up.
    if (!child)
        return {0, 0};
    const Vec2 size = FrameGetNativeSize(child);
    // The frame's y is that of its bottom edge, measured upwards. In a parent 82 high, a child 64
    // high placed 2 from the top gets y = 82 - 2 - 64 = 16.
    FrameSetPosAndSize(child, {x, parentHeight - fromTop - size.y}, size);
    return size;
}

}  // namespace

namespace Ui::Party {

// The kick-vote panel. Until Init has run there is no channel and there are no children: the panel
// measures 5 by 5 and ignores clicks. GetVote returns a reference into this object, so it must not
// outlive the panel.
class CVote final : public TFrame<CVote, IVote> {
public:
    void OnCreate(const void*) {}

    const PartyVoteRecord& GetVote() const override { return m_vote; }

    // Fills the panel from the local user's part in the vote. The target is told of the vote and
    // gets no button, the initiator can withdraw, and everybody else can agree. Being the target
    // is tested first, so it wins if one user is both.
    void Init(PortalClient::IChannel* channel, const PartyVoteRecord& vote) override {
        m_vote = vote;
        m_channel.Set(channel);
        PortalClient::IUser* me = PlCliContextGet()->GetClientUser();
        // Without a client user both flags are false and the panel takes the form for other
        // members. The null test also keeps a null target from matching a null user.
        const bool isTarget = me && me == vote.target;
        const bool isInitiator = me && me == vote.initiator;
        const char16_t* initiator = vote.initiator ? vote.initiator->GetDisplayName() : nullptr;
        const char16_t* name = initiator ? initiator : u"";
        const uint32_t self = ThisFrame();
        // The old children must go before new ones are made under the same codes. An agree button
        // left from an earlier vote would also be found first by Button() and hide a withdraw
        // button.
        FrameDestroyChildren(self);
        MakeText(PTY_VOTE_CHILD_TITLE, PTY_VOTE_TITLE_TEXT_STYLE,
                 isTarget      ? PTY_VOTE_TEXT_TITLE_TARGET
                 : isInitiator ? PTY_VOTE_TEXT_TITLE_INITIATOR
                               : PTY_VOTE_TEXT_TITLE_OTHER,
                 name);
        MakeText(PTY_VOTE_CHILD_TEXT, PTY_VOTE_LINE_TEXT_STYLE,
                 isTarget      ? PTY_VOTE_TEXT_LINE_TARGET
                 : isInitiator ? PTY_VOTE_TEXT_LINE_INITIATOR
                               : PTY_VOTE_TEXT_LINE_OTHER,
                 name);
        if (isInitiator)
            MakeButton(PTY_VOTE_CHILD_WITHDRAW, PTY_VOTE_WITHDRAW_ART);
        else if (!isTarget)
            MakeButton(PTY_VOTE_CHILD_AGREE, PTY_VOTE_AGREE_ART);
        // The channel and the children have just changed, so the size measured before, 5 by 5 for
        // a new panel, no longer holds.
        FrameInvalidateNativeSize(self);
    }

    // Handles clicks of the panel's buttons. The link holds a general portal object, so the
    // channel is recovered through AsChannel, and a click without a channel or a target does
    // nothing.
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        PortalClient::IPortalObject* object = m_channel.Get();
        PortalClient::IChannel* channel = object ? object->AsChannel() : nullptr;
        if (!notify || notify->notifyId != PTY_VOTE_CLICK || !channel || !m_vote.target)
            return;
        // Both answers go out as role requests for the target. Agreeing asks for role NONE;
        // withdrawing asks for the role the target holds already, read at the moment of the click.
        // The panel itself stays as it is.
        if (notify->childCode == PTY_VOTE_CHILD_AGREE)
            channel->SetRole(m_vote.target, PortalClient::PORTAL_CHANNEL_ROLE_NONE);
        else if (notify->childCode == PTY_VOTE_CHILD_WITHDRAW)
            channel->SetRole(m_vote.target, m_vote.target->GetChannelRole(channel));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        UiArtDrawBackdrop(ThisFrame(), *static_cast<const FramePaintMsg*>(param));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        if (!m_channel.Get()) {
            msg->answer[0] = PTY_VOTE_EMPTY_SIZE.x;
            msg->answer[1] = PTY_VOTE_EMPTY_SIZE.y;
            return;
        }
        const Vec2 title = PartyShownSize(GetChildFrame(PTY_VOTE_CHILD_TITLE));
        const Vec2 line = PartyShownSize(GetChildFrame(PTY_VOTE_CHILD_TEXT));
        const Vec2 button = PartyShownSize(Button());
        // The three parts are stacked, so the widest sets the width and the heights add up. With a
        // title of 80 x 14, a line of 120 x 12 and a button of 32 x 32 the panel is 130 x 68.
        msg->answer[0] = std::max({title.x, line.x, button.x}) + 2 * PTY_VOTE_INSET;
        msg->answer[1] = title.y + line.y + button.y + 2 * PTY_VOTE_INSET;
    }

    // The title at the top, the line below it, the button at the bottom right.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        const Vec2 title = PartyPlaceFromTop(GetChildFrame(PTY_VOTE_CHILD_TITLE), msg->height, PTY_VOTE_INSET,
                                             PTY_VOTE_INSET);
        PartyPlaceFromTop(GetChildFrame(PTY_VOTE_CHILD_TEXT), msg->height, PTY_VOTE_INSET, PTY_VOTE_INSET + title.y);
        if (const uint32_t button = Button()) {
            const Vec2 size = FrameGetNativeSize(button);
            // Here y is the inset itself, since positions start at the bottom edge; only x needs
            // the button's size to align its right side.
            FrameSetPosAndSize(button, {msg->width - PTY_VOTE_INSET - size.x, PTY_VOTE_INSET}, size);
        }
    }

private:
    // Init makes at most one of the two buttons, so the first one found is the only one. The
    // result is 0 for the target's panel.
    uint32_t Button() const {
        const uint32_t agree = GetChildFrame(PTY_VOTE_CHILD_AGREE);
        return agree ? agree : GetChildFrame(PTY_VOTE_CHILD_WITHDRAW);
    }
    void MakeText(uint32_t childCode, int32_t style, uint32_t textId, const char16_t* name) {
        const uint32_t text = FrameCreate(ThisFrame(), PTY_VOTE_TEXT_STYLE, childCode, CtlTextFrameProc, nullptr);
        CtlTextSetStyle(text, style);
        CtlTextSetCodedText(text, TextFormat(textId, TEXT_PARAM_LITERAL1, name, TEXT_PARAM_END));
    }
    // The array reference makes the compiler reject any list that does not have exactly four
    // files.
    void MakeButton(uint32_t childCode, const uint32_t (&files)[4]) {
        PartyCreateIconButton(ThisFrame(), PTY_VOTE_BUTTON_STYLE, childCode, PTY_VOTE_BUTTON_RECT, files);
    }

    PartyVoteRecord m_vote = {};
    TRefLink<PortalClient::IPortalObject> m_channel;
};

// One row, listening to the portal context for as long as it lives. Children are not kept in
// fields but looked up by child code at each use, so a child may be absent or replaced at any time
// and each use must allow for 0.
class CMemberFrame final : public TFrame<CMemberFrame, IMemberFrame>, public PortalClient::IContextNotify {
public:
    // Undoes the registration made in OnCreate; otherwise the context would go on calling a
    // destroyed row.
    ~CMemberFrame() { PlCliContextGet()->RemoveNotify(this); }

    // The create parameter is the user and is required. Without it the row stays empty: no
    // children, no registration.
    void OnCreate(const PortalClient::IUser* user) {
        ASSERTMSG(user, "msg.createParam");
        if (!user)
            return;
        m_user.Set(const_cast<PortalClient::IUser*>(user));
        const uint32_t self = ThisFrame();
        // Must be read before any child is made, because it decides between portrait and name, and
        // later between the two layouts. The style bit is not read again.
        m_compact = FrameTestStyles(self, PTY_MEMBER_STYLE_COMPACT) != 0;
        PlCliContextGet()->AddNotify(this);
        void* param = User();
        if (!m_compact)
            Layered(FrameCreate(self, PTY_MEMBER_PORTRAIT_STYLE, PTY_MEMBER_CHILD_PORTRAIT, PartyPortraitProc, param),
                    PTY_MEMBER_LAYER_PORTRAIT);
        Layered(FrameCreate(self, PTY_MEMBER_HEALTH_STYLE, PTY_MEMBER_CHILD_HEALTH, PartyHealthProc, param),
                PTY_MEMBER_LAYER_HEALTH);
        if (m_compact) {
            const uint32_t name = FrameCreate(self, PTY_MEMBER_NAME_STYLE, PTY_MEMBER_CHILD_NAME, CtlTextFrameProc, nullptr);
            CtlTextSetStyle(name, PTY_MEMBER_NAME_TEXT_STYLE);
            FrameSendMsg(name, CTL_TEXT_MSG_SET_TEXT_FLAGS, reinterpret_cast<void*>(uintptr_t(PTY_MEMBER_NAME_TEXT_FLAGS)),
                         nullptr);
        }
        const uint32_t badge =
            FrameCreate(self, PTY_MEMBER_BADGE_STYLE, PTY_MEMBER_CHILD_PROFESSION, PartyProfessionLevelProc, nullptr);
        Layered(badge, PTY_MEMBER_LAYER_BADGE);
        CtlInstanceFromFrame<IProfessionLevelFrame>(badge)->SetUser(User());
        // Has to follow the creation of portrait and name, since ShowBuffs also calls RefreshName,
        // which fills the one that exists. Buffs are asked for only if the user has a player
        // record.
        ShowBuffs(User()->GetPlayer() != nullptr);
        // The row starts invisible and fades in over PTY_MEMBER_FADE_SECONDS.
        FrameSetOpacity(self, 0);
        FrameFade(self, 0, 0, 1, PTY_MEMBER_FADE_SECONDS);
        // The compact row asks for the second mouse button itself, so that a right click on it
        // reaches the mouse handler and opens the character menu.
        if (m_compact)
            FrameEnableMouse(self, FRAME_MOUSE_ENABLE_BUTTON2);
        RefreshName();
    }

    // Serves the row's own messages; an unknown id asserts. The answer to GET_USER can be null
    // when the user link is empty.
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        switch (hdr.msgId) {
            case PTY_MEMBER_MSG_GET_USER:
                if (out)
                    *static_cast<PortalClient::IUser**>(out) = User();
                break;
            // The flag is the pointer itself, not something it points to: any non-null value shows
            // the buffs, and it must never be dereferenced.
            case PTY_MEMBER_MSG_SHOW_BUFFS: ShowBuffs(param != nullptr); break;
            case PTY_MEMBER_MSG_SET_INDEX:
                // The parameter is handed on untouched. A compact row has no portrait, so the
                // index has no effect there.
                if (const uint32_t portrait = GetChildFrame(PTY_MEMBER_CHILD_PORTRAIT))
                    FrameSendMsg(portrait, PTY_PORTRAIT_MSG_SET_INDEX, param, nullptr);
                break;
            default: ASSERT_ALWAYS("No valid case for switch variable 'hdr.msgId'"); break;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        if (mouse && mouse->button == PTY_MEMBER_MOUSE_RIGHT)
            PartyOpenCharacterMenu(ThisFrame(), PTY_MEMBER_CHILD_MENU, {mouse->x, mouse->y}, User());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        if (m_compact)
            LayoutCompact(msg->width, msg->height);
        else
            LayoutFull(msg->width, msg->height);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        const Vec2 size = m_compact ? MeasureCompact() : MeasureFull();
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

    // IMemberFrame
    PortalClient::IUser* GetUser() const override { return User(); }
    // Opens the panel for an unresolved vote against this row's user, or closes one that has been
    // superseded. Votes of other channels are dropped first.
    void OnVote(PortalClient::IChannel* channel, const PartyVoteRecord& vote) override {
        if (!IsOwnParty(channel))
            return;
        const uint32_t panel = GetChildFrame(PTY_MEMBER_CHILD_VOTE);
        if (panel) {
            const PartyVoteRecord& shown = CtlInstanceFromFrame<IVote>(panel)->GetVote();
            // An initiator who now names somebody else has given up the vote shown here. If the
            // panel shows A against B, a vote of A against C removes it, while one of D against C
            // leaves it. Either way the call ends here, so no new panel is made in the same call.
            if (shown.initiator == vote.initiator && shown.target != vote.target)
                FrameDestroy(panel);
            return;
        }
        if (vote.target == User() && vote.resolved == 0) {
            const uint32_t made = FrameCreate(ThisFrame(), PTY_MEMBER_VOTE_STYLE, PTY_MEMBER_CHILD_VOTE, PartyVoteProc,
                                              nullptr);
            // Init must come before the layout is invalidated, because a panel without a channel
            // would be placed at its 5 by 5 size.
            CtlInstanceFromFrame<IVote>(made)->Init(channel, vote);
            FrameInvalidateLayout(ThisFrame());
        }
    }

    // PortalClient::IContextNotify
    void OnChannelMessageFrom(PortalClient::IChannel* channel, PortalClient::IUser* user, const char16_t* text) override {
        // The notification carries the speaker, and each row compares it with its own user, so a
        // message shows only at the row of the member who sent it.
        if (!IsOwnParty(channel) || !user || user != User())
            return;
        // A new message replaces the bubble still showing, so a row has at most one and its time
        // starts afresh.
        if (const uint32_t old = GetChildFrame(PTY_MEMBER_CHILD_BUBBLE))
            FrameDestroy(old);
        const uint32_t bubble = FrameCreate(ThisFrame(), PTY_MEMBER_BUBBLE_STYLE, PTY_MEMBER_CHILD_BUBBLE,
                                            AgentStatusChatBubbleProc, nullptr);
        Layered(bubble, PTY_MEMBER_LAYER_BUBBLE);
        ChatBubbleParams show = {PTY_MEMBER_BUBBLE_SECONDS,
                                 TextFormat(49787, TEXT_PARAM_LITERAL1, text ? text : u"", TEXT_PARAM_END),
                                 AGENT_STATUS_CHAT_BUBBLE_KIND_DEFAULT, nullptr};
        FrameSendMsg(bubble, AGENT_STATUS_CHAT_BUBBLE_MSG_SHOW, &show, nullptr);
        FrameInvalidateLayout(ThisFrame());
    }

private:
    // Resolves the link at each call. The result may be null, which callers have to expect.
    PortalClient::IUser* User() const {
        PortalClient::IPortalObject* object = m_user.Get();
        return object ? object->AsUser() : nullptr;
    }
    static void Layered(uint32_t frame, int32_t layer) {
        if (frame)
            FrameSetLayer(frame, layer);
    }
    // True only for a party channel the local user belongs to; a null channel counts as not ours.
    static bool IsOwnParty(PortalClient::IChannel* channel) {
        return channel && channel->GetType() == PortalClient::PORTAL_CHANNEL_TYPE_PARTY && channel->IsClientMember();
    }

    // The buff list follows the character of the user's player record,
    // made anew each time.
    void ShowBuffs(bool show) {
        if (const uint32_t old = GetChildFrame(PTY_MEMBER_CHILD_BUFFS))
            FrameDestroy(old);
        // With show false, or without a character, the old list is gone and no new one is made.
        // The agent is read here once, so a changed character needs another call.
        CharClient::CCharacter* character = show ? PartyUserCharacter(User()) : nullptr;
        if (character) {
            const uint32_t buffs =
                FrameCreate(ThisFrame(), PTY_MEMBER_BUFFS_STYLE, PTY_MEMBER_CHILD_BUFFS, AgentStatusBuffProc, nullptr);
            Layered(buffs, PTY_MEMBER_LAYER_BUFFS);
            FrameSendMsg(buffs, AGENT_STATUS_BUFF_MSG_SET_AGENT, character->GetAgent(), nullptr);
            float scale = PTY_MEMBER_BUFF_SCALE;
            FrameSendMsg(buffs, AGENT_STATUS_BUFF_MSG_SET_SCALE, &scale, nullptr);
        }
        // Also refreshes the portrait, which is given its user again each time the buffs are shown
        // or hidden.
        RefreshName();
        FrameInvalidate(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
    }

    // Brings the user's identity to the child that shows it: the name text in the compact form,
    // the portrait in the full one. Callers need not know which form the row has.
    void RefreshName() {
        PortalClient::IUser* user = User();
        ASSERTMSG(user, "m_user");
        if (!user)
            return;
        if (const uint32_t name = GetChildFrame(PTY_MEMBER_CHILD_NAME)) {
            const char16_t* coded = PartyMemberCodedName(user);
            CtlTextSetCodedText(name, coded ? coded : u"");
        }
        if (const uint32_t portrait = GetChildFrame(PTY_MEMBER_CHILD_PORTRAIT))
            FrameSendMsg(portrait, PTY_PORTRAIT_MSG_SET_USER, user, nullptr);
    }

    // The portrait's size drives the rest: the bar hangs directly below it and the buffs start to
    // its right. With a 64 wide portrait the buffs begin at x = 22 + 64 + 5 = 91.
    void LayoutFull(float width, float height) {
        const MemberInsets& in = PTY_MEMBER_FULL_INSETS;
        const Vec2 portrait = PartyPlaceFromTop(GetChildFrame(PTY_MEMBER_CHILD_PORTRAIT), height, in.left, in.top);
        if (const uint32_t health = GetChildFrame(PTY_MEMBER_CHILD_HEALTH)) {
            const float barHeight = FrameGetNativeSize(health).y;
            FrameSetPosAndSize(health, {in.left, height - in.top - portrait.y - barHeight},
                               {std::max(portrait.x, width - in.left - in.right), barHeight});
        }
        PartyPlaceFromTop(GetChildFrame(PTY_MEMBER_CHILD_BUFFS), height, in.left + portrait.x + PTY_MEMBER_GAP, in.top);
        PartyPlaceFromTop(GetChildFrame(PTY_MEMBER_CHILD_BUBBLE), height, PTY_MEMBER_BUBBLE_AT.x, PTY_MEMBER_BUBBLE_AT.y);
        PartyPlaceFromTop(GetChildFrame(PTY_MEMBER_CHILD_PROFESSION), height, PTY_MEMBER_FULL_BADGE_AT.x,
                          PTY_MEMBER_FULL_BADGE_AT.y);
        PlaceVote(width, height, 0);
    }

    void LayoutCompact(float width, float height) {
        const MemberInsets& in = PTY_MEMBER_COMPACT_INSETS;
        const Vec2 name = PartyPlaceFromTop(GetChildFrame(PTY_MEMBER_CHILD_NAME), height, in.left, in.top);
        if (const uint32_t health = GetChildFrame(PTY_MEMBER_CHILD_HEALTH)) {
            const float barHeight = FrameGetNativeSize(health).y;
            // The bar stands on the bottom inset and stays 100 wide whatever the name's length.
            FrameSetPosAndSize(health, {in.left, in.bottom}, {PTY_MEMBER_COMPACT_COLUMN, barHeight});
        }
        PartyPlaceFromTop(GetChildFrame(PTY_MEMBER_CHILD_BUFFS), height,
                          in.left + std::max(PTY_MEMBER_COMPACT_COLUMN, name.x) + PTY_MEMBER_GAP, in.top);
        PartyPlaceFromTop(GetChildFrame(PTY_MEMBER_CHILD_BUBBLE), height, PTY_MEMBER_BUBBLE_AT.x, PTY_MEMBER_BUBBLE_AT.y);
        PartyPlaceFromTop(GetChildFrame(PTY_MEMBER_CHILD_PROFESSION), height, PTY_MEMBER_COMPACT_BADGE_AT.x,
                          PTY_MEMBER_COMPACT_BADGE_AT.y);
        PlaceVote(width, height, PTY_MEMBER_COMPACT_VOTE_GAP);
    }

    // The vote panel outside the row's right edge, centred on its height.
    void PlaceVote(float width, float height, float gap) {
        const uint32_t panel = GetChildFrame(PTY_MEMBER_CHILD_VOTE);
        if (!panel)
            return;
        const Vec2 size = FrameGetNativeSize(panel);
        // A panel higher than the row gets a negative y and sticks out equally at both ends: 68 in
        // a row of 32 gives (32 - 68) / 2 = -18.
        FrameSetPosAndSize(panel, {width + gap, (height - size.y) / 2}, size);
    }

    // Portrait and buffs share a line with the bar below, so the wider of the two lines counts.
    // Portrait 64, buffs 40 and bar 100 give max(64 + 5 + 40, 100) = 109, and 22 + 2 + 109 + 4 =
    // 137 in all. Badge, bubble and vote panel do not add to the size.
    Vec2 MeasureFull() const {
        const MemberInsets& in = PTY_MEMBER_FULL_INSETS;
        const Vec2 portrait = PartyShownSize(GetChildFrame(PTY_MEMBER_CHILD_PORTRAIT));
        const Vec2 health = PartyShownSize(GetChildFrame(PTY_MEMBER_CHILD_HEALTH));
        const Vec2 buffs = PartyShownSize(GetChildFrame(PTY_MEMBER_CHILD_BUFFS));
        const float width = std::max(portrait.x + (buffs.x > 0 ? PTY_MEMBER_GAP + buffs.x : 0), health.x);
        const float height = std::max(portrait.y + health.y, PTY_MEMBER_FULL_MIN_HEIGHT);
        return {in.left + in.right + width + PTY_MEMBER_EXTRA, in.top + in.bottom + height + PTY_MEMBER_EXTRA};
    }

    Vec2 MeasureCompact() const {
        const MemberInsets& in = PTY_MEMBER_COMPACT_INSETS;
        const Vec2 name = PartyShownSize(GetChildFrame(PTY_MEMBER_CHILD_NAME));
        const Vec2 health = PartyShownSize(GetChildFrame(PTY_MEMBER_CHILD_HEALTH));
        const Vec2 buffs = PartyShownSize(GetChildFrame(PTY_MEMBER_CHILD_BUFFS));
        const float column = std::max(PTY_MEMBER_COMPACT_COLUMN, name.x);
        // The gap counts only when there are buffs, so a row without them ends at its name column.
        const float width = column + (buffs.x > 0 ? PTY_MEMBER_GAP + buffs.x : 0);
        // Unlike in the full row, the buffs' height counts here: a list higher than name and bar
        // together makes the row grow.
        const float height = std::max({name.y + health.y, buffs.y, PTY_MEMBER_COMPACT_MIN_HEIGHT});
        return {in.left + in.right + width + PTY_MEMBER_EXTRA, in.top + in.bottom + height + PTY_MEMBER_EXTRA};
    }

    TRefLink<PortalClient::IPortalObject> m_user;
    bool m_compact = false;
};

}  // namespace Ui::Party

void PartyMemberProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Party::CMemberFrame::FrameProc(hdr, param, out);
}

void PartyVoteProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Party::CVote::FrameProc(hdr, param, out);
}
