/*
 * Builds and runs the dialog that stands while a request to enter an instance awaits its answers,
 * together with the member rows inside it. The dialog takes the map, the requester, the members
 * and the time left from the instance client context at creation, then creates its children in
 * drawing order. After that two things drive it: every advance message refreshes the countdown,
 * and notifications from the context and the requester's player close it. Each row listens for
 * itself, to the same context and to its own player, so an answer changes a row without passing
 * through the dialog. Button clicks go straight to the context. Both frames must leave every
 * listener list they joined before they are gone.
 */
#include "Game/Ui/Widgets/Instance/DlgInstancePending.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Const/ConstTime.h"
#include "Game/Content/ContentContext.h"
#include "Game/Instance/Cli/InsCliContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceShared.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Ui::DlgInstancePending {

namespace {

constexpr uint32_t INSTANCE_PENDING_CHILD_STYLE = 0x30;
constexpr uint32_t INSTANCE_PLAYER_STATE_STYLE = 0xB0;
constexpr int32_t INSTANCE_PENDING_TITLE_STYLE = 11;
constexpr int32_t INSTANCE_PENDING_TEXT_STYLE = 4;
constexpr int32_t INSTANCE_PLAYER_NAME_STYLE = 3;
// Caps the printed number at three digits: an instance level of 1200 is shown as 999. The colour
// is still chosen from the uncapped level.
constexpr uint32_t INSTANCE_PENDING_LEVEL_MAX = 999;
constexpr uint32_t INSTANCE_PENDING_MS_PER_SECOND = 1000;
// The coded texts of the titles' second and third parameters.
constexpr uint32_t INSTANCE_PENDING_PARAM_SEGMENT2 = TEXT_PARAM_SEGMENT1 + 1;
// The segment codes are consecutive: with the first at 13, the second is 14 and the third 15, the
// numbers the title texts in the header refer to.
constexpr uint32_t INSTANCE_PENDING_PARAM_SEGMENT3 = TEXT_PARAM_SEGMENT1 + 2;
// Every button code the dialog can have. No dialog holds all three, since the requester gets only
// cancel and the others get decline and accept, so each loop over this list must cope with missing
// children.
constexpr uint32_t INSTANCE_PENDING_BUTTONS[] = {INSTANCE_PENDING_CHILD_CANCEL, INSTANCE_PENDING_CHILD_DECLINE,
                                                 INSTANCE_PENDING_CHILD_ACCEPT};

// Widens byte by byte, which is right for ASCII only; text in another encoding would come out as
// wrong characters. Its callers pass a hex colour and decimal digits.
std::u16string InstancePendingAscii(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// The art file as a picture of its full size.
uint32_t InstancePendingImageCreate(uint32_t parent, uint32_t style, uint32_t childCode, uint32_t artId, float size) {
    const uint32_t frame = FrameCreate(parent, style, childCode, SimpleImageFrameProc, nullptr);
    if (!frame)
        return 0;
    const CUiArtName name(artId);
    const float artwork[2] = {size, size};
    // The artwork size is given in both dimensions, so the art is taken as a square of that size.
    CtlInstanceFromFrame<ISimpleImageFrame>(frame)->SetImageFull(name.Get(), artwork);
    return frame;
}

// Gives 0 when there is no controlled character or it has no core stats. The title then shows any
// instance level above 0 in the colour for a level not reached.
uint32_t InstancePendingControlledLevel() {
    const CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    return stats ? stats->GetLevel() : 0;
}

class CInstancePlayerFrame final : public TFrame<CInstancePlayerFrame, IInstancePlayerFrame>,
                                   public CharClient::IPlayerNotify,
                                   public InstanceClient::IContextNotify {
public:
    // Listening to the context starts here, before Init has supplied a player. Notifications may
    // therefore find m_player null, which IsPlayer answers with false.
    CInstancePlayerFrame() { InsCliContextGet()->AddNotify(this); }
    ~CInstancePlayerFrame();

    void OnCreate(const void*) {}
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    void Init(CharClient::CPlayer* player) override;

    // CharClient::IPlayerNotify
    void OnPlayerDestroyed(CharClient::IPlayer* player) override;
    // InstanceClient::IContextNotify
    void OnInstanceMemberAccepted(uint32_t, uint32_t playerId) override { RefreshFor(playerId); }
    void OnInstanceMemberDeclined(uint32_t, uint32_t playerId) override { RefreshFor(playerId); }
    // A member who leaves takes the row away, whereas an answer only changes its image.
    void OnInstanceMemberLeft(uint32_t, uint32_t playerId) override;

private:
    // The null test comes first because the row has no player before Init and after the player's
    // destruction. RefreshFor relies on it, as RefreshState uses m_player unchecked.
    bool IsPlayer(uint32_t playerId) const { return m_player && m_player->GetPlayerId() == playerId; }
    void RefreshFor(uint32_t playerId) {
        if (IsPlayer(playerId))
            RefreshState();
    }
    void RefreshState();

    // Not owned. While it is set, this row is on that player's listener list; whoever clears or
    // replaces it must call RemoveNotify first.
    CharClient::CPlayer* m_player = nullptr;
};

CInstancePlayerFrame::~CInstancePlayerFrame() {
    InsCliContextGet()->RemoveNotify(this);
    // After OnPlayerDestroyed the pointer is null, so the listener is not removed a second time
    // from a player that is going away.
    if (m_player)
        m_player->RemoveNotify(this);
}

void CInstancePlayerFrame::Init(CharClient::CPlayer* player) {
    ASSERTMSG(player, "player");
    // A repeated call with the same player stops here, so the row is not added twice to that
    // player's listeners.
    if (!player || player == m_player)
        return;
    if (m_player)
        m_player->RemoveNotify(this);
    m_player = player;
    m_player->AddNotify(this);
    // The name text is rebuilt rather than changed, so the old child has to go before a new one
    // takes the same child code. This matters only when a row is given a second player.
    if (const uint32_t name = GetChildFrame(INSTANCE_PLAYER_CHILD_NAME))
        FrameDestroy(name);
    DlgInstanceTextCreate(ThisFrame(), INSTANCE_PLAYER_CHILD_NAME,
                          TextFormat(DLG_INSTANCE_TEXT_LITERAL, TEXT_PARAM_LITERAL1, m_player->GetName(), TEXT_PARAM_END),
                          INSTANCE_PLAYER_NAME_STYLE);
    RefreshState();
}

// Accepted, else declined, else not answered yet.
void CInstancePlayerFrame::RefreshState() {
    InstanceClient::IContext* instance = InsCliContextGet();
    const uint32_t id = m_player->GetPlayerId();
    // Waiting is the default, with a 16 unit image; either answer replaces it with a 32 unit one.
    // Acceptance is asked first, so it wins if the context reports both.
    uint32_t art = INSTANCE_PENDING_ART_WAITING;
    float size = INSTANCE_PLAYER_WAITING_SIZE;
    if (instance->HasMemberAccepted(id)) {
        art = INSTANCE_PENDING_ART_ACCEPTED;
        size = INSTANCE_PLAYER_STATE_SIZE;
    } else if (instance->HasMemberDeclined(id)) {
        art = INSTANCE_PENDING_ART_DECLINED;
        size = INSTANCE_PLAYER_STATE_SIZE;
    }
    // The image child is created on the first refresh and reused later, so an answer only swaps
    // the picture in it.
    uint32_t state = GetChildFrame(INSTANCE_PLAYER_CHILD_STATE);
    if (!state)
        state = FrameCreate(ThisFrame(), INSTANCE_PLAYER_STATE_STYLE, INSTANCE_PLAYER_CHILD_STATE,
                            SimpleImageFrameProc, nullptr);
    if (!state)
        return;
    const CUiArtName name(art);
    const float artwork[2] = {size, size};
    CtlInstanceFromFrame<ISimpleImageFrame>(state)->SetImageFull(name.Get(), artwork);
    // The image's size may just have changed from 16 to 32, so sizes measured earlier no longer
    // hold.
    FrameInvalidateNativeSize(ThisFrame());
}

void CInstancePlayerFrame::OnPlayerDestroyed(CharClient::IPlayer* player) {
    ASSERTMSG(m_player == player, "m_player == player");
    if (m_player != player)
        return;
    // Leaves the player's list and clears the pointer before the frame is destroyed, because the
    // destructor would otherwise use the dying player. Nothing may touch the row after
    // FrameDestroy.
    m_player->RemoveNotify(this);
    m_player = nullptr;
    FrameDestroy(ThisFrame());
}

void CInstancePlayerFrame::OnInstanceMemberLeft(uint32_t, uint32_t playerId) {
    if (IsPlayer(playerId))
        FrameDestroy(ThisFrame());
}

// The answer in a square column of the large icons' size at the left,
// centred; the name after it.
void CInstancePlayerFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    const Vec2 state = DlgInstanceChildSize(self, INSTANCE_PLAYER_CHILD_STATE);
    const float middle = sized->height / 2;
    // The centre of the answer column, 16 of 32. A waiting image 16 wide spans 8 to 24 and an
    // answered one 0 to 32, so the name does not move when the answer arrives.
    const float column = INSTANCE_PLAYER_STATE_SIZE / 2;
    if (const uint32_t image = GetChildFrame(INSTANCE_PLAYER_CHILD_STATE))
        FrameSetRect(image, {column - state.x / 2, middle - state.y / 2, column + state.x / 2, middle + state.y / 2});
    // The name starts at 32 + 5 = 37. Its right edge is kept from falling left of that when the
    // row is narrower.
    const float left = INSTANCE_PLAYER_STATE_SIZE + INSTANCE_PLAYER_GAP;
    const Vec2 name = DlgInstanceChildSize(self, INSTANCE_PLAYER_CHILD_NAME);
    if (const uint32_t text = GetChildFrame(INSTANCE_PLAYER_CHILD_NAME))
        FrameSetRect(text, {left, middle - name.y / 2, std::max(left, sized->width), middle + name.y / 2});
}

void CInstancePlayerFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 name = DlgInstanceChildSize(ThisFrame(), INSTANCE_PLAYER_CHILD_NAME);
    // Must agree with the sized handler: the full column is counted even while the smaller waiting
    // image is shown. A name 100 wide gives a row of 137, at least 32 high.
    msg->answer[0] = INSTANCE_PLAYER_STATE_SIZE + INSTANCE_PLAYER_GAP + name.x;
    msg->answer[1] = std::max(INSTANCE_PLAYER_STATE_SIZE, name.y);
}

