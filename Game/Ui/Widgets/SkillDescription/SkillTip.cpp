// The skill, learning and trait tool tips.

#include "Game/Ui/Widgets/SkillDescription/SkillTip.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Trait/TraitWrapper.h"
#include "Game/Ui/Widgets/SkillDescription/SkillDescription.h"

#include <algorithm>
#include <cmath>

namespace {

// Shows three tool tips as frames: a skill description that follows a character's live stats, a
// text with the unlock progress of a weapon slot's skill, and a trait wrapped as a skill inside
// the skill tip. The open functions at the end create a tool tip dialog; for the two skill tips
// they then fetch its content frame by message and hand over the character with a skill or slot.
// In the skill tip, setters and notifications lead to a refresh that takes a new stats snapshot
// and gives it to the description child. Both skill tips keep unowned pointers to the character's
// parts where they are registered as listeners, and must unregister before those parts or the
// frame go away.
enum : uint32_t {
    SKILL_TIP_CHILD_STYLE = 0xB0,
    LEARNING_TEXT_STYLE_FRAME = 0x30,
    LEARNING_TEXT_FLAGS = 0x10,
    LEARNING_TEXT = 48689,
    LEARNING_TEXT_COLOR = 0xFFFFFFFF,
    TRAIT_TIP_CHILD_STYLE = 0x30,
};
constexpr int32_t LEARNING_TEXT_STYLE = 22;

// Gives null for a null character and for one without a player, so callers register for skill
// notifications only when a manager exists.
CharClient::CSkillMgr* SkillTipSkillMgr(const CharClient::CCharacter* character) {
    CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
    return player ? player->GetSkillMgr() : nullptr;
}

// The skill a slot of the character's skill bar holds; null past the bar.
const Content::ISkillDef* SkillTipSlotSkill(const CharClient::CCharacter* character, uint32_t skillbarSlot) {
    // Both tests come before the slot is read, so a null character or one without a skill bar
    // gives null as well.
    const CharClient::CSkillbar* skillbar = character ? character->GetSkillbar() : nullptr;
    return skillbar && skillbarSlot < CHAR_SKILLBAR_SLOTS ? skillbar->GetSlotSkill(skillbarSlot) : nullptr;
}

}  // namespace

namespace Ui::Tooltip {

// ---------------------------------------------------------------------------
// The skill tool tip.

class CSkillTipFrame final : public TFrame<CSkillTipFrame, ISkillTipFrame>,
                             public CharClient::ICoreStatsNotify,
                             public CharClient::IEnduranceNotify,
                             public CharClient::ISkillbarNotify,
                             public CharClient::ISkillMgrNotify {
public:
    void OnCreate(const void*) {
        // The description child is created before any setter runs, because Refresh looks it up and
        // skips the update without it. The cast picks the notify base while the type is still
        // known; as a plain void pointer it could no longer be adjusted to that base.
        FrameCreate(ThisFrame(), SKILL_TIP_CHILD_STYLE, SKILL_TIP_CHILD_DESCRIPTION, SkillDescriptionRootProc,
                    static_cast<ITFrameNotify*>(this));
    }
    // Without this the character's parts would keep a pointer to a destroyed listener.
    ~CSkillTipFrame() { Unsubscribe(); }

    void SetSkill(CharClient::CCharacter* character, const Content::ISkillDef* skillDef) override {
        // Giving no slot detaches the tip from the skill bar: later slot changes no longer replace
        // this skill.
        Update(character, SKILL_TIP_NO_SLOT, skillDef);
    }
    void SetSkillbarSlot(CharClient::CCharacter* character, uint32_t skillbarSlot) override {
        ASSERTMSG(skillbarSlot < CHAR_SKILLBAR_SLOTS, "skillbarSlot < CHAR_SKILLBAR_SLOTS");
        // After the assertion, a slot past the bar becomes "no slot" with a null skill, so the tip
        // ends up empty. For a valid slot the null is only the fallback, since Update looks the
        // slot's skill up itself.
        Update(character, skillbarSlot < CHAR_SKILLBAR_SLOTS ? skillbarSlot : uint32_t{SKILL_TIP_NO_SLOT}, nullptr);
    }
    CharClient::CCharacter* GetCharacter() const override { return m_character; }
    const Content::ISkillDef* GetSkill() const override { return m_skillDef; }
    uint32_t GetSkillbarSlot() const override { return m_skillbarSlot; }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t description = GetChildFrame(SKILL_TIP_CHILD_DESCRIPTION)) {
            const Vec2 size = FrameGetNativeSizeFit(description, {sized->x1 - sized->x0, 0});
            // The description takes the height it needs for the full width and is placed against
            // the y1 edge. In a rectangle from (0, 0) to (200, 100), a fitted size of 180 x 60
            // goes to (0, 40).
            FrameSetPosAndSize(description, {sized->x0, sized->y1 - size.y}, size);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }

