/*
 * Runs the page inside the hero dialog: it fills the dialog with tabs, creates the page of the
 * selected tab and remembers that tab in the preferences. A selection comes back from the dialog
 * as a control message, and SetActiveTab then replaces the page child. The frame also listens to
 * the preferences and to the controlled character's core stats, so that the trait alert, the
 * selected tab and the skills tab follow changes made elsewhere. m_addedTabs records which tabs
 * the dialog holds, and m_initialized keeps the set-up phase from overwriting the remembered tab.
 */
#include "Game/Ui/Widgets/HeroDialog/HeroDialog.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/AlertIcon.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPage.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPage.h"
#include "Game/Ui/Widgets/HeroDialog/HeroPageEmpty.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkPage.h"
#include "Game/Ui/Widgets/Quest/QuestPage.h"

#include <algorithm>

namespace {

constexpr uint32_t HERO_DIALOG_CORNER_ICON = 7;
constexpr uint32_t HERO_DIALOG_BACKGROUND = 17;
constexpr uint32_t HERO_DIALOG_BACKGROUND_MASK = 0;
constexpr uint32_t HERO_DIALOG_BACKGROUND_WIPE = 1;
constexpr uint32_t HERO_DIALOG_TAB_ICON_SHADER = 1;
constexpr uint32_t HERO_DIALOG_PAGE_PLACEMENT = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;

// The tabs in their order; a later page replaces its row's HeroPageEmptyProc.
const HeroDialogTabInfo s_heroDialogTabs[HERO_DIALOG_TABS] = {
    {HERO_DIALOG_TAB_EQUIPMENT, EqpPageProc, 156715, 156714, 0, 46243, {0, 0, 0, 0}},
    {HERO_DIALOG_TAB_SKILLS, SkillTraitViewProc, 156721, 156720, 0, 49649, {0, 0, 0, 0}},
    {HERO_DIALOG_TAB_STORY, QuestPageFrameProc, 156723, 156722, 0, 47361, {0, 0, 0, 0}},
    {HERO_DIALOG_TAB_CRAFTING, HeroPageEmptyProc, 156712, 156711, 156713, 48546, {0, 0, 0, 0}},
    {HERO_DIALOG_TAB_ACHIEVEMENTS, AchPageProc, 156709, 156710, 156708, 47153, {0, 0, 0, 0}},
    {HERO_DIALOG_TAB_PVP, HeroPageEmptyProc, 156717, 156716, 0, 193453, {0, 0, 0, 0}},
};

// The remembered tab as the tab group knows it: at most the last tab.
uint32_t HeroDialogRememberedTab() {
    // The cast to unsigned comes before the limit, so a negative value turns into a huge one and
    // also ends at the last tab: -1 becomes 4294967295 and then HERO_DIALOG_TAB_PVP.
    return std::min(uint32_t(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB)), uint32_t(HERO_DIALOG_TAB_PVP));
}

}  // namespace

// Rows are found by position, so the table must stay in the order of the tab ids. An id past the
// end gives null.
const HeroDialogTabInfo* HeroDialogGetTabInfo(uint32_t tab) {
    return tab < HERO_DIALOG_TABS ? &s_heroDialogTabs[tab] : nullptr;
}

uint32_t HeroDialogPrefGetSkillsTab() {
    return std::min(uint32_t(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB)),
                    uint32_t(HERO_DIALOG_SKILLS_TAB_MAX));
}

// A missing link anywhere from the context to the crafting manager counts as no discipline.
bool HeroDialogHasCraftingDiscipline() {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
    const CharClient::CCraftingMgr* crafting = player ? player->GetCraftingMgr() : nullptr;
    return crafting && crafting->GetNextDiscipline(0) != CharClient::CCraftingMgr::CRAFTING_NO_DISCIPLINE;
}

namespace Ui::HeroDialog {

CHeroDialogFrame::CHeroDialogFrame() : CDialogBase(DIALOG_ID_HERO) {}

CHeroDialogFrame::~CHeroDialogFrame() {
    if (IPrefContext* prefs = PrefContextGet())
        prefs->Unsubscribe(this);
    StopFollowingCharacter();
}

void CHeroDialogFrame::OnCreate(const void*) {
    CharClient::CContext* chars = CharClientContext();
    m_character = chars ? chars->GetControlledCharacter() : nullptr;
    // m_character is kept only if its core stats exist and have been joined, so a character set
    // here is one whose stats this frame listens to.
    if (CharClient::CCoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr)
        stats->AddNotify(this);
    else
        m_character = nullptr;
    if (IPrefContext* prefs = PrefContextGet())
        prefs->Subscribe(this);
}

// The dialog's look and tabs, once the page is in it. Adding the first tab
// selects it; the remembered one is selected after all are there.
void CHeroDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*) {
    const uint32_t dialog = Dialog();
    ASSERTMSG(dialog, "dialogFrameId");
    if (!dialog)
        return;
    DressDialog();
    for (const HeroDialogTabInfo& row : s_heroDialogTabs)
        AddTab(row);
    // Set only after the tabs are added. Adding the first one already selects it and runs
    // SetActiveTab, which would otherwise store that tab over the remembered one before the next
    // line reads it.
    m_initialized = true;
    uint32_t first = HeroDialogRememberedTab();
    // The crafting tab is shown as disabled without a discipline, so the window does not open on
    // it.
    if (first == HERO_DIALOG_TAB_CRAFTING && !HeroDialogHasCraftingDiscipline())
        first = HERO_DIALOG_TAB_EQUIPMENT;
    if (HasTab(first))
        CtlDialogSelectTab(dialog, first);
    RefreshTraitAlert();
}

