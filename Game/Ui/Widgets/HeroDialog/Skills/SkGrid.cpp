/*
 * Builds and lays out one titled group of skill or trait frames. The owner adds entries, then
 * calls Finish, which settles the order, marks trays, sets the hand labels and, for a slot grid,
 * adds the matching skillbar slots beside the entries. The flags gathered while adding choose
 * between two layouts: rows of a set column count with skillbar slots at the left, or a weapon
 * grid with one column per slot kind. Sizing and native-size messages both read those flags and
 * the display list, so changes to either must be followed by invalidation. Heights run upwards: y1
 * is the top edge, and layout works down by subtracting.
 */
#include "Game/Ui/Widgets/HeroDialog/Skills/SkGrid.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkShared.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkSkill.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarSlot.h"

#include <algorithm>
#include <cmath>

namespace Ui::Skills {

namespace {

enum : uint32_t {
    SKILL_GRID_PART_STYLE = 0xB0,
    SKILL_GRID_LABEL_STYLE = 0x30,
    SKILL_GRID_SLOT_STYLE = 0x230,
    SKILL_GRID_TITLE_TEXT_STYLE = 5,
    SKILL_GRID_SHADER = 1,
    SKILL_GRID_LAYER = 0,
    // Also the number of child codes that the slot column's sizing code goes through, whichever
    // kind it was set up for.
    SKILL_GRID_UTILITY_SLOTS = 3,
    SKILL_GRID_SLOT_NONE = 255,
};

constexpr Vec2 SKILL_GRID_TITLE_ART = {512, 32};
constexpr Vec2 SKILL_GRID_ARROW_ART = {32, 32};
constexpr float SKILL_GRID_TITLE_HEIGHT = 27;
constexpr float SKILL_GRID_TITLE_TEXT_INSET = 15;
constexpr float SKILL_GRID_INSET_LEFT = 15;
constexpr float SKILL_GRID_INSET_TOP = 4;
constexpr float SKILL_GRID_GAP = 10;
// One entry and the gap under it: 60 + 10 = 70.
constexpr float SKILL_GRID_ROW_STEP = SKILL_FRAME_CELL + SKILL_GRID_GAP;
constexpr float SKILL_GRID_BLOCK_PAD = 5;
constexpr float SKILL_GRID_SLOT_PAD = 29;
constexpr float SKILL_GRID_OFF_HAND_GAP = 35;
constexpr float SKILL_GRID_WEAPON_PAD = 37;
constexpr float SKILL_GRID_SLOTS_INSET = 25;
// Height with one slot: a step of 85 plus 29 more. Each further slot adds SKILL_GRID_SLOTS_EXTRA,
// which is the 25 inset and the 60 cell.
constexpr float SKILL_GRID_SLOTS_HEIGHT = 114;
constexpr float SKILL_GRID_SLOTS_EXTRA = 85;

// Places at the top left and takes the height off the margins, so that the next part lands
// underneath.
constexpr uint32_t SKILL_GRID_TOP_LEFT_TAKE =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;

// An entry's cell: 60 high, as wide as the aspect of its native size.
Vec2 SkillGridCellOf(uint32_t entry) {
    // A native height of zero gives a square cell and avoids the division. A native size of 90 x
    // 45 gives 60 * 90 / 45 = 120 wide.
    const Vec2 native = SkillsNativeSize(entry);
    return {native.y > 0 ? SKILL_FRAME_CELL * native.x / native.y : SKILL_FRAME_CELL, SKILL_FRAME_CELL};
}

// Frame 0 answers false before any instance is looked up, so callers can pass GetChildFrame
// results straight in.
bool SkillGridIsTray(uint32_t entry) {
    return entry && CtlInstanceFromFrame<ISkillFrame>(entry)->IsThiefTray();
}

// The bound keeps SKILL_GRID_NO_WEAPON and anything above it out of the item lookup.
bool SkillGridWeaponIsTwoHanded(uint32_t weaponType) {
    return weaponType < SKILL_GRID_NO_WEAPON && ItemWeaponTypeIsTwoHanded(weaponType);
}

// Lets the grid reach its title bar through CtlInstanceFromFrame. The protected destructor
// prevents deletion through this interface.
class IGridTitle {
public:
    virtual void SetTitle(const char16_t* title) = 0;

protected:
    ~IGridTitle() = default;
};

// The bar takes all the width it is offered at a fixed height of 27, and its text is child 0. If
// that child could not be created, SetTitle does nothing and the bar is still painted.
class CGridTitle final : public TFrame<CGridTitle, IGridTitle> {
public:
    void SetTitle(const char16_t* title) override {
        if (const uint32_t text = GetChildFrame(0))
            CtlTextSetCodedText(text, title);
    }

