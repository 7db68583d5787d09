/*
 * Runs one slot of the skill bar: a frame with an icon, a count-down text and, except on the
 * downed and spirit walk bars, a select button. The free functions hold the rules as plain input
 * and output, while the frame class collects their input from the character, its bar and its skill
 * manager and hands the results to the child frames. The owner sends a character and a slot number
 * by message, in either order, and clicks do nothing until both are there. Change notices mostly
 * just mark the select button stale or drop a pointer; the real reading happens at each frame
 * advance.
 */
#include "Game/Ui/Widgets/Skillbar/SkillbarSlot.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliOrderMgr.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/ChatLink/ChatLink.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/HeroDialog/HeroDialog.h"
#include "Game/Ui/Widgets/SkillDescription/SkillTip.h"
#include "Game/Ui/Widgets/SkillSelect/SkillSelect.h"
#include "Game/Ui/Widgets/Skillbar/SkillIcon.h"

#include <cmath>

namespace {

enum : uint32_t {
    SLOT_MOUSE_BUTTONS = 0x17,
    SLOT_SELECT_BUTTON_STYLE = 0x830,
    SLOT_SELECT_BUTTON_LAYER = 1,
    SLOT_ICON_LAYER = 0,
    SLOT_COUNTDOWN_STYLE = 0x10,
    SLOT_COUNTDOWN_LAYER = 2,
    SLOT_COUNTDOWN_TEXT_STYLE = 11,
    SLOT_COUNTDOWN_TEXT_FLAGS = 0x10,
    SLOT_BUTTON_CLICKED = 3,
    // The slot bounds here are inclusive: 0 to 4 are the standard slots, 0 to 9 can be the
    // auto-attack slot, 12 to 15 are the profession slots.
    SLOT_PROFESSION_FIRST = 12,
    SLOT_PROFESSION_LAST = 15,
    SLOT_STANDARD_LAST = 4,
    SLOT_AUTO_ATTACK_LAST = 9,
    SLOT_ADRENALINE = 12,
    SLOT_ANCHOR_NONE = 54,
    // These two anchors go together: the slot that owns anchor 38 also keeps anchor 39 for its
    // select button.
    SLOT_ANCHOR_SELECT_OWNER = 38,
    SLOT_ANCHOR_SELECT = 39,
    SKILL_FLAG_BREAK_STUN = 0x20,
    SKILL_FLAG_NO_ORDER_RECHARGE = 0x40000,
    SKILL_FLAG_GROUND_TARGETED = 0x800,
    PROFESSION_WARRIOR = 2,
    // The time below which the count-down shows tenths.
    COUNTDOWN_TENTHS_BELOW_MS = 5000,
};

// The anchor point of each slot, by skill-bar slot number. Slot 1 gives 38, the select owner; 54
// marks a slot without an anchor, as slots 11 and 16 are. SKILLBAR_SLOT_NONE is not an index into
// this table, so callers test for it before the lookup.
constexpr uint32_t SLOT_ANCHORS[CHAR_SKILLBAR_SLOTS] = {37, 38, 40, 41, 42, 32, 33, 34, 35, 36,
                                                        48, 54, 44, 45, 46, 47, 54};

bool IsStandardSlot(uint32_t slot) { return slot <= SLOT_STANDARD_LAST; }
bool IsProfessionSlot(uint32_t slot) { return slot >= SLOT_PROFESSION_FIRST && slot <= SLOT_PROFESSION_LAST; }

// An empty slot counts as having no flags, so UpdateIcon can test flags without checking the skill
// first.
uint32_t SkillFlags(const Content::ISkillDef* skillDef) { return skillDef ? skillDef->GetFlags() : 0; }

// The warrior's full adrenaline stages.
uint32_t WarriorStage(CharClient::CCharacter* character) {
    const CharClient::CCoreStats* stats = character->GetCoreStats();
    CharClient::CProfession* profession = character->GetProfession();
    const CharClient::IProfessionWarrior* warrior = profession ? profession->GetWarrior() : nullptr;
    // Both the core stats and the profession object have to say warrior; if either is missing the
    // stage is 0. The character itself must not be null.
    if (!stats || stats->GetProfession() != PROFESSION_WARRIOR || !warrior)
        return 0;
    return warrior->GetAdrenalineStage();
}

}  // namespace

// Merges two waits into the one the icon shows: the slot's own recharge and the time the
// character's current order still runs. The longer remaining time wins and brings its own progress
// with it. Progress runs from 0 to 1, so 2000 ms left of 8000 gives 0.75.
SkillbarSlotRecharge SkillbarSlotComputeRecharge(const SkillbarSlotRechargeInput& in) {
    SkillbarSlotRecharge out = {false, 0, 0};
    if (in.recharging) {
        out.active = true;
        out.remainingMs = in.rechargeRemainingMs;
        // A total of 0 would divide by zero, so it counts as complete.
        out.progress = in.rechargeTotalMs ? 1.0f - float(in.rechargeRemainingMs) / float(in.rechargeTotalMs) : 1.0f;
    }
    if (!in.hasOrder || !in.ordinarySkill)
        return out;
    // Unsigned arithmetic that may wrap, which the range test below relies on. Start 1000,
    // duration 500, now 1200 gives 300 left and progress 0.4. At 1600 the order is over and the
    // result wraps to 4294967196, which is not below 500, so it is ignored. Because only the
    // difference counts, the sum also holds when the millisecond clock itself wraps.
    const uint32_t r = in.orderStartMs + in.orderDurationMs - in.nowMs;
    // The order replaces the recharge only if it lasts longer. With 300 ms of order left and 2000
    // ms of recharge, the recharge stays.
    if (r != 0 && r > out.remainingMs && r < in.orderDurationMs) {
        out.remainingMs = r;
        out.active = true;
        out.progress = 1.0f - float(r) / float(in.orderDurationMs);
    }
    return out;
}

