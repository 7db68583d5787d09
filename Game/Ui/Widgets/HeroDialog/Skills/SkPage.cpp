/*
 * Builds the skills page of the hero dialog: a side bar next to a host frame that shows one view
 * in a scrolling dialog. The stored tab preference picks the view, and a change of it destroys the
 * host and creates a new one, so switching tabs rebuilds the view from scratch. The skills view
 * and the weapon view read the controlled character in OnCreate and pass its skills to grids:
 * title first, then the entries, then Finish. Their grids take consecutive child codes, and the
 * layout and native-size handlers walk the same range up to m_nextGrid.
 */
#include "Game/Ui/Widgets/HeroDialog/Skills/SkPage.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/ConstChar.h"
#include "Game/Const/ConstProficiency.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Services/Item/IsTextEncode.h"
#include "Game/Ui/Widgets/HeroDialog/HeroDialog.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkGrid.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkParts.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkPoints.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkShared.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkSideBar.h"

#include <algorithm>

namespace Ui::Skills {

namespace {

enum : uint32_t {
    // Valid weapon types are 0 to 22. The count 23 is also what SkillsPaletteSkillWeapon returns
    // for no weapon, and AddWeaponGrid compares that result with SKILL_GRID_NO_WEAPON, so the two
    // constants have to stay equal.
    SKILLS_WEAPON_TYPES = 23,
    SKILLS_WEAPON_BUNDLE_SMALL = 17,
    SKILLS_WEAPON_BUNDLE_LARGE = 18,
    SKILLS_WEAPON_TOY = 22,
    SKILLS_STANDARD_SLOTS = 5,
};

constexpr float SKILLS_PAGE_HOST_MARGINS[4] = {10, 0, 0, 10};
constexpr float SKILLS_PAGE_SIDE_BAR_GAP = 15;
constexpr float SKILLS_VIEW_INSET = 6;
constexpr float SKILLS_VIEW_GRID_GAP = 15;
constexpr float WEAPON_SKILLS_VIEW_GRID_GAP = 10;
// The placed frame takes its height out of the margins, so frames placed one after another stack
// downward.
constexpr uint32_t SKILLS_VIEW_TOP_LEFT_TAKE =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;

uint32_t SkillsViewMakeTitle(uint32_t view, uint32_t textId) {
    CtlTextRecord record{TextGetCoded(textId)};
    const uint32_t title =
        FrameCreate(view, SKILLS_VIEW_STYLE_CHILD, SKILLS_VIEW_CHILD_TITLE, CtlTextFrameProc, &record);
    if (title)
        CtlTextSetStyle(title, SKILLS_VIEW_TEXT_STYLE);
    return title;
}

ISkillGrid* SkillsViewMakeGrid(uint32_t view, uint32_t childCode) {
    const uint32_t grid = FrameCreate(view, SKILLS_VIEW_STYLE_CHILD, childCode, SkillGridProc, nullptr);
    // A failed creation gives null, but the caller has already spent the child code, so the range
    // of grid codes can have a gap.
    ASSERTMSG(grid, "frameId");
    return grid ? CtlInstanceFromFrame<ISkillGrid>(grid) : nullptr;
}

// The weapon a palette skill pairs with: the other hand's requirement, if
// it names a weapon.
uint32_t SkillsPaletteSkillWeapon(const Content::ISkillPaletteSkill& skill) {
    // The off-hand requirement wins: 16 there is returned whatever the main hand says. With 23
    // there and 5 for the main hand the result is 5; with 23 or more in both it is 23, no weapon.
    if (skill.GetWeaponOffhand() < SKILLS_WEAPON_TYPES)
        return skill.GetWeaponOffhand();
    return std::min<uint32_t>(skill.GetWeaponMainhand(), SKILLS_WEAPON_TYPES);
}

// A palette skill gated by a buff, a skill chain or a trait is no entry of
// its own.
bool SkillsPaletteSkillIsVariantOnly(const Content::ISkillPaletteSkill& skill) {
    return skill.GetBuffSkill() || skill.GetSkillChainSkill() || skill.GetTrait();
}

class CSkillsView final : public TCtlInstance<CSkillsView> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        SkillsViewMakeTitle(self, SKILLS_VIEW_TEXT_TITLE);
        SkillPointsCreate(self, SKILLS_VIEW_CHILD_POINTS, SKILLS_VIEW_STYLE_CHILD);
        CharClient::CCharacter* character = SkillsControlledCharacter();
        // The same conditions are tested again after the assert, so without a player or a skill
        // manager the view keeps its title and points and has no grids.
        ASSERTMSG(character && character->IsPlayer(), "character->IsPlayer()");
        CharClient::CPlayer* player = character && character->IsPlayer() ? character->GetPlayer() : nullptr;
        CharClient::CSkillMgr* skillMgr = player ? player->GetSkillMgr() : nullptr;
        if (!skillMgr)
            return;
        for (const SkillsViewGridRow& row : SKILLS_VIEW_GRIDS) {
            ISkillGrid* grid = SkillsViewMakeGrid(self, m_nextGrid++);
            if (grid)
                FillGrid(grid, row, skillMgr);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins{sized->x0, sized->y0, sized->x1, sized->y1};
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &margins, SKILLS_VIEW_INSET);
        // The title is placed from a copy of the margins and so pushes nothing down. The points
        // frame on the right uses the real margins, and its height decides where the first grid
        // begins.
        FrameRect titleMargins = margins;
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &titleMargins, SKILLS_VIEW_INSET);
        SkillsPlace(GetChildFrame(SKILLS_VIEW_CHILD_TITLE), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT,
                    &titleMargins);
        SkillsPlace(GetChildFrame(SKILLS_VIEW_CHILD_POINTS),
                    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_Y, &margins);
        // A grid 100 high puts the next one 115 below its own top: 100 consumed and 15 of gap.
        for (uint32_t code = SKILLS_VIEW_CHILD_GRID_FIRST; code < m_nextGrid; ++code) {
            SkillsPlace(GetChildFrame(code), SKILLS_VIEW_TOP_LEFT_TAKE, &margins);
            FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, SKILLS_VIEW_GRID_GAP);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 fit = {msg->maxWidth, 0};
        float height = SkillsNativeSize(GetChildFrame(SKILLS_VIEW_CHILD_TITLE)).y + SKILLS_VIEW_INSET +
                       SkillsNativeSize(GetChildFrame(SKILLS_VIEW_CHILD_POINTS)).y;
        for (uint32_t code = SKILLS_VIEW_CHILD_GRID_FIRST; code < m_nextGrid; ++code)
            if (const uint32_t grid = GetChildFrame(code))
                height += FrameGetNativeSizeFit(grid, fit).y;
        msg->answer[0] = msg->maxWidth;
        msg->answer[1] = height;
    }