    void OnCreate(const void*) {
        if (const uint32_t text = FrameCreate(ThisFrame(), SKILL_GRID_PART_STYLE, 0, CtlTextFrameProc, nullptr))
            CtlTextSetStyle(text, SKILL_GRID_TITLE_TEXT_STYLE);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        UiArtDrawQuad(ThisFrame(), SKILL_GRID_ART_TITLE, SKILL_GRID_SHADER, SKILL_GRID_TITLE_ART, params,
                      {paint->x0, paint->y0, paint->x1, paint->y1}, SKILL_GRID_LAYER);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins{sized->x0, sized->y0, sized->x1, sized->y1};
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &margins, SKILL_GRID_TITLE_TEXT_INSET);
        SkillsPlace(GetChildFrame(0), FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &margins);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->maxWidth;
        msg->answer[1] = SKILL_GRID_TITLE_HEIGHT;
    }
};

// The column beside a slot grid's entries: skillbar slots in the left half and an arrow in the
// right half. It has no slots until Init is called, which CSkillGrid::Finish does right after
// creating it.
class CSkillGridEquipSlots final : public TFrame<CSkillGridEquipSlots, ISkillGridEquipSlots> {
public:
    void Init(uint32_t slotKind) override {
        // Slots are made once per frame. A second call asserts and leaves the existing ones alone,
        // since their child codes are already in use.
        ASSERTMSG(!GetChildFrame(SKILL_GRID_SLOTS_CHILD_FIRST), "!GetChildFrame(CHILD_SLOT_1)");
        if (GetChildFrame(SKILL_GRID_SLOTS_CHILD_FIRST))
            return;
        switch (slotKind) {
            case SKILL_SLOT_KIND_ELITE:
                AddSlot(0, 4);
                break;
            case SKILL_SLOT_KIND_HEAL:
                AddSlot(0, 0);
                break;
            case SKILL_SLOT_KIND_STANDARD:
                // Children 0, 1 and 2 show skillbar slots 1, 2 and 3, between heal at 0 and elite
                // at 4.
                for (uint32_t i = 0; i < SKILL_GRID_UTILITY_SLOTS; ++i)
                    AddSlot(i, 1 + i);
                break;
            default:
                // Kinds without a case, such as SKILL_SLOT_KIND_TRAIT, still get one slot frame,
                // so the column keeps its shape, but with the value that stands for no skillbar
                // slot.
                AddSlot(0, SKILL_GRID_SLOT_NONE);
                break;
        }
        // The native height depends on how many slots exist, so it has to be asked for again.
        FrameInvalidateNativeSize(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const float slotWidth = SlotSize().x;
        // Centres the arrow in what the slot leaves free: with x0 = 0, x1 = 120 and a slot 60
        // wide, cx = 60 + 60 / 2 = 90.
        const float cx = paint->x0 + slotWidth + (paint->x1 - paint->x0 - slotWidth) / 2;
        const float cy = (paint->y0 + paint->y1) / 2;
        FrameContentParams params;
        params.Init();
        const Vec2 half = {SKILL_GRID_ARROW_ART.x / 2, SKILL_GRID_ARROW_ART.y / 2};
        UiArtDrawQuad(ThisFrame(), SKILL_GRID_ART_ARROW, SKILL_GRID_SHADER, SKILL_GRID_ARROW_ART, params,
                      {cx - half.x, cy - half.y, cx + half.x, cy + half.y}, SKILL_GRID_LAYER);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins{sized->x0, sized->y0, sized->x1, sized->y1};
        const Vec2 size = SlotSize();
        for (uint32_t i = 0; i < SKILL_GRID_UTILITY_SLOTS; ++i) {
            // The inset comes before each slot and the slot then takes its own height, giving a
            // step of 25 + 60 = 85.
            FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, SKILL_GRID_SLOTS_INSET);
            SkillsPlaceFixed(GetChildFrame(i), SKILL_GRID_TOP_LEFT_TAKE, &margins, size);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        float height = SKILL_GRID_SLOTS_HEIGHT;
        // Starts at 1 because the base height already covers the first slot. Three slots give 114
        // + 2 * 85 = 284.
        for (uint32_t i = 1; i < SKILL_GRID_UTILITY_SLOTS; ++i)
            height += GetChildFrame(i) ? SKILL_GRID_SLOTS_EXTRA : 0;
        msg->answer[0] = 2 * SlotSize().x;
        msg->answer[1] = height;
    }

private:
    void AddSlot(uint32_t childCode, uint32_t skillbarSlot) const {
        const uint32_t slot = FrameCreate(ThisFrame(), SKILL_GRID_SLOT_STYLE, childCode, SkillbarSlotProc, nullptr);
        if (!slot)
            return;
        FrameSendMsg(slot, SKILLBAR_SLOT_MSG_SET_CHARACTER, SkillsControlledCharacter(), nullptr);
        // The message carries the address of this local, so the number is valid just for the
        // duration of the call.
        uint32_t value = skillbarSlot;
        FrameSendMsg(slot, SKILLBAR_SLOT_MSG_SET_SLOT, &value, nullptr);
    }

    // The first slot's aspect stands for all slots in the column.
    Vec2 SlotSize() const { return SkillGridCellOf(GetChildFrame(SKILL_GRID_SLOTS_CHILD_FIRST)); }
};

// Entries are appended to m_display and indexed in m_skills, and their frames are found by child
// code. The child code ties list and frame together, so sorting the display list needs no change
// to the frames.
class CSkillGrid final : public TFrame<CSkillGrid, ISkillGrid> {
public:
    // Call before Finish, which does the sorting and labelling. The value orders skills that share
    // a slot kind. A null or repeated skill adds nothing and leaves the flags as they were.
    void AddSkill(uint32_t slotKind, uint32_t weaponType, uint32_t value, const Content::ISkillDef* skillDef,
                  uint32_t cost) override {
        const uint32_t entry = AddEntry(slotKind, weaponType, value, skillDef);
        if (!entry)
            return;
        // One entry of a slot grid kind turns the whole grid into a slot grid.
        if (SkillGridKindIsSlotGrid(slotKind))
            m_flags |= SKILL_GRID_FLAG_SLOT_GRID;
        // Two-handed is tested first, so a two-handed weapon's skills set neither hand flag, even
        // those in off-hand slots. For other weapons the first skill of each hand is enough to
        // mark that hand.
        if (SkillGridWeaponIsTwoHanded(weaponType))
            m_flags |= SKILL_GRID_FLAG_TWO_HANDED;
        else if (slotKind == SKILL_SLOT_KIND_MAIN_1)
            m_flags |= SKILL_GRID_FLAG_MAIN_HAND;
        else if (slotKind == SKILL_SLOT_KIND_OFFHAND_1)
            m_flags |= SKILL_GRID_FLAG_OFF_HAND;
        CtlInstanceFromFrame<ISkillFrame>(entry)->SetSkill(skillDef, SkillGridSkillbarSlotOfKind(slotKind), weaponType,
                                                           cost);
    }