    // ICoreStatsNotify
    void OnEffectiveAttributeChanged(CharClient::CCharacter* character, uint32_t, uint32_t) override {
        // The values in the notification are ignored; the refresh reads a complete new snapshot
        // from the character instead.
        RefreshFor(character);
    }
    void OnEffectiveLevelChanged(CharClient::CCharacter* character, uint32_t) override { RefreshFor(character); }
    void OnProfessionChanged(CharClient::CCharacter* character, uint32_t) override { RefreshFor(character); }
    // The end of one part drops the whole character, not just that part. RemoveNotify is therefore
    // called on the sender while it is still notifying.
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override { ForgetFor(character); }
    // IEnduranceNotify
    void OnEnduranceChanged(CharClient::CCharacter* character, uint32_t) override { RefreshFor(character); }
    void OnEnduranceDestroyed(CharClient::CCharacter* character) override { ForgetFor(character); }
    // ISkillbarNotify
    void OnSlotSkillChanged(CharClient::CCharacter* character, uint32_t skillbarSlot,
                            const Content::ISkillDef*) override {
        if (!IsWatched(character) || skillbarSlot != m_skillbarSlot)
            return;
        // An emptied slot gives a null skill here, so the tip empties and does not keep showing
        // the previous skill.
        Update(character, skillbarSlot, SkillTipSlotSkill(character, skillbarSlot));
    }
    void OnSkillbarDestroyed(CharClient::CCharacter* character) override { ForgetFor(character); }
    // ISkillMgrNotify
    void OnSkillLocked(CharClient::ISkillMgr* skillMgr, const Content::ISkillDef* skillDef) override {
        RefreshForSkill(skillMgr, skillDef);
    }
    void OnSkillUnlocked(CharClient::ISkillMgr* skillMgr, const Content::ISkillDef* skillDef, bool,
                         uint8_t) override {
        RefreshForSkill(skillMgr, skillDef);
    }
    void OnSkillMgrDestroyed(CharClient::ISkillMgr* skillMgr) override {
        if (IsWatchedMgr(skillMgr))
            Update(nullptr, SKILL_TIP_NO_SLOT, nullptr);
    }

private:
    // A notification from a character other than the shown one asserts and is then ignored. Null
    // passes the assertion when nothing is shown, but still counts as not watched.
    bool IsWatched(const CharClient::CCharacter* character) const {
        ASSERTMSG(character == m_character, "character == m_character");
        return character && character == m_character;
    }
    bool IsWatchedMgr(const CharClient::ISkillMgr* skillMgr) const {
        // Compares with the pointer saved at registration; the character is not asked for its
        // player again.
        ASSERTMSG(skillMgr == m_skillMgr, "skillMgr == m_character->GetPlayer()->GetSkillMgr()");
        return skillMgr && skillMgr == m_skillMgr;
    }
    void RefreshFor(const CharClient::CCharacter* character) {
        if (IsWatched(character))
            Refresh();
    }
    void ForgetFor(const CharClient::CCharacter* character) {
        if (IsWatched(character))
            Update(nullptr, SKILL_TIP_NO_SLOT, nullptr);
    }
    void RefreshForSkill(const CharClient::ISkillMgr* skillMgr, const Content::ISkillDef* skillDef) {
        // Locking or unlocking a skill other than the one shown leaves the tip alone.
        if (IsWatchedMgr(skillMgr) && skillDef == m_skillDef)
            Refresh();
    }

