/*
 * Lays out and runs the pet part of the skill bar: window, command, replacement, mode and swap
 * buttons, a swap cooldown and a special skill frame. A control message binds the character; the
 * pet frame subscribes to its kennel and hands the character to the special skill child, which
 * keeps a subscription of its own. Kennel events refresh what is shown, as chosen by
 * SkillbarPetChooseLook, while the swap state and the special skill are read again at every
 * advance. Clicks and presses become kennel calls, except that the window button opens the kennel
 * dialog.
 */
#include "Game/Ui/Widgets/Skillbar/SkillbarPet.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliKennel.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarFollow.h"
#include "Game/Ui/Widgets/Skillbar/SkillIcon.h"
#include "Game/Ui/Widgets/Skillbar/WeaponSwap.h"

#include <algorithm>

namespace Ui::Skillbar {

namespace {

constexpr uint32_t SKILLBAR_PET_BUTTON_STYLE = 0x30;
constexpr uint32_t SKILLBAR_PET_COOLDOWN_STYLE = 0;
constexpr uint32_t SKILLBAR_PET_ICON_STYLE = 0xB0;
constexpr uint32_t SKILLBAR_PET_SPECIAL_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER;
constexpr uint32_t SKILLBAR_PET_SPECIAL_KEY_FLAGS = 4;
// Against the top and left edges, the width taken off the left.
constexpr uint32_t SKILLBAR_PET_PLACEMENT =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t SKILLBAR_PET_SIZE_GIVEN = 5;  // width and height given
// Gaps from left to right: 20 after the window button, 6 on each side of the special skill, 60
// before the swap button. The sized handler and the native size handler both add them up and must
// stay in step.
constexpr float SKILLBAR_PET_GAP_WINDOW = 20;
constexpr float SKILLBAR_PET_GAP = 6;
constexpr float SKILLBAR_PET_GAP_SWAP = 60;
constexpr float SKILLBAR_PET_SPECIAL_SIZE = 31;
constexpr float SKILLBAR_PET_SWAP_SIZE = 36;
// Lower limit of the natural height, for when the measured children are lower.
constexpr float SKILLBAR_PET_MIN_HEIGHT = 52;
constexpr float SKILLBAR_PET_WINDOW_DROP = 6;
constexpr float SKILLBAR_PET_SPECIAL_DROP = 1;
constexpr float SKILLBAR_PET_SWAP_DROP = 9;

// The art of one button in its four states. Icons joins it with the art's size and the part of it
// to use, which differ for the swap button.
struct SkillbarPetArt {
    CUiArtName normal, hover, pressed, disabled;
    CtlBtnIconSet Icons(Vec2 size, const FrameRect& square) const {
        return {size, square, normal.Get(), hover.Get(), pressed.Get(), disabled.Get()};
    }
};

// Picks the icon set by child code; modeIndex matters only for the mode button. The tables are
// function statics, so the art names are built once.
CtlBtnIconSet SkillbarPetIcons(uint32_t child, uint32_t modeIndex) {
    // The window button has no disabled art of its own and repeats the normal one. The mode
    // buttons below reuse their pressed art in the same way.
    static const SkillbarPetArt window{CUiArtName(SKILLBAR_PET_ART_WINDOW), CUiArtName(SKILLBAR_PET_ART_WINDOW_HOVER),
                                       CUiArtName(SKILLBAR_PET_ART_WINDOW_PRESSED), CUiArtName(SKILLBAR_PET_ART_WINDOW)};
    static const SkillbarPetArt command{
        CUiArtName(SKILLBAR_PET_ART_COMMAND), CUiArtName(SKILLBAR_PET_ART_COMMAND_HOVER),
        CUiArtName(SKILLBAR_PET_ART_COMMAND_PRESSED), CUiArtName(SKILLBAR_PET_ART_COMMAND_DISABLED)};
    static const SkillbarPetArt replacement{
        CUiArtName(SKILLBAR_PET_ART_REPLACEMENT), CUiArtName(SKILLBAR_PET_ART_REPLACEMENT_HOVER),
        CUiArtName(SKILLBAR_PET_ART_REPLACEMENT_PRESSED), CUiArtName(SKILLBAR_PET_ART_REPLACEMENT_DISABLED)};
    static const SkillbarPetArt modes[CharClient::CHAR_KENNEL_RANGER_PET_MODES] = {
        {CUiArtName(SKILLBAR_PET_ART_MODE0), CUiArtName(SKILLBAR_PET_ART_MODE0_HOVER),
         CUiArtName(SKILLBAR_PET_ART_MODE0_PRESSED), CUiArtName(SKILLBAR_PET_ART_MODE0_PRESSED)},
        {CUiArtName(SKILLBAR_PET_ART_MODE1), CUiArtName(SKILLBAR_PET_ART_MODE1_HOVER),
         CUiArtName(SKILLBAR_PET_ART_MODE1_PRESSED), CUiArtName(SKILLBAR_PET_ART_MODE1_PRESSED)}};
    static const SkillbarPetArt swap{CUiArtName(WEAPON_SWAP_ART_READY), CUiArtName(WEAPON_SWAP_ART_READY_HOVER),
                                     CUiArtName(WEAPON_SWAP_ART_READY_PRESSED), CUiArtName(WEAPON_SWAP_ART_IDLE)};
    const Vec2 small = {32, 32};
    const FrameRect full = {0, 0, 32, 32};
    switch (child) {
    case SKILLBAR_PET_CHILD_WINDOW:
        return window.Icons(small, full);
    case SKILLBAR_PET_CHILD_COMMAND:
        return command.Icons(small, full);
    case SKILLBAR_PET_CHILD_REPLACEMENT:
        return replacement.Icons(small, full);
    case SKILLBAR_PET_CHILD_MODE:
        // An index past the end gives the last mode's art instead of reading outside the table.
        return modes[std::min<uint32_t>(modeIndex, CharClient::CHAR_KENNEL_RANGER_PET_MODES - 1)].Icons(small, full);
    default:
        // The swap button arrives here, with any child code not named above. Its art is 64 x 64
        // with a border of 10, so the part used is 44 x 44, and the layout then gives the button a
        // size of 36.
        return swap.Icons({64, 64}, {10, 10, 54, 54});
    }
}

// Any index but 1 gives the text of mode 0.
uint32_t SkillbarPetModeText(uint32_t modeIndex) {
    return modeIndex == 1 ? SKILLBAR_PET_TEXT_MODE1 : SKILLBAR_PET_TEXT_MODE0;
}

// Null without a selection context. The commands pass the result on as it is, so a command can go
// out with no target.
IAgent* SkillbarPetTarget() {
    IAgentSelection* selection = AgentSelectionContextGet();
    return selection ? selection->GetSelection() : nullptr;
}

// Shown and enabled change together, so a hidden button is disabled as well. A zero id, meaning no
// such child, is skipped.
void SkillbarPetShow(uint32_t frameId, bool on) {
    if (!frameId)
        return;
    FrameShow(frameId, on);
    FrameEnable(frameId, on);
}

// Moves one kennel subscription from the held kennel to the character's.
void SkillbarPetFollowKennel(CharClient::CKennel** held, CharClient::CCharacter* character,
                             CharClient::IKennelNotify* listener) {
    // A null character gives a null wanted kennel, which only ends the held subscription. Both
    // frames below use this, each with its own held pointer.
    SkillbarFollowManager(held, character ? character->GetKennel() : nullptr, listener);
}

// Listens to the kennel only, not to the character. A character may be bound while m_kennel is
// null; then the window button still works and the other clicks do nothing.
class CSkillbarPetFrame final : public TCtlInstance<CSkillbarPetFrame>, public CharClient::IKennelNotify {
public:
    void OnCreate(const void*) {
        MakeButton(SKILLBAR_PET_CHILD_WINDOW, SKILLBAR_PET_LAYER_DEFAULT, CTL_BTN_ICON_NO_KEY, SKILLBAR_PET_TEXT_WINDOW);
        MakeButton(SKILLBAR_PET_CHILD_COMMAND, 1, SKILLBAR_PET_CONTROL_COMMAND, SKILLBAR_PET_TEXT_COMMAND);
        // Created without a text. Whether it is shown and enabled is settled at each advance, not
        // in Refresh.
        MakeButton(SKILLBAR_PET_CHILD_SWAP, 2, SKILLBAR_PET_CONTROL_SWAP, 0);
        uint32_t type = SKILLBAR_SWAP_COOLDOWN_PET;
        const uint32_t cooldown = FrameCreate(ThisFrame(), SKILLBAR_PET_COOLDOWN_STYLE, SKILLBAR_PET_CHILD_COOLDOWN,
                                              SkillbarSwapCooldownProc, &type);
        // The cooldown shares the swap button's rectangle, so the two get different layers, 3 and
        // 2.
        FrameSetLayer(cooldown, 3);
        const uint32_t special = FrameCreate(ThisFrame(), SKILLBAR_PET_BUTTON_STYLE, SKILLBAR_PET_CHILD_SPECIAL,
                                             SkillbarPetSpecialSkillProc, nullptr);
        FrameSetLayer(special, 1);
        MakeButton(SKILLBAR_PET_CHILD_MODE, 1, SKILLBAR_PET_CONTROL_MODE, SkillbarPetModeText(0));
        // Shares its key and its place with the command button. That works because
        // SkillbarPetChooseLook never asks for both, and Refresh disables the one it hides.
        MakeButton(SKILLBAR_PET_CHILD_REPLACEMENT, 0, SKILLBAR_PET_CONTROL_COMMAND, SKILLBAR_PET_TEXT_REPLACEMENT);
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        // With no character bound yet, this hides the command, replacement, mode and special skill
        // children.
        Refresh();
    }
    ~CSkillbarPetFrame() {
        if (m_kennel)
            m_kennel->RemoveNotify(this);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        if (notify->notifyId != CTL_BTN_NOTIFY_CLICKED || !m_character)
            return;
        // Handled before the kennel check, so the dialog can be opened for a character that has no
        // kennel.
        if (notify->childCode == SKILLBAR_PET_CHILD_WINDOW) {
            if (CDialogMgr* dialogs = UiDialogMgr())
                dialogs->OpenKennel();
            return;
        }
        if (!m_kennel)
            return;
        switch (notify->childCode) {
        case SKILLBAR_PET_CHILD_COMMAND:
            m_kennel->CommandPet(SKILLBAR_PET_COMMAND_ATTACK, SkillbarPetTarget());
            AuPlayUiSound(SKILLBAR_PET_SOUND_COMMAND);
            break;
        // Both buttons swap the pet. The replacement button is shown in the replaced state, and
        // the swap button is hidden in that state.
        case SKILLBAR_PET_CHILD_REPLACEMENT:
        case SKILLBAR_PET_CHILD_SWAP:
            m_kennel->SwapPet();
            AuPlayUiSound(SKILLBAR_PET_SOUND_COMMAND);
            break;
        case SKILLBAR_PET_CHILD_MODE:
            // The button is not restyled here; its look changes when the kennel reports
            // OnPetModeChanged.
            m_kennel->ToggleMode();
            break;
        default:
            break;
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // The margins serve as a cursor: Place moves x0 past each child and the gaps are added
        // between. If the window, command and mode buttons are 32 wide and x0 starts at 0, the
        // command begins at 52, the special skill at 90, the mode at 127 and the swap at 219,
        // ending at 255.
        FrameRect margins = {sized->x0, sized->y0, sized->x1, sized->y1};
        Place(SKILLBAR_PET_CHILD_WINDOW, &margins, SKILLBAR_PET_WINDOW_DROP, nullptr);
        margins.x0 += SKILLBAR_PET_GAP_WINDOW;
        // A copy, so the replacement button lands on the command button's place without moving the
        // cursor.
        FrameRect replacement = margins;
        Place(SKILLBAR_PET_CHILD_REPLACEMENT, &replacement, 0, nullptr);
        Place(SKILLBAR_PET_CHILD_COMMAND, &margins, 0, nullptr);
        margins.x0 += SKILLBAR_PET_GAP;
        const Vec2 special = {SKILLBAR_PET_SPECIAL_SIZE, SKILLBAR_PET_SPECIAL_SIZE};
        Place(SKILLBAR_PET_CHILD_SPECIAL, &margins, SKILLBAR_PET_SPECIAL_DROP, &special);
        margins.x0 += SKILLBAR_PET_GAP;
        Place(SKILLBAR_PET_CHILD_MODE, &margins, 0, nullptr);
        margins.x0 += SKILLBAR_PET_GAP_SWAP;
        // Copied before the swap button is placed, because Place would move x0 and the cooldown
        // must cover the same rectangle.
        FrameRect cooldown = margins;
        const Vec2 swap = {SKILLBAR_PET_SWAP_SIZE, SKILLBAR_PET_SWAP_SIZE};
        Place(SKILLBAR_PET_CHILD_SWAP, &margins, SKILLBAR_PET_SWAP_DROP, &swap);
        Place(SKILLBAR_PET_CHILD_COOLDOWN, &cooldown, SKILLBAR_PET_SWAP_DROP, &swap);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 window = ChildNativeSize(SKILLBAR_PET_CHILD_WINDOW);
        const Vec2 command = ChildNativeSize(SKILLBAR_PET_CHILD_COMMAND);
        const Vec2 mode = ChildNativeSize(SKILLBAR_PET_CHILD_MODE);
        // The same sum as the layout: with buttons 32 wide, 32 + 20 + 32 + 6 + 31 + 6 + 32 + 60 +
        // 36 = 255. The replacement button and the cooldown are left out because they share
        // another child's place.
        msg->answer[0] = window.x + SKILLBAR_PET_GAP_WINDOW + command.x + SKILLBAR_PET_GAP + SKILLBAR_PET_SPECIAL_SIZE +
                         SKILLBAR_PET_GAP + mode.x + SKILLBAR_PET_GAP_SWAP + SKILLBAR_PET_SWAP_SIZE;
        // The swap button is not in the list: its 36 and its drop of 9 make 45, which fits within
        // the minimum of 52.
        msg->answer[1] = std::max({window.y, command.y, SKILLBAR_PET_SPECIAL_SIZE, SKILLBAR_PET_MIN_HEIGHT, mode.y});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
        FrameInvalidate(ThisFrame());
        // Hidden without a kennel and in the replaced state, when the replacement button offers
        // the swap.
        const bool swappable = m_kennel && m_kennel->GetPetState() != SKILLBAR_PET_STATE_REPLACED;
        const uint32_t swap = GetChildFrame(SKILLBAR_PET_CHILD_SWAP);
        FrameShow(swap, swappable);
        FrameShow(GetChildFrame(SKILLBAR_PET_CHILD_COOLDOWN), swappable);
        // Separate from being shown: the swap button can be visible but disabled while the kennel
        // does not allow a swap.
        const bool canSwap = m_kennel && m_kennel->CanSwapPet();
        FrameEnable(swap, canSwap);
        // Asking lets the kennel end a finished cooldown.
        if (m_kennel && !canSwap)
            m_kennel->GetSwapProgress();
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId == SKILLBAR_PET_MSG_SET_CHARACTER)
            SetCharacter(static_cast<CharClient::CCharacter*>(param));
    }