    // A trait is listed under the skill of its buff, so FindEntryFrame and SetSkillEquipped find
    // it by that skill, and a second trait with the same skill is refused. A trait without a buff
    // is not added.
    void AddTrait(const Content::ITraitDef* traitDef, uint32_t cost) override {
        const Content::ITraitBuff* buff = traitDef ? traitDef->GetTraitBuff() : nullptr;
        ASSERTMSG(buff, "traitDef->GetTraitBuff()");
        if (!buff)
            return;
        const uint32_t entry =
            AddEntry(SKILL_SLOT_KIND_TRAIT, SKILL_GRID_NO_WEAPON, SKILL_GRID_TRAIT_VALUE, buff->GetSkill());
        if (!entry)
            return;
        m_flags |= SKILL_GRID_FLAG_TRAIT | SKILL_GRID_FLAG_SLOT_GRID;
        CtlInstanceFromFrame<ISkillFrame>(entry)->SetTrait(traitDef, cost);
    }

    // Call once all entries are added. An empty grid returns early, which also protects the
    // front() calls below.
    void Finish() override {
        if (m_display.empty())
            return;
        // Slot grids keep the order in which entries were added.
        if (!(m_flags & SKILL_GRID_FLAG_SLOT_GRID))
            SkillGridSortWeaponEntries(&m_display);
        // Read after the sort: the first displayed entry decides the grid's weapon, and entries of
        // another weapon type become trays.
        const uint32_t gridWeapon = m_display.front().weaponType;
        for (const SkillGridEntry& entry : m_display) {
            if (entry.weaponType == gridWeapon)
                continue;
            if (const uint32_t frame = GetChildFrame(entry.childCode))
                CtlInstanceFromFrame<ISkillFrame>(frame)->SetThiefTray();
        }
        SetHandLabels();
        if (m_flags & SKILL_GRID_FLAG_SLOT_GRID) {
            // The first entry's slot kind picks the skillbar slots for the whole grid.
            if (const uint32_t slots = FrameCreate(ThisFrame(), SKILL_GRID_PART_STYLE, SKILL_GRID_CHILD_SLOTS,
                                                   CSkillGridEquipSlots::FrameProc, nullptr))
                CtlInstanceFromFrame<ISkillGridEquipSlots>(slots)->Init(m_display.front().slotKind);
        }
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
    }