private:
    static void FillGrid(ISkillGrid* grid, const SkillsViewGridRow& row, CharClient::CSkillMgr* skillMgr) {
        grid->SetTitle(TextGetCoded(row.title));
        grid->SetColumns(row.columns);
        uint32_t cursor = 0;
        const Content::IUnlockableSkill* entry = nullptr;
        const Content::ISkillPaletteDef* palette = nullptr;
        while (skillMgr->GetNextUnlockableSkill(row.slotKind, &entry, &palette, &cursor)) {
            const Content::ISkillDef* skillDef = entry ? entry->GetName() : nullptr;
            // The grid asserts on a skill it already holds, so a repeat is dropped here; the cost
            // and palette of the first entry count.
            if (!skillDef || grid->FindEntryFrame(skillDef))
                continue;
            // A negative cost becomes 0 before the conversion; -1 would otherwise turn into
            // 4294967295.
            grid->AddSkill(row.slotKind, SKILL_GRID_NO_WEAPON, SKILLS_VIEW_SKILL_VALUE, skillDef,
                           uint32_t(std::max(entry->GetPointCost(), 0)));
            // Has to follow AddSkill, because SetSkillEquipped asserts on a skill the grid does
            // not hold. Without the palette check, an entry with no palette would match a slot
            // that has none either.
            for (uint32_t slot = 0; slot < SKILLS_STANDARD_SLOTS; ++slot)
                if (palette && skillMgr->GetStandardSlotPalette(slot) == palette)
                    grid->SetSkillEquipped(skillDef, true);
        }
        grid->Finish();
    }

    // One past the last grid code used. Starting at the first code, it keeps the grid loops empty
    // until OnCreate adds a grid.
    uint32_t m_nextGrid = SKILLS_VIEW_CHILD_GRID_FIRST;
};

