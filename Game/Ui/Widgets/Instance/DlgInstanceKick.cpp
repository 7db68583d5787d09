/*
 * Shows one of two layouts of text and buttons, picked from two flags of the instance client, and
 * turns a press into a request to that client or a broadcast for the world map. Creation, the
 * instance notifications and a rally all go through Build, which throws the children away and
 * makes them again, so no copy of the flags is kept that could go stale. Sizing and measuring look
 * the children up by code and take a missing button as not part of the present layout. The
 * registrations with the instance client, the character and the dialog manager must be undone
 * before the object dies.
 */
#include "Game/Ui/Widgets/Instance/DlgInstanceKick.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Instance/Cli/InsCliContext.h"
#include "Game/Mission/MsCli.h"
#include "Game/PointOfInterest/Cli/PoiCliContext.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceShared.h"

#include <algorithm>

namespace Ui::DialogInstanceKick {

namespace {

// The buttons from the right.
constexpr uint32_t INSTANCE_KICK_BUTTONS[] = {INSTANCE_KICK_CHILD_NOT_NOW, INSTANCE_KICK_CHILD_LEAVE,
                                              INSTANCE_KICK_CHILD_TRAVEL};

class CInstanceKickDialogFrame final : public TCtlInstance<CInstanceKickDialogFrame>,
                                       public InstanceClient::IContextNotify,
                                       public CharClient::ICharacterNotify,
                                       public IDialogMgrNotify,
                                       public CDialogBase {
public:
    // Registers here, while the character and the dialog manager follow in OnCreate; the
    // destructor therefore removes this one unconditionally and tests the other two.
    CInstanceKickDialogFrame() : CDialogBase(DIALOG_ID_INSTANCE_KICK) { InsCliContextGet()->AddNotify(this); }
    ~CInstanceKickDialogFrame();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // InstanceClient::IContextNotify
    void OnInstanceFlag2Cleared() override { Build(); }
    void OnInstanceFlag2Set() override { Build(); }
    void OnInstanceFlag1Set() override { Build(); }
    // CharClient::ICharacterNotify
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;
    void OnRally(CharClient::CCharacter* character, uint32_t previousLifeState, uint8_t value) override;
    // IDialogMgrNotify
    void OnDialogOpened(uint32_t dialogId) override;
    void OnDialogClosed(uint32_t dialogId) override;

private:
    void Build();
    void BuildExitRequired(const char16_t* mapName);
    void BuildKickPending(const char16_t* mapName);
    void Travel();
    void Fade(uint32_t dialogId, float from, float to) const;
    void Close() const { FrameClose(ThisFrame()); }

    CharClient::CCharacter* m_character = nullptr;
    CDialogMgr* m_dialogMgr = nullptr;
};

CInstanceKickDialogFrame::~CInstanceKickDialogFrame() {
    InsCliContextGet()->RemoveNotify(this);
    // Null when there was no controlled character, or when OnCharacterDestroyed has already
    // unregistered and cleared it.
    if (m_character)
        m_character->RemoveNotify(this);
    if (m_dialogMgr)
        m_dialogMgr->RemoveNotify(this);
}

void CInstanceKickDialogFrame::OnCreate(const void*) {
    m_character = CharClientContext()->GetControlledCharacter();
    ASSERTMSG(m_character, "m_character");
    if (m_character)
        m_character->AddNotify(this);
    m_dialogMgr = UiDialogMgr();
    ASSERTMSG(m_dialogMgr, "m_dialogMgr");
    if (m_dialogMgr)
        m_dialogMgr->AddNotify(this);
    Build();
}

// Exit required wins over a pending kick; with neither the dialog goes.
void CInstanceKickDialogFrame::Build() {
    // Both flags are read afresh on every call, so a notification only has to say that something
    // changed, not what.
    InstanceClient::IContext* instance = InsCliContextGet();
    const bool exitRequired = instance->HasInstanceFlag1();
    const bool kickPending = instance->HasInstanceFlag2();
    if (!exitRequired && !kickPending) {
        Close();
        return;
    }
    // Both layouts use the LEAVE and TEXT codes, so the old children have to go before new ones
    // are made under the same codes.
    FrameDestroyChildren(ThisFrame());
    const char16_t* mapName = DlgInstanceMapName(DlgInstanceLastPublicMap("lastPublicMapDef"));
    if (exitRequired)
        BuildExitRequired(mapName);
    else
        BuildKickPending(mapName);
    // A size answered earlier was measured from the old children; the new texts and buttons need
    // another measurement.
    FrameInvalidateNativeSize(ThisFrame());
}

// NOT_NOW is not made here, so the row reads LEAVE, then TRAVEL, from the right.
void CInstanceKickDialogFrame::BuildExitRequired(const char16_t* mapName) {
    const uint32_t self = ThisFrame();
    DlgInstanceButtonCreate(self, INSTANCE_KICK_CHILD_TRAVEL, TextGetCoded(INSTANCE_KICK_TEXT_TRAVEL));
    DlgInstanceButtonCreate(self, INSTANCE_KICK_CHILD_LEAVE,
                            TextFormat(INSTANCE_KICK_TEXT_RETURN, TEXT_PARAM_SEGMENT1, mapName, TEXT_PARAM_END));
    DlgInstanceTextCreate(self, INSTANCE_KICK_CHILD_TEXT, TextGetCoded(INSTANCE_KICK_TEXT_EXIT_REQUIRED),
                          INSTANCE_KICK_TEXT_STYLE);
}

// LEAVE carries the OK text here but acts as it does in the other layout, because the click
// handler sees only the child code. From the right the row reads NOT_NOW, then LEAVE.
void CInstanceKickDialogFrame::BuildKickPending(const char16_t* mapName) {
    const uint32_t self = ThisFrame();
    DlgInstanceButtonCreate(self, INSTANCE_KICK_CHILD_LEAVE, TextGetCoded(INSTANCE_KICK_TEXT_OK));
    DlgInstanceButtonCreate(self, INSTANCE_KICK_CHILD_NOT_NOW, TextGetCoded(INSTANCE_KICK_TEXT_NOT_NOW));
    DlgInstanceTextCreate(self, INSTANCE_KICK_CHILD_TEXT,
                          TextFormat(INSTANCE_KICK_TEXT_PENDING, TEXT_PARAM_SEGMENT1, mapName, TEXT_PARAM_END),
                          INSTANCE_KICK_TEXT_STYLE);
}

void CInstanceKickDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (notify->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    switch (notify->childCode) {
    // Nothing is sent to the instance client, so the pending removal is left as it is.
    case INSTANCE_KICK_CHILD_NOT_NOW: Close(); return;
    case INSTANCE_KICK_CHILD_LEAVE:
        InsCliContextGet()->LeaveInstance();
        Close();
        return;
    case INSTANCE_KICK_CHILD_TRAVEL: Travel(); return;
    default: return;
    }
}

// Outside an instance map, or from a dungeon, the world map offers the
// waypoints while there are any (the dialog stays, faded); otherwise the
// server sends the player to one. Without a current map there is nothing
// to decide.
void CInstanceKickDialogFrame::Travel() {
    const Content::IMapDef* map = MsCliGetMapDef();
    ASSERTMSG(map, "mapDef");
    if (!map)
        return;
    // A public map gives true whatever its flags. For an instance map only bit 0 counts: flags 3
    // give 3 & 1 = 1, so true, while flags 2 give 0 and the server picks the destination.
    const bool mapTravel =
        map->GetMapType() != Content::MAP_TYPE_INSTANCE || (map->GetFlags() & INSTANCE_KICK_MAP_FLAG_DUNGEON);
    if (mapTravel && PoiCliContextGet()->IsAnyShrineFlagBSet()) {
        // The broadcast takes the address of the value, hence the local. The fade is not started
        // here: it follows from OnDialogOpened once the manager reports the world map.
        uintptr_t travel = INSTANCE_KICK_WORLD_MAP_TRAVEL;
        FrameBroadcastMsg(DIALOG_MGR_MSG_WORLD_MAP, &travel, nullptr);
        return;
    }
    InsCliContextGet()->TravelOutOfInstance();
    Close();
}

// Clearing the pointer keeps the destructor from calling into a character that is gone. The dialog
// itself stays open, since Build takes nothing from the character.
void CInstanceKickDialogFrame::OnCharacterDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(m_character == character, "m_character == character");
    if (m_character != character)
        return;
    m_character->RemoveNotify(this);
    m_character = nullptr;
}

// The life state and the value are ignored; a rally only prompts another look at the flags, which
// may close the dialog.
void CInstanceKickDialogFrame::OnRally(CharClient::CCharacter* character, uint32_t, uint8_t) {
    ASSERTMSG(m_character == character, "m_character == character");
    if (m_character == character)
        Build();
}

void CInstanceKickDialogFrame::OnDialogOpened(uint32_t dialogId) {
    Fade(dialogId, 1, 0);
}

void CInstanceKickDialogFrame::OnDialogClosed(uint32_t dialogId) {
    Fade(dialogId, 0, 1);
}

// Opening passes 1 to 0 and closing 0 to 1, so the dialog comes back when the world map goes. The
// id is tested because the notifications carry the id of whichever dialog changed.
void CInstanceKickDialogFrame::Fade(uint32_t dialogId, float from, float to) const {
    if (dialogId != DIALOG_ID_WORLD_MAP)
        return;
    // The fade applies to the parent, so that the dialog around this content goes with it; without
    // a parent nothing is faded.
    if (const uint32_t dialog = FrameGetParent(ThisFrame()))
        FrameFade(dialog, FRAME_FADE_FROM_SOURCE, from, to, INSTANCE_KICK_FADE_SECONDS);
}

// The text on top at the full width; 5 below it the buttons in one row at
// the right, the first of INSTANCE_KICK_BUTTONS rightmost, 5 apart.
void CInstanceKickDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // This rectangle is what is still free, and it shrinks as children are placed. At width 300, a
    // first button 80 wide spans 220 to 300; the gap moves the right edge to 215, and a second one
    // 100 wide spans 115 to 215.
    FrameRect margins = {0, 0, sized->width, sized->height};
    if (const uint32_t text = GetChildFrame(INSTANCE_KICK_CHILD_TEXT))
        FrameSetMargins(text, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y, &margins,
                        nullptr);
    // Taken even without a text child, in step with the native size, which also counts this gap in
    // every case.
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, INSTANCE_KICK_GAP);
    for (const uint32_t code : INSTANCE_KICK_BUTTONS) {
        const uint32_t button = GetChildFrame(code);
        // Skipped before the gap is taken, so a missing button leaves no hole in the row.
        if (!button)
            continue;
        FrameSetMargins(button, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_X,
                        &margins, nullptr);
        FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &margins, INSTANCE_KICK_GAP);
    }
}

