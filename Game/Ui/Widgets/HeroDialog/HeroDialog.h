#pragma once
// The hero window, dialog 15: the content of a dialog frame with six tabs
// (equipment, skills and traits, story, crafting, achievements,
// competitive play) and the page of the shown tab under them. A page is
// made anew each time its tab is shown and destroyed when another is; the
// tab table names each tab's page procedure (HeroPageEmptyProc until the
// page's own widget exists). The window remembers the shown tab in
// HeroDialogLastTab and follows outside changes of it, disables the
// crafting tab while the character has no crafting discipline, rebuilds
// the skills tab when the character's effective level or profession
// changes and shows an alert mark on that tab while AlertTraitTab is set.
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"

#include <cstdint>

enum : uint32_t {
    HERO_DIALOG_TAB_EQUIPMENT = 0,
    HERO_DIALOG_TAB_SKILLS = 1,
    HERO_DIALOG_TAB_STORY = 2,
    HERO_DIALOG_TAB_CRAFTING = 3,
    HERO_DIALOG_TAB_ACHIEVEMENTS = 4,
    HERO_DIALOG_TAB_PVP = 5,
    HERO_DIALOG_TABS = 6,
};

enum : uint32_t {
    // The shown page's child code under the window's page frame.
    HERO_DIALOG_CHILD_PAGE = 0,
    HERO_DIALOG_PAGE_STYLE = 0x10,
    HERO_DIALOG_STYLE = 0x904,
    HERO_DIALOG_TEXT_TITLE = 47855,
    // The crafting tab's label while it is disabled.
    HERO_DIALOG_TEXT_NO_CRAFTING = 46853,
    // The skills page's sub-tabs run 0 .. this.
    HERO_DIALOG_SKILLS_TAB_MAX = 2,
};

// The window's native size before the dialog's margins are taken off.
inline constexpr float HERO_DIALOG_WIDTH = 950;
inline constexpr float HERO_DIALOG_HEIGHT = 700;
// Where the alert mark sits on the skills tab.
inline constexpr float HERO_DIALOG_ALERT_OFFSET_X = 10;
inline constexpr float HERO_DIALOG_ALERT_OFFSET_Y = -10;

// One row of the tab table; the row index is the tab id. Art references
// are archive file ids of the UI material cache (0: none).
struct HeroDialogTabInfo {
    uint32_t tabId;
    FFrameProc pageProc;
    uint32_t iconActive;    // selected; also hovered
    uint32_t iconInactive;  // not selected
    uint32_t iconDisabled;  // 0: the tab is never disabled
    uint32_t textId;
    float margins[4];       // the dialog's content margins while shown
};

// The row of a tab below HERO_DIALOG_TABS; null for any other.
const HeroDialogTabInfo* HeroDialogGetTabInfo(uint32_t tab);
// The skills page's remembered sub-tab, at most HERO_DIALOG_SKILLS_TAB_MAX.
uint32_t HeroDialogPrefGetSkillsTab();
// Whether the controlled character has an active crafting discipline.
bool HeroDialogHasCraftingDiscipline();

namespace Ui::HeroDialog {

class IHeroDialog {
public:
    // The shown tab; HERO_DIALOG_TABS before the first.
    virtual uint32_t GetActiveTab() const = 0;
    // The character whose core stats the window follows; null for none.
    virtual CharClient::CCharacter* GetCharacter() const = 0;

protected:
    ~IHeroDialog() = default;
};

class CHeroDialogFrame final : public TFrame<CHeroDialogFrame, IHeroDialog>,
                               public CharClient::ICharacterNotify,
                               public CharClient::ICoreStatsNotify,
                               public IPrefNotify,
                               public CDialogBase {
public:
    CHeroDialogFrame();
    ~CHeroDialogFrame();

    // IHeroDialog
    uint32_t GetActiveTab() const override { return m_activeTab; }
    CharClient::CCharacter* GetCharacter() const override { return m_character; }

    void OnCreate(const void* param);
    void OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // IPrefNotify
    void OnPrefFlagChanged(uint32_t pref, int32_t value) override;
    void OnPrefValueChanged(uint32_t pref, int32_t value) override;
    // CharClient::ICoreStatsNotify
    void OnEffectiveLevelChanged(CharClient::CCharacter* character, uint32_t previousEffectiveLevel) override;
    void OnProfessionChanged(CharClient::CCharacter* character, uint32_t previousProfession) override;
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override;

private:
    uint32_t Dialog() const { return FrameGetParent(ThisFrame()); }
    void DressDialog();
    // False when the tab's art is missing and the tab was left out.
    bool AddTab(const HeroDialogTabInfo& row);
    bool HasTab(uint32_t tab) const { return m_addedTabs & (1u << tab); }
    void SetActiveTab(uint32_t tab);
    void RefreshTab(uint32_t tab);
    void RefreshTraitAlert();
    void StopFollowingCharacter();

    uint32_t m_activeTab = HERO_DIALOG_TABS;
    CharClient::CCharacter* m_character = nullptr;
    bool m_initialized = false;
    uint32_t m_addedTabs = 0;  // one bit per tab in the tab group
};

}  // namespace Ui::HeroDialog

void HeroDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
