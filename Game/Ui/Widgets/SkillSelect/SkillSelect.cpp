/*
 * Shows skills as cells of a grid and tells the owner which one was pressed. The chooser creates
 * the grid as its child, and each entry added becomes a cell frame that is filled through
 * ISkillEntry once it exists. A press runs from the cell to the grid and comes back to the chooser
 * as an entry code, which is turned into the cell's skill and value for the owner. The free
 * functions at the top hold the rules for usable skills and for presses that choose.
 */
#include "Game/Ui/Widgets/SkillSelect/SkillSelect.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Ui/Widgets/Common/GridSelect.h"
#include "Game/Ui/Widgets/SkillDescription/SkillTip.h"
#include "Game/Ui/Widgets/Skillbar/SkillIcon.h"

// Without a character or a skillbar the land mode is assumed, so callers need no null checks of
// their own.
uint32_t SkillSelectCharacterLocale(CharClient::CCharacter* character) {
    const CharClient::CSkillbar* skillbar = character ? character->GetSkillbar() : nullptr;
    return skillbar ? skillbar->GetSkillMode() : uint32_t{CHAR_LOCALE_LAND};
}

// A null skill is never usable. Init therefore tests for a skill first, so that an empty cell is
// not greyed by this rule.
bool SkillSelectIsUsableHere(const Content::ISkillDef* skillDef, CharClient::CCharacter* character) {
    return skillDef && ConstCharSkillIsUsableInLocale(skillDef, SkillSelectCharacterLocale(character));
}

bool SkillSelectPressChooses(uint32_t button, bool blocked) {
    return button == SKILL_SELECT_BUTTON_LEFT && !blocked;
}

namespace Ui::SkillSelect {

namespace {

// What a cell is given once it exists.
struct SkillEntryInit {
    // Kept by the cell as a plain pointer and used again whenever its tooltip opens, so the
    // character must outlive the cell or at least its last hover.
    CharClient::CCharacter* character;
    const Content::ISkillDef* skillDef;
    // Handed back unchanged with the skill when the cell is chosen; nothing here interprets it.
    uint32_t value;
    bool dim;
    bool locked;
};

// The chooser's view of a cell, found through the cell's frame id. The protected destructor keeps
// anyone from deleting a cell through this interface.
class ISkillEntry {
public:
    virtual void Init(const SkillEntryInit& init) = 0;
    virtual const Content::ISkillDef* GetSkill() const = 0;
    virtual uint32_t GetValue() const = 0;

protected:
    ~ISkillEntry() = default;
};

class CSkillEntry final : public TFrame<CSkillEntry, ISkillEntry>, public Ui::ISkillImageNotify {
public:
    void OnCreate(const void*) {
        // Needed for the cell to get the mouse messages handled below.
        FrameEnableMouse(ThisFrame(), SKILL_SELECT_ENTRY_MOUSE_BUTTONS);
        FrameCreate(ThisFrame(), SKILL_IMAGE_STYLE, SKILL_SELECT_ENTRY_CHILD_IMAGE, SkillImageProc,
                    static_cast<Ui::ISkillImageNotify*>(this));
    }
    // The cell does not call the owner itself: it reports its own frame to the grid, and the
    // choice reaches the chooser in OnGridSelect.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        if (mouse && SkillSelectPressChooses(mouse->button, m_blocked))
            GridSelectNotifyEntry(ThisFrame());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // A null param means the mouse has left, anything else that it has entered. A blocked cell
        // would not light up but would still open its tooltip; a cell without a skill opens none.
        const bool entered = param != nullptr;
        if (Ui::ISkillImage* image = Image(); image && !m_blocked)
            image->SetHovering(entered);
        if (entered && m_skillDef)
            SkillTipOpen(ThisFrame(), SKILL_SELECT_ENTRY_CHILD_TOOL_TIP, m_character, m_skillDef);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // The image child always fills the whole cell, starting at its origin.
        if (const uint32_t image = GetChildFrame(SKILL_SELECT_ENTRY_CHILD_IMAGE))
            FrameSetRect(image, {0, 0, sized->width, sized->height});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }

    void Init(const SkillEntryInit& init) override {
        // The fields are stored before the image is looked up, so GetSkill and GetValue answer
        // even if there is no image to update.
        m_character = init.character;
        m_skillDef = init.skillDef;
        m_value = init.value;
        Ui::ISkillImage* image = Image();
        if (!image)
            return;
        // The icon's shade is the cell's grey look: a dimmed cell, or a
        // skill the surroundings forbid.
        image->SetEnergyNeeded(init.dim || (m_skillDef && !SkillSelectIsUsableHere(m_skillDef, m_character)));
        image->SetLocked(init.locked);
        // The icon is told whether the character is underwater at this moment; the cell does not
        // follow later changes of the mode, nor does it renew the shade set above.
        image->SetSkill(m_skillDef, SkillSelectCharacterLocale(m_character) == CHAR_LOCALE_UNDERWATER);
    }
    const Content::ISkillDef* GetSkill() const override { return m_skillDef; }
    uint32_t GetValue() const override { return m_value; }