    // The one place that changes what the tip shows. Subscribe sets m_character, which the slot
    // lookup below reads, so the switch of character has to come first. The same character again
    // keeps its registrations, so no listener is added twice.
    void Update(CharClient::CCharacter* character, uint32_t skillbarSlot, const Content::ISkillDef* skillDef) {
        if (character != m_character) {
            Unsubscribe();
            Subscribe(character);
        }
        m_skillbarSlot = skillbarSlot;
        // The slot's skill whenever the character has one there.
        const Content::ISkillDef* slotSkill = nullptr;
        if (m_character && m_skillbarSlot != SKILL_TIP_NO_SLOT)
            slotSkill = SkillTipSlotSkill(m_character, m_skillbarSlot);
        // The skill in the slot wins over the one passed in, which counts only without a slot or
        // when the slot is empty.
        m_skillDef = slotSkill ? slotSkill : skillDef;
        Refresh();
    }

    // The character's core stats, endurance, skill bar and skill manager,
    // those it has, in that order.
    void Subscribe(CharClient::CCharacter* character) {
        m_character = character;
        if (!character)
            return;
        // The assignment inside the condition is intended: a part the character lacks is stored as
        // null, which tells Unsubscribe to skip it.
        if ((m_coreStats = character->GetCoreStats()))
            m_coreStats->AddNotify(this);
        if ((m_endurance = character->GetEndurance()))
            m_endurance->AddNotify(this);
        if ((m_skillbar = character->GetSkillbar()))
            m_skillbar->AddNotify(this);
        if ((m_skillMgr = SkillTipSkillMgr(character)))
            m_skillMgr->AddNotify(this);
    }
    // Removes the listener through the saved pointers, so it reaches the same objects it was added
    // to. As all pointers are cleared afterwards, a second call, such as the destructor's after a
    // part was destroyed, does nothing.
    void Unsubscribe() {
        if (m_coreStats)
            m_coreStats->RemoveNotify(this);
        if (m_endurance)
            m_endurance->RemoveNotify(this);
        if (m_skillbar)
            m_skillbar->RemoveNotify(this);
        if (m_skillMgr)
            m_skillMgr->RemoveNotify(this);
        m_coreStats = nullptr;
        m_endurance = nullptr;
        m_skillbar = nullptr;
        m_skillMgr = nullptr;
        // With this cleared, Update sees the next non-null character as a new one and subscribes
        // again.
        m_character = nullptr;
    }

    void Refresh() const {
        // A skill without a character is still shown, but with a default snapshot in place of real
        // stats.
        const SkillDescriptionStats stats =
            m_character && m_skillDef ? SkillDescriptionStatsFromCharacter(m_character) : SkillDescriptionStats{};
        const uint32_t description = GetChildFrame(SKILL_TIP_CHILD_DESCRIPTION);
        if (!description)
            return;
        // A null skill is passed on too, so the description is told when there is nothing to show.
        CtlInstanceFromFrame<SkillDescription::ISkillDescriptionRoot>(description)->SetSkill(m_skillDef, stats);
        // The tip measures itself from its content, so the old size no longer holds once the
        // description has changed.
        FrameInvalidateNativeSize(ThisFrame());
    }

    CharClient::CCharacter* m_character = nullptr;
    // This and the next three are null or point to a part where this frame is registered. None is
    // owned.
    CharClient::CCoreStats* m_coreStats = nullptr;
    CharClient::CEndurance* m_endurance = nullptr;
    CharClient::CSkillbar* m_skillbar = nullptr;
    CharClient::CSkillMgr* m_skillMgr = nullptr;
    uint32_t m_skillbarSlot = SKILL_TIP_NO_SLOT;
    // Not owned. For a trait tip it points to the wrapper inside the surrounding trait frame.
    const Content::ISkillDef* m_skillDef = nullptr;
};

// ---------------------------------------------------------------------------
// The learning tool tip.

