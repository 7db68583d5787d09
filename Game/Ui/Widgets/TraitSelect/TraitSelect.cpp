/*
 * Shows traits as cells of a grid and reports the one the user picks. AddEntry has the grid create
 * a cell that runs the entry procedure, then hands the trait to that cell. A click goes from the
 * entry to the grid, which calls OnGridSelect with the cell's code; the selector finds the entry
 * again by that code and passes its trait and opaque value to the notify target. Each entry draws
 * through a trait image child and opens a skill tip while the pointer is over it.
 */
#include "Game/Ui/Widgets/TraitSelect/TraitSelect.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Widgets/SkillDescription/SkillTip.h"
#include "Game/Ui/Widgets/TraitImage/TraitImage.h"

namespace {

// The notify style goes with the IGridSelectNotify pointer that OnCreate passes as the grid's
// create parameter.
constexpr uint32_t TRAIT_SELECT_GRID_CREATE_STYLE = uint32_t(TRAIT_SELECT_GRID_STYLE) | FRAME_STYLE_NOTIFY;
constexpr uint32_t TRAIT_SELECT_CELL_STYLE = 0;
constexpr uint32_t TRAIT_SELECT_GRID_LOOK = 0;

Ui::ITraitImage* TraitSelectImageOf(uint32_t entryFrameId) {
    const uint32_t image = FrameGetChild(entryFrameId, TRAIT_SELECT_ENTRY_CHILD_IMAGE);
    return image ? CtlInstanceFromFrame<Ui::ITraitImage>(image) : nullptr;
}

// Goes from the tip's dialog to its content frame and then to the interface. The result is null
// when there is no such dialog, so callers can use it to update a tip only if one is open.
Ui::ISkillTipFrame* TraitSelectTipOf(uint32_t entryFrameId) {
    const uint32_t dialog = FrameGetChild(entryFrameId, TRAIT_SELECT_ENTRY_CHILD_TOOLTIP);
    const uint32_t content = dialog ? SkillTipGetContent(dialog) : 0;
    return content ? CtlInstanceFromFrame<Ui::ISkillTipFrame>(content) : nullptr;
}

}  // namespace

namespace Ui::TraitSelect {

void CTraitSelect::OnCreate(const void*) {
    const uint32_t grid = FrameCreate(ThisFrame(), TRAIT_SELECT_GRID_CREATE_STYLE, TRAIT_SELECT_CHILD_GRID,
                                      GridSelectProc, static_cast<IGridSelectNotify*>(this));
    if (IGridSelect* select = grid ? CtlInstanceFromFrame<IGridSelect>(grid) : nullptr)
        select->SetStyle(TRAIT_SELECT_GRID_LOOK);
}

// Looks the grid up on every call instead of keeping a pointer; null when the child does not
// exist.
IGridSelect* CTraitSelect::Grid() const {
    const uint32_t grid = GetChildFrame(TRAIT_SELECT_CHILD_GRID);
    return grid ? CtlInstanceFromFrame<IGridSelect>(grid) : nullptr;
}

void CTraitSelect::AddEntry(const Content::ITraitDef* traitDef, CharClient::CCharacter* owner, uint32_t opaque,
                            bool available, bool unavailable, bool isCurrent) {
    // Codes count up from 0 in the order of the calls, and OnGridSelect gets the same code back. A
    // code is used up even if no cell could be created.
    const uint32_t code = m_entryCount++;
    IGridSelect* grid = Grid();
    const uint32_t cell =
        grid ? grid->AddEntry(TRAIT_SELECT_CELL_STYLE, code, TraitSelectEntryProc, nullptr, isCurrent) : 0;
    // The highlight marks traits that could be switched to, so the current one does not get it
    // even when available; the grid is told about the current one through isCurrent.
    if (ITraitEntry* entry = cell ? CtlInstanceFromFrame<ITraitEntry>(cell) : nullptr)
        entry->SetTrait(traitDef, owner, opaque, available && !isCurrent, unavailable);
}

void CTraitSelect::SetTitle(const char16_t* codedTitle) {
    if (IGridSelect* grid = Grid())
        grid->SetTitle(codedTitle);
}

void CTraitSelect::OnGridSelect(uint32_t, uint32_t entryCode) {
    IGridSelect* grid = Grid();
    const uint32_t cell = grid ? grid->GetEntryFrame(entryCode) : 0;
    const ITraitEntry* entry = cell ? CtlInstanceFromFrame<ITraitEntry>(cell) : nullptr;
    // A code without a cell is ignored and nothing is reported.
    if (!entry)
        return;
    if (ITraitSelectNotify* target = GetNotifyTarget())
        target->OnTraitSelected(ThisFrame(), entry->GetTrait(), entry->GetOpaque());
}

void CTraitSelect::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t grid = GetChildFrame(TRAIT_SELECT_CHILD_GRID))
        FrameSetRect(grid, {0, 0, sized->width, sized->height});
}