class CInstancePendingFrame final : public TCtlInstance<CInstancePendingFrame>,
                                    public CDialogBase,
                                    public CharClient::IPlayerNotify,
                                    public InstanceClient::IContextNotify {
public:
    CInstancePendingFrame() : CDialogBase(DIALOG_ID_INSTANCE_PENDING) {}
    ~CInstancePendingFrame();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) { ShowTimeLeft(); }

    // CharClient::IPlayerNotify
    void OnPlayerDestroyed(CharClient::IPlayer* player) override;
    // InstanceClient::IContextNotify
    void OnInstanceRequestEnded(uint32_t requestId) override;

private:
    void CreateTitle(bool isOwner);
    void CreateMembers();
    void CreateCountdown();
    void CreateButtons(bool isOwner);
    // Closes at the end of the time.
    void ShowTimeLeft();
    void Close() const { FrameClose(ThisFrame()); }

    // Set once in OnCreate. CreateTitle uses it unchecked, so it may run only after the check
    // there has passed.
    const Content::IMapDef* m_instanceMapDef = nullptr;
    // Counts the rows added and serves as the code of the next one, so the first row gets 0, the
    // second 1. It advances even when the list returns no row.
    uint32_t m_members = 0;
    // Not owned. Outside OnCreate, a value here means that the dialog is on this player's listener
    // list; null means there was no valid request or the player has been destroyed.
    CharClient::CPlayer* m_ownerPlayer = nullptr;
    // Tells the destructor whether OnCreate got as far as joining the context's listeners. The
    // rows need no such flag, because they join in their constructor.
    bool m_listening = false;
};