    void OnPetActivated(CharClient::CKennel*) override { Refresh(); }
    void OnPetSlotChanged(CharClient::CKennel*) override { Refresh(); }
    void OnPetDeactivated(CharClient::CKennel*) override { Refresh(); }
    // The mode does not affect which buttons are shown, so only the mode button is restyled. The
    // index is taken through SkillbarPetChooseLook for its range check.
    void OnPetModeChanged(CharClient::CKennel* kennel) override {
        const uint32_t mode = GetChildFrame(SKILLBAR_PET_CHILD_MODE);
        ASSERTMSG(mode, "modeFrameId");
        if (mode && kennel)
            SetMode(mode, SkillbarPetChooseLook(kennel).modeIndex);
    }
    void OnKennelRemoved(CharClient::CKennel* kennel) override {
        // Has to come before m_character is cleared below, as it compares the kennel's owner with
        // it.
        ASSERTMSG(kennel && kennel->GetOwner() == m_character, "kennel->GetOwner() == m_character");
        if (m_kennel)
            m_kennel->RemoveNotify(this);
        // Both pointers are cleared before TellSpecial, so the child is handed null and drops its
        // own subscription, and Refresh then hides the kennel's buttons.
        m_kennel = nullptr;
        m_character = nullptr;
        TellSpecial();
        Refresh();
        FrameInvalidate(ThisFrame());
    }

private:
    // Means that the layer is left as created. Zero cannot serve for this, since the replacement
    // button asks for layer 0.
    static constexpr int32_t SKILLBAR_PET_LAYER_DEFAULT = INT32_MIN;