// Both forms cut off rather than round: 12900 ms shows 12 seconds, 4370 ms shows 4 and 3 tenths,
// and exactly 5000 ms still uses whole seconds. Nothing left gives an empty text.
std::u16string SkillbarSlotCountdownText(uint32_t remainingMs) {
    if (!remainingMs)
        return {};
    if (remainingMs < COUNTDOWN_TENTHS_BELOW_MS)
        return TextFormat(SKILLBAR_SLOT_TEXT_COUNTDOWN_TENTHS, TEXT_PARAM_NUMERIC1, remainingMs / 1000,
                          TEXT_PARAM_NUMERIC1 + 1, remainingMs % 1000 / 100, TEXT_PARAM_END);
    return TextFormat(SKILLBAR_SLOT_TEXT_COUNTDOWN_SECONDS, TEXT_PARAM_NUMERIC1, remainingMs / 1000, TEXT_PARAM_END);
}

// Tests whether the target, taken as a ball of its radius, touches the band between the skill's
// least and greatest range. Missing skill or source asserts and then counts as in range, so the
// icon isn't marked for it.
bool SkillbarSlotInRange(const Content::ISkillDef* skillDef, IAgent* source, IAgent* target) {
    ASSERTMSG(skillDef, "skillDef");
    ASSERTMSG(source, "sourceAgent");
    if (!skillDef || !source)
        return true;
    if (skillDef->GetFlags() & SKILL_FLAG_GROUND_TARGETED)
        return true;
    const Content::ISkillAbility* ability = skillDef->GetAbility();
    const Content::ContentFloat2 range = ability ? ability->GetRange() : Content::ContentFloat2{{0, 0}};
    // A greatest range of 0 means no limit. This comes before the target test, so such a skill is
    // in range even with nothing selected, while a skill with a limit and no target is out of
    // range.
    if (range.v[1] == 0)
        return true;
    if (!target)
        return false;
    const Vec3 a = source->GetPosition(), b = target->GetPosition();
    const float d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    const float r = target->GetRadius();
    // With a range of 200 to 900 and a target radius of 40, a distance of 930 passes because the
    // near edge is at 890. A distance of 150 fails because the far edge is at 190. The source's
    // own radius plays no part.
    return d - r <= range.v[1] && d + r >= range.v[0];
}

// Only an empty slot can be locked. A standard slot locks while the level is below its minimum, a
// profession slot whenever it is empty, and the remaining slots never do.
bool SkillbarSlotIsLocked(uint32_t skillbarSlot, bool hasSkill, uint32_t level) {
    if (hasSkill)
        return false;
    if (IsStandardSlot(skillbarSlot))
        return ConstCharSkillbarSlotGetMinLevel(skillbarSlot) > level;
    return IsProfessionSlot(skillbarSlot);
}

// The border marks the auto-attack slot: 0 is no border, 1 the plain one, 2 the one for a
// ground-targeted skill. Each of the excluding conditions alone is enough to give 0.
uint32_t SkillbarSlotBorderKind(const SkillbarSlotBorderInput& in) {
    if (!in.hasSkill || in.mismatch || !in.isAutoAttack || in.downed || in.selectionOnly)
        return 0;
    return in.groundTargeted ? 2 : 1;
}

bool SkillbarSlotTogglesAutoAttack(uint32_t styles, uint32_t skillbarSlot) {
    if (styles & (SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR | SKILLBAR_SLOT_STYLE_SKILL_SELECTION_ONLY))
        return false;
    return skillbarSlot <= SLOT_AUTO_ATTACK_LAST;
}

// Choosing the current auto-attack slot again turns it off, written as -1. With slot 3 automatic,
// a toggle on 3 gives -1 and a toggle on 5 gives 5.
int32_t SkillbarSlotToggledAutoAttack(int32_t autoAttackSlot, uint32_t skillbarSlot) {
    return autoAttackSlot == int32_t(skillbarSlot) ? -1 : int32_t(skillbarSlot);
}

bool SkillbarSlotSelectEnabled(const SkillbarSlotSelectInput& in) {
    if (!IsStandardSlot(in.skillbarSlot) || in.stateLocked || in.competitiveLocked)
        return false;
    // A held skill is expected among the offered ones, so it takes two offers to give a choice. An
    // empty slot needs just one.
    return in.offeredSkills > (in.hasStandardSkill ? 1u : 0u);
}

// Lists the skills the character could put in the slot, in the manager's order. The list is empty
// for anything but a standard slot, for a character without player, skill manager or core stats,
// and below the slot's level. With withLocked set, skills the character can't use yet are included
// too, which the chooser needs to show them as locked.
std::vector<const Content::ISkillDef*> SkillbarSlotOfferedSkills(CharClient::CCharacter* character,
                                                                 uint32_t skillbarSlot, bool withLocked) {
    std::vector<const Content::ISkillDef*> offered;
    CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
    CharClient::CSkillMgr* skillMgr = player ? player->GetSkillMgr() : nullptr;
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    if (!IsStandardSlot(skillbarSlot) || !skillMgr || !stats ||
        stats->GetLevel() < ConstCharSkillbarSlotGetMinLevel(skillbarSlot))
        return offered;
    const uint32_t slotType = ConstCharSkillbarSlotToSkillSlot(skillbarSlot);
    const uint32_t locale = SkillSelectCharacterLocale(character);
    const Content::IUnlockableSkill* entry = nullptr;
    // The loop has no step of its own: the call moves the iterator on and ends the loop by
    // returning false.
    for (uint32_t iterator = 0; skillMgr->GetNextUnlockableSkill(slotType, &entry, nullptr, &iterator);) {
        const Content::ISkillDef* skill = entry ? entry->GetName() : nullptr;
        if (skill && ConstCharSkillIsUsableInLocale(skill, locale) && (withLocked || skillMgr->CanUseSkill(skill)))
            offered.push_back(skill);
    }
    return offered;
}

