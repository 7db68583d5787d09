/*
 * Binds one slot frame to a character, a trait line and a slot index, and keeps its button, image,
 * tooltip and selector in step with them. SetSlot stores the binding, registers for callbacks from
 * the character and its trait manager, then builds the children. Later callbacks go through
 * UpdateImage when the chosen trait changes and UpdateState when points or the state flag change.
 * UpdateState sets only an opacity target, and the advance message moves the button towards it. A
 * choice in the selector goes to the trait manager, and the image follows when the manager reports
 * the change.
 */
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTraitSlotMajor.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Services/File3/File.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Mission/MsCli.h"
#include "Game/Pvp/Cli/PvpCli.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrRules.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrSlotShared.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTraitSlotMinor.h"
#include "Game/Ui/Widgets/SkillDescription/SkillTip.h"
#include "Game/Ui/Widgets/TraitImage/TraitImage.h"

namespace {

constexpr uint32_t CHTR_MAJOR_BUTTON_LAYER = 2;
constexpr uint32_t CHTR_MAJOR_SELECT_CREATE_STYLE = uint32_t(TRAIT_SELECT_STYLE) | FRAME_STYLE_NOTIFY;
// The button's art: 128 x 128, of which the hot rectangle takes the
// pointer (left, bottom, right, top in artwork pixels from the bottom).
constexpr Vec2 CHTR_MAJOR_BUTTON_ART = {128, 128};
constexpr FrameRect CHTR_MAJOR_BUTTON_HOT = {20, 89, 108, 125};

// Scales the hot rectangle from artwork pixels to the rectangle the image really covers, so the
// button stays on its painted place at every size. For art {0, 0, 64, 64} the result is {10, 44.5,
// 54, 62.5}.
FrameRect ChtrMajorButtonRect(const FrameRect& art) {
    const float w = art.x1 - art.x0, h = art.y1 - art.y0;
    return {art.x0 + w * CHTR_MAJOR_BUTTON_HOT.x0 / CHTR_MAJOR_BUTTON_ART.x,
            art.y0 + h * CHTR_MAJOR_BUTTON_HOT.y0 / CHTR_MAJOR_BUTTON_ART.y,
            art.x0 + w * CHTR_MAJOR_BUTTON_HOT.x1 / CHTR_MAJOR_BUTTON_ART.x,
            art.y0 + h * CHTR_MAJOR_BUTTON_HOT.y1 / CHTR_MAJOR_BUTTON_ART.y};
}

}  // namespace

// The match lock counts only on a PvP map: with the first two arguments false, pvpMap false and
// pvpStateLocked true still gives true.
bool ChtrMajorSlotUsable(bool locked, bool characterStateLocked, bool pvpMap, bool pvpStateLocked) {
    return !locked && !characterStateLocked && !(pvpMap && pvpStateLocked);
}