    void SetSkillEquipped(const Content::ISkillDef* skillDef, bool equipped) override {
        ASSERTMSG(skillDef, "skillDef");
        const uint32_t entry = skillDef ? FindEntryFrame(skillDef) : 0;
        ASSERTMSG(entry, "skillData");
        if (entry)
            CtlInstanceFromFrame<ISkillFrame>(entry)->SetEquipped(equipped);
    }

    // Affects slot grids; the weapon layout takes its columns from the slot kinds. Zero is refused
    // and the earlier count stays.
    void SetColumns(uint32_t columns) override {
        ASSERTMSG(columns, "columns");
        if (!columns)
            return;
        m_columns = columns;
        FrameInvalidateLayout(ThisFrame());
        FrameInvalidateNativeSize(ThisFrame());
    }

    void SetTitle(const char16_t* title) override {
        ASSERTMSG(title, "title");
        if (const uint32_t bar = GetChildFrame(SKILL_GRID_CHILD_TITLE); bar && title)
            CtlInstanceFromFrame<IGridTitle>(bar)->SetTitle(title);
    }

    uint32_t GetFlags() const override { return m_flags; }
    const std::vector<SkillGridEntry>& GetEntries() const override { return m_display; }

    // Returns 0 for a skill that is not listed. The comparison is needed because the lower bound
    // may land on the next larger pointer.
    uint32_t FindEntryFrame(const Content::ISkillDef* skillDef) const override {
        const auto found = LowerBound(skillDef);
        return found != m_skills.end() && found->skillDef == skillDef ? GetChildFrame(found->childCode) : 0;
    }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameCreate(self, SKILL_GRID_PART_STYLE, SKILL_GRID_CHILD_TITLE, CGridTitle::FrameProc, nullptr);
        // The labels start without text; Finish fills them once the hands in use are known.
        FrameCreate(self, SKILL_GRID_LABEL_STYLE, SKILL_GRID_CHILD_LABEL_1, CtlTextFrameProc, nullptr);
        FrameCreate(self, SKILL_GRID_LABEL_STYLE, SKILL_GRID_CHILD_LABEL_2, CtlTextFrameProc, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins{sized->x0, sized->y0, sized->x1, sized->y1};
        // The title goes first and takes its height, so both layouts start beneath it. They
        // receive the margins by value and can use up their own copy.
        SkillsPlace(GetChildFrame(SKILL_GRID_CHILD_TITLE), SKILL_GRID_TOP_LEFT_TAKE, &margins);
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &margins, SKILL_GRID_INSET_LEFT);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, SKILL_GRID_INSET_TOP);
        if (m_flags & SKILL_GRID_FLAG_SLOT_GRID)
            LayOutSlotGrid(margins);
        else
            LayOutWeaponGrid(margins);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 size = (m_flags & SKILL_GRID_FLAG_SLOT_GRID) ? SlotGridSize() : WeaponGridSize();
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

private:
    std::vector<SkillGridEntry>::const_iterator LowerBound(const Content::ISkillDef* skillDef) const {
        return std::lower_bound(m_skills.begin(), m_skills.end(), skillDef,
                                [](const SkillGridEntry& entry, const Content::ISkillDef* key) {
                                    // std::less gives a total order over unrelated pointers, which
                                    // the built-in < does not promise.
                                    return std::less<const Content::ISkillDef*>()(entry.skillDef, key);
                                });
    }

