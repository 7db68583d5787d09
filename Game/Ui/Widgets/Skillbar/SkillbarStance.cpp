/*
 * Shows one button that mirrors the followed character's combat stance and, when clicked, requests
 * the opposite stance. A control message chooses the character; its enter and leave notifications
 * set the stance flag, and a shared refresh step turns character and flag into icons, text and
 * visibility. A click only sends an order, so the picture changes when the character reports the
 * new stance, not at the click. The button must exist before the first refresh.
 */
#include "Game/Ui/Widgets/Skillbar/SkillbarStance.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarFollow.h"

namespace Ui::Skillbar {

namespace {

constexpr uint32_t SKILLBAR_STANCE_BUTTON_STYLE = 0x30;

// {64, 64, 16, 16, 48, 57, a, b, c, a}: normal, hover, pressed, disabled.
CtlBtnIconSet SkillbarStanceIcons(bool hasCharacter, bool inCombatStance) {
    // The statics are built on the first call and reused by later ones. Each set repeats its
    // normal picture as the disabled one.
    static const CUiArtName in(SKILLBAR_STANCE_ART_IN), inHover(SKILLBAR_STANCE_ART_IN_HOVER),
        inPressed(SKILLBAR_STANCE_ART_IN_PRESSED), out(SKILLBAR_STANCE_ART_OUT), outHover(SKILLBAR_STANCE_ART_OUT_HOVER),
        outPressed(SKILLBAR_STANCE_ART_OUT_PRESSED), none(SKILLBAR_STANCE_ART_NONE);
    const Vec2 size = {64, 64};
    const FrameRect square = {16, 16, 48, 57};
    if (!hasCharacter)
        return {size, square, none.Get(), none.Get(), none.Get(), none.Get()};
    if (inCombatStance)
        return {size, square, in.Get(), inHover.Get(), inPressed.Get(), in.Get()};
    return {size, square, out.Get(), outHover.Get(), outPressed.Get(), out.Get()};
}

class CSkillbarCombatStanceFrame final : public TFrame<CSkillbarCombatStanceFrame, ISkillbarStanceFrame>,
                                         public CharClient::ICharacterNotify {
public:
    void OnCreate(const void*) {
        const CtlBtnIconSet icons = SkillbarStanceIcons(false, false);
        const uint32_t button = FrameCreate(ThisFrame(), SKILLBAR_STANCE_BUTTON_STYLE, SKILLBAR_STANCE_CHILD_BUTTON,
                                            CtlIconButtonProc, const_cast<CtlBtnIconSet*>(&icons));
        CtlBtnIconSetKey(button, SKILLBAR_STANCE_CONTROL);
        Refresh();
    }
    // Unfollows so that the character keeps no listener to a dead frame; without a character
    // Follow returns at once.
    ~CSkillbarCombatStanceFrame() { Follow(nullptr); }

    bool IsInCombatStance() const override { return m_inCombatStance; }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        // The flag picks the order and is left unchanged here: while it is false a click sends
        // ENTER, and a second click before OnEnterCombatStance arrives sends ENTER again.
        if (notify->childCode != SKILLBAR_STANCE_CHILD_BUTTON || notify->notifyId != CTL_BTN_NOTIFY_CLICKED || !m_character)
            return;
        m_character->GetOrderMgr()->RequestPlain(m_inCombatStance ? SKILLBAR_STANCE_ORDER_LEAVE
                                                                  : SKILLBAR_STANCE_ORDER_ENTER);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t button = GetChildFrame(SKILLBAR_STANCE_CHILD_BUTTON))
            FrameSetRect(button, {sized->x0, sized->y0, sized->x1, sized->y1});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }
    // A null param unfollows the current character; other control messages are ignored.
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId == SKILLBAR_STANCE_MSG_SET_CHARACTER)
            Follow(static_cast<CharClient::CCharacter*>(param));
    }

    // Drops the pointer while the character is going away, which also hides the button.
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        ASSERTMSG(m_character == character, "m_character == character");
        Follow(nullptr);
    }
    void OnEnterCombatStance(CharClient::CCharacter* character) override { SetStance(character, true); }
    void OnLeaveCombatStance(CharClient::CCharacter* character) override { SetStance(character, false); }

private:
    void SetStance(const CharClient::CCharacter* character, bool inCombatStance) {
        ASSERTMSG(m_character == character, "m_character == character");
        m_inCombatStance = inCombatStance;
        Refresh();
    }
    // Following the same character again changes nothing, so its known stance survives.
    void Follow(CharClient::CCharacter* character) {
        if (m_character == character)
            return;
        // Must precede Refresh, which reads m_character. The cast selects the notify base of a
        // class with two bases.
        SkillbarFollowManager(&m_character, character, static_cast<CharClient::ICharacterNotify*>(this));
        m_inCombatStance = false;
        // The destructor also comes through here, when the child button may already be gone and
        // Refresh would assert.
        if (!FrameIsDestroying(ThisFrame()))
            Refresh();
    }
    void Refresh() {
        const uint32_t button = GetChildFrame(SKILLBAR_STANCE_CHILD_BUTTON);
        ASSERTMSG(button, "buttonFrameId");
        // Keeps a zero frame id out of the calls below if execution continues past the assert.
        if (!button)
            return;
        const bool hasCharacter = m_character != nullptr;
        CtlBtnIconSetIcons(button, SkillbarStanceIcons(hasCharacter, m_inCombatStance));
        CtlBtnIconSetText(button, hasCharacter ? TextGetCoded(m_inCombatStance ? SKILLBAR_STANCE_TEXT_IN
                                                                               : SKILLBAR_STANCE_TEXT_OUT)
                                               : nullptr);
        // Without a character the button is both disabled and hidden, with its text cleared.
        FrameEnable(button, hasCharacter);
        FrameShow(button, hasCharacter);
    }

    // Not owned; null while nobody is followed. Change it only through Follow, so that the notify
    // registration stays in step.
    CharClient::CCharacter* m_character = nullptr;
    bool m_inCombatStance = false;
};

}  // namespace

}  // namespace Ui::Skillbar

// Gives outside code a way to create this frame, since the class itself is local to this file.
void SkillbarStanceProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Skillbar::CSkillbarCombatStanceFrame::FrameProc(hdr, param, out);
}