namespace Ui {

// Both registrations are dropped here because the character and the manager can outlive this frame
// and would otherwise call a dead object. After Unbind both pointers are null and nothing is left
// to do.
CTraitSlotMajor::~CTraitSlotMajor() {
    if (m_traitMgr)
        m_traitMgr->RemoveNotify(this);
    if (m_character)
        m_character->RemoveNotify(this);
}

void CTraitSlotMajor::OnCreate(const void*) {
    FrameEnableMouse(ThisFrame(), CHTR_SLOT_MOUSE_MASK);
}

// Returns the slot to its unbound state. The registrations must go before the two pointers are
// cleared, since they are reached through them. m_opacity and m_mouseOver are kept: Build sets the
// opacity anew, and the pointer may still be over the frame.
void CTraitSlotMajor::Unbind() {
    FrameDestroyChildren(ThisFrame());
    m_traitLine = nullptr;
    m_majorTraitIndex = -1;
    if (m_character)
        m_character->RemoveNotify(this);
    if (m_traitMgr)
        m_traitMgr->RemoveNotify(this);
    m_traitMgr = nullptr;
    m_character = nullptr;
}

void CTraitSlotMajor::SetSlot(CharClient::CCharacter* character, const Content::IProfessionTraitLine* traitLine,
                              int32_t majorTraitIndex) {
    // Repeating the current binding costs nothing and keeps an open selector. An unbound slot
    // holds null, null and -1, so clearing it twice also ends here.
    if (character == m_character && traitLine == m_traitLine && majorTraitIndex == m_majorTraitIndex)
        return;
    if (m_character)
        Unbind();
    if (character) {
        ASSERTMSG(character->IsPlayer(), "character->IsPlayer()");
        CharClient::CTraitMgr* traitMgr = ChtrSlotTraitMgrOf(character);
        ASSERTMSG(traitMgr, "m_character->GetPlayer()->GetTraitMgr()");
        // The four members are set together or not at all. The other methods rely on this: they
        // test m_character alone and then use m_traitMgr and m_traitLine without a check.
        if (traitMgr && traitLine && majorTraitIndex >= 0) {
            m_character = character;
            m_traitLine = traitLine;
            m_majorTraitIndex = majorTraitIndex;
            m_traitMgr = traitMgr;
            character->AddNotify(this);
            traitMgr->AddNotify(this);
            // Comes after the members are set, because Build reads the points and the chosen trait
            // through them.
            Build();
        }
    }
    UpdateToolTip();
}

void CTraitSlotMajor::Build() {
    const uint32_t self = ThisFrame();
    const CUiArtName art(CHTR_MAJOR_ART_BUTTON);
    // The hot rectangle repeats the numbers of CHTR_MAJOR_BUTTON_HOT, which places the button
    // frame. Change both together, or the button and its art no longer line up.
    const CtlBtnIconSet icons = {CHTR_MAJOR_BUTTON_ART, {20, 89, 108, 125}, art.Get(), nullptr, nullptr, nullptr};
    if (const uint32_t button = FrameCreate(self, CHTR_MAJOR_BUTTON_STYLE, CHTR_MAJOR_CHILD_BUTTON, CtlIconButtonProc,
                                            const_cast<CtlBtnIconSet*>(&icons))) {
        FrameSetLayer(button, CHTR_MAJOR_BUTTON_LAYER);
        CtlBtnIconSetText(button, TextGetCoded(CHTR_MAJOR_TEXT_BUTTON));
        // The cursor's art loads at once, from the game data.
        if (FileArchiveGetDefault()) {
            const CUiArtName cursor(CHTR_MAJOR_ART_CURSOR);
            FrameSetCursorArt(button, cursor.Get(), {0, 0});
        }
        FrameSetCustomOpacity(button, true);
    }
    ChtrSlotCreateImage(self, CHTR_MAJOR_CHILD_IMAGE);
    UpdateImage();
    UpdateState();
    // A newly bound slot starts at its final opacity, without a fade. This has to follow
    // UpdateState, which chooses the target.
    m_opacity.damp.value = m_opacity.damp.target;
    m_opacity.damp.velocity = 0;
    ASSERTMSG(m_opacity.damp.value >= 0.0f && m_opacity.damp.value <= 1.0f, "(value >= 0.0f) && (value <= 1.0f)");
    ApplyOpacity();
}

// Compares the zero-based index with the number of slots the line's current points open. With one
// slot open, index 0 is unlocked and index 1 is locked. Needs a bound slot.
bool CTraitSlotMajor::IsLocked() const {
    return uint32_t(m_majorTraitIndex) >=
           ConstCharTraitMajorSlotsForPoints(m_traitMgr->GetLinePoints(m_traitLine->GetLineType()));
}

void CTraitSlotMajor::UpdateImage() const {
    ASSERTMSG(m_character, "m_character");
    if (!m_character)
        return;
    if (ITraitImage* image = ChtrSlotImage(ThisFrame(), CHTR_MAJOR_CHILD_IMAGE)) {
        image->SetTrait(m_traitMgr->GetMajorTrait(m_traitLine->GetLineType(), uint32_t(m_majorTraitIndex)));
        image->SetCount(ChtrMajorUnlockPoint(uint32_t(m_majorTraitIndex)));
    }
    UpdateToolTip();
}

void CTraitSlotMajor::UpdateState() {
    ASSERTMSG(m_character, "m_character");
    if (!m_character)
        return;
    const bool locked = IsLocked();
    const bool usable = ChtrMajorSlotUsable(locked, m_character->HasFlag(CharClient::CHAR_FLAG_5), MsnIsPvpMap(),
                                            PvpCliIsStateLocked());
    // The slots the line would have with the most points the character's tier allows. An index at
    // or past this number cannot be opened by spending points at the present tier, and the image
    // is told so separately from the plain lock.
    const uint32_t allowed =
        ConstCharTraitMajorSlotsForPoints(ConstCharTraitGetMaxTraitPointsPerLine(ChtrCharacterTier(m_character)));
    if (ITraitImage* image = ChtrSlotImage(ThisFrame(), CHTR_MAJOR_CHILD_IMAGE))
        ChtrSlotMarkImage(image, locked, uint32_t(m_majorTraitIndex) >= allowed);
    if (const uint32_t button = GetChildFrame(CHTR_MAJOR_CHILD_BUTTON))
        FrameEnable(button, usable);
    m_opacity.damp.target = usable ? 1.0f : 0.0f;
    // A selector left open would still accept a choice for a slot that may no longer be changed,
    // so it is closed along with the button.
    if (!usable)
        ChtrDestroyChild(ThisFrame(), CHTR_MAJOR_CHILD_SELECT);
    UpdateToolTip();
}

void CTraitSlotMajor::ApplyOpacity() const {
    if (const uint32_t button = GetChildFrame(CHTR_MAJOR_CHILD_BUTTON))
        FrameSetOpacity(button, m_opacity.damp.value);
}

// Destroys the tip and creates it anew, so its text always matches the present state; callers need
// not know whether one is open. A chosen trait's own tip comes before the locked and open texts,
// even while the slot is locked.
void CTraitSlotMajor::UpdateToolTip() const {
    ChtrDestroyChild(ThisFrame(), CHTR_MAJOR_CHILD_TOOLTIP);
    if (!m_character || !m_mouseOver)
        return;
    const Content::ITraitDef* chosen = m_traitMgr->GetMajorTrait(m_traitLine->GetLineType(), uint32_t(m_majorTraitIndex));
    if (chosen) {
        TraitTipOpen(ThisFrame(), CHTR_MAJOR_CHILD_TOOLTIP, {chosen, m_character});
        return;
    }
    const uint32_t textId = IsLocked() ? CHTR_MAJOR_TEXT_LOCKED : CHTR_MAJOR_TEXT_OPEN;
    CtlDialogCreateToolTipCoded(
        ThisFrame(), CHTR_MAJOR_CHILD_TOOLTIP,
        TextFormat(textId, TEXT_PARAM_SEGMENT1, ChtrLineNameCoded(m_traitLine->GetLineType()), TEXT_PARAM_END));
}

void CTraitSlotMajor::OpenSelector() {
    // The cast matters because the class has several bases: the selector must receive the address
    // of the ITraitSelectNotify part, which need not equal this.
    const uint32_t select = FrameCreate(ThisFrame(), CHTR_MAJOR_SELECT_CREATE_STYLE, CHTR_MAJOR_CHILD_SELECT,
                                        TraitSelectProc, static_cast<ITraitSelectNotify*>(this));
    ITraitSelect* selector = select ? CtlInstanceFromFrame<ITraitSelect>(select) : nullptr;
    if (!selector)
        return;
    selector->SetTitle(ChtrLineNameCoded(m_traitLine->GetLineType()));
    const Content::ITraitDef* current =
        m_traitMgr->GetMajorTrait(m_traitLine->GetLineType(), uint32_t(m_majorTraitIndex));
    for (uint32_t i = 0; i < m_traitLine->GetMajorTraitCount(); ++i) {
        const Content::ITraitDef* traitDef = m_traitLine->GetMajorTrait(i);
        ASSERTMSG(traitDef, "traitDef");
        if (!traitDef)
            continue;
        // A trait the player may use is known to them.
        const bool usable = m_traitMgr->CanUseTrait(traitDef);
        selector->AddEntry(traitDef, m_character, 0, usable, !usable, traitDef == current);
    }
    // With no trait chosen, a null entry stands in as the current one, so the selector always has
    // an entry marked as current unless the chosen trait is missing from the line's list.
    if (!current)
        selector->AddEntry(nullptr, m_character, 0, false, false, true);
    // The new selector has no rectangle yet; the sized handler gives it one when the layout runs
    // again.
    FrameInvalidateLayout(ThisFrame());
}

void CTraitSlotMajor::OnCharacterDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(character == m_character, "character == m_character");
    if (character == m_character)
        SetSlot(nullptr, nullptr, -1);
}