void CTraitSelect::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    TCtlInstanceMeasureFromContent(hdr, param);
}

void CTraitEntry::OnCreate(const void*) {
    FrameEnableMouse(ThisFrame(), TRAIT_SELECT_ENTRY_MOUSE_MASK);
    // The image must exist before SetTrait runs, which finds it by this child code and skips the
    // picture if it is absent.
    FrameCreate(ThisFrame(), TRAIT_IMAGE_STYLE, TRAIT_SELECT_ENTRY_CHILD_IMAGE, TraitImageProc, nullptr);
}

void CTraitEntry::ShowInToolTip() const {
    // The tip receives the address of this entry's own wrapper, not of the trait definition.
    if (ISkillTipFrame* tip = TraitSelectTipOf(ThisFrame()))
        tip->SetSkill(m_owner, &m_wrapper);
}

void CTraitEntry::SetTrait(const Content::ITraitDef* traitDef, CharClient::CCharacter* owner, uint32_t opaque,
                           bool highlight, bool unavailable) {
    // An open tip was given the address of m_wrapper, which stays the same when the trait behind
    // it changes. The tip is therefore cleared before the change and filled again by
    // ShowInToolTip, which must follow the assignments because it reads m_owner and m_wrapper.
    if (ISkillTipFrame* tip = TraitSelectTipOf(ThisFrame()))
        tip->SetSkill(nullptr, nullptr);
    m_wrapper.SetTrait(traitDef);
    m_opaque = opaque;
    m_owner = owner;
    m_unavailable = unavailable;
    ShowInToolTip();
    if (ITraitImage* image = TraitSelectImageOf(ThisFrame())) {
        image->SetOverlayOne(highlight);
        image->SetOverlayTwo(unavailable);
        image->SetTrait(traitDef);
    }
}

void CTraitEntry::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    // Only button 0 selects, and only the unavailable mark blocks it. An entry without the
    // highlight, such as the current trait, still reports its click.
    if (mouse->button != 0 || m_unavailable)
        return;
    GridSelectNotifyEntry(ThisFrame());
}

void CTraitEntry::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void*) {
    // Unavailable entries neither brighten nor open a tip.
    if (m_unavailable)
        return;
    // A null param means that the pointer has left. That turns the hover look off and goes no
    // further; an entry without a trait brightens but has nothing to show in a tip.
    const bool entered = param != nullptr;
    if (ITraitImage* image = TraitSelectImageOf(ThisFrame()))
        image->SetHover(entered);
    if (!entered || !m_wrapper.GetTrait())
        return;
    SkillTipOpen(ThisFrame(), TRAIT_SELECT_ENTRY_CHILD_TOOLTIP, m_owner, &m_wrapper);
    ShowInToolTip();
}

void CTraitEntry::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The image fills the whole cell, so the icon scales with the size the grid gives it.
    if (const uint32_t image = GetChildFrame(TRAIT_SELECT_ENTRY_CHILD_IMAGE))
        FrameSetRect(image, {0, 0, sized->width, sized->height});
}

void CTraitEntry::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    TCtlInstanceMeasureFromContent(hdr, param);
}

}  // namespace Ui::TraitSelect

void TraitSelectProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::TraitSelect::CTraitSelect::FrameProc(hdr, param, out);
}

void TraitSelectEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::TraitSelect::CTraitEntry::FrameProc(hdr, param, out);
}