CInstancePendingFrame::~CInstancePendingFrame() {
    if (m_listening)
        InsCliContextGet()->RemoveNotify(this);
    if (m_ownerPlayer)
        m_ownerPlayer->RemoveNotify(this);
}

// Without a request (its map or its requester) the dialog closes.
void CInstancePendingFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // This frame is only the content; the background belongs to the dialog frame that is its
    // parent.
    if (const uint32_t dialog = FrameGetParent(self))
        CtlDialogSetBackground(dialog, INSTANCE_PENDING_BACKGROUND);
    InstanceClient::IContext* instance = InsCliContextGet();
    instance->AddNotify(this);
    m_listening = true;
    m_instanceMapDef = instance->GetRequestMapDef();
    ASSERTMSG(m_instanceMapDef, "m_instanceMapDef");
    m_ownerPlayer = instance->GetRequester();
    ASSERTMSG(m_ownerPlayer, "m_ownerPlayer");
    if (!m_instanceMapDef || !m_ownerPlayer) {
        // The requester may exist while the map is missing, and this dialog has not joined his
        // listeners yet. Clearing the pointer keeps the destructor from removing a listener that
        // was never added.
        m_ownerPlayer = nullptr;
        Close();
        return;
    }
    m_ownerPlayer->AddNotify(this);
    // Advance messages drive the countdown. They are registered only for a valid request, so a
    // dialog that is already closing does not ask for them.
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    // The role is settled once, by comparing player pointers, and decides both the wording of the
    // title and the set of buttons.
    const bool isOwner = CharClientContext()->GetControlledPlayer() == m_ownerPlayer;
    // The decorative image first, so that the rest draws over it.
    InstancePendingImageCreate(self, INSTANCE_PENDING_CHILD_STYLE, INSTANCE_PENDING_CHILD_IMAGE,
                               INSTANCE_PENDING_ART_IMAGE, INSTANCE_PENDING_IMAGE_SIZE);
    CreateTitle(isOwner);
    InstancePendingImageCreate(self, INSTANCE_PENDING_CHILD_STYLE, INSTANCE_PENDING_CHILD_ICON,
                               INSTANCE_PENDING_ART_ICON, INSTANCE_PENDING_ICON_ART_SIZE);
    DlgInstanceTextCreate(
        self, INSTANCE_PENDING_CHILD_OWNER,
        TextFormat(INSTANCE_PENDING_TEXT_OWNER, TEXT_PARAM_LITERAL1, m_ownerPlayer->GetName(), TEXT_PARAM_END),
        INSTANCE_PENDING_TEXT_STYLE);
    // The remaining parts read m_ownerPlayer or the context's current request, so they come after
    // the check above.
    CreateMembers();
    CreateCountdown();
    CreateButtons(isOwner);
}