    // Each option has a value that leaves it out: SKILLBAR_PET_LAYER_DEFAULT for the layer,
    // CTL_BTN_ICON_NO_KEY for the key and 0 for the text. A mode button starts with the art of
    // mode 0.
    void MakeButton(uint32_t child, int32_t layer, uint32_t key, uint32_t textId) {
        const CtlBtnIconSet icons = SkillbarPetIcons(child, 0);
        const uint32_t button =
            FrameCreate(ThisFrame(), SKILLBAR_PET_BUTTON_STYLE, child, CtlIconButtonProc, const_cast<CtlBtnIconSet*>(&icons));
        if (layer != SKILLBAR_PET_LAYER_DEFAULT)
            FrameSetLayer(button, layer);
        if (key != CTL_BTN_ICON_NO_KEY)
            CtlBtnIconSetKey(button, key);
        if (textId)
            CtlBtnIconSetText(button, TextGetCoded(textId));
    }
    // A missing child counts as 0 x 0, so the size sums still work.
    Vec2 ChildNativeSize(uint32_t child) const {
        const uint32_t frame = GetChildFrame(child);
        return frame ? FrameGetNativeSize(frame) : Vec2{0, 0};
    }
    // Places the child from the left of the margins against their top edge,
    // lowered by drop, at its natural size or the given one.
    void Place(uint32_t child, FrameRect* margins, float drop, const Vec2* size) const {
        const uint32_t frame = GetChildFrame(child);
        if (!frame)
            return;
        FrameRect lowered = *margins;
        // The top edge is y1. A drop of 9 turns 0 to 52 into 0 to 43, and a drop larger than the
        // height stops at y0 instead of turning the rectangle over.
        lowered.y1 = std::max(lowered.y0, lowered.y1 - drop);
        FrameMarginsParams params = {size ? SKILLBAR_PET_SIZE_GIVEN : 0u, size ? size->x : 0, size ? size->y : 0, 0, 0, 0, 0};
        FrameSetMargins(frame, SKILLBAR_PET_PLACEMENT, &lowered, &params);
        // Only the used width goes back to the caller. The drop stays in the copy, so the next
        // child starts from the full height again.
        margins->x0 = lowered.x0;
    }
    void SetCharacter(CharClient::CCharacter* character) {
        SkillbarPetFollowKennel(&m_kennel, character, static_cast<CharClient::IKennelNotify*>(this));
        m_character = character;
        // Reads m_character, so it must run after the assignment.
        TellSpecial();
        Refresh();
        FrameInvalidate(ThisFrame());
    }
    void TellSpecial() const {
        if (const uint32_t special = GetChildFrame(SKILLBAR_PET_CHILD_SPECIAL))
            CtlInstanceFromFrame<ISkillbarPetSpecialSkillFrame>(special)->SetCharacter(m_character);
    }
    // Art and text change together, so the label matches the mode shown.
    static void SetMode(uint32_t frame, uint32_t modeIndex) {
        CtlBtnIconSetIcons(frame, SkillbarPetIcons(SKILLBAR_PET_CHILD_MODE, modeIndex));
        CtlBtnIconSetText(frame, TextGetCoded(SkillbarPetModeText(modeIndex)));
    }
    void Refresh() {
        // Covers four children only. The window button is left as created, and the swap button and
        // cooldown belong to the advance handler.
        const SkillbarPetLook look = SkillbarPetChooseLook(m_character ? m_kennel : nullptr);
        SkillbarPetShow(GetChildFrame(SKILLBAR_PET_CHILD_COMMAND), look.command);
        SkillbarPetShow(GetChildFrame(SKILLBAR_PET_CHILD_REPLACEMENT), look.replacement);
        SkillbarPetShow(GetChildFrame(SKILLBAR_PET_CHILD_MODE), look.mode);
        SkillbarPetShow(GetChildFrame(SKILLBAR_PET_CHILD_SPECIAL), look.special);
        if (const uint32_t replacement = GetChildFrame(SKILLBAR_PET_CHILD_REPLACEMENT); replacement && look.replacement)
            CtlBtnIconSetText(replacement, TextGetCoded(SKILLBAR_PET_TEXT_REPLACEMENT));
        if (const uint32_t mode = GetChildFrame(SKILLBAR_PET_CHILD_MODE); mode && look.mode)
            SetMode(mode, look.modeIndex);
    }