// Must mirror the placement done on FRAME_MSG_SIZED, or the children will not fit the answer.
// Buttons of 80 x 24 and 100 x 28 make a row of 80 + 100 + 5 = 185, 28 high; with a text of 240 x
// 40 the answer is 240 x 73.
void CInstanceKickDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t self = ThisFrame();
    float row = 0;
    float tallest = 0;
    uint32_t buttons = 0;
    for (const uint32_t code : INSTANCE_KICK_BUTTONS) {
        if (!GetChildFrame(code))
            continue;
        const Vec2 size = DlgInstanceChildSize(self, code);
        row += size.x;
        tallest = std::max(tallest, size.y);
        ++buttons;
    }
    // The count is unsigned: with no buttons, buttons - 1 would wrap to a huge number and so would
    // the row.
    if (buttons > 1)
        row += INSTANCE_KICK_GAP * float(buttons - 1);
    // Only the text is fitted to maxWidth; a button row wider than the text still sets the width.
    const Vec2 text = DlgInstanceChildSizeFit(self, INSTANCE_KICK_CHILD_TEXT, msg->maxWidth);
    msg->answer[0] = std::max(text.x, row);
    msg->answer[1] = text.y + INSTANCE_KICK_GAP + tallest;
}

}  // namespace

}  // namespace Ui::DialogInstanceKick

// The class is local to this source, so this function is how the dialog is reached from outside.
void InstanceKickDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DialogInstanceKick::CInstanceKickDialogFrame::FrameProc(hdr, param, out);
}