// Shows one grid per usable weapon type, in ascending type order. Unlike in the skills view, the
// title uses up its height, as nothing shares its row, and the grids are stretched to the full
// width.
class CWeaponSkillsView final : public TCtlInstance<CWeaponSkillsView> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        SkillsViewMakeTitle(self, WEAPON_SKILLS_VIEW_TEXT_TITLE);
        const CharClient::CCharacter* character = SkillsControlledCharacter();
        const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
        if (!stats)
            return;
        const uint32_t profession = stats->GetProfession();
        for (uint32_t weaponType = 0; weaponType < SKILLS_WEAPON_TYPES; ++weaponType)
            if (WeaponSkillsViewShowsWeapon(profession, weaponType))
                AddWeaponGrid(weaponType, profession);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins{sized->x0, sized->y0, sized->x1, sized->y1};
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &margins, SKILLS_VIEW_INSET);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, SKILLS_VIEW_INSET);
        SkillsPlace(GetChildFrame(SKILLS_VIEW_CHILD_TITLE), SKILLS_VIEW_TOP_LEFT_TAKE, &margins);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, SKILLS_VIEW_INSET);
        for (uint32_t code = WEAPON_SKILLS_VIEW_CHILD_GRID_FIRST; code < m_nextGrid; ++code) {
            SkillsPlace(GetChildFrame(code), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y,
                        &margins);
            FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, WEAPON_SKILLS_VIEW_GRID_GAP);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        float width = 0;
        // Follows the layout: an inset above and below the title, then a gap after each grid, the
        // last one included. A title of 30 and grids of 100 and 200 give 30 + 12 + 110 + 210 =
        // 362.
        float height = SkillsNativeSize(GetChildFrame(SKILLS_VIEW_CHILD_TITLE)).y + 2 * SKILLS_VIEW_INSET;
        for (uint32_t code = WEAPON_SKILLS_VIEW_CHILD_GRID_FIRST; code < m_nextGrid; ++code) {
            const Vec2 grid = SkillsNativeSize(GetChildFrame(code));
            width = std::max(width, grid.x);
            height += grid.y + WEAPON_SKILLS_VIEW_GRID_GAP;
        }
        msg->answer[0] = width;
        msg->answer[1] = height;
    }

private:
    // A weapon whose palette the content lacks gets no grid.
    void AddWeaponGrid(uint32_t weaponType, uint32_t profession) {
        // Checked before m_nextGrid advances, so a weapon without a palette uses up no child code.
        const Content::ISkillPaletteDef* palette = ConstCharWeaponTypeGetSkillPalette(weaponType);
        if (!palette)
            return;
        ISkillGrid* grid = SkillsViewMakeGrid(ThisFrame(), m_nextGrid++);
        if (!grid)
            return;
        grid->SetTitle(IsTextEncodeWeaponTypeName(weaponType));
        for (uint32_t g = 0; g < palette->GetSkillGroupCount(); ++g) {
            // Groups of other professions are passed over. The slot type of a matching group
            // becomes the kind of its entries, and so their column; with no matching group the
            // grid stays empty and Finish does nothing.
            const Content::ISkillPaletteSkillGroup* group = palette->GetSkillGroup(g);
            if (!group || group->GetProfession() != profession)
                continue;
            for (uint32_t s = 0; s < group->GetSkillCount(); ++s) {
                const Content::ISkillPaletteSkill* skill = group->GetSkill(s);
                // The null test on the name has to come before the lookup that uses it. The lookup
                // keeps a skill listed twice from reaching the assert in AddSkill.
                if (!skill || !skill->GetName() || SkillsPaletteSkillIsVariantOnly(*skill) ||
                    grid->FindEntryFrame(skill->GetName()))
                    continue;
                // In the grid of weapon 0, a skill without a requirement (23) is entered with 0,
                // while one that needs 16 in the off hand keeps 16 and is shown as another
                // combination's variant. Left at 23, the grid's own skills would not carry the
                // grid's weapon type, which the sort and the weapon labels go by.
                const uint32_t own = SkillsPaletteSkillWeapon(*skill);
                const uint32_t shown = own == SKILL_GRID_NO_WEAPON ? weaponType : own;
                // The level is the sort value within a position; a negative one counts as 0
                // instead of wrapping to a huge number that would sort last.
                grid->AddSkill(group->GetSlotType(), shown, uint32_t(std::max(skill->GetLevel(), 0)),
                               skill->GetName(), 0);
            }
        }
        grid->Finish();
    }

    uint32_t m_nextGrid = WEAPON_SKILLS_VIEW_CHILD_GRID_FIRST;
};

class CSkillsPageHost final : public TCtlInstance<CSkillsPageHost> {
public:
    // Reads the record during creation and does not keep it, as it lives on ChooseView's stack. A
    // null pageProc asserts and leaves the host without a dialog.
    void OnCreate(const SkillsPageHostRecord* record) {
        ASSERTMSG(record, "createParam");
        ASSERTMSG(!record || record->pageProc, "createParam->pageProc");
        if (!record || !record->pageProc)
            return;
        CtlViewFrameRecord content{0, record->pageProc, nullptr};
        if (const uint32_t dialog = CtlDialogCreate(ThisFrame(), SKILLS_PAGE_HOST_DIALOG_STYLE, 0,
                                                    SKILLS_PAGE_HOST_VIEW_STYLE, CtlScrollViewProc, &content))
            CtlDialogSetMargins(dialog, SKILLS_PAGE_HOST_MARGINS);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins{sized->x0, sized->y0, sized->x1, sized->y1};
        SkillsPlace(GetChildFrame(0), FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y, &margins);
    }
};