// Decides what a press means without doing it; Click carries it out. Modifiers are compared
// exactly, so Ctrl and Shift held together match neither link case and fall through to selecting
// or activating.
uint32_t SkillbarSlotClickAction(const SkillbarSlotClickInput& in) {
    if (in.button == SKILLBAR_SLOT_BUTTON_RIGHT) {
        const bool toggles = in.modifiers == SKILLBAR_SLOT_MODIFIER_CTRL &&
                             SkillbarSlotTogglesAutoAttack(in.styles, in.skillbarSlot);
        return toggles ? uint32_t(SKILLBAR_SLOT_CLICK_AUTO_ATTACK) : uint32_t(SKILLBAR_SLOT_CLICK_NOTHING);
    }
    if (in.button != SKILLBAR_SLOT_BUTTON_LEFT)
        return SKILLBAR_SLOT_CLICK_NOTHING;
    // The link cases come before the style test, so a selection-only slot can still be linked to
    // chat.
    if (in.modifiers == SKILLBAR_SLOT_MODIFIER_CTRL)
        return SKILLBAR_SLOT_CLICK_CHAT_EDIT_LINK;
    if (in.modifiers == SKILLBAR_SLOT_MODIFIER_SHIFT)
        return SKILLBAR_SLOT_CLICK_CHAT_INSERT_LINK;
    if (in.styles & SKILLBAR_SLOT_STYLE_SKILL_SELECTION_ONLY)
        return SKILLBAR_SLOT_CLICK_SELECT;
    // An empty slot opens the chooser only when its select button is enabled. Otherwise the press
    // still counts as an activation and the skill bar decides what comes of it.
    if (in.selectEnabled && !in.hasSkill)
        return SKILLBAR_SLOT_CLICK_SELECT;
    return SKILLBAR_SLOT_CLICK_ACTIVATE;
}

// Places the icon as a square of the slot's full width at the y1 end, and the select button across
// the same width with its height scaled to keep its shape. A slot of {0, 0, 52, 74} puts the icon
// at {0, 22, 52, 74}; a 64 by 32 button becomes 26 high and spans y 67.5 to 93.5. A quarter of the
// button lies over the icon and the rest reaches past the slot's edge.
SkillbarSlotLayout SkillbarSlotLayOut(const FrameRect& rect, Vec2 buttonNativeSize) {
    const float w = rect.x1 - rect.x0;
    // Without a button the caller passes a size of 0, which must not be divided by; the button
    // rectangle is then flat.
    const float b = buttonNativeSize.x > 0 ? w * buttonNativeSize.y / buttonNativeSize.x : 0;
    SkillbarSlotLayout layout;
    layout.icon = {rect.x0, rect.y1 - w, rect.x1, rect.y1};
    layout.selectButton = {rect.x1 - w, rect.y1 - b / 4, rect.x1, rect.y1 - b / 4 + b};
    return layout;
}

// A missing character or skill bar makes this do nothing.
void SkillbarSlotActivate(CharClient::CCharacter* character, uint32_t skillbarSlot) {
    // The skill-activation service takes this over once it is there.
    if (CharClient::CSkillbar* skillbar = character ? character->GetSkillbar() : nullptr)
        skillbar->ActivateSlot(skillbarSlot, nullptr);
}