void CInstancePendingFrame::CreateTitle(bool isOwner) {
    // The upper end of the map's level range is the level shown. A negative value becomes 0 before
    // the cast, which would otherwise turn it into a huge unsigned number.
    const Content::ContentInt2 levels = m_instanceMapDef->GetLevelRange();
    const uint32_t instanceLevel = uint32_t(std::max(levels.v[1], 0));
    const char16_t* level = InstancePendingLevelText(instanceLevel, InstancePendingControlledLevel());
    const char16_t* map = DlgInstanceMapName(m_instanceMapDef);
    // The map name and the level text are already coded and go in as segments; the requester's
    // name is plain text and goes in as a literal. The level is the second segment in the
    // requester's title but the third in a member's, matching the numbers each text expects.
    const char16_t* title =
        isOwner ? TextFormat(INSTANCE_PENDING_TEXT_TITLE_OWNER, TEXT_PARAM_SEGMENT1, map, INSTANCE_PENDING_PARAM_SEGMENT2, level,
                             TEXT_PARAM_END)
                : TextFormat(INSTANCE_PENDING_TEXT_TITLE, TEXT_PARAM_SEGMENT1, map, TEXT_PARAM_LITERAL2,
                             m_ownerPlayer->GetName(), INSTANCE_PENDING_PARAM_SEGMENT3, level, TEXT_PARAM_END);
    DlgInstanceTextCreate(ThisFrame(), INSTANCE_PENDING_CHILD_TITLE, title, INSTANCE_PENDING_TITLE_STYLE);
}

void CInstancePendingFrame::CreateMembers() {
    const uint32_t list =
        FrameCreate(ThisFrame(), INSTANCE_PENDING_CHILD_STYLE, INSTANCE_PENDING_CHILD_MEMBERS, CtlFrameListProc, nullptr);
    if (!list)
        return;
    uint32_t iterator = 0;
    // The context keeps its place in the iterator, which must start at 0 and not be changed
    // between calls. A null member ends the list.
    while (CharClient::CPlayer* member = InsCliContextGet()->NextRequestMember(&iterator)) {
        const uint32_t row =
            CtlFrameListAddItem(list, INSTANCE_PENDING_CHILD_STYLE, m_members++, InstancePlayerFrameProc, nullptr);
        // The frame is created without a player, so Init has to follow at once to give the row its
        // name, its answer and its listener.
        if (row)
            CtlInstanceFromFrame<IInstancePlayerFrame>(row)->Init(member);
    }
}

