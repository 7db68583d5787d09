/*
 * Runs the life-force bar as a frame over the drawing and wipe helpers of the downed health bar.
 * Creation starts the wipe and registers with the character; each advance then moves the wipe and
 * asks for a repaint. The wipe reports its tweens back, which sets the frame's opacity. The frame
 * ends when the wipe has hidden it or when its character is destroyed, whichever comes first.
 */
#include "Game/Ui/Widgets/Downed/DwnNecroLifeForce.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Downed/DwnHealth.h"

namespace Ui::Downed {

namespace {

class CDownedNecroLifeForceBarFrame final : public TCtlInstance<CDownedNecroLifeForceBarFrame>,
                                            public CharClient::ICharacterNotify,
                                            public IWipeTransitionNotify {
public:
    // The character is null here if none was given or it was destroyed first; otherwise it would
    // keep a pointer to a dead listener.
    ~CDownedNecroLifeForceBarFrame() {
        if (m_character)
            m_character->RemoveNotify(this);
        WipeTransitionClearNotify(&m_wipe);
    }

    void OnCreate(const DownedCreateRecord* record) {
        ASSERTMSG(record && record->character, "msg.createParam");
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        // Started before the record is checked, so a bar without a character still has a wipe to
        // advance and to show again.
        DownedBarStartWipe(ThisFrame(), &m_wipe, this);
        if (!record || !record->character)
            return;
        m_character = record->character;
        m_character->AddNotify(this);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        // Looked up at each paint, so a profession adopted after creation shows without a new bar.
        if (!m_character || !m_character->GetProfession())
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        DownedBarPaint(ThisFrame(), {paint->x0, paint->y0, paint->x1, paint->y1}, DOWNED_ART_LIFE_FORCE_FILL,
                       DOWNED_ART_LIFE_FORCE_ICON, DOWNED_LIFE_FORCE_NO_METER);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        DownedCenterCaption(ThisFrame(), {sized->width, sized->height});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        DownedAnswerNativeSize(param, DOWNED_BAR_SIZE);
    }
    // The resource moves without telling: the bar redraws every frame.
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        // True means the frame is already destroyed, so it must not be invalidated then.
        if (!DownedBarAdvance(ThisFrame(), &m_wipe, param))
            FrameInvalidate(ThisFrame());
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) { DownedBarControl(hdr, param, &m_wipe, m_character); }

    // CharClient::ICharacterNotify
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        ASSERTMSG(character == m_character, "character == m_character");
        if (character != m_character)
            return;
        // Cleared before the frame is destroyed, so the destructor does not unregister a second
        // time.
        m_character->RemoveNotify(this);
        m_character = nullptr;
        FrameDestroy(ThisFrame());
    }
    // IWipeTransitionNotify
    void OnWipeStateChanged(uint32_t) override {}
    // Halfway through the wipe in, in is 0.5 and out 0, giving min(0.5, 1 - 0) = 0.5.
    void OnWipeTweenChanged(float, float) override { FrameSetOpacity(ThisFrame(), DownedBarOpacity(m_wipe)); }

private:
    CharClient::CCharacter* m_character = nullptr;
    WipeTransition m_wipe{};
};

}  // namespace

}  // namespace Ui::Downed

void DownedNecroLifeForceBarProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::Downed::CDownedNecroLifeForceBarFrame>::FrameProc(hdr, param, out);
}