namespace Ui::Skillbar {

namespace {

// The frame listens to the character, its skill bar, its skill manager and the preferences, and
// each of them holds a plain pointer to it. Every registration therefore has to be undone before
// the frame goes or changes character, which is the work of Unbind and the destructor.
class CSkillbarSlotFrame final : public TFrame<CSkillbarSlotFrame, ISkillbarSlotFrame>,
                                 public CharClient::ICharacterNotify,
                                 public CharClient::ISkillbarNotify,
                                 public CharClient::ISkillMgrNotify,
                                 public Ui::ISkillSelectNotify,
                                 public Ui::ISkillImageNotify,
                                 public Ui::IChatLinkSkillSource,
                                 public IPrefNotify {
public:
    // The anchor is switched off through m_slot, which Unbind leaves as it is.
    ~CSkillbarSlotFrame() {
        if (PrefContextGet())
            PrefContextGet()->Unsubscribe(this);
        Unbind();
        SetAnchorUsable(false);
    }

    uint32_t GetSkillbarSlot() const override { return m_slot; }
    CharClient::CCharacter* GetCharacter() const override { return m_character; }
    // The skill of the slot, 0 for none.
    uint32_t GetChatLinkSkillId() const override {
        // Reads the bar straight from the character, since this method is const and Skillbar() may
        // change the registration.
        const CharClient::CSkillbar* skillbar = m_character ? m_character->GetSkillbar() : nullptr;
        const Content::ISkillDef* skill =
            skillbar && m_slot < CHAR_SKILLBAR_SLOTS ? skillbar->GetSlotSkill(m_slot) : nullptr;
        return skill ? skill->GetDataId() : 0;
    }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // The downed and spirit walk bars have no select button, so a slot that exists only for
        // selecting would have nothing to open its chooser from.
        ASSERTMSG(!(FrameTestStyles(self, SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR | SKILLBAR_SLOT_STYLE_SPIRIT_WALK_SKILLBAR) &&
                    FrameTestStyles(self, SKILLBAR_SLOT_STYLE_SKILL_SELECTION_ONLY)),
                  "!(FrameTestStyles(ThisFrame(), SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR | "
                  "SKILLBAR_SLOT_STYLE_SPIRIT_WALK_SKILLBAR) && FrameTestStyles(ThisFrame(), "
                  "SKILLBAR_SLOT_STYLE_SKILL_SELECTION_ONLY))");
        if (PrefContextGet())
            PrefContextGet()->Subscribe(this);
        // Has to be known before the select button is made. Slots of the two special bars share
        // slot numbers with the ordinary bar, and this flag keeps them from writing its anchor
        // points.
        m_usesAnchors =
            !HasAnyStyle(SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR | SKILLBAR_SLOT_STYLE_SPIRIT_WALK_SKILLBAR);
        FrameEnableMouse(self, SLOT_MOUSE_BUTTONS);
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        if (m_usesAnchors)
            CreateSelectButton();
        // The cast chooses which base's address goes into the untyped create parameter. With
        // several bases a bare this could be a different address.
        FrameCreate(self, SKILL_IMAGE_STYLE, SKILLBAR_SLOT_CHILD_ICON, SkillImageProc,
                    static_cast<Ui::ISkillImageNotify*>(this));
        FrameSetLayer(GetChildFrame(SKILLBAR_SLOT_CHILD_ICON), SLOT_ICON_LAYER);
        const uint32_t text =
            FrameCreate(self, SLOT_COUNTDOWN_STYLE, SKILLBAR_SLOT_CHILD_COUNTDOWN, CtlTextFrameProc, nullptr);
        FrameSetLayer(text, SLOT_COUNTDOWN_LAYER);
        CtlTextSetStyle(text, SLOT_COUNTDOWN_TEXT_STYLE);
        if (ICtlText* control = CtlInstanceFromFrame<ICtlText>(text))
            control->SetTextFlags(SLOT_COUNTDOWN_TEXT_FLAGS);
        // Stays hidden until UpdateCountdown has a time to show.
        FrameShow(text, false);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        if (mouse && m_character && m_slot != SKILLBAR_SLOT_NONE)
            Click(*mouse);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        if (param)
            OpenToolTip();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        // A press on a selection-only slot never ends in an activation, and neither does one with
        // another button, so there is nothing to release for them.
        if (!mouse || mouse->button != SKILLBAR_SLOT_BUTTON_LEFT || HasAnyStyle(SKILLBAR_SLOT_STYLE_SKILL_SELECTION_ONLY))
            return;
        // Only this slot's held activation is released: a refused click
        // or a release over another slot holds none.
        CharClient::CSkillbar* skillbar = Skillbar();
        if (skillbar && m_slot < CHAR_SKILLBAR_SLOTS && skillbar->IsActivationInputPressed(m_slot))
            skillbar->ReleaseActivationInput(nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        if (notify && notify->childCode == SKILLBAR_SLOT_CHILD_SELECT_BUTTON && notify->notifyId == SLOT_BUTTON_CLICKED &&
            m_character && m_slot != SKILLBAR_SLOT_NONE)
            OpenSelection();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void*, void*) {
        if (!UsesAnchors() || m_slot == SKILLBAR_SLOT_NONE || SLOT_ANCHORS[m_slot] == SLOT_ANCHOR_NONE)
            return;
        const Vec2 size = FrameGetSize(ThisFrame());
        // The offset is the middle of the icon square, not of the whole slot: a slot of 52 by 74
        // gives {26, 48}.
        AnchorPointSetFromFrame(ThisFrame(), SLOT_ANCHORS[m_slot], {size.x / 2, size.y - size.x / 2});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const uint32_t button = GetChildFrame(SKILLBAR_SLOT_CHILD_SELECT_BUTTON);
        // The children are placed in the slot's own coordinates, hence the rectangle that starts
        // at 0, 0.
        const SkillbarSlotLayout layout = SkillbarSlotLayOut({0, 0, sized->width, sized->height},
                                                             button ? FrameGetNativeSize(button) : Vec2{0, 0});
        if (button)
            FrameSetRect(button, layout.selectButton);
        // Kept for a chooser opened later and for the count-down, so it has to be set before
        // PlaceCountdown below.
        m_iconSquare = layout.icon;
        FrameSetRect(GetChildFrame(SKILLBAR_SLOT_CHILD_ICON), layout.icon);
        if (const uint32_t flyout = GetChildFrame(SKILLBAR_SLOT_CHILD_FLYOUT))
            FrameSetRect(flyout, layout.icon);
        PlaceCountdown();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->answer[1] = SKILL_IMAGE_NATIVE_SIDE;
    }
    // A non-null param means the frame has become visible. The anchor follows it, so a hidden slot
    // isn't offered as an anchor.
    void OnMsg(TCtlMsg<FRAME_MSG_VISIBLE>, const FrameMsgHdr&, void* param, void*) {
        m_selectDirty = true;
        if (m_slot != SKILLBAR_SLOT_NONE)
            SetAnchorUsable(param != nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
        // The button comes first because UpdateIcon reads whether it is enabled. The flag also
        // folds any number of notices since the last advance into one refresh.
        if (m_selectDirty)
            RefreshSelectButton();
        UpdateIcon();
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        switch (hdr.msgId) {
        // The character travels as the pointer itself, and null unbinds the slot.
        case SKILLBAR_SLOT_MSG_SET_CHARACTER: SetCharacter(static_cast<CharClient::CCharacter*>(param)); break;
        case SKILLBAR_SLOT_MSG_SET_SLOT:
            ASSERTMSG(param, "data");
            // The slot number travels behind a pointer, because 0 is a valid slot and would look
            // like a missing param.
            if (param)
                SetSkillbarSlot(*static_cast<const uint32_t*>(param));
            break;
        default: ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'"); break;
        }
    }

    // CharClient::ICharacterNotify.
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        ASSERTMSG(character == m_character, "character == m_character");
        // Unbind still needs m_character to remove the listener, so the pointer is cleared after
        // it.
        Unbind();
        m_character = nullptr;
    }
    // CharClient::ISkillbarNotify.
    void OnSlotSkillChanged(CharClient::CCharacter* character, uint32_t skillbarSlot,
                            const Content::ISkillDef*) override {
        ASSERTMSG(character == m_character, "character == m_character");
        // The bar reports changes of all its slots to each listener.
        if (skillbarSlot != m_slot)
            return;
        m_selectDirty = true;
        StartFlip();
    }
    void OnSkillbarDestroyed(CharClient::CCharacter* character) override {
        ASSERTMSG(character == m_character, "character == m_character");
        m_skillbar = nullptr;  // the bar took us off its list
    }
    void OnCoreStatsUpdated(CharClient::CCharacter* character) override {
        ASSERTMSG(character == m_character, "character == m_character");
        m_selectDirty = true;
    }
    // CharClient::ISkillMgrNotify: the offered skills may change.
    void OnSkillLocked(CharClient::ISkillMgr*, const Content::ISkillDef*) override { m_selectDirty = true; }
    void OnSkillUnlocked(CharClient::ISkillMgr*, const Content::ISkillDef*, bool, uint8_t) override {
        m_selectDirty = true;
    }
    // Nothing is removed here, as the manager is going away. Only SetCharacter sets the pointer
    // again.
    void OnSkillMgrDestroyed(CharClient::ISkillMgr*) override { m_skillMgr = nullptr; }
    // Ui::ISkillSelectNotify. The chooser is inside its cell's press: it
    // hides now and goes at the next advance.
    void OnSkillSelected(uint32_t selectFrameId, const Content::ISkillDef* skillDef, uint32_t) override {
        // The empty entry of the chooser brings a null skill, which changes nothing and just
        // closes the chooser.
        if (skillDef && m_skillMgr)
            m_skillMgr->SetSkillbarSlotSkill(skillDef, m_slot);
        FrameShow(selectFrameId, false);
        FrameFade(selectFrameId, FRAME_FADE_DESTROY, 0, 0, 0);
    }
    // Ui::ISkillImageNotify.
    void OnSkillImageFlipped() override { m_flipPending = false; }
    // IPrefNotify.
    void OnPrefFlagChanged(uint32_t pref, int32_t value) override {
        // Turning the preference off hides the text at once. Turning it on needs no work here,
        // since UpdateCountdown reads the flag at its next call.
        if (pref == PREF_FLAG_SHOW_RECHARGE && !value)
            FrameShow(GetChildFrame(SKILLBAR_SLOT_CHILD_COUNTDOWN), false);
    }

private:
    bool HasAnyStyle(uint32_t styles) const { return FrameTestStyles(ThisFrame(), styles) != 0; }
    bool UsesAnchors() const { return m_usesAnchors; }
    Ui::ISkillImage* Icon() const {
        const uint32_t icon = GetChildFrame(SKILLBAR_SLOT_CHILD_ICON);
        return icon ? CtlInstanceFromFrame<Ui::ISkillImage>(icon) : nullptr;
    }
    // The character's skill bar, listened to from the first time it is
    // there (a character gets its bar after it was created).
    CharClient::CSkillbar* Skillbar() {
        CharClient::CSkillbar* skillbar = m_character ? m_character->GetSkillbar() : nullptr;
        // Registers only when the bar differs from the one listened to, so calling this at every
        // advance still leaves a single registration. The old bar is left before the new one is
        // joined.
        if (skillbar != m_skillbar) {
            if (m_skillbar)
                m_skillbar->RemoveNotify(this);
            m_skillbar = skillbar;
            if (m_skillbar)
                m_skillbar->AddNotify(this);
        }
        return m_skillbar;
    }

    void CreateSelectButton() {
        // The name objects stay alive to the end of the function, because the icon set holds
        // pointers taken from them while the button is created.
        const CUiArtName normal(SKILLBAR_SLOT_ART_SELECT), active(SKILLBAR_SLOT_ART_SELECT_ACTIVE),
            disabled(SKILLBAR_SLOT_ART_SELECT_DISABLED);
        CtlBtnIconSet icons = {SKILLBAR_SLOT_SELECT_ART, {0, 0, SKILLBAR_SLOT_SELECT_ART.x, SKILLBAR_SLOT_SELECT_ART.y},
                                     normal.Get(), active.Get(), active.Get(), disabled.Get()};
        const uint32_t button = FrameCreate(ThisFrame(), SLOT_SELECT_BUTTON_STYLE, SKILLBAR_SLOT_CHILD_SELECT_BUTTON,
                                            CtlIconButtonProc, &icons);
        FrameSetLayer(button, SLOT_SELECT_BUTTON_LAYER);
        CtlBtnIconSetText(button, TextGetCoded(SKILLBAR_SLOT_TEXT_SELECT));
        // The button starts disabled and hidden; RefreshSelectButton turns it on once there is
        // something to choose.
        FrameEnable(button, false);
        FrameShow(button, false);
    }

    void SetCharacter(CharClient::CCharacter* character) {
        if (character == m_character)
            return;
        // Must run while m_character is still the old one, or its listener would be left behind.
        Unbind();
        m_character = character;
        if (m_character)
            m_character->AddNotify(this);
        CharClient::CPlayer* player = m_character ? m_character->GetPlayer() : nullptr;
        m_skillMgr = player ? player->GetSkillMgr() : nullptr;
        if (m_skillMgr)
            m_skillMgr->AddNotify(this);
        // Called for its side effect: it joins the new character's bar if there already is one.
        // Otherwise a later call from the advance does it.
        Skillbar();
        m_selectDirty = true;
    }
    // Leaves everything that was joined for the current character but does not clear m_character;
    // the callers replace it. Calling it twice is harmless, as the pointers are null the second
    // time.
    void Unbind() {
        if (m_skillbar)
            m_skillbar->RemoveNotify(this);
        m_skillbar = nullptr;
        if (m_skillMgr)
            m_skillMgr->RemoveNotify(this);
        m_skillMgr = nullptr;
        // OnCharacterDestroyed also leads here, so the character is asked first whether it still
        // lists this frame.
        if (m_character && m_character->HasNotify(this))
            m_character->RemoveNotify(this);
    }
    void SetSkillbarSlot(uint32_t slot) {
        ASSERTMSG(slot <= SKILLBAR_SLOT_NONE, "skillbarSlot <= CHAR_SKILLBAR_SLOTS");
        if (slot > SKILLBAR_SLOT_NONE || slot == m_slot)
            return;
        // Switches off the old slot's anchor and so has to come before m_slot changes. Going from
        // slot 1 to slot 2 clears anchors 38 and 39 and then sets 40.
        SetAnchorUsable(false);
        m_slot = slot;
        m_selectDirty = true;
        if (m_slot != SKILLBAR_SLOT_NONE)
            SetAnchorUsable(true);
    }
    void SetAnchorUsable(bool usable) const {
        if (!UsesAnchors() || m_slot == SKILLBAR_SLOT_NONE || SLOT_ANCHORS[m_slot] == SLOT_ANCHOR_NONE)
            return;
        const uint32_t flags = usable ? uint32_t(ANCHOR_POINT_FLAG_USABLE) : 0u;
        AnchorPointSetFlags(SLOT_ANCHORS[m_slot], flags);
        if (SLOT_ANCHORS[m_slot] == SLOT_ANCHOR_SELECT_OWNER) {
            const uint32_t button = GetChildFrame(SKILLBAR_SLOT_CHILD_SELECT_BUTTON);
            // The select anchor is usable only if its owner is and the button can be pressed as
            // well.
            AnchorPointSetFlags(SLOT_ANCHOR_SELECT, usable && button && FrameIsEnabled(button) ? flags : 0u);
        }
    }

    void StartFlip() {
        if (Ui::ISkillImage* icon = Icon()) {
            icon->PlayFlip(true);
            // Set only when there is an icon to report the flip back. Without one nothing would
            // clear the flag, and UpdateIcon would stay stopped.
            m_flipPending = true;
        }
    }

    // The select button shows while the manager offers a skill the slot
    // does not hold.
    void RefreshSelectButton() {
        m_selectDirty = false;
        const uint32_t button = GetChildFrame(SKILLBAR_SLOT_CHILD_SELECT_BUTTON);
        if (!button)
            return;
        // Locked skills count here, so the button can show before any of the skills is usable;
        // OpenSelection deals with that case.
        const uint32_t offered = uint32_t(SkillbarSlotOfferedSkills(m_character, m_slot, true).size());
        const bool enabled = SkillbarSlotSelectEnabled({m_slot, offered, SlotSkill() != nullptr, false, false});
        FrameEnable(button, enabled);
        FrameShow(button, enabled);
        // The enabled state can change while the slot stays visible and in place, when
        // SetAnchorUsable isn't called, so the select anchor is brought up to date here too.
        if (UsesAnchors() && m_slot < CHAR_SKILLBAR_SLOTS && SLOT_ANCHORS[m_slot] == SLOT_ANCHOR_SELECT_OWNER)
            AnchorPointSetFlags(SLOT_ANCHOR_SELECT, enabled ? uint32_t(ANCHOR_POINT_FLAG_USABLE) : 0u);
    }
    const Content::ISkillDef* SlotSkill() {
        CharClient::CSkillbar* skillbar = Skillbar();
        return skillbar && m_slot < CHAR_SKILLBAR_SLOTS ? skillbar->GetSlotSkill(m_slot) : nullptr;
    }
    // The chooser of the offered skills over the icon (a second click
    // closes it); with none usable yet the hero window's skills instead.
    void OpenSelection() {
        if (IsStandardSlot(m_slot) && !HasAnyStyle(SKILLBAR_SLOT_STYLE_SKILL_SELECTION_ONLY) &&
            SkillbarSlotOfferedSkills(m_character, m_slot, false).empty()) {
            // The tabs are written before the window is opened, so that they are already in place
            // when it comes up.
            PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, HERO_DIALOG_TAB_SKILLS);
            PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB, 0);
            UiDialogMgr()->OpenHero();
            return;
        }
        if (const uint32_t open = GetChildFrame(SKILLBAR_SLOT_CHILD_FLYOUT)) {
            FrameDestroy(open);
            return;
        }
        const uint32_t flyout = FrameCreate(ThisFrame(), SKILL_SELECT_STYLE, SKILLBAR_SLOT_CHILD_FLYOUT, SkillSelectProc,
                                            static_cast<Ui::ISkillSelectNotify*>(this));
        if (!flyout)
            return;
        // The size message places the chooser only on later changes of the slot's size, so a new
        // one gets its rectangle here.
        FrameSetRect(flyout, m_iconSquare);
        Ui::ISkillSelect* select = CtlInstanceFromFrame<Ui::ISkillSelect>(flyout);
        select->SetTitle(ConstCharSkillSlotTypeGetName(ConstCharSkillbarSlotToSkillSlot(m_slot)));
        const Content::ISkillDef* current = SlotSkill();
        uint32_t value = 0;
        // Each entry carries its position in the list, whether a standard slot already holds it,
        // whether it is locked, and whether it is this slot's current skill. Without a skill
        // manager every entry counts as locked.
        for (const Content::ISkillDef* skill : SkillbarSlotOfferedSkills(m_character, m_slot, true))
            select->AddEntry(skill, m_character, value++, InAStandardSlot(skill),
                             !m_skillMgr || !m_skillMgr->CanUseSkill(skill), skill == current);
        // An empty slot has no skill to mark as current, so a null entry stands for it, numbered
        // after the last skill.
        if (!current)
            select->AddEntry(nullptr, m_character, value, false, false, true);
    }
    // Whether one of the standard slots holds the skill already.
    bool InAStandardSlot(const Content::ISkillDef* skill) {
        // The slot's own skill counts as well, so the current skill is also reported as held.
        CharClient::CSkillbar* skillbar = Skillbar();
        for (uint32_t slot = 0; skillbar && slot <= SLOT_STANDARD_LAST; ++slot)
            if (skillbar->GetSlotSkill(slot) == skill)
                return true;
        return false;
    }

