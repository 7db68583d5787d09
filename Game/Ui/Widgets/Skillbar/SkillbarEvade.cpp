/*
 * Runs the evade button: a frame with one icon button child, enabled while the bound character's
 * endurance covers the cost. The control message enters Follow, which moves the endurance and
 * character subscriptions and asks for advance messages while a character has no endurance yet.
 * Endurance changes lead to Refresh, which reads points and cost again and updates the button. A
 * click asks the movement context for an evade. The destroyed callbacks and the destructor end the
 * subscriptions through the same Follow, with null.
 */
#include "Game/Ui/Widgets/Skillbar/SkillbarEvade.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/ConstCharInt.h"
#include "Game/Movement/MvContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarFollow.h"

namespace Ui::Skillbar {

namespace {

constexpr uint32_t SKILLBAR_EVADE_BUTTON_STYLE = 0x30;

// The art names are function statics, built on the first call and shared by later refreshes. The
// icon is the 45 x 45 corner of the 64 x 64 art.
CtlBtnIconSet SkillbarEvadeIcons() {
    static const CUiArtName normal(SKILLBAR_EVADE_ART_NORMAL), hover(SKILLBAR_EVADE_ART_HOVER),
        pressed(SKILLBAR_EVADE_ART_PRESSED), disabled(SKILLBAR_EVADE_ART_DISABLED);
    return {{64, 64}, {0, 0, 45, 45}, normal.Get(), hover.Get(), pressed.Get(), disabled.Get()};
}

class CSkillbarEvadeButtonFrame final : public TCtlInstance<CSkillbarEvadeButtonFrame>,
                                        public CharClient::IEnduranceNotify,
                                        public CharClient::ICharacterNotify {
public:
    void OnCreate(const void*) {
        const CtlBtnIconSet icons = SkillbarEvadeIcons();
        const uint32_t button = FrameCreate(ThisFrame(), SKILLBAR_EVADE_BUTTON_STYLE, SKILLBAR_EVADE_CHILD_BUTTON,
                                            CtlIconButtonProc, const_cast<CtlBtnIconSet*>(&icons));
        FrameSetLayer(button, 0);
        CtlBtnIconSetKey(button, SKILLBAR_EVADE_CONTROL);
        // Must come after the button is created, since Refresh does nothing without it. With no
        // character bound yet it leaves the button disabled.
        Refresh();
    }
    // Takes this object off both listener lists, which would otherwise keep a pointer to a dead
    // object.
    ~CSkillbarEvadeButtonFrame() { Follow(nullptr); }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        // The points are not compared with the cost here; affordability shows only in whether the
        // button is enabled.
        if (notify->childCode != SKILLBAR_EVADE_CHILD_BUTTON || notify->notifyId != CTL_BTN_NOTIFY_CLICKED || !m_character)
            return;
        if (Movement::IMovementContext* movement = MovementContextGet())
            movement->RequestEvade();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t button = GetChildFrame(SKILLBAR_EVADE_CHILD_BUTTON))
            FrameSetPosAndSize(button, {0, 0}, {sized->width, sized->height});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }
    // Waiting for the character's endurance.
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
        // Once the endurance exists, Follow subscribes to it and unregisters the advance message,
        // so this polling lasts only as long as the wait.
        if (m_character && m_character->GetEndurance())
            Follow(m_character);
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId == SKILLBAR_EVADE_MSG_SET_CHARACTER)
            Follow(static_cast<CharClient::CCharacter*>(param));
    }

    void OnEnduranceChanged(CharClient::CCharacter* character, uint32_t) override {
        ASSERTMSG(m_character == character, "m_character == character");
        Refresh();
    }
    // Listeners leave a dying endurance or character while it tells them;
    // the endurance going away forgets the character too.
    void OnEnduranceDestroyed(CharClient::CCharacter*) override { Follow(nullptr); }
    void OnCharacterDestroyed(CharClient::CCharacter*) override { Follow(nullptr); }

private:
    // Listens to the character's endurance, or waits for it.
    void Follow(CharClient::CCharacter* character) {
        CharClient::CEndurance* endurance = character ? character->GetEndurance() : nullptr;
        // The casts pick which of the two listener bases is registered. Adding and removing must
        // use the same base, or the removal would not match.
        SkillbarFollowManager(&m_endurance, endurance, static_cast<CharClient::IEnduranceNotify*>(this));
        SkillbarFollowManager(&m_character, character, static_cast<CharClient::ICharacterNotify*>(this));
        // Exactly one state needs the advance messages: a character without endurance. With null,
        // or once the endurance is held, they are turned off.
        if (character && !endurance)
            FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        else
            FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        // Follow also runs from the destructor, when the frame may be going away and its button
        // should not be updated.
        if (!FrameIsDestroying(ThisFrame()))
            Refresh();
    }
    void Refresh() {
        const uint32_t button = GetChildFrame(SKILLBAR_EVADE_CHILD_BUTTON);
        if (!button)
            return;
        // Without endurance both points and cost are passed as 0, and 0 >= 0 holds, so it is the
        // first argument that keeps the button disabled.
        const bool enabled = SkillbarEvadeIsEnabled(m_endurance != nullptr, m_endurance ? m_endurance->GetPoints() : 0,
                                                    m_endurance ? ConstCharCfgInteger(SKILLBAR_EVADE_CONFIG_COST) : 0);
        CtlBtnIconSetIcons(button, SkillbarEvadeIcons());
        // The preference is read at each refresh. Changing it does not cause a refresh here, so
        // the label follows at the next one.
        CtlBtnIconSetText(button, TextGetCoded(PrefGetFlag(PREF_FLAG_DOUBLE_TAP_TO_EVADE) ? SKILLBAR_EVADE_TEXT_DOUBLE_TAP
                                                                                         : SKILLBAR_EVADE_TEXT));
        FrameEnable(button, enabled);
    }

    // Neither pointer is owned. Both change only inside Follow, so a non-null pointer means this
    // object is on that manager's listener list.
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CEndurance* m_endurance = nullptr;
};

}  // namespace

bool SkillbarEvadeIsEnabled(bool hasEndurance, uint32_t points, uint32_t cost) {
    return hasEndurance && points >= cost;
}

}  // namespace Ui::Skillbar

void SkillbarEvadeProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::Skillbar::CSkillbarEvadeButtonFrame>::FrameProc(hdr, param, out);
}