void CTraitSlotMajor::OnFlag5Changed(CharClient::CCharacter* character, uint32_t) {
    ASSERTMSG(character == m_character, "character == m_character");
    if (character == m_character)
        UpdateState();
}

void CTraitSlotMajor::OnMajorTraitChanged(CharClient::CTraitMgr* traitMgr, uint32_t lineType,
                                          uint32_t majorTraitIndex) {
    ASSERTMSG(traitMgr == m_traitMgr, "m_character->GetPlayer()->GetTraitMgr() == traitMgr");
    if (traitMgr != m_traitMgr || !m_traitLine || lineType != m_traitLine->GetLineType() ||
        majorTraitIndex != uint32_t(m_majorTraitIndex))
        return;
    // Only the picture and the tip depend on the chosen trait. Lock and opacity do not, so
    // UpdateState is not needed.
    UpdateImage();
}

void CTraitSlotMajor::OnLinePointsChanged(CharClient::CTraitMgr* traitMgr, uint32_t lineType) {
    ASSERTMSG(traitMgr == m_traitMgr, "m_character->GetPlayer()->GetTraitMgr() == traitMgr");
    if (traitMgr != m_traitMgr || !m_traitLine || lineType != m_traitLine->GetLineType())
        return;
    UpdateState();
    const uint32_t points = traitMgr->GetLinePoints(lineType);
    // Flashes the slot whose threshold the points stand on: 10 points give index 0, 20 give 1 and
    // 30 give 2, while 15 flashes nothing. The test for at least 10 comes first because 0 is also
    // a multiple of 10 and the unsigned subtraction would wrap.
    if (points >= 10 && points % 10 == 0 && (points - 10) / 10 == uint32_t(m_majorTraitIndex))
        ChtrSlotFlash(ThisFrame(), CHTR_MAJOR_CHILD_ATTENTION);
}