// Stays subscribed to the preferences for its whole lifetime, so a tab change made elsewhere
// reaches it. The destructor has to unsubscribe, or the preference context would keep a pointer to
// a destroyed frame.
class CSkillTraitViewFrame final : public TCtlInstance<CSkillTraitViewFrame>, public IPrefNotify {
public:
    CSkillTraitViewFrame() {
        if (IPrefContext* prefs = PrefContextGet())
            prefs->Subscribe(this);
    }
    ~CSkillTraitViewFrame() {
        if (IPrefContext* prefs = PrefContextGet())
            prefs->Unsubscribe(this);
    }
    // A copy would not be subscribed, yet its destructor would unsubscribe it.
    CSkillTraitViewFrame(const CSkillTraitViewFrame&) = delete;
    CSkillTraitViewFrame& operator=(const CSkillTraitViewFrame&) = delete;

    void OnCreate(const void*) {
        FrameCreate(ThisFrame(), SKILLS_PAGE_STYLE_CHILD, SKILLS_PAGE_CHILD_SIDE_BAR, SkillsSideBarProc, nullptr);
        ChooseView();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins{sized->x0, sized->y0, sized->x1, sized->y1};
        // FILL_Y supplies the height, so the 0 is no real size. The host gets the width that
        // remains after the side bar and the gap.
        SkillsPlaceFixed(GetChildFrame(SKILLS_PAGE_CHILD_SIDE_BAR),
                         FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_FILL_Y | FRAME_MARGINS_CONSUME_X, &margins,
                         {SKILLS_PAGE_SIDE_BAR_WIDTH, 0});
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &margins, SKILLS_PAGE_SIDE_BAR_GAP);
        SkillsPlace(GetChildFrame(SKILLS_PAGE_CHILD_HOST), FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y, &margins);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // The answer does not depend on the view shown, so the page asks for the same size on all
        // tabs and a taller view scrolls inside its host.
        msg->answer[0] = SKILLS_PAGE_WIDTH;
        msg->answer[1] = SKILLS_PAGE_HEIGHT;
    }

    // IPrefNotify
    void OnPrefValueChanged(uint32_t pref, int32_t) override {
        // The new value is not used here, because ChooseView reads the preference itself.
        if (pref == PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB)
            ChooseView();
    }

private:
    void ChooseView() const {
        const uint32_t self = ThisFrame();
        // The old host goes first, as the new one takes the same child code.
        if (const uint32_t shown = GetChildFrame(SKILLS_PAGE_CHILD_HOST))
            FrameDestroy(shown);
        SkillsPageHostRecord record{SkillsPageViewProc(HeroDialogPrefGetSkillsTab())};
        FrameCreate(self, SKILLS_PAGE_STYLE_CHILD, SKILLS_PAGE_CHILD_HOST, CSkillsPageHost::FrameProc, &record);
        // Replacing the host does not change the page's own size, so a layout has to be requested
        // for the new host to be placed.
        FrameInvalidateLayout(self);
    }
};

}  // namespace

FFrameProc SkillsPageViewProc(uint32_t view) {
    switch (view) {
        case SKILLS_VIEW_SKILLS:
            return SkillsViewProc;
        case SKILLS_VIEW_TRAITS:
            return SkillsPageGetParts().traitsPage;
        default:
            // A stored tab value that names no view falls back to the weapon skills.
            return WeaponSkillsViewProc;
    }
}

bool WeaponSkillsViewShowsWeapon(uint32_t profession, uint32_t weaponType) {
    // The profession has to lie strictly between the two bounds. Bundles and the toy type are
    // refused before the proficiency lookup, whatever it would answer for them.
    if (profession <= CHAR_PROFESSION_NONE || profession >= CHAR_PROFESSION_MONSTER ||
        weaponType >= SKILLS_WEAPON_TYPES || weaponType == SKILLS_WEAPON_BUNDLE_SMALL ||
        weaponType == SKILLS_WEAPON_BUNDLE_LARGE || weaponType == SKILLS_WEAPON_TOY)
        return false;
    // The two lookups differ in their last argument; a non-zero level from either one is enough to
    // show the weapon.
    return ConstProficiencyGetMinLevel(profession, weaponType, false) != 0 ||
           ConstProficiencyGetMinLevel(profession, weaponType, true) != 0;
}

}  // namespace Ui::Skills

// The frame classes sit in an unnamed namespace, so these three functions are how other files
// create such frames.
void SkillTraitViewProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Skills::CSkillTraitViewFrame::FrameProc(hdr, param, out);
}

void SkillsViewProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Skills::CSkillsView::FrameProc(hdr, param, out);
}

void WeaponSkillsViewProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Skills::CWeaponSkillsView::FrameProc(hdr, param, out);
}
