/*
 * Shows one minor trait of a trait line in a slot frame and keeps its picture, tool tip and flash
 * in step with the line's points. SetTrait ties the slot to a line, an index and a character and
 * registers it with that character's trait manager, whose point changes then re-mark the picture.
 * The bound members are filled and cleared together, so a set m_traitMgr means the slot is
 * registered and has to leave the manager again. Rebinding and the manager's end both go through
 * Unbind.
 */
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTraitSlotMinor.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrRules.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrSlotShared.h"
#include "Game/Ui/Widgets/SkillDescription/SkillTip.h"
#include "Game/Ui/Widgets/TraitImage/TraitImage.h"

namespace Ui::CharacterTraits {

// Leaves the manager so that it cannot notify a destroyed slot. After OnTraitMgrDestroyed the
// pointer is null, so a manager that is gone is not touched here.
CTraitSlotMinor::~CTraitSlotMinor() {
    if (m_traitMgr)
        m_traitMgr->RemoveNotify(this);
}

void CTraitSlotMinor::OnCreate(const void*) {
    FrameEnableMouse(ThisFrame(), CHTR_SLOT_MOUSE_MASK);
    ChtrSlotCreateImage(ThisFrame(), CHTR_MINOR_CHILD_IMAGE);
}

// m_mouseOver is kept, so a trait bound while the cursor rests on the slot gets its tool tip at
// once. RemoveNotify needs the pointer, hence the clearing after it.
void CTraitSlotMinor::Unbind() {
    ChtrDestroyChild(ThisFrame(), CHTR_MINOR_CHILD_TOOLTIP);
    ChtrDestroyChild(ThisFrame(), CHTR_MINOR_CHILD_ATTENTION);
    m_traitLine = nullptr;
    m_minorTraitIndex = -1;
    if (m_traitMgr)
        m_traitMgr->RemoveNotify(this);
    m_traitMgr = nullptr;
    m_character = nullptr;
}

void CTraitSlotMinor::SetTrait(const Content::IProfessionTraitLine* traitLine, int32_t minorTraitIndex,
                               CharClient::CCharacter* character) {
    // Binding the same three values again must not register the slot a second time.
    if (traitLine == m_traitLine && minorTraitIndex == m_minorTraitIndex && character == m_character)
        return;
    if (m_traitLine)
        Unbind();
    if (traitLine) {
        ASSERTMSG(character, "character");
        ASSERTMSG(!character || character->IsPlayer(), "character->IsPlayer()");
        // The sign is tested before the cast to unsigned. With three minor traits, 0 to 2 pass and
        // -1 or 3 leaves the slot unbound.
        const bool inLine = minorTraitIndex >= 0 && uint32_t(minorTraitIndex) < traitLine->GetMinorTraitCount();
        ASSERTMSG(inLine, "minorTraitIndex < traitLine->GetMinorTraitCount()");
        CharClient::CTraitMgr* traitMgr = ChtrSlotTraitMgrOf(character);
        ASSERTMSG(traitMgr, "m_character->GetPlayer()->GetTraitMgr()");
        if (inLine && traitMgr) {
            m_traitLine = traitLine;
            m_minorTraitIndex = minorTraitIndex;
            m_character = character;
            m_traitMgr = traitMgr;
            traitMgr->AddNotify(this);
            Update();
            if (ITraitImage* image = ChtrSlotImage(ThisFrame(), CHTR_MINOR_CHILD_IMAGE)) {
                image->SetTrait(traitLine->GetMinorTrait(uint32_t(minorTraitIndex)));
                image->SetCount(ChtrMinorUnlockPoint(uint32_t(minorTraitIndex)));
            }
        }
    }
    UpdateToolTip();
    FrameInvalidate(ThisFrame());
}

void CTraitSlotMinor::Update() const {
    ASSERTMSG(m_character, "m_character");
    if (!m_character)
        return;
    // Both values are slot counts compared with a zero-based index: with one slot owned, index 0
    // counts as unlocked and index 1 as locked.
    const uint32_t owned = ConstCharTraitMinorSlotsForPoints(m_traitMgr->GetLinePoints(m_traitLine->GetLineType()));
    const uint32_t allowed = ConstCharTraitMinorSlotsForPoints(
        ConstCharTraitGetMaxTraitPointsPerLine(ChtrCharacterTier(m_character)));
    if (ITraitImage* image = ChtrSlotImage(ThisFrame(), CHTR_MINOR_CHILD_IMAGE))
        ChtrSlotMarkImage(image, uint32_t(m_minorTraitIndex) >= owned, uint32_t(m_minorTraitIndex) >= allowed);
}

void CTraitSlotMinor::UpdateToolTip() const {
    // The old tip goes first, even when no new one follows, so a rebind or unbind cannot leave the
    // previous trait's tip open.
    ChtrDestroyChild(ThisFrame(), CHTR_MINOR_CHILD_TOOLTIP);
    if (!m_traitLine || !m_mouseOver)
        return;
    ASSERTMSG(m_character, "m_character");
    const Content::ITraitDef* traitDef = m_traitLine->GetMinorTrait(uint32_t(m_minorTraitIndex));
    ASSERTMSG(traitDef, "traitDef");
    if (!m_character || !traitDef)
        return;
    TraitTipOpen(ThisFrame(), CHTR_MINOR_CHILD_TOOLTIP, {traitDef, m_character});
}

void CTraitSlotMinor::OnLinePointsChanged(CharClient::CTraitMgr* traitMgr, uint32_t lineType) {
    ASSERTMSG(traitMgr == m_traitMgr, "m_character->GetPlayer()->GetTraitMgr() == traitMgr");
    if (traitMgr != m_traitMgr || !m_traitLine || lineType != m_traitLine->GetLineType())
        return;
    Update();
    const uint32_t points = traitMgr->GetLinePoints(lineType);
    // Index 0 flashes at 5 points, index 1 at 15, index 2 at 25. The new total has to equal the
    // unlock point: 16 or 20 flashes nothing.
    if (points >= 5 && points % 10 == 5 && (points - 5) / 10 == uint32_t(m_minorTraitIndex))
        ChtrSlotFlash(ThisFrame(), CHTR_MINOR_CHILD_ATTENTION);
}

void CTraitSlotMinor::OnTraitMgrDestroyed(CharClient::CTraitMgr* traitMgr) {
    ASSERTMSG(traitMgr == m_traitMgr, "m_character->GetPlayer()->GetTraitMgr() == traitMgr");
    if (traitMgr != m_traitMgr)
        return;
    // Every listener leaves the manager during the call.
    SetTrait(nullptr, -1, nullptr);
}

void CTraitSlotMinor::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // Recorded even while unbound, because SetTrait reads it later to decide on the tool tip.
    m_mouseOver = param != nullptr;
    if (!m_traitLine)
        return;
    if (ITraitImage* image = ChtrSlotImage(ThisFrame(), CHTR_MINOR_CHILD_IMAGE))
        image->SetHover(m_mouseOver);
    UpdateToolTip();
}

void CTraitSlotMinor::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t image = GetChildFrame(CHTR_MINOR_CHILD_IMAGE))
        FrameSetRect(image, {0, 0, sized->width, sized->height});
    ChtrSlotPlaceFlash(ThisFrame(), CHTR_MINOR_CHILD_ATTENTION, {sized->width, sized->height});
}

void CTraitSlotMinor::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    ChtrSlotNativeSize(ThisFrame(), CHTR_MINOR_CHILD_IMAGE, m_traitLine != nullptr,
                       static_cast<FrameNativeSizeMsg*>(param));
}

}  // namespace Ui::CharacterTraits

void ChtrTraitSlotMinorProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharacterTraits::CTraitSlotMinor::FrameProc(hdr, param, out);
}