void CHeroDialogFrame::DressDialog() {
    const uint32_t dialog = Dialog();
    CtlDialogSetCornerIcon(dialog, HERO_DIALOG_CORNER_ICON);
    CtlDialogSetBackground(dialog, HERO_DIALOG_BACKGROUND);
    CtlDialogSetBackgroundMask(dialog, HERO_DIALOG_BACKGROUND_MASK);
    CtlDialogSetBackgroundMask2(dialog, HERO_DIALOG_BACKGROUND_MASK);
    CtlDialogSetBackgroundWipe(dialog, HERO_DIALOG_BACKGROUND_WIPE);
    CtlDialogSetTitle(dialog, TextGetCoded(HERO_DIALOG_TEXT_TITLE), CTL_DIALOG_KEY_NONE);
}

// Returns whether the tab went in. It needs both the active and the inactive icon; a missing
// disabled icon is allowed and passed on as null.
bool CHeroDialogFrame::AddTab(const HeroDialogTabInfo& row) {
    const bool disabled = row.tabId == HERO_DIALOG_TAB_CRAFTING && !HeroDialogHasCraftingDiscipline();
    const char16_t* label = TextGetCoded(disabled ? HERO_DIALOG_TEXT_NO_CRAFTING : row.textId);
    CIGrMaterial* active = UiArtMaterial(row.iconActive, HERO_DIALOG_TAB_ICON_SHADER);
    CIGrMaterial* inactive = UiArtMaterial(row.iconInactive, HERO_DIALOG_TAB_ICON_SHADER);
    CIGrMaterial* off = row.iconDisabled ? UiArtMaterial(row.iconDisabled, HERO_DIALOG_TAB_ICON_SHADER) : nullptr;
    const uint32_t dialog = Dialog();
    const bool added = active && inactive;
    // The tab group shows the first tab added at once: the bit comes first.
    if (added) {
        m_addedTabs |= 1u << row.tabId;
        CtlDialogAddTab(dialog, {row.tabId, active, off, active, inactive, label});
    }
    // The material references taken above are given back whether or not the tab was added.
    for (CIGrMaterial* icon : {active, inactive, off}) {
        if (icon)
            GrMaterialRelease(icon);
    }
    // Adding a tab can select it and create its page, so the dialog is checked again before it is
    // used.
    if (added && FrameIsValid(dialog))
        CtlDialogSetTabHighlight(dialog, row.tabId, disabled);
    return added;
}

void CHeroDialogFrame::SetActiveTab(uint32_t tab) {
    ASSERTMSG(tab < HERO_DIALOG_TABS, "tab < HERO_DIALOG_TABS");
    if (tab >= HERO_DIALOG_TABS)
        return;
    // The old page goes first because the new one is created under the same child code.
    if (const uint32_t page = GetChildFrame(HERO_DIALOG_CHILD_PAGE))
        FrameDestroy(page);
    // Set before the preference is written below, so that OnPrefValueChanged finds the value equal
    // to m_activeTab and does not select the tab again.
    m_activeTab = tab;
    const HeroDialogTabInfo& row = s_heroDialogTabs[tab];
    ASSERTMSG(row.tabId == m_activeTab, "tabInfo.tabId == m_activeTab");
    const uint32_t self = ThisFrame();
    FrameCreate(self, HERO_DIALOG_PAGE_STYLE, HERO_DIALOG_CHILD_PAGE, row.pageProc, nullptr);
    // Creating the page may have taken this frame down, so this check comes before any further use
    // of it.
    if (!FrameIsValid(self))
        return;
    FrameInvalidateLayout(self);
    if (const uint32_t dialog = Dialog())
        CtlDialogSetMargins(dialog, row.margins);
    if (m_initialized)
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, int32_t(tab));
}