    // Neither pointer is owned. A non-null m_kennel means this frame is on its listener list,
    // which the destructor relies on.
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CKennel* m_kennel = nullptr;
};

// Takes the key and the mouse itself and shows the skill through an icon child. It has its own
// kennel subscription, and the pet frame reaches it only through SetCharacter of its interface.
class CSkillbarPetSpecialSkillFrame final
    : public TFrame<CSkillbarPetSpecialSkillFrame, ISkillbarPetSpecialSkillFrame>,
      public CharClient::IKennelNotify {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // The recharge runs on with time and not by events, so the state is read again at each
        // advance.
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        FrameRegisterKey(self, SKILLBAR_PET_CONTROL_SPECIAL, SKILLBAR_PET_SPECIAL_KEY_FLAGS);
        FrameEnableMouse(self, SKILLBAR_PET_SPECIAL_MOUSE);
        FrameCreate(self, SKILLBAR_PET_ICON_STYLE, 0, SkillImageProc, nullptr);
    }
    ~CSkillbarPetSpecialSkillFrame() {
        if (m_kennel)
            m_kennel->RemoveNotify(this);
    }

    void SetCharacter(CharClient::CCharacter* character) override {
        SkillbarPetFollowKennel(&m_kennel, character, static_cast<CharClient::IKennelNotify*>(this));
        m_character = character;
        Refresh();
    }
    const SkillbarPetSpecialState& GetState() const override { return m_state; }

    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void*, void*) { Use(); }
    // Only the flag changes here; the icon is told at the next Refresh, by the next advance at the
    // latest.
    void OnMsg(TCtlMsg<FRAME_MSG_KEY_UP>, const FrameMsgHdr&, void*, void*) { m_pressed = false; }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        if (IsLeftButton(param))
            Use();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
        if (IsLeftButton(param))
            m_pressed = false;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t icon = GetChildFrame(0))
            FrameSetRect(icon, {sized->x0, sized->y0, sized->x1, sized->y1});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) { Refresh(); }

    void OnPetActivated(CharClient::CKennel*) override { Refresh(); }
    void OnPetDeactivated(CharClient::CKennel*) override { Refresh(); }
    void OnKennelRemoved(CharClient::CKennel* kennel) override {
        ASSERTMSG(kennel && m_character == kennel->GetOwner(), "m_character == kennel->GetOwner()");
        if (m_kennel)
            m_kennel->RemoveNotify(this);
        // Cleared first, so SetCharacter finds the held and wanted kennel both null and does not
        // remove the listener a second time.
        m_kennel = nullptr;
        SetCharacter(nullptr);
    }