    // The entry's frame; 0 (asserted) for a null or repeated skill.
    uint32_t AddEntry(uint32_t slotKind, uint32_t weaponType, uint32_t value, const Content::ISkillDef* skillDef) {
        ASSERTMSG(skillDef, "skillDef");
        const auto at = LowerBound(skillDef);
        const bool known = at != m_skills.end() && at->skillDef == skillDef;
        ASSERTMSG(!known, "!m_skills.Find(skillDef)");
        if (!skillDef || known)
            return 0;
        // Child codes count up from the base in order of adding: the third entry gets base + 3.
        // The size must be read before the insert below. Weapon types above SKILL_GRID_NO_WEAPON
        // are clamped to it, so that they compare equal when Finish looks for trays.
        const SkillGridEntry entry{SKILL_GRID_CHILD_ENTRY_BASE + uint32_t(m_skills.size()) + 1, value, skillDef,
                                   slotKind, std::min<uint32_t>(weaponType, SKILL_GRID_NO_WEAPON)};
        // Inserting at the lower bound keeps m_skills sorted, which every later search relies on.
        m_skills.insert(at, entry);
        m_display.push_back(entry);
        // The pointer loses its type on its way to the new frame, so the cast selects the
        // ITFrameNotify base beforehand.
        return FrameCreate(ThisFrame(), SKILL_FRAME_STYLE, entry.childCode, SkillFrameProc,
                           static_cast<ITFrameNotify*>(this));
    }

    void SetHandLabels() const {
        const uint32_t label1 = GetChildFrame(SKILL_GRID_CHILD_LABEL_1);
        const uint32_t label2 = GetChildFrame(SKILL_GRID_CHILD_LABEL_2);
        if (m_flags & SKILL_GRID_FLAG_TWO_HANDED) {
            SetLabel(label1, SKILL_GRID_TEXT_TWO_HANDED);
            return;
        }
        if (m_flags & SKILL_GRID_FLAG_MAIN_HAND)
            SetLabel(label1, SKILL_GRID_TEXT_MAIN_HAND);
        // The off hand uses the second label when the first is taken by the main hand. A grid with
        // off-hand skills alone shows its text in the first.
        if (m_flags & SKILL_GRID_FLAG_OFF_HAND)
            SetLabel((m_flags & SKILL_GRID_FLAG_MAIN_HAND) ? label2 : label1, SKILL_GRID_TEXT_OFF_HAND);
    }
    static void SetLabel(uint32_t label, uint32_t textId) {
        if (label)
            CtlTextSetCodedText(label, TextGetCoded(textId));
    }

    // m_columns starts at 0, so the minimum of 1 protects the division in Rows before SetColumns
    // is called.
    uint32_t Columns() const { return std::max<uint32_t>(m_columns, 1); }
    // Rounds up: 7 entries in 3 columns give (7 + 2) / 3 = 3 rows.
    uint32_t Rows() const { return (uint32_t(m_display.size()) + Columns() - 1) / Columns(); }
    Vec2 FirstCell() const {
        return m_display.empty() ? Vec2{SKILL_FRAME_CELL, SKILL_FRAME_CELL}
                                 : SkillGridCellOf(GetChildFrame(m_display.front().childCode));
    }

    void LayOutSlotGrid(FrameRect margins) const {
        const uint32_t slots = GetChildFrame(SKILL_GRID_CHILD_SLOTS);
        // Taking the width off the margins makes the entries start to the right of the slots.
        SkillsPlace(slots, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X, &margins);
        const float rows = float(Rows());
        // Two rows make 2 * 60 + 10 + 5 = 135. The max keeps an empty grid from getting a negative
        // gap.
        const float block = rows * SKILL_FRAME_CELL + std::max(rows - 1, 0.0f) * SKILL_GRID_GAP + SKILL_GRID_BLOCK_PAD;
        const float slotsHeight = SkillsNativeSize(slots).y;
        // Centres the entries against a taller slot column: 284 against 135 starts them 74.5
        // lower. When the entries are taller they start at the top.
        float top = margins.y1 - (slotsHeight > block ? (slotsHeight - block) / 2 : 0);
        float left = margins.x0;
        uint32_t inRow = 0;
        for (const SkillGridEntry& entry : m_display) {
            const uint32_t frame = GetChildFrame(entry.childCode);
            const Vec2 cell = SkillGridCellOf(frame);
            if (frame)
                FrameSetPosAndSize(frame, {left, top - SKILL_FRAME_CELL}, cell);
            left += cell.x + SKILL_GRID_GAP;
            // Wraps after a full row, back to the left edge and 70 further down.
            if (++inRow == Columns()) {
                inRow = 0;
                left = margins.x0;
                top -= SKILL_GRID_ROW_STEP;
            }
        }
    }