// The tab group keeps its selection unless the removed tab was the shown
// one; the window then falls back to the equipment page.
void CHeroDialogFrame::RefreshTab(uint32_t tab) {
    const uint32_t dialog = Dialog();
    if (!dialog || tab >= HERO_DIALOG_TABS)
        return;
    if (HasTab(tab)) {
        // The bit is cleared before the tab is added again. If AddTab then fails for want of an
        // icon, HasTab correctly reports the tab as gone. For tab id 1, a mask of 111111 becomes
        // 111101 in binary.
        m_addedTabs &= ~(1u << tab);
        CtlDialogRemoveTab(dialog, tab);
    }
    AddTab(s_heroDialogTabs[tab]);
    if (HeroDialogRememberedTab() == tab && HasTab(HERO_DIALOG_TAB_EQUIPMENT))
        CtlDialogSelectTab(dialog, HERO_DIALOG_TAB_EQUIPMENT);
    // The alert is content of the skills tab, so it has to be put back on the newly added tab.
    if (tab == HERO_DIALOG_TAB_SKILLS)
        RefreshTraitAlert();
}

void CHeroDialogFrame::RefreshTraitAlert() {
    const uint32_t dialog = Dialog();
    if (!dialog || !HasTab(HERO_DIALOG_TAB_SKILLS))
        return;
    // The old content is cleared before the flag is read, so repeated calls do not add up and a
    // cleared flag removes the icon.
    CtlDialogClearTabContent(dialog, HERO_DIALOG_TAB_SKILLS);
    if (!PrefGetFlag(PREF_FLAG_ALERT_TRAIT_TAB))
        return;
    const uint32_t frameId = CtlDialogSetTabContent(dialog, HERO_DIALOG_TAB_SKILLS, AlertIconProc,
                                                    {HERO_DIALOG_ALERT_OFFSET_X, HERO_DIALOG_ALERT_OFFSET_Y});
    ASSERTMSG(frameId, "frameId");
    if (frameId)
        CtlInstanceFromFrame<IAlertIcon>(frameId)->SetSymbol(IAlertIcon::SYMBOL_EXCLAMATION);
}

void CHeroDialogFrame::StopFollowingCharacter() {
    // Safe to call twice: once m_character is null, a second call finds no stats and does nothing.
    if (CharClient::CCoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr)
        stats->RemoveNotify(this);
    m_character = nullptr;
}

void CHeroDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {0, 0, sized->width, sized->height};
    if (const uint32_t page = GetChildFrame(HERO_DIALOG_CHILD_PAGE))
        FrameSetMargins(page, HERO_DIALOG_PAGE_PLACEMENT, &rect, nullptr);
    RefreshTraitAlert();
}

void CHeroDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float margins[4] = {};
    // The answer is the page's share of the dialog, so the margins on both sides are taken off.
    // Margins of {10, 20, 30, 40} reduce the width by 40 and the height by 60; without a dialog
    // they stay zero.
    if (const uint32_t dialog = Dialog())
        CtlDialogGetMargins(dialog, margins);
    msg->answer[0] = HERO_DIALOG_WIDTH - margins[0] - margins[2];
    msg->answer[1] = HERO_DIALOG_HEIGHT - margins[1] - margins[3];
}

void CHeroDialogFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    // Here param points to the tab number. Other control messages are ignored without an assert.
    if (hdr.msgId == CTL_DIALOG_PAGE_MSG_TAB_SELECTED && param)
        SetActiveTab(*static_cast<const uint32_t*>(param));
}

void CHeroDialogFrame::OnPrefFlagChanged(uint32_t pref, int32_t) {
    if (pref == PREF_FLAG_ALERT_TRAIT_TAB)
        RefreshTraitAlert();
}

// A tab the tab group does not hold is left alone: it would refuse it.
void CHeroDialogFrame::OnPrefValueChanged(uint32_t pref, int32_t value) {
    if (pref != PREF_VALUE_HERO_DIALOG_LAST_TAB || uint32_t(value) == m_activeTab)
        return;
    const uint32_t tab = uint32_t(value);
    // A value outside the table is ignored here and not limited to the last tab as in
    // HeroDialogRememberedTab. A negative one fails the test as a huge unsigned number.
    if (tab < HERO_DIALOG_TABS && HasTab(tab))
        CtlDialogSelectTab(Dialog(), tab);
}

void CHeroDialogFrame::OnEffectiveLevelChanged(CharClient::CCharacter*, uint32_t) {
    RefreshTab(HERO_DIALOG_TAB_SKILLS);
}

void CHeroDialogFrame::OnProfessionChanged(CharClient::CCharacter*, uint32_t) {
    RefreshTab(HERO_DIALOG_TAB_SKILLS);
}

void CHeroDialogFrame::OnCoreStatsDestroyed(CharClient::CCharacter* character) {
    // An event for a character other than the followed one leaves the registration alone.
    if (character == m_character)
        StopFollowingCharacter();
}

}  // namespace Ui::HeroDialog

void HeroDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::HeroDialog::CHeroDialogFrame::FrameProc(hdr, param, out);
}