private:
    static bool IsLeftButton(const void* param) {
        // Button 0 counts as the left one, and a message without data counts as no press.
        return param && static_cast<const FrameMouseMsg*>(param)->button == 0;
    }
    void Use() {
        // Set even when there is no kennel to command, so the icon shows the press either way. The
        // recharge is not checked here before the command is sent.
        m_pressed = true;
        if (m_character && m_kennel)
            m_kennel->CommandPet(SKILLBAR_PET_COMMAND_SPECIAL, SkillbarPetTarget());
    }
    void Refresh() {
        m_state = SkillbarPetReadSpecial(m_character ? m_kennel : nullptr);
        // The state is stored before this test, so GetState is up to date even when there is no
        // icon instance.
        if (Ui::ISkillImage* icon = CtlInstanceFromFrame<Ui::ISkillImage>(GetChildFrame(0))) {
            icon->SetSkill(m_state.skill, false);
            icon->SetRecharge(m_state.recharging, m_state.progress, m_state.rechargeRate);
            icon->SetActivating(m_state.activating);
            icon->SetEnergyNeeded(m_state.energyNeeded);
            // Kept apart from m_state because it comes from the player's input and not from the
            // kennel.
            icon->SetPressed(m_pressed);
        }
        FrameInvalidate(ThisFrame());
    }

    CharClient::CCharacter* m_character = nullptr;
    CharClient::CKennel* m_kennel = nullptr;
    bool m_pressed = false;
    // The latest reading, replaced as a whole by each Refresh and handed out by GetState.
    SkillbarPetSpecialState m_state = {};
};

}  // namespace