    // Ui::ISkillImageNotify.
    void OnSkillImageFlipped() override {}

private:
    // Null if the child frame is absent, which is why each caller tests the result.
    Ui::ISkillImage* Image() const {
        const uint32_t image = GetChildFrame(SKILL_SELECT_ENTRY_CHILD_IMAGE);
        return image ? CtlInstanceFromFrame<Ui::ISkillImage>(image) : nullptr;
    }

    CharClient::CCharacter* m_character = nullptr;
    // Skill cells are never blocked; the shared press rule reads it.
    bool m_blocked = false;
    const Content::ISkillDef* m_skillDef = nullptr;
    uint32_t m_value = 0;
};

void SkillEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CSkillEntry::FrameProc(hdr, param, out);
}

class CSkillSelect final : public TFrame<CSkillSelect, Ui::ISkillSelect>, public Ui::IGridSelectNotify {
public:
    void OnCreate(const void*) {
        // The grid gets this object as its notify target, which is how selections arrive in
        // OnGridSelect. It is created here, before any entry can be added, as AddEntry and
        // SetTitle only look it up.
        const uint32_t grid =
            FrameCreate(ThisFrame(), SKILL_SELECT_STYLE, SKILL_SELECT_CHILD_GRID, GridSelectProc,
                        static_cast<Ui::IGridSelectNotify*>(this));
        if (Ui::IGridSelect* select = Grid(grid))
            select->SetStyle(SKILL_SELECT_GRID_STYLE);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t grid = GetChildFrame(SKILL_SELECT_CHILD_GRID))
            FrameSetRect(grid, {0, 0, sized->width, sized->height});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }

    // A null character is refused with an error, while a null skill is allowed and gives a cell
    // without a skill.
    void AddEntry(const Content::ISkillDef* skillDef, CharClient::CCharacter* character, uint32_t value, bool dim,
                  bool locked, bool isCurrent) override {
        if (!character) {
            LogMsg(LOG_SEVERITY_ERROR, "Skill select: entry of skill %u without a character refused",
                   skillDef ? skillDef->GetDataId() : 0u);
            return;
        }
        Ui::IGridSelect* select = Grid(GetChildFrame(SKILL_SELECT_CHILD_GRID));
        if (!select)
            return;
        // The code is used up even when the grid returns no cell, whereas the count rises only for
        // a real one. If the second of three calls fails, the codes 0, 1 and 2 are spent and the
        // count is 2.
        const uint32_t cell = select->AddEntry(0, m_nextEntryCode++, SkillEntryProc, nullptr, isCurrent);
        if (!cell)
            return;
        ++m_entryCount;
        // The current entry is not dimmed on the caller's request, but Init still shades it if its
        // skill cannot be used in the character's present mode.
        if (ISkillEntry* entry = CtlInstanceFromFrame<ISkillEntry>(cell))
            entry->Init({character, skillDef, value, dim && !isCurrent, locked});
    }
    void SetTitle(const char16_t* title) override {
        if (Ui::IGridSelect* select = Grid(GetChildFrame(SKILL_SELECT_CHILD_GRID)))
            select->SetTitle(title);
    }
    uint32_t GetEntryCount() const override { return m_entryCount; }

    // Ui::IGridSelectNotify.
    void OnGridSelect(uint32_t gridFrameId, uint32_t entryCode) override {
        // Goes from the code to the cell's frame and on to its entry; if any link is missing, or
        // there is no owner, the selection is dropped silently. The owner gets this chooser's
        // frame, not the grid's, and never sees the entry code.
        Ui::IGridSelect* select = Grid(gridFrameId);
        const uint32_t cell = select ? select->GetEntryFrame(entryCode) : 0;
        const ISkillEntry* entry = cell ? CtlInstanceFromFrame<ISkillEntry>(cell) : nullptr;
        Ui::ISkillSelectNotify* owner = GetNotifyTarget();
        if (entry && owner)
            owner->OnSkillSelected(ThisFrame(), entry->GetSkill(), entry->GetValue());
    }

private:
    // Takes 0 for a missing frame and answers null, so the result of GetChildFrame can be passed
    // in directly.
    static Ui::IGridSelect* Grid(uint32_t grid) { return grid ? CtlInstanceFromFrame<Ui::IGridSelect>(grid) : nullptr; }

    // Codes are never reused within one chooser.
    uint32_t m_nextEntryCode = 0;
    // Counts cells that were created, so it can lag behind m_nextEntryCode.
    uint32_t m_entryCount = 0;
};

}  // namespace

}  // namespace Ui::SkillSelect

// The entry point for creating a chooser frame from outside, as the class itself is hidden in the
// unnamed namespace.
void SkillSelectProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::SkillSelect::CSkillSelect::FrameProc(hdr, param, out);
}