    Vec2 SlotGridSize() const {
        const Vec2 title = SkillsNativeSize(GetChildFrame(SKILL_GRID_CHILD_TITLE));
        const float columns = float(Columns());
        const float rows = float(Rows());
        const float cellWidth = FirstCell().x;
        const float width = std::max(title.x, columns * cellWidth + (columns - 1) * SKILL_GRID_GAP);
        const float block = rows * SKILL_FRAME_CELL + std::max(rows - 1, 0.0f) * SKILL_GRID_GAP;
        // The slot column competes with title and entries together. With a title of 27, two rows
        // need 27 + 4 + 130 = 161; three slots need 284, so the height is 284 + 29 = 313.
        const float height = std::max(title.y + SKILL_GRID_INSET_TOP + block,
                                      SkillsNativeSize(GetChildFrame(SKILL_GRID_CHILD_SLOTS)).y) +
                             SKILL_GRID_SLOT_PAD;
        return {width, height};
    }

    // Calls run(first, end) for each run of equal slot kind in display order.
    template <class F>
    void ForEachRun(F run) const {
        // The range is half open, with end one past the run. Once Finish has sorted a weapon grid,
        // each slot kind forms exactly one run.
        for (size_t first = 0; first < m_display.size();) {
            size_t end = first + 1;
            while (end < m_display.size() && m_display[end].slotKind == m_display[first].slotKind)
                ++end;
            run(first, end);
            first = end;
        }
    }

    void LayOutWeaponGrid(FrameRect margins) const {
        // Kept before the first label takes its height, so that the off-hand label can start at
        // the same top.
        const float titleTop = margins.y1;
        SkillsPlace(GetChildFrame(SKILL_GRID_CHILD_LABEL_1), SKILL_GRID_TOP_LEFT_TAKE, &margins);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, SKILL_GRID_INSET_TOP);
        float left = margins.x0;
        float runTop = margins.y1;
        float widest = 0;
        ForEachRun([&](size_t first, size_t end) {
            const SkillGridEntry& head = m_display[first];
            // Sets the off hand apart with an extra gap and its own label. An off-hand run that
            // comes first uses label 1 and needs no gap, and two-handed skills continue evenly
            // across all columns.
            if (first > 0 && head.slotKind == SKILL_SLOT_KIND_OFFHAND_1 &&
                !SkillGridWeaponIsTwoHanded(head.weaponType)) {
                left += SKILL_GRID_OFF_HAND_GAP;
                FrameRect labelMargins{left, margins.y0, std::max(left, margins.x1), titleTop};
                SkillsPlace(GetChildFrame(SKILL_GRID_CHILD_LABEL_2), SKILL_GRID_TOP_LEFT_TAKE, &labelMargins);
                // runTop lives outside the lambda, so the off-hand columns that follow start at
                // this height too.
                runTop = labelMargins.y1 - SKILL_GRID_INSET_TOP;
            }
            float top = runTop;
            for (size_t i = first; i < end; ++i) {
                const uint32_t frame = GetChildFrame(m_display[i].childCode);
                if (SkillGridIsTray(frame)) {
                    const Vec2 native = SkillsNativeSize(frame);
                    // A tray that heads its column is centred on the first row. At 100 high it
                    // reaches (100 - 60) / 2 = 20 above the row and 20 below it, and the next
                    // entry starts 100 - 20 + 10 = 90 further down. A later tray hangs from the
                    // current top instead, so it cannot overlap the entry above.
                    const float above = i == first ? (native.y - SKILL_FRAME_CELL) / 2 : 0;
                    FrameSetPosAndSize(frame, {left - SKILL_GRID_GAP, top + above - native.y}, native);
                    top -= native.y - above + SKILL_GRID_GAP;
                    continue;
                }
                const Vec2 cell = SkillGridCellOf(frame);
                if (frame)
                    FrameSetPosAndSize(frame, {left, top - SKILL_FRAME_CELL}, cell);
                top -= SKILL_GRID_ROW_STEP;
                widest = std::max(widest, cell.x);
            }
            left += widest + SKILL_GRID_GAP;
        });
    }