class CSkillTipLearningFrame final : public TFrame<CSkillTipLearningFrame, ISkillTipLearningFrame>,
                                     public CharClient::ISkillMgrNotify {
public:
    void OnCreate(const void*) {
        const uint32_t text = FrameCreate(ThisFrame(), LEARNING_TEXT_STYLE_FRAME, SKILL_TIP_LEARNING_CHILD_TEXT,
                                          CtlTextFrameProc, nullptr);
        if (ICtlText* control = text ? CtlInstanceFromFrame<ICtlText>(text) : nullptr) {
            control->SetTextColor(LEARNING_TEXT_COLOR);
            control->SetTextFlags(LEARNING_TEXT_FLAGS);
            control->SetStyle(LEARNING_TEXT_STYLE);
        }
    }
    ~CSkillTipLearningFrame() { Forget(); }

    // Takes one character and keeps it: a second call is refused until Forget has cleared the
    // first. Each assertion is repeated in the test below, so a bad call returns without changing
    // anything.
    void SetSkillbarSlot(CharClient::CCharacter* character, uint32_t skillbarSlot) override {
        ASSERTMSG(ConstCharSkillSlotIsWeapon(skillbarSlot), "ConstCharSkillSlotIsWeapon(skillbarSlot)");
        ASSERTMSG(!m_character, "!m_character");
        ASSERTMSG(character, "character");
        // The null test keeps this line from calling through a null character, which the line
        // above already reports.
        ASSERTMSG(!character || character->IsPlayer(), "character->IsPlayer()");
        if (!ConstCharSkillSlotIsWeapon(skillbarSlot) || m_character || !character || !character->IsPlayer())
            return;
        m_character = character;
        m_skillbarSlot = skillbarSlot;
        // Must come before Refresh, which sets no text without a skill manager.
        if ((m_skillMgr = SkillTipSkillMgr(character)))
            m_skillMgr->AddNotify(this);
        Refresh();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t text = GetChildFrame(SKILL_TIP_LEARNING_CHILD_TEXT))
            FrameSetRect(text, {sized->x0, sized->y0, sized->x1, sized->y1});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }

    void OnSkillProgressChanged(CharClient::ISkillMgr* skillMgr, const Content::ISkillDef*, uint32_t) override {
        // Progress on any skill of this manager triggers a refresh; the slot's own skill and
        // progress are read again there.
        if (skillMgr == m_skillMgr)
            Refresh();
    }
    void OnSkillMgrDestroyed(CharClient::ISkillMgr* skillMgr) override {
        if (skillMgr == m_skillMgr)
            Forget();
    }

private:
    // Leaves the last text on show, as nothing is refreshed, and allows SetSkillbarSlot to be used
    // again.
    void Forget() {
        if (m_skillMgr)
            m_skillMgr->RemoveNotify(this);
        m_skillMgr = nullptr;
        m_character = nullptr;
    }

    void Refresh() const {
        // The skill is looked up on each refresh and not stored, so the text follows whatever the
        // slot holds by then. If the skill, the manager or the text frame is missing, the text
        // stays as it was.
        const Content::ISkillDef* skillDef = SkillTipSlotSkill(m_character, m_skillbarSlot);
        const uint32_t text = GetChildFrame(SKILL_TIP_LEARNING_CHILD_TEXT);
        if (!skillDef || !m_skillMgr || !text)
            return;
        CtlTextSetCodedText(text,
                            SkillTipLearningText(skillDef, m_skillMgr->GetSkillUnlockProgress(skillDef, m_skillbarSlot)));
        FrameInvalidateNativeSize(ThisFrame());
    }

    CharClient::CCharacter* m_character = nullptr;
    CharClient::CSkillMgr* m_skillMgr = nullptr;
    uint32_t m_skillbarSlot = SKILL_TIP_NO_SLOT;
};

}  // namespace Ui::Tooltip

// ---------------------------------------------------------------------------
// The trait tool tip: the trait as a skill in a skill tool tip.

class CTraitTipFrame final : public TCtlInstance<CTraitTipFrame> {
public:
    void OnCreate(const TraitTipCreateParam* param) {
        ASSERTMSG(param, "msg.createParam");
        if (!param)
            return;
        // The wrapper is filled before the tip exists, because the tip reads it as a skill as soon
        // as SetSkill is called.
        m_wrapper.SetTrait(param->traitDef);
        const uint32_t tip =
            FrameCreate(ThisFrame(), TRAIT_TIP_CHILD_STYLE, TRAIT_TIP_CHILD_SKILL_TIP, SkillTipFrameProc, nullptr);
        // The tip stores the address of the wrapper, not a copy. It is a member for that reason: a
        // local would be gone when a later stat change refreshes the tip.
        if (tip)
            CtlInstanceFromFrame<Ui::ISkillTipFrame>(tip)->SetSkill(param->character, &m_wrapper);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t tip = GetChildFrame(TRAIT_TIP_CHILD_SKILL_TIP))
            FrameSetRect(tip, {sized->x0, sized->y0, sized->x1, sized->y1});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }

private:
    Ui::CTraitToSkillDefWrapper m_wrapper;
};

void SkillTipFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Tooltip::CSkillTipFrame::FrameProc(hdr, param, out);
}
void SkillTipLearningFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Tooltip::CSkillTipLearningFrame::FrameProc(hdr, param, out);
}
void TraitTipFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CTraitTipFrame::FrameProc(hdr, param, out);
}

const char16_t* SkillTipLearningText(const Content::ISkillDef* skillDef, float progress) {
    // NaN is tested first because clamp compares and would return it unchanged.
    const float fraction = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    const char16_t* name = skillDef ? Content::ContentTextGet(skillDef->GetTextName()) : TextGetCoded(49800);
    // The percentage is rounded down, so 0.999 shows 99 and 100 appears only at full progress; 1.7
    // is clamped to 1 and also shows 100. A null skill gets a fixed text as its name.
    return TextFormat(LEARNING_TEXT, TEXT_PARAM_SEGMENT1, name, TEXT_PARAM_NUMERIC1, MathFloorToUnsigned(fraction * 100),
                      TEXT_PARAM_END);
}

uint32_t SkillTipGetContent(uint32_t dialogId) {
    if (!dialogId)
        return 0;
    // Stays 0 when the page does not answer the message, which callers take as no content.
    uint32_t content = 0;
    FrameSendMsg(CtlDialogGetPage(dialogId), CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
    return content;
}

namespace {

template <class I, class F>
uint32_t SkillTipOpenWith(uint32_t parentId, uint32_t childCode, FFrameProc proc, void* param, F setUp) {
    const uint32_t dialog = CtlDialogCreateToolTip(parentId, childCode, {0, proc, param});
    if (const uint32_t content = SkillTipGetContent(dialog))
        setUp(CtlInstanceFromFrame<I>(content));
    return dialog;
}

}  // namespace

uint32_t SkillTipOpen(uint32_t parentId, uint32_t childCode, CharClient::CCharacter* character,
                      const Content::ISkillDef* skillDef) {
    return SkillTipOpenWith<Ui::ISkillTipFrame>(parentId, childCode, SkillTipFrameProc, nullptr,
                                                [&](Ui::ISkillTipFrame* tip) { tip->SetSkill(character, skillDef); });
}

// Unlike a tip opened for a fixed skill, this one changes along with the slot while it is open.
uint32_t SkillTipOpenForSlot(uint32_t parentId, uint32_t childCode, CharClient::CCharacter* character,
                             uint32_t skillbarSlot) {
    return SkillTipOpenWith<Ui::ISkillTipFrame>(
        parentId, childCode, SkillTipFrameProc, nullptr,
        [&](Ui::ISkillTipFrame* tip) { tip->SetSkillbarSlot(character, skillbarSlot); });
}

// The dialog opens even if the tip refuses the slot or character; it then has no text set.
uint32_t SkillTipLearningOpen(uint32_t parentId, uint32_t childCode, CharClient::CCharacter* character,
                              uint32_t skillbarSlot) {
    return SkillTipOpenWith<Ui::ISkillTipLearningFrame>(
        parentId, childCode, SkillTipLearningFrameProc, nullptr,
        [&](Ui::ISkillTipLearningFrame* tip) { tip->SetSkillbarSlot(character, skillbarSlot); });
}

uint32_t TraitTipOpen(uint32_t parentId, uint32_t childCode, const TraitTipCreateParam& param) {
    // The trait goes in through the create parameter and not through a later setter, so param must
    // live until OnCreate has read it. OnCreate only reads the structure, which is why casting
    // away const does not change the caller's data.
    return CtlDialogCreateToolTip(parentId, childCode,
                                  {0, TraitTipFrameProc, const_cast<TraitTipCreateParam*>(&param)});
}