    void UpdateIcon();
    void UpdateCountdown(uint32_t remainingMs);
    void PlaceCountdown() const {
        const uint32_t text = GetChildFrame(SKILLBAR_SLOT_CHILD_COUNTDOWN);
        if (!text)
            return;
        // The text's native size depends on what it says, so this must run again after each change
        // of text as well as of the slot's size. For an icon at {0, 22, 52, 74} and a text of 20
        // by 12 the result is {16, 42, 36, 54}.
        const Vec2 size = FrameGetNativeSize(text);
        const float cx = (m_iconSquare.x0 + m_iconSquare.x1) / 2, cy = (m_iconSquare.y0 + m_iconSquare.y1) / 2;
        FrameSetRect(text, {cx - size.x / 2, cy - size.y / 2, cx + size.x / 2, cy + size.y / 2});
    }

    void Click(const FrameMouseMsg& mouse) {
        const uint32_t button = GetChildFrame(SKILLBAR_SLOT_CHILD_SELECT_BUTTON);
        CharClient::CSkillbar* skillbar = Skillbar();
        const bool hasSkill = skillbar && m_slot < CHAR_SKILLBAR_SLOTS && skillbar->GetSlotSkill(m_slot);
        // The mask of all ones asks for the whole set of the frame's styles.
        const uint32_t action = SkillbarSlotClickAction(
            {mouse.button, mouse.modifiers, FrameTestStyles(ThisFrame(), ~0u), m_slot,
             button && FrameIsEnabled(button), hasSkill});
        switch (action) {
        case SKILLBAR_SLOT_CLICK_ACTIVATE:
            SkillbarSlotActivate(m_character, m_slot);
            if (const uint32_t attention = GetChildFrame(0))
                FrameDestroy(attention);
            break;
        case SKILLBAR_SLOT_CLICK_AUTO_ATTACK:
            ASSERTMSG(skillbar, "skillbar");
            if (skillbar)
                skillbar->SetAutomaticSlot(SkillbarSlotToggledAutoAttack(AutoAttackSlot(skillbar), m_slot));
            break;
        case SKILLBAR_SLOT_CLICK_SELECT:
            // Slots of the downed and spirit walk bars have no button and so no chooser.
            if (button)
                OpenSelection();
            break;
        case SKILLBAR_SLOT_CLICK_CHAT_EDIT_LINK:
            // The chat link code gets this frame as its skill source and asks it for the skill
            // through GetChatLinkSkillId.
            ChatTypeSkillLinkFrom(this);
            break;
        case SKILLBAR_SLOT_CLICK_CHAT_INSERT_LINK:
            ChatInsertSkillLinkFrom(this);
            break;
        default:
            break;
        }
    }
    // Answers for this slot alone: -1 means that this slot isn't the automatic one, though another
    // may be. That is enough for the toggle, which then picks this slot.
    int32_t AutoAttackSlot(const CharClient::CSkillbar* skillbar) const {
        return skillbar->IsAutomaticSlot(int32_t(m_slot)) ? int32_t(m_slot) : -1;
    }