    Vec2 WeaponGridSize() const {
        // Room for the off-hand gap is reserved whether or not the grid has an off hand.
        float width = SKILL_GRID_OFF_HAND_GAP;
        float tallest = 0;
        ForEachRun([&](size_t first, size_t end) {
            float runWidest = 0;
            float runHeight = 0;
            for (size_t i = first; i < end; ++i) {
                const uint32_t frame = GetChildFrame(m_display[i].childCode);
                runWidest = std::max(runWidest, SkillGridCellOf(frame).x);
                // Trays count with their full native height. A column of three plain skills is 3 *
                // 70 = 210, giving 27 + 210 + 37 = 274 for the grid.
                runHeight += SkillGridIsTray(frame) ? SkillsNativeSize(frame).y + SKILL_GRID_GAP : SKILL_GRID_ROW_STEP;
            }
            width += runWidest + SKILL_GRID_GAP;
            tallest = std::max(tallest, runHeight);
        });
        return {width, SkillsNativeSize(GetChildFrame(SKILL_GRID_CHILD_TITLE)).y + tallest + SKILL_GRID_WEAPON_PAD};
    }

    uint32_t m_columns = 0;
    uint32_t m_flags = 0;
    // Entries in display order: as added, until Finish sorts a weapon grid.
    std::vector<SkillGridEntry> m_display;
    // The same entries sorted by skill pointer, for LowerBound. These are copies, so a change to
    // an entry must be made in both lists.
    std::vector<SkillGridEntry> m_skills;
};

}  // namespace

uint32_t SkillGridSkillbarSlotOfKind(uint32_t slotKind) {
    switch (slotKind) {
        case SKILL_SLOT_KIND_HEAL:
            return 0;
        case SKILL_SLOT_KIND_STANDARD:
            // The first of the three utility slots stands for the whole kind.
            return 1;
        case SKILL_SLOT_KIND_ELITE:
            return 4;
        default:
            // Relies on the weapon kinds being consecutive: SKILL_SLOT_KIND_MAIN_1 maps to 5 and
            // each following kind to the next slot.
            if (slotKind >= SKILL_SLOT_KIND_MAIN_1 && slotKind <= SKILL_SLOT_KIND_OFFHAND_2)
                return 5 + (slotKind - SKILL_SLOT_KIND_MAIN_1);
            return SKILL_GRID_NO_SKILLBAR_SLOT;
    }
}

bool SkillGridKindIsSlotGrid(uint32_t slotKind) {
    return slotKind < SKILL_SLOT_KIND_MAIN_1 || slotKind > SKILL_SLOT_KIND_OFFHAND_2;
}

void SkillGridSortWeaponEntries(std::vector<SkillGridEntry>* entries) {
    if (!entries || entries->empty())
        return;
    // Copied before sorting, because the sort may move another entry to the front.
    const uint32_t firstWeapon = entries->front().weaponType;
    std::sort(entries->begin(), entries->end(), [firstWeapon](const SkillGridEntry& a, const SkillGridEntry& b) {
        if (a.slotKind != b.slotKind)
            return a.slotKind < b.slotKind;
        if (a.value != b.value)
            return a.value < b.value;
        // Among entries equal in kind and value, the first added weapon leads. If that is 5, an
        // entry with weapon 5 comes before one with weapon 3, and the remaining weapons follow in
        // ascending order.
        const bool aFirst = a.weaponType == firstWeapon;
        const bool bFirst = b.weaponType == firstWeapon;
        if (aFirst != bFirst)
            return aFirst;
        return a.weaponType < b.weaponType;
    });
}

}  // namespace Ui::Skills

// The class sits in an unnamed namespace, so this is how code elsewhere creates a grid frame.
void SkillGridProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Skills::CSkillGrid::FrameProc(hdr, param, out);
}