void CInstancePendingFrame::CreateCountdown() {
    const uint32_t self = ThisFrame();
    const uint32_t timeLeft = InsCliContextGet()->GetRequestTimeLeft();
    // Whole seconds, rounded down: 12500 ms is written as 12 s, and the last 999 ms as 0 s
    // although the dialog is still open.
    DlgInstanceTextCreate(self, INSTANCE_PENDING_CHILD_TIME,
                          ConstTimeFormatSpan(timeLeft / INSTANCE_PENDING_MS_PER_SECOND), INSTANCE_PENDING_TEXT_STYLE);
    const uint32_t bar = FrameCreate(self, INSTANCE_PENDING_CHILD_STYLE, INSTANCE_PENDING_CHILD_BAR, CtlProgressProc,
                                     nullptr);
    if (!bar)
        return;
    CtlProgressColors colors;
    CtlProgressColorsInit(&colors);
    colors.background = INSTANCE_PENDING_BAR_BACKGROUND;
    colors.bar = INSTANCE_PENDING_BAR_FILL;
    CtlProgressSetColors(bar, colors);
    // The bar's scale ends at 15000 ms. With 20000 ms left the bar stays full while the text
    // already counts down; with 12500 ms left it stands at five sixths.
    CtlProgressSetValue(bar, std::min<uint32_t>(timeLeft, INSTANCE_PENDING_BAR_MS), INSTANCE_PENDING_BAR_MS);
}

void CInstancePendingFrame::CreateButtons(bool isOwner) {
    const uint32_t self = ThisFrame();
    if (isOwner) {
        DlgInstanceButtonCreate(self, INSTANCE_PENDING_CHILD_CANCEL, TextGetCoded(INSTANCE_PENDING_TEXT_CANCEL));
        return;
    }
    DlgInstanceButtonCreate(self, INSTANCE_PENDING_CHILD_ACCEPT, TextGetCoded(INSTANCE_PENDING_TEXT_ACCEPT));
    DlgInstanceButtonCreate(self, INSTANCE_PENDING_CHILD_DECLINE, TextGetCoded(INSTANCE_PENDING_TEXT_DECLINE));
}

void CInstancePendingFrame::ShowTimeLeft() {
    const uint32_t timeLeft = InsCliContextGet()->GetRequestTimeLeft();
    // Closing depends on the milliseconds, not on the displayed seconds, so 1 ms left still keeps
    // the dialog open. The return skips an update of children that are about to go.
    if (!timeLeft) {
        Close();
        return;
    }
    // The children are looked up on each advance, and one that could not be created is skipped.
    // The clamp and the scale must match those in CreateCountdown, or the bar would jump on the
    // first advance.
    if (const uint32_t bar = GetChildFrame(INSTANCE_PENDING_CHILD_BAR))
        CtlProgressSetValue(bar, std::min<uint32_t>(timeLeft, INSTANCE_PENDING_BAR_MS), INSTANCE_PENDING_BAR_MS);
    if (const uint32_t time = GetChildFrame(INSTANCE_PENDING_CHILD_TIME))
        CtlTextSetCodedText(time, ConstTimeFormatSpan(timeLeft / INSTANCE_PENDING_MS_PER_SECOND));
}

// The requester's cancel closes the dialog through the request's end; an
// accept waits for the end with every button disabled.
void CInstancePendingFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (notify->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    InstanceClient::IContext* instance = InsCliContextGet();
    switch (notify->childCode) {
    // No Close here: the dialog waits for OnInstanceRequestEnded, or for the time left to reach 0.
    case INSTANCE_PENDING_CHILD_CANCEL: instance->CancelOwnRequest(); return;
    case INSTANCE_PENDING_CHILD_DECLINE:
        instance->DeclineInstanceRequest();
        // A decline closes this member's dialog at once, without waiting for the request to end
        // for the others.
        Close();
        return;
    case INSTANCE_PENDING_CHILD_ACCEPT:
        instance->AcceptInstanceRequest();
        // Disabling the buttons prevents a second accept or a later decline from this dialog. The
        // countdown and the rows keep updating meanwhile.
        for (const uint32_t code : INSTANCE_PENDING_BUTTONS) {
            if (const uint32_t button = GetChildFrame(code))
                FrameEnable(button, false);
        }
        return;
    default: return;
    }
}