// Gives one of three looks: nothing without a kennel, the replacement button alone in the replaced
// state, and otherwise the command, mode and special skill together.
SkillbarPetLook SkillbarPetChooseLook(const CharClient::CKennel* kennel) {
    if (!kennel)
        return {false, false, false, false, 0};
    if (kennel->GetPetState() == SKILLBAR_PET_STATE_REPLACED)
        return {false, true, false, false, 0};
    uint32_t modeIndex = kennel->GetModeIndex();
    ASSERTMSG(modeIndex < CharClient::CHAR_KENNEL_RANGER_PET_MODES, "modeIndex < CHAR_KENNEL_RANGER_PET_MODES");
    // If execution goes on after the assert, the index falls back to 0, so callers receive one
    // that is in range.
    if (modeIndex >= CharClient::CHAR_KENNEL_RANGER_PET_MODES)
        modeIndex = 0;
    return {true, false, true, true, modeIndex};
}

// Goes from the kennel to its active pet and on to the pet's skill bar. If one of them is missing,
// the zeroed state is returned.
SkillbarPetSpecialState SkillbarPetReadSpecial(const CharClient::CKennel* kennel) {
    SkillbarPetSpecialState state = {};
    const CharClient::CCharacter* pet = kennel ? kennel->GetActivePet() : nullptr;
    const CharClient::CSkillbar* skillbar = pet ? pet->GetSkillbar() : nullptr;
    if (!skillbar)
        return state;
    state.skill = skillbar->GetSlotSkill(SKILLBAR_PET_SPECIAL_SLOT);
    state.recharging = skillbar->IsSlotRecharging(SKILLBAR_PET_SPECIAL_SLOT);
    CharCommon::SkillRecharge recharge = {};
    // The share of the recharge already done: with 2500 of 10000 ms remaining it is 0.75. It stays
    // 0 when the slot is not recharging or gives no recharge, and a total of 0 is kept out of the
    // division.
    if (state.recharging && skillbar->GetSlotRecharge(&recharge, SKILLBAR_PET_SPECIAL_SLOT) && recharge.totalMs)
        state.progress = 1.0f - float(recharge.remainingMs) / float(recharge.totalMs);
    state.rechargeRate = skillbar->GetRechargeRateScale();
    // Recharging wins: an ordered or pending slot does not count as activating until its recharge
    // is over.
    state.activating = !state.recharging && (skillbar->IsSlotOrdered(SKILLBAR_PET_SPECIAL_SLOT) ||
                                             skillbar->IsSlotPending(SKILLBAR_PET_SPECIAL_SLOT));
    // The icon's energy mark is driven by the downed state here. The pet cannot be null at this
    // point, since the skill bar was reached through it.
    state.energyNeeded = pet->IsDowned();
    return state;
}

}  // namespace Ui::Skillbar

// The create parameter is ignored by OnCreate; a character is bound afterwards with
// SKILLBAR_PET_MSG_SET_CHARACTER.
void SkillbarPetProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::Skillbar::CSkillbarPetFrame>::FrameProc(hdr, param, out);
}

// The pet frame casts the instance behind this procedure to ISkillbarPetSpecialSkillFrame, so the
// frame class used here must implement that interface.
void SkillbarPetSpecialSkillProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Skillbar::CSkillbarPetSpecialSkillFrame::FrameProc(hdr, param, out);
}