void CTraitSlotMajor::OnTraitMgrDestroyed(CharClient::CTraitMgr* traitMgr) {
    ASSERTMSG(traitMgr == m_traitMgr, "m_character->GetPlayer()->GetTraitMgr() == traitMgr");
    if (traitMgr != m_traitMgr)
        return;
    // Every listener leaves the manager during the call.
    SetSlot(nullptr, nullptr, -1);
}

void CTraitSlotMajor::OnTraitSelected(uint32_t selectFrameId, const Content::ITraitDef* traitDef, uint32_t) {
    // The image is not touched here; it changes in OnMajorTraitChanged. The selector is closed
    // whether or not a trait was sent.
    if (traitDef && m_character)
        m_traitMgr->SelectMajorTrait(m_traitLine->GetLineType(), uint32_t(m_majorTraitIndex), traitDef);
    FrameDestroy(selectFrameId);
}

void CTraitSlotMajor::OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameHitTestMsg*>(param);
    // Can only take back a hit, never add one: points outside the diamond clear the answer, so
    // they do not count as hits on this slot's square corners.
    if (msg->answer && *msg->answer && !ChtrSlotDiamondContains(msg->x, msg->y, msg->width, msg->height))
        *msg->answer = 0;
}

void CTraitSlotMajor::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (!m_character || mouse->button != 0)
        return;
    // Passes a press anywhere on the slot to the button as a click, so the whole diamond acts like
    // the small button.
    if (const uint32_t button = GetChildFrame(CHTR_MAJOR_CHILD_BUTTON))
        FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr);
}

void CTraitSlotMajor::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // Recorded even while unbound, so that a SetSlot under a resting pointer can open the tip at
    // once.
    m_mouseOver = param != nullptr;
    if (!m_character)
        return;
    if (ITraitImage* image = ChtrSlotImage(ThisFrame(), CHTR_MAJOR_CHILD_IMAGE))
        image->SetHover(m_mouseOver);
    UpdateToolTip();
}

void CTraitSlotMajor::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (msg->childCode != CHTR_MAJOR_CHILD_BUTTON || msg->notifyId != CTL_BTN_NOTIFY_CLICKED || !m_character)
        return;
    // The button works as a toggle: a second click closes the selector without choosing.
    if (GetChildFrame(CHTR_MAJOR_CHILD_SELECT))
        ChtrDestroyChild(ThisFrame(), CHTR_MAJOR_CHILD_SELECT);
    else
        OpenSelector();
}

void CTraitSlotMajor::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    if (!m_character)
        return;
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const FrameRect rect = {0, 0, sized->width, sized->height};
    // Falls back to the full frame when there is no image. Otherwise the image reports the part it
    // really covers, and the button is placed relative to that part.
    FrameRect art = rect;
    if (const uint32_t image = GetChildFrame(CHTR_MAJOR_CHILD_IMAGE)) {
        FrameSetRect(image, rect);
        if (const ITraitImage* traitImage = CtlInstanceFromFrame<ITraitImage>(image))
            traitImage->GetImageRect(&art, rect);
    }
    if (const uint32_t button = GetChildFrame(CHTR_MAJOR_CHILD_BUTTON))
        FrameSetRect(button, ChtrMajorButtonRect(art));
    if (const uint32_t select = GetChildFrame(CHTR_MAJOR_CHILD_SELECT))
        FrameSetRect(select, rect);
    ChtrSlotPlaceFlash(ThisFrame(), CHTR_MAJOR_CHILD_ATTENTION, {sized->width, sized->height});
}

void CTraitSlotMajor::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    ChtrSlotNativeSize(ThisFrame(), CHTR_MAJOR_CHILD_IMAGE, m_character != nullptr,
                       static_cast<FrameNativeSizeMsg*>(param));
}

void CTraitSlotMajor::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    if (!m_character)
        return;
    m_opacity.damp.smoothTime = CHTR_MAJOR_FADE_SMOOTH;
    const float before = m_opacity.damp.value;
    UiSmoothValueAdvance(&m_opacity, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    // The frame is touched only when the value moved, so a settled slot does no opacity work on
    // each advance.
    if (m_opacity.damp.value != before)
        ApplyOpacity();
}

}  // namespace Ui

void ChtrTraitSlotMajorProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CTraitSlotMajor::FrameProc(hdr, param, out);
}