    // A weapon skill still being learned shows how far; a skill its tool
    // tip; an empty standard slot below its level the level it opens at.
    void OpenToolTip() {
        if (!m_character || m_slot >= CHAR_SKILLBAR_SLOTS)
            return;
        CharClient::CSkillbar* skillbar = Skillbar();
        const Content::ISkillDef* skill = skillbar ? skillbar->GetSlotSkill(m_slot) : nullptr;
        // Comes before the plain skill tip, as a skill being learned is also a skill in the slot
        // and would otherwise get the ordinary tip.
        if (IsLearning(skill)) {
            SkillTipLearningOpen(ThisFrame(), SKILLBAR_SLOT_CHILD_TOOL_TIP, m_character, m_slot);
            return;
        }
        if (skill) {
            SkillTipOpenForSlot(ThisFrame(), SKILLBAR_SLOT_CHILD_TOOL_TIP, m_character, m_slot);
            return;
        }
        const CharClient::CCoreStats* stats = m_character->GetCoreStats();
        if (!IsStandardSlot(m_slot) || !stats)
            return;
        const uint32_t required = ConstCharSkillbarSlotGetMinLevel(m_slot);
        // With a required level of 30 the tip shows at level 12 and no longer at level 30.
        if (required <= stats->GetLevel())
            return;
        CtlDialogCreateToolTipText(ThisFrame(), SKILLBAR_SLOT_CHILD_TOOL_TIP,
                                   TextFormat(SKILLBAR_SLOT_TEXT_REQUIRED_LEVEL, TEXT_PARAM_NUMERIC1, required,
                                              TEXT_PARAM_END));
    }
    // A weapon slot of a player whose skill there is not learned in full.
    bool IsLearning(const Content::ISkillDef* skill) const {
        // Relies on the caller having checked m_character.
        if (!skill || !ConstCharSkillSlotIsWeapon(m_slot) || !m_character->IsPlayer())
            return false;
        CharClient::CPlayer* player = m_character->GetPlayer();
        CharClient::CSkillMgr* skillMgr = player ? player->GetSkillMgr() : nullptr;
        // A progress of 1 means fully learned.
        return skillMgr && skillMgr->GetSkillUnlockProgress(skill, m_slot) < 1.0f;
    }