void CInstancePendingFrame::OnPlayerDestroyed(CharClient::IPlayer* player) {
    ASSERTMSG(m_ownerPlayer == player, "m_ownerPlayer == player");
    // Only the requester's destruction matters here; the members' players are watched by their own
    // rows.
    if (m_ownerPlayer != player)
        return;
    // Leaves the list and clears the pointer first, so that neither the destructor nor a later
    // OnInstanceRequestEnded uses the destroyed player.
    m_ownerPlayer->RemoveNotify(this);
    m_ownerPlayer = nullptr;
    Close();
}

void CInstancePendingFrame::OnInstanceRequestEnded(uint32_t requestId) {
    // The request is identified by its requester's player id, so the end of another player's
    // request leaves this dialog open.
    if (m_ownerPlayer && m_ownerPlayer->GetPlayerId() == requestId)
        Close();
}

// From the top, at the fixed width: the title inset 15 on each side; the
// icon, the time and the bar; 8 of space; the requester indented 32; the
// members indented 64; the buttons at the bottom, accept centred in the
// left half, decline or cancel in the right half. The decorative image
// stands out over the top-left corner.
void CInstancePendingFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    const float width = sized->width;
    // Vertical coordinates grow upwards: the running top starts at the full height and drops by
    // the height of each part placed, while the buttons are set from 0.
    float top = sized->height;
    // Hangs a child from the running top without moving it, so several children can share one row.
    // A right edge left of the left one is raised to it, giving a width of 0 rather than a
    // negative one.
    const auto place = [&](uint32_t code, float left, float right, float height) {
        if (const uint32_t child = GetChildFrame(code))
            FrameSetRect(child, {left, top - height, std::max(left, right), top});
    };
    const float titleLeft = INSTANCE_PENDING_TITLE_INSET;
    const float titleRight = width - INSTANCE_PENDING_TITLE_INSET;
    // The title's height is measured at the width it will really have, 500 - 2 * 15 = 470 at the
    // native width, so that wrapped lines are counted.
    const float title = DlgInstanceChildSizeFit(self, INSTANCE_PENDING_CHILD_TITLE, titleRight - titleLeft).y;
    place(INSTANCE_PENDING_CHILD_TITLE, titleLeft, titleRight, title);
    top -= title;
    const Vec2 time = DlgInstanceChildSize(self, INSTANCE_PENDING_CHILD_TIME);
    const float bar = DlgInstanceChildSize(self, INSTANCE_PENDING_CHILD_BAR).y;
    // The tallest of the three sets the row's height. All three hang from the same top edge, so
    // shorter ones are not centred in the row.
    const float row = std::max({INSTANCE_PENDING_ICON_SIZE, time.y, bar});
    const float iconRight = titleLeft + INSTANCE_PENDING_ICON_SIZE;
    const float timeLeft = iconRight + INSTANCE_PENDING_TIME_GAP;
    place(INSTANCE_PENDING_CHILD_ICON, titleLeft, iconRight, INSTANCE_PENDING_ICON_SIZE);
    place(INSTANCE_PENDING_CHILD_TIME, timeLeft, timeLeft + time.x, time.y);
    // At width 500 the icon spans 15 to 39 and the time begins at 49. A time 40 wide ends at 89,
    // so the bar runs from 99 to 468. A bar that reports no height of its own gets the row's.
    place(INSTANCE_PENDING_CHILD_BAR, timeLeft + time.x + INSTANCE_PENDING_TIME_GAP, width - INSTANCE_PENDING_BAR_RIGHT,
          bar > 0 ? bar : row);
    top -= row + INSTANCE_PENDING_ROW_GAP;
    for (const auto& [code, indent] : {std::pair{INSTANCE_PENDING_CHILD_OWNER, INSTANCE_PENDING_OWNER_INDENT},
                                       std::pair{INSTANCE_PENDING_CHILD_MEMBERS, INSTANCE_PENDING_MEMBERS_INDENT}}) {
        // Fitted to what the indent leaves: 468 for the requester and 436 for the members at width
        // 500. The native size handler has to subtract the same indents.
        const float height = DlgInstanceChildSizeFit(self, code, width - indent).y;
        place(code, indent, width, height);
        top -= height;
    }
    const float half = width / 2;
    for (const uint32_t code : INSTANCE_PENDING_BUTTONS) {
        const Vec2 size = DlgInstanceChildSize(self, code);
        // At width 500 accept is centred on 125 and the other two on 375. Decline and cancel can
        // share that place because they are not created in the same dialog.
        const float centre = code == INSTANCE_PENDING_CHILD_ACCEPT ? half / 2 : half + half / 2;
        if (const uint32_t button = GetChildFrame(code))
            FrameSetRect(button, {centre - size.x / 2, 0, centre + size.x / 2, size.y});
    }
    const Vec2 image = DlgInstanceChildSize(self, INSTANCE_PENDING_CHILD_IMAGE);
    // The image deliberately leaves the content's rectangle. At 128 square it spans -70 to 58
    // across, and from 25 above the top edge to 103 below it.
    const float imageLeft = -INSTANCE_PENDING_IMAGE_LEFT;
    const float imageTop = sized->height + INSTANCE_PENDING_IMAGE_UP;
    if (const uint32_t decoration = GetChildFrame(INSTANCE_PENDING_CHILD_IMAGE))
        FrameSetRect(decoration, {imageLeft, imageTop - image.y, imageLeft + image.x, imageTop});
}

void CInstancePendingFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t self = ThisFrame();
    const float width = INSTANCE_PENDING_WIDTH;
    float buttons = 0;
    // Buttons stand side by side, so only the tallest counts. Missing ones are included in the
    // loop and are expected to measure nothing.
    for (const uint32_t code : INSTANCE_PENDING_BUTTONS)
        buttons = std::max(buttons, DlgInstanceChildSize(self, code).y);
    const float row = std::max({INSTANCE_PENDING_ICON_SIZE, DlgInstanceChildSize(self, INSTANCE_PENDING_CHILD_TIME).y,
                                DlgInstanceChildSize(self, INSTANCE_PENDING_CHILD_BAR).y});
    msg->answer[0] = width;
    // Adds up the same parts, at the same fitted widths, as the sized handler places from the top;
    // a change to one must be made in the other, or the members would run into the buttons. The
    // decorative image is left out because it overhangs and takes no room.
    msg->answer[1] =
        DlgInstanceChildSizeFit(self, INSTANCE_PENDING_CHILD_TITLE, width - 2 * INSTANCE_PENDING_TITLE_INSET).y + row +
        INSTANCE_PENDING_ROW_GAP +
        DlgInstanceChildSizeFit(self, INSTANCE_PENDING_CHILD_OWNER, width - INSTANCE_PENDING_OWNER_INDENT).y +
        DlgInstanceChildSizeFit(self, INSTANCE_PENDING_CHILD_MEMBERS, width - INSTANCE_PENDING_MEMBERS_INDENT).y +
        buttons;
}

}  // namespace

const char16_t* InstancePendingLevelText(uint32_t instanceLevel, uint32_t playerLevel) {
    // An equal level counts as reached: a player of level 30 sees a level 30 instance in the
    // normal colour, and one of level 29 sees it in the other.
    const uint32_t rgb = playerLevel >= instanceLevel ? INSTANCE_PENDING_LEVEL_REACHED : INSTANCE_PENDING_LEVEL_ABOVE;
    // Exactly enough for '#', six hex digits and the terminator. Each component is masked to one
    // byte, so it cannot need more than two digits; 0xE94040 becomes "#e94040".
    char colour[8];
    std::snprintf(colour, sizeof(colour), "#%02x%02x%02x", (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    const std::u16string colourText = InstancePendingAscii(colour);
    const std::u16string levelText = InstancePendingAscii(std::to_string(std::min(instanceLevel, INSTANCE_PENDING_LEVEL_MAX)).c_str());
    // Both strings are locals passed by pointer, so they must stay alive until TextFormat has
    // returned.
    return TextFormat(INSTANCE_PENDING_TEXT_LEVEL, TEXT_PARAM_LITERAL1, colourText.c_str(), TEXT_PARAM_LITERAL2,
                      levelText.c_str(), TEXT_PARAM_END);
}

}  // namespace Ui::DlgInstancePending

// The plain function the dialog manager's frame creation needs; it passes every message to the
// class, which handles the frame's instance.
void InstancePendingDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DlgInstancePending::CInstancePendingFrame::FrameProc(hdr, param, out);
}

// The row's counterpart, given to the frame list by CreateMembers. It is declared in the header
// outside the namespace, so a row can also be created apart from the dialog.
void InstancePlayerFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DlgInstancePending::CInstancePlayerFrame::FrameProc(hdr, param, out);
}