    CharClient::CCharacter* m_character = nullptr;
    // The bar this frame is registered with, which may lag behind the character's; Skillbar()
    // brings it up to date.
    CharClient::CSkillbar* m_skillbar = nullptr;
    CharClient::CSkillMgr* m_skillMgr = nullptr;
    uint32_t m_slot = SKILLBAR_SLOT_NONE;
    // The offered skills, the held skill or the visibility may have changed; the next advance
    // refreshes the button.
    bool m_selectDirty = false;
    // A flip is under way and UpdateIcon holds off until the icon reports back, so the old skill
    // stays on it until then.
    bool m_flipPending = false;
    bool m_usesAnchors = false;  // neither the downed nor the spirit walk's bar
    // The coded text last given to the count-down, used to skip setting the same text again.
    std::u16string m_shownCountdown;
    // The icon's square in the slot's own coordinates, empty until the first size message.
    FrameRect m_iconSquare = {0, 0, 0, 0};
};

// Brings the icon up to date with the character at every advance, so no notice is needed for
// recharge, range or pressed state. It does nothing without an icon, a character, its bar or a
// valid slot.
void CSkillbarSlotFrame::UpdateIcon() {
    Ui::ISkillImage* icon = Icon();
    CharClient::CSkillbar* skillbar = Skillbar();
    if (!icon || !m_character || !skillbar || m_slot >= CHAR_SKILLBAR_SLOTS || m_flipPending)
        return;
    const bool downed = HasAnyStyle(SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR);
    const bool selectionOnly = HasAnyStyle(SKILLBAR_SLOT_STYLE_SKILL_SELECTION_ONLY);
    const Content::ISkillDef* skill = skillbar->GetSlotSkill(m_slot);
    const CharClient::CCoreStats* stats = m_character->GetCoreStats();
    // Missing core stats count as level 0, which locks an empty standard slot with any minimum
    // level above that.
    const bool slotLocked = SkillbarSlotIsLocked(m_slot, skill != nullptr, stats ? stats->GetLevel() : 0);
    const uint32_t button = GetChildFrame(SKILLBAR_SLOT_CHILD_SELECT_BUTTON);
    const bool selectEnabled = button && FrameIsEnabled(button);
    icon->SetBorderKind(SkillbarSlotBorderKind({skill != nullptr, false, skillbar->IsAutomaticSlot(int32_t(m_slot)),
                                                downed, selectionOnly,
                                                (SkillFlags(skill) & SKILL_FLAG_GROUND_TARGETED) != 0}));
    // The profession's energy check comes with the profession's costs.
    icon->SetEnergyNeeded(false);
    icon->SetInputIcon(SkillImageGetInputIcon(m_slot));
    // An empty slot reacts to the mouse only when a press on it would open the chooser.
    icon->SetHovering((skill || selectEnabled) && FrameIsMouseOver(ThisFrame()));
    icon->SetPressed(skill && skillbar->IsActivationInputPressed(m_slot) && !selectionOnly);
    icon->SetSelectable(!skill && selectEnabled);
    if (!selectionOnly) {
        IAgentSelection* selection = AgentSelectionContextGet();
        IAgent* agent = m_character->GetAgent();
        // Without a selection the target is null, which puts a skill with a range limit out of
        // range.
        icon->SetOutOfRange(skill && agent &&
                            !SkillbarSlotInRange(skill, agent, selection ? selection->GetSelection() : nullptr));
        CharCommon::SkillRecharge recharge = {0, 0, 0};
        SkillbarSlotRechargeInput in = {};
        // The details are fetched only while the slot recharges; otherwise the zeros set above
        // stand.
        in.recharging = skillbar->IsSlotRecharging(m_slot) && skillbar->GetSlotRecharge(&recharge, m_slot);
        in.rechargeRemainingMs = recharge.remainingMs;
        in.rechargeTotalMs = recharge.totalMs;
        in.hasOrder = m_character->GetOrderMgr()->GetControlTiming(&in.orderStartMs, &in.orderDurationMs);
        // Skills with either of these flags don't wait for the running order, so only their own
        // recharge is shown.
        in.ordinarySkill = skill && !(SkillFlags(skill) & (SKILL_FLAG_BREAK_STUN | SKILL_FLAG_NO_ORDER_RECHARGE));
        in.nowMs = TimeGetMs();
        const SkillbarSlotRecharge shown = SkillbarSlotComputeRecharge(in);
        icon->SetRecharge(shown.active, shown.progress, skillbar->GetRechargeRateScale());
        UpdateCountdown(shown.remainingMs);
    }
    icon->SetSkill(skill, false);
    if (!selectionOnly) {
        // A slot that was ordered stops counting as activating once its recharge begins, while a
        // pending one counts regardless.
        icon->SetActivating(skillbar->IsSlotPending(m_slot) ||
                            (skillbar->IsSlotOrdered(m_slot) && !skillbar->IsSlotRecharging(m_slot)));
        icon->SetWarriorStage(m_slot == SLOT_ADRENALINE ? WarriorStage(m_character) : 0);
    }
    icon->SetSlotLocked(slotLocked);
}

void CSkillbarSlotFrame::UpdateCountdown(uint32_t remainingMs) {
    const uint32_t text = GetChildFrame(SKILLBAR_SLOT_CHILD_COUNTDOWN);
    if (!text)
        return;
    const bool shown = remainingMs > 0 && PrefGetFlag(PREF_FLAG_SHOW_RECHARGE);
    FrameShow(text, shown);
    if (!shown)
        return;
    const std::u16string coded = SkillbarSlotCountdownText(remainingMs);
    // The text changes far less often than the advance runs: between 12900 and 12000 ms left it
    // stays the same, and both setting and centring it are skipped.
    if (coded != m_shownCountdown) {
        m_shownCountdown = coded;
        CtlTextSetCodedText(text, coded.c_str());
        PlaceCountdown();
    }
}

}  // namespace

}  // namespace Ui::Skillbar

// The plain function that the bar passes to FrameCreate; the frame class takes each message from
// here.
void SkillbarSlotProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Skillbar::CSkillbarSlotFrame::FrameProc(hdr, param, out);
}
