/*
 * Turns presses on a character's skill bar into skill orders and keeps the slots, their pending
 * and ordered marks and the listeners in step. ActivateSlot checks a press, then orders the skill,
 * starts ground targeting that ReleaseActivationInput completes, or starts an approach that
 * OnTimer polls until the skill can go out. RefreshSlots works out each slot's skill anew, and
 * ChangeSlotSkill drops any input or approach tied to a replaced skill. The game is reached mostly
 * through m_world, and state is set before the matching notice goes out through m_notifyList.
 * Register links the bar to its owner and fills the slots.
 */
#include "Game/Char/Cli/ChCliSkillbar.h"

#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillbarWorld.h"
#include "Game/Char/Common/CharSkillPalette.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <cmath>

namespace CharClient {

namespace {

constexpr float SKILLBAR_DEFAULT_MAX_RANGE = 144.0f;
// Distance by which OnTimer tightens the range before it orders the skill, so a target that drifts
// a little does not fall out of range again at once.
constexpr float SKILLBAR_APPROACH_SLACK = 32.0f;
constexpr uint32_t SKILLBAR_POLL_MS = 40;
// Wait before an approach orders its skill again, longer than the normal poll so that repeated
// orders stay apart.
constexpr uint32_t SKILLBAR_PENDING_RETRY_MS = 200;
constexpr uint32_t SKILLBAR_WEAPON_KIND_NONE = 23;

// The refusals' texts by reason; the profession's reason names its resource.
const char16_t* const s_skillbarRefusalTexts[] = {
    u"You are busy.",
    u"Not enough energy.",
    nullptr,
    u"Invalid target.",
    u"That skill is recharging.",
    u"You cannot use that skill in combat.",
};

// Relies on the four profession slot constants being consecutive, with 1 the lowest and 4 the
// highest.
bool SkillbarSlotIsProfession(uint32_t skillbarSlot) {
    return skillbarSlot >= CHAR_SKILLBAR_SLOT_PROFESSION_1 && skillbarSlot <= CHAR_SKILLBAR_SLOT_PROFESSION_4;
}

// CheckActivation uses this for skills that require a target and NeedsApproach for every approach,
// so a change here moves both.
bool SkillbarRelationAllowsSkill(uint32_t relation) {
    return relation == 1 || relation == 2;
}

// Server data naming a slot past the bar: reported, not applied.
bool SkillbarServerSlotIsValid(uint32_t skillbarSlot, const char* what) {
    if (skillbarSlot < CHAR_SKILLBAR_SLOTS)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Skill bar: %s of slot %u not applied: skillbarSlot < CHAR_SKILLBAR_SLOTS", what,
           skillbarSlot);
    return false;
}

}  // namespace

CSkillbar::CSkillbar(CCharacter* owner, ISkillbarWorld* world) : m_ownerCharacter(owner), m_world(world) {}

// Each listener is told and then taken off the list within the same pass, which is why the list
// must be empty afterwards. An approach still under way has its target watch ended here, since no
// later cancel will do it.
CSkillbar::~CSkillbar() {
    m_notifyList.ForEach([&](ISkillbarNotify* notify) {
        notify->OnSkillbarDestroyed(m_ownerCharacter);
        m_notifyList.RemoveTag(notify);
    });
    ASSERTMSG(!m_notifyList.Head(), "!m_notifyList.Head().IsValid()");
    if (IAgent* target = m_outOfRangeActivationTargetAgent.Get())
        m_world->WatchTarget(target, false);
}

// To be called once. The constructor only stores its two pointers, so the slots get their first
// skills from the RefreshSlots call at the end, after the links are made.
void CSkillbar::Register() {
    ASSERTMSG(!m_registered, "!m_registeredCoreStats");
    m_registered = true;
    if (CPlayer* player = m_ownerCharacter->GetPlayer())
        m_skillMgrLink.Link(player->GetSkillMgr());
    m_ownerLink.Link(m_ownerCharacter);
    RefreshSlots();
}

bool CSkillbar::SlotBit(uint32_t mask, uint32_t skillbarSlot) {
    ASSERTMSG(skillbarSlot < CHAR_SKILLBAR_SLOTS, "skillbarSlot < CHAR_SKILLBAR_SLOTS");
    // The range is tested again after the assert, so a slot past the bar gives false and never
    // reaches the shift.
    return skillbarSlot < CHAR_SKILLBAR_SLOTS && (mask & (1u << skillbarSlot));
}

uint32_t CSkillbar::SkillFlags(const Content::ISkillDef* skillDef) const {
    return skillDef ? m_world->SkillGetFlags(skillDef) : 0;
}

bool CSkillbar::HasSkillFlag(uint32_t skillbarSlot, uint32_t flag) const {
    return (SkillFlags(GetSlotSkill(skillbarSlot)) & flag) != 0;
}

// The longest range among the filled slots. An empty bar, or one whose skills all report 0, falls
// back to the default of 144 instead of returning 0.
float CSkillbar::GetMaxSkillRange() const {
    float maxRange = 0.0f;
    for (const Content::ISkillDef* skillDef : m_slotSkillDefs)
        if (skillDef && m_world->SkillGetMaxRange(skillDef) > maxRange)
            maxRange = m_world->SkillGetMaxRange(skillDef);
    return maxRange > 0.0f ? maxRange : SKILLBAR_DEFAULT_MAX_RANGE;
}

// Valid only while an approach is under way, and may still be null: the approach can aim at a bare
// point, or its agent may be gone.
IAgent* CSkillbar::GetOutOfRangeActivationTargetAgent() const {
    ASSERTMSG(m_outOfRangeActivationSkillbarSlot != CHAR_SKILLBAR_SLOTS,
              "m_outOfRangeActivationSkillbarSlot != CHAR_SKILLBAR_SLOTS");
    return m_outOfRangeActivationTargetAgent.Get();
}

// A live target agent wins over the stored point, so a moving target is followed. ActivateSlot
// stores COORD3F_HUGE as the point of an agent approach, which means that no point is set and must
// not be used as a position.
Vec3 CSkillbar::GetOutOfRangeActivationTargetPoint() const {
    if (IAgent* target = m_outOfRangeActivationTargetAgent.Get())
        return target->GetPosition();
    ASSERTMSG(!(m_outOfRangeActivationTargetPoint == COORD3F_HUGE), "m_outOfRangeActivationTargetPoint != COORD3F_HUGE");
    return m_outOfRangeActivationTargetPoint;
}

float CSkillbar::GetOutOfRangeActivationTargetRadius() const {
    IAgent* target = m_outOfRangeActivationTargetAgent.Get();
    return target ? target->GetRadius() : 0.0f;
}

// Expects a skill that is recharging and asserts otherwise; ask IsSlotRecharging first. When it
// returns false, out is left untouched.
bool CSkillbar::GetSlotRecharge(CharCommon::SkillRecharge* out, uint32_t skillbarSlot) const {
    const Content::ISkillDef* skillDef = GetSlotSkill(skillbarSlot);
    ASSERTMSG(skillDef, "skillDef");
    CharCommon::SkillRechargeReport report;
    const bool recharging = skillDef && m_rechargeQueue.Get(skillDef, &report);
    ASSERTMSG(!skillDef || recharging, "skillIsRecharging");
    if (recharging && out) {
        const double scale = m_rechargeQueue.GetRechargeRateScale();
        out->remainingMs = report.remainingMs;
        // The report carries the total unscaled, so it is divided by the rate here: 8000 ms at
        // rate 2 show as 4000. The remaining time is passed on as reported.
        out->totalMs = static_cast<uint32_t>(std::lround(report.totalUnscaledMs / scale));
        out->progress = 1.0f - CharCommon::SkillRechargeRemainingFraction(report);
    }
    return recharging;
}

const Content::ISkillDef* CSkillbar::GetSlotSkill(uint32_t skillbarSlot) const {
    ASSERTMSG(skillbarSlot < CHAR_SKILLBAR_SLOTS, "skillbarSlot < arrsize(m_slotSkillDefs)");
    return skillbarSlot < CHAR_SKILLBAR_SLOTS ? m_slotSkillDefs[skillbarSlot] : nullptr;
}

// Not const, because the first read after the end clears the lock. With a duration of 1000 ms, 250
// ms elapsed give 0.25. A duration of 0 fails the comparison and returns 1, so there is no
// division by zero.
float CSkillbar::GetTimedLockProgress() {
    const uint32_t elapsed = CharAgentTimeMs() - m_timedLockStartMs;
    if (elapsed < m_timedLockDurationMs)
        return static_cast<float>(elapsed) / static_cast<float>(m_timedLockDurationMs);
    m_timedLockStartMs = 0;
    m_timedLockDurationMs = 0;
    return 1.0f;
}

bool CSkillbar::IsActivationInputPressed(uint32_t skillbarSlot) const {
    ASSERTMSG(skillbarSlot < CHAR_SKILLBAR_SLOTS, "skillbarSlot < CHAR_SKILLBAR_SLOTS");
    return skillbarSlot == m_activationInputPressedSkillbarSlot;
}

bool CSkillbar::IsSlotRecharging(uint32_t skillbarSlot) const {
    const Content::ISkillDef* skillDef = GetSlotSkill(skillbarSlot);
    return skillDef && m_rechargeQueue.IsRecharging(skillDef);
}

// Looks at the recharge alone; resources, target and combat are left to CheckActivation.
bool CSkillbar::IsSkillReady(const Content::ISkillDef* skillDef) const {
    ASSERTMSG(skillDef, "skillDef");
    return skillDef && !m_rechargeQueue.IsRecharging(skillDef);
}

// Hands over the held slot and marks none as held, which is written as CHAR_SKILLBAR_SLOTS.
// Callers notify after this, so a listener that asks IsActivationInputPressed already sees the
// slot released.
uint32_t CSkillbar::TakeHeldSlot() {
    const uint32_t held = m_activationInputPressedSkillbarSlot;
    m_activationInputPressedSkillbarSlot = CHAR_SKILLBAR_SLOTS;
    return held;
}

// The normal end of a press: the world is told that the input ended, then the listeners.
// CancelActivationInput differs in that it sends the world nothing and gives the listeners a
// cancel notice.
void CSkillbar::EndActivationInput() {
    m_world->OrderEndInput();
    const uint32_t held = TakeHeldSlot();
    m_notifyList.NotifyAll(&ISkillbarNotify::OnActivationInputReleased, m_ownerCharacter, held);
}

void CSkillbar::CancelActivationInput() {
    const uint32_t held = TakeHeldSlot();
    m_notifyList.NotifyAll(&ISkillbarNotify::OnActivationInputCancelled, m_ownerCharacter, held);
}

// Sends the release order for the held slot, then ends the input. The slot is copied first because
// EndActivationInput clears the member. Instant skills get no pending mark, as in ActivateSlot.
void CSkillbar::ReleaseActivationInput(IAgent* target) {
    ASSERTMSG(m_activationInputPressedSkillbarSlot != CHAR_SKILLBAR_SLOTS,
              "m_activationInputPressedSkillbarSlot != CHAR_SKILLBAR_SLOTS");
    if (m_activationInputPressedSkillbarSlot == CHAR_SKILLBAR_SLOTS)
        return;
    const uint32_t held = m_activationInputPressedSkillbarSlot;
    m_world->OrderReleaseInput(target, held);
    if (GetSlotSkill(held) && !HasSkillFlag(held, SKILLBAR_SKILL_FLAG_INSTANT))
        SetSlotPending(held, true);
    EndActivationInput();
}

// Ends the press only if this very slot is held. A ground-targeted slot stays held, since its
// press lasts until the release or a cancel. The bounds test matters when nothing is held: the
// member then equals CHAR_SKILLBAR_SLOTS and would match an argument of that value.
void CSkillbar::AbortActivationInput(uint32_t skillbarSlot) {
    if (skillbarSlot != m_activationInputPressedSkillbarSlot || skillbarSlot >= CHAR_SKILLBAR_SLOTS ||
        HasSkillFlag(skillbarSlot, SKILLBAR_SKILL_FLAG_GROUND_TARGETED))
        return;
    EndActivationInput();
}

// Returns the first reason that applies, or -1 when the skill may be used. The order decides which
// message the player sees: a skill that is both recharging and too costly is refused as
// recharging.
int32_t CSkillbar::CheckActivation(const Content::ISkillDef* skillDef, IAgent* target) const {
    const uint32_t flags = SkillFlags(skillDef);
    if ((flags & SKILLBAR_SKILL_FLAG_REQUIRES_TARGET) && !SkillbarRelationAllowsSkill(m_world->ControlledGetRelation(target)))
        return SKILLBAR_REFUSED_TARGET;
    if (flags & SKILLBAR_SKILL_FLAG_PVE_OUT_OF_COMBAT) {
        const uint32_t mapType = m_world->MapGetType();
        // Shifting a 32-bit value by 32 or more is undefined, so map types from 32 up are tested
        // first and count as not PvP.
        const bool pvpMap = mapType < 32 && (SKILLBAR_PVP_MAP_TYPE_BITS & (1u << mapType));
        if (!pvpMap && m_world->ControlledIsInCombat())
            return SKILLBAR_REFUSED_IN_COMBAT;
    }
    if (m_rechargeQueue.IsRecharging(skillDef))
        return SKILLBAR_REFUSED_RECHARGING;
    if (!m_world->OwnerHasProfessionResource(skillDef))
        return SKILLBAR_REFUSED_PROFESSION;
    if (!m_world->OwnerCanAffordSkill(skillDef))
        return SKILLBAR_REFUSED_RESOURCE;
    if (m_world->OrderBlocksSkills())
        return SKILLBAR_REFUSED_BUSY;
    return -1;
}

// The reason indexes the text table directly, with no range check, so a new reason needs its text
// at the matching position. The profession's entry there is null, and its text comes from the
// world instead.
void CSkillbar::Refuse(const Content::ISkillDef* skillDef, uint32_t reason) {
    const char16_t* text = reason == SKILLBAR_REFUSED_PROFESSION ? m_world->OwnerGetProfessionResourceName()
                                                                  : s_skillbarRefusalTexts[reason];
    m_world->ChatAddLine(SKILLBAR_CHAT_CHANNEL, SKILLBAR_CHAT_KIND, text);
    m_world->OwnerReportSkillRefused(skillDef, reason);
}

// Tests whether the point lies within the skill's range, widened by the target's radius and
// narrowed by the slack. Range 600, radius 24 and slack 32 reach 592. Squared distances are
// compared, which saves a square root.
bool CSkillbar::IsInRange(const Content::ISkillDef* skillDef, const Vec3& point, float radius, float slack) const {
    float range = m_world->SkillGetMaxRange(skillDef) + radius - slack;
    // The floor keeps the squaring honest: range 0, radius 10 and slack 32 give -22, whose square
    // of 484 would accept a target 22 units away.
    if (range < 1.0f)
        range = 1.0f;
    const Vec3 owner = m_world->OwnerGetPosition();
    const float dx = point.x - owner.x;
    const float dy = point.y - owner.y;
    const float dz = point.z - owner.z;
    return range * range >= dx * dx + dy * dy + dz * dz;
}

// Decides whether a press becomes an approach. The preference must be on, and the skill needs a
// target agent of a suitable relation and a range above 0; ground-targeted skills are left out.
bool CSkillbar::NeedsApproach(uint32_t skillbarSlot, IAgent* target) const {
    const Content::ISkillDef* skillDef = GetSlotSkill(skillbarSlot);
    if (!m_world->PrefIsFlagSet(SKILLBAR_PREF_FLAG_APPROACH) || !skillDef || !target ||
        !(m_world->SkillGetMaxRange(skillDef) > 0.0f) || !m_world->OwnerPassesPairCheck(skillDef) ||
        (SkillFlags(skillDef) & SKILLBAR_SKILL_FLAG_GROUND_TARGETED) ||
        !SkillbarRelationAllowsSkill(m_world->ControlledGetRelation(target)))
        return false;
    // A target within range still leads to an approach when the skill cannot start yet, so the
    // polling in OnTimer also serves to wait for the start. No slack is used here: at range 600
    // and radius 24 a target at 620 needs no approach, while one at 630 does and is then closed in
    // on to 592.
    return !IsInRange(skillDef, target->GetPosition(), target->GetRadius(), 0.0f) ||
           !m_world->OrderCanStartSkill(skillDef);
}

// Handles one press from start to end. The checks come before the slot is recorded as held, so a
// refused press leaves no new held slot behind.
void CSkillbar::ActivateSlot(uint32_t skillbarSlot, IAgent* target) {
    if (!SkillbarServerSlotIsValid(skillbarSlot, "activation"))
        return;
    // Any valid press drops the approach under way, even if the new press is then refused.
    CancelOutOfRangeActivation();
    const uint32_t held = m_activationInputPressedSkillbarSlot;
    // A held ground-targeted slot is settled first. The same slot again only repeats the notice
    // and keeps targeting; another slot cancels it here, because AbortActivationInput would leave
    // a ground-targeted slot held.
    if (held != CHAR_SKILLBAR_SLOTS && HasSkillFlag(held, SKILLBAR_SKILL_FLAG_GROUND_TARGETED)) {
        if (held == skillbarSlot) {
            m_notifyList.NotifyAll(&ISkillbarNotify::OnGroundTargetingRepeated, m_ownerCharacter);
            return;
        }
        CancelActivationInput();
    }
    const Content::ISkillDef* skillDef = m_slotSkillDefs[skillbarSlot];
    if (skillDef) {
        const int32_t reason = CheckActivation(skillDef, target);
        if (reason >= 0) {
            Refuse(skillDef, static_cast<uint32_t>(reason));
            return;
        }
    }
    if (m_activationInputPressedSkillbarSlot != CHAR_SKILLBAR_SLOTS &&
        m_activationInputPressedSkillbarSlot != skillbarSlot)
        AbortActivationInput(m_activationInputPressedSkillbarSlot);
    m_activationInputPressedSkillbarSlot = skillbarSlot;
    // The slot stays held during the approach, but nothing is ordered yet and
    // OnSkillActivationRequested is not sent. OnTimer sends the order later.
    if (NeedsApproach(skillbarSlot, target)) {
        StartOutOfRange(skillbarSlot, target, COORD3F_HUGE);
        return;
    }
    if (skillDef) {
        const uint32_t flags = SkillFlags(skillDef);
        // A ground-targeted skill is not ordered on the press, only announced, so that a place can
        // be chosen first. For a dead owner that announcement is left out, yet the slot stays held
        // and the general notice below still goes out.
        if (flags & SKILLBAR_SKILL_FLAG_GROUND_TARGETED) {
            if (!m_world->OwnerIsDead())
                m_notifyList.NotifyAll(&ISkillbarNotify::OnGroundTargetingStarted, m_ownerCharacter, skillbarSlot,
                                       skillDef);
        } else {
            m_world->OrderSkill(skillDef, target, skillbarSlot);
            if (!(flags & SKILLBAR_SKILL_FLAG_INSTANT))
                SetSlotPending(skillbarSlot, true);
        }
    }
    m_notifyList.NotifyAll(&ISkillbarNotify::OnSkillActivationRequested, m_ownerCharacter, skillbarSlot, target);
}

// Starting an approach with no slot is how one is cancelled, so both run through the same teardown
// and notice.
void CSkillbar::CancelOutOfRangeActivation() {
    StartOutOfRange(CHAR_SKILLBAR_SLOTS, nullptr, COORD3F_HUGE);
}

void CSkillbar::StartOutOfRange(uint32_t skillbarSlot, IAgent* target, const Vec3& point) {
    // With nothing under way a cancel matches all three values and ends here, so ActivateSlot can
    // cancel on each press without sending empty notices.
    if (skillbarSlot == m_outOfRangeActivationSkillbarSlot && target == m_outOfRangeActivationTargetAgent.Get() &&
        point == m_outOfRangeActivationTargetPoint)
        return;
    // Saved before the reset below, because the listeners are told what the approach was before
    // the change.
    const uint32_t previousSlot = m_outOfRangeActivationSkillbarSlot;
    IAgent* const previousTarget = m_outOfRangeActivationTargetAgent.Get();
    const Vec3 previousPoint = m_outOfRangeActivationTargetPoint;
    // The old approach is taken down in full, timer and target watch included, before the new one
    // is set up. This keeps each watch that was switched on paired with one that switches it off.
    if (previousSlot != CHAR_SKILLBAR_SLOTS) {
        Unschedule();
        if (previousTarget)
            m_world->WatchTarget(previousTarget, false);
        m_outOfRangeActivationSkillbarSlot = CHAR_SKILLBAR_SLOTS;
        m_outOfRangeActivationTargetAgent.Set(nullptr);
        m_outOfRangeActivationTargetPoint = COORD3F_HUGE;
    }
    if (skillbarSlot != CHAR_SKILLBAR_SLOTS) {
        m_outOfRangeActivationSkillbarSlot = skillbarSlot;
        m_outOfRangeActivationTargetAgent.Set(target);
        m_outOfRangeActivationTargetPoint = point;
        if (target)
            m_world->WatchTarget(target, true);
        ScheduleIn(SKILLBAR_POLL_MS);
    }
    // A null target, as in a cancel, clears the chase; an agent becomes the chase only if the
    // selection allows it.
    if (!target || m_world->SelectionCanBeActionChase(target))
        m_world->SelectionSetActionChase(target);
    m_notifyList.NotifyAll(&ISkillbarNotify::OnOutOfRangeActivationChanged, m_ownerCharacter, previousSlot,
                           previousTarget, previousPoint);
}

// One poll of the approach. While the target is too far or the skill cannot start, it arms itself
// again for 40 ms; otherwise it sends the order and leaves the next step to the slot's marks.
void CSkillbar::OnTimer() {
    const uint32_t slot = m_outOfRangeActivationSkillbarSlot;
    ASSERTMSG(slot != CHAR_SKILLBAR_SLOTS, "m_outOfRangeActivationSkillbarSlot != CHAR_SKILLBAR_SLOTS");
    if (slot == CHAR_SKILLBAR_SLOTS)
        return;
    const Content::ISkillDef* skillDef = m_slotSkillDefs[slot];
    ASSERTMSG(skillDef, "skillDef");
    if (!skillDef)
        return;
    // A target agent that went without a word: the approach has nothing
    // to reach.
    if (!m_outOfRangeActivationTargetAgent.Get() && m_outOfRangeActivationTargetPoint == COORD3F_HUGE) {
        CancelOutOfRangeActivation();
        return;
    }
    if (!IsInRange(skillDef, GetOutOfRangeActivationTargetPoint(), GetOutOfRangeActivationTargetRadius(),
                   SKILLBAR_APPROACH_SLACK) ||
        !m_world->OrderCanStartSkill(skillDef)) {
        ScheduleIn(SKILLBAR_POLL_MS);
        return;
    }
    m_world->OrderSkill(skillDef, m_outOfRangeActivationTargetAgent.Get(), slot);
    // The approach stays recorded after the order. If the slot was not yet pending, no timer runs
    // now: SetSlotOrdered(true) ends the approach, while a pending mark cleared without it makes
    // SetSlotPending arm another try.
    SetSlotPending(slot, true);
}

void CSkillbar::OnTargetAgentLost(IAgent* agent) {
    if (m_outOfRangeActivationSkillbarSlot == CHAR_SKILLBAR_SLOTS || !agent ||
        agent != m_outOfRangeActivationTargetAgent.Get())
        return;
    m_world->WatchTarget(agent, false);
    // Cleared before the cancel so that StartOutOfRange does not end the same watch twice and the
    // listeners get null instead of the lost agent.
    m_outOfRangeActivationTargetAgent.Set(nullptr);
    CancelOutOfRangeActivation();
}

// Sends a request only if the preference is on and the locked selection differs from the target
// held in m_serverTarget.
void CSkillbar::OnSelectionChanged() {
    if (m_world->PrefIsFlagSet(SKILLBAR_PREF_FLAG_TARGET_REQUEST) && m_world->SelectionGetLocked() != m_serverTarget.Get())
        m_world->SendTargetRequest();
}

// For a change made on this side: it is sent, then applied at once without waiting. If the server
// reports the same value back, SetAutomaticSlotFromServer finds it unchanged and stays quiet.
void CSkillbar::SetAutomaticSlot(int32_t value) {
    if (value == m_automaticSlot)
        return;
    m_world->SendAutomaticSlot(value);
    SetAutomaticSlotFromServer(value);
}

// Applies the value without sending it, so a change that comes from the server is not sent back.
void CSkillbar::SetAutomaticSlotFromServer(int32_t value) {
    if (value == m_automaticSlot)
        return;
    const int32_t previous = m_automaticSlot;
    m_automaticSlot = value;
    m_notifyList.NotifyAll(&ISkillbarNotify::OnAutomaticSlotChanged, m_ownerCharacter, previous, value);
}

void CSkillbar::SendAgentSelection(IAgent* agent) {
    // An id of 0 is sent when no agent is selected.
    m_world->SendAgentSelection(agent ? agent->GetAgentId() : 0);
}

// A listener may be added only once; a second add asserts, as does removing one that is not on the
// list.
void CSkillbar::AddNotify(ISkillbarNotify* notify) {
    const bool added = m_notifyList.AddUnique(notify);
    ASSERTMSG(added, "!iterator.IsValid()");
}

void CSkillbar::RemoveNotify(ISkillbarNotify* notify) {
    const bool removed = m_notifyList.RemoveTag(notify);
    ASSERTMSG(removed, "iterator.IsValid()");
}

// A missing palette gives an empty slot. The bar passes itself along, so the shared lookup can
// read the owner's state through the getters at the end of the file.
const Content::ISkillDef* CSkillbar::PaletteSkill(const Content::ISkillPaletteDef* skillPaletteDef,
                                                uint32_t skillbarSlot) const {
    return skillPaletteDef ? CharCommon::SkillPaletteGetSlotSkill(skillPaletteDef, skillbarSlot, *this) : nullptr;
}

// The sources are tried by rank, and the first whose condition holds decides, even if its result
// is null. A downed player who is also transformed gets the downed palette, and a transformed
// owner without a palette gets empty slots up to the elite one, not the normal skills.
const Content::ISkillDef* CSkillbar::ChooseSlotSkill(uint32_t skillbarSlot) const {
    SkillbarSlotSources sources;
    m_world->OwnerGetSlotSources(skillbarSlot, &sources);
    if (m_world->OwnerIsPlayer() && m_world->OwnerIsDowned())
        return PaletteSkill(sources.downedPalette, skillbarSlot);
    if (sources.transformed && skillbarSlot <= CHAR_SKILLBAR_SLOT_ELITE)
        return PaletteSkill(sources.transformationPalette, skillbarSlot);
    if (skillbarSlot == CHAR_SKILLBAR_SLOT_PET && sources.hasPetSkills)
        return PaletteSkill(sources.petPalette, skillbarSlot);
    // A profession palette normally covers just the profession slots, but in the palette state it
    // takes over each slot that got this far. The transformation's bit 3 switches off both this
    // and the plain profession skill below.
    if (!sources.transformationFlagBit3 && sources.professionPalette &&
        (SkillbarSlotIsProfession(skillbarSlot) ||
         m_world->OwnerGetProfessionState() == SKILLBAR_PROFESSION_STATE_PALETTE))
        return PaletteSkill(sources.professionPalette, skillbarSlot);
    if (skillbarSlot == CHAR_SKILLBAR_SLOT_REACTION)
        return m_serverSlot10Skill;
    if (SkillbarSlotIsProfession(skillbarSlot) && !sources.transformationFlagBit3)
        return sources.profession;
    return CharCommon::SkillbarGetSlotSkill(skillbarSlot, *this);
}

// An unchanged skill returns early, which is what lets RefreshSlots run over the whole bar as
// often as needed without stray notices.
void CSkillbar::ChangeSlotSkill(uint32_t skillbarSlot, const Content::ISkillDef* skillDef) {
    const Content::ISkillDef* previous = m_slotSkillDefs[skillbarSlot];
    if (skillDef == previous)
        return;
    // Approach and held input were meant for the old skill. They are cancelled before the slot is
    // written, so listeners to those cancels still find the old skill in it.
    if (skillbarSlot == m_outOfRangeActivationSkillbarSlot)
        CancelOutOfRangeActivation();
    if (skillbarSlot == m_activationInputPressedSkillbarSlot)
        CancelActivationInput();
    m_slotSkillDefs[skillbarSlot] = skillDef;
    // All listeners get the replaced notice before any gets the changed one. The slot already
    // holds the new skill, so the old one is passed along.
    m_notifyList.NotifyAll(&ISkillbarNotify::OnSlotSkillReplaced, m_ownerCharacter, skillbarSlot, previous);
    m_notifyList.NotifyAll(&ISkillbarNotify::OnSlotSkillChanged, m_ownerCharacter, skillbarSlot, previous);
}

void CSkillbar::RefreshSlots() {
    for (uint32_t slot = 0; slot < CHAR_SKILLBAR_SLOTS; ++slot)
        ChangeSlotSkill(slot, ChooseSlotSkill(slot));
}

void CSkillbar::OnControlledCharacterReady() {
    const bool player = m_ownerCharacter->IsPlayer();
    ASSERTMSG(player, "m_ownerCharacter->IsPlayer()");
    // The controlled player is looked up only when the owner is a player. If either check fails,
    // the slots stay as they are.
    const bool controlled = player && m_ownerCharacter->GetPlayer() == CharClientContext()->GetControlledPlayer();
    ASSERTMSG(controlled, "m_ownerCharacter->GetPlayer() == CharClientContext()->GetControlledPlayer()");
    if (controlled)
        RefreshSlots();
}

// Only the reaction slot reads this skill, and only when no source of higher rank claims that
// slot, so the whole bar is chosen anew instead of writing the slot directly.
void CSkillbar::SetServerSlot10Skill(const Content::ISkillDef* skillDef, IAgent* sourceAgent) {
    m_serverSlot10Skill = skillDef;
    m_serverSlot10Source.Set(sourceAgent);
    RefreshSlots();
}

void CSkillbar::SetMessagePair(const Content::ISkillDef* skillDef, uint32_t value) {
    if (skillDef != m_messageSkill || value != m_messageValue) {
        m_messageSkill = skillDef;
        m_messageValue = value;
    }
    // Runs even when the pair is unchanged; slots that keep their skill cause no notice.
    RefreshSlots();
}

// Remaining may equal the total, as at the start of a recharge, but not exceed it: 5000 of 4000 ms
// is logged and dropped, and the recharge already held is kept.
void CSkillbar::UpdateRecharge(const Content::ISkillDef* skillDef, uint32_t remainingMs, uint32_t totalMs) {
    if (!skillDef)
        return;
    if (remainingMs > totalMs) {
        LogMsg(LOG_SEVERITY_ERROR, "Skill bar: recharge of %u of %u ms not applied: remainingUnscaledMs <= totalUnscaledMs",
               remainingMs, totalMs);
        return;
    }
    m_rechargeQueue.Set(skillDef, remainingMs, totalMs);
}

void CSkillbar::SetSlotPending(uint32_t skillbarSlot, bool on) {
    if (!SkillbarServerSlotIsValid(skillbarSlot, "pending state"))
        return;
    const uint32_t bit = 1u << skillbarSlot;
    const bool wasSet = (m_pendingSlots & bit) != 0;
    // Tested before the early return on purpose. When an approach's slot was pending and is set or
    // cleared, the next try comes in 200 ms. Clearing the mark without an order thus makes OnTimer
    // send the skill again, while the first setting arms nothing.
    if (wasSet && skillbarSlot == m_outOfRangeActivationSkillbarSlot)
        ScheduleIn(SKILLBAR_PENDING_RETRY_MS);
    if (wasSet == on)
        return;
    m_pendingSlots = on ? (m_pendingSlots | bit) : (m_pendingSlots & ~bit);
    m_notifyList.NotifyAll(&ISkillbarNotify::OnSlotPendingChanged, m_ownerCharacter, skillbarSlot);
}

void CSkillbar::SetSlotOrdered(uint32_t skillbarSlot, bool on) {
    ASSERTMSG(skillbarSlot < CHAR_SKILLBAR_SLOTS, "skillbarSlot < CHAR_SKILLBAR_SLOTS");
    if (skillbarSlot >= CHAR_SKILLBAR_SLOTS)
        return;
    const uint32_t bit = 1u << skillbarSlot;
    if (((m_orderedSlots & bit) != 0) != on) {
        m_orderedSlots = on ? (m_orderedSlots | bit) : (m_orderedSlots & ~bit);
        // The order was taken up, so the approach has done its work. It ends before the pending
        // mark is cleared below, which would otherwise arm another try.
        if (on && skillbarSlot == m_outOfRangeActivationSkillbarSlot)
            CancelOutOfRangeActivation();
        m_notifyList.NotifyAll(&ISkillbarNotify::OnSlotOrderChanged, m_ownerCharacter, skillbarSlot);
    }
    // Done even if the ordered bit was already set, so the pending mark never outlives an order.
    // Switching the order off leaves the pending mark alone.
    if (on)
        SetSlotPending(skillbarSlot, false);
}

void CSkillbar::SetRechargeRateScale(float rateScale) {
    const float previous = m_rechargeQueue.GetRechargeRateScale();
    if (rateScale == previous)
        return;
    // A scale of 0 or one that is not finite would never end a recharge or
    // end all at once: the old scale stays.
    if (!(rateScale > 0.0f) || !std::isfinite(rateScale)) {
        LogMsg(LOG_SEVERITY_ERROR, "Skill bar: recharge rate scale %g not applied: rechargeRateScale > 0.0f",
               static_cast<double>(rateScale));
        return;
    }
    // Listeners get the old scale as an argument and can read the new one from the bar, since it
    // is set first.
    m_rechargeQueue.SetRechargeRateScale(rateScale);
    m_notifyList.NotifyAll(&ISkillbarNotify::OnRechargeRateScaleChanged, m_ownerCharacter, previous);
}

// A new lock replaces a running one. A duration of 0 ends the lock without a notice, and
// GetTimedLockProgress then returns 1.
void CSkillbar::StartTimedLock(uint32_t durationMs) {
    m_timedLockStartMs = CharAgentTimeMs();
    m_timedLockDurationMs = durationMs;
    if (durationMs)
        m_notifyList.NotifyAll(&ISkillbarNotify::OnTimedLockStarted, m_ownerCharacter);
}

const Content::ISkillPaletteDef* CSkillbar::ItemPalette(uint32_t item) const {
    const Content::IItemDef* itemDef = m_world->OwnerGetItem(item);
    return itemDef ? CharCommon::ItemGetSkillPalette(itemDef) : nullptr;
}

// An item place with nothing in it gives the none kind, so callers need no null check of their
// own.
uint32_t CSkillbar::ItemWeaponKind(uint32_t item) const {
    const Content::IItemDef* itemDef = m_world->OwnerGetItem(item);
    return itemDef ? CharCommon::ItemGetWeaponKind(itemDef) : SKILLBAR_WEAPON_KIND_NONE;
}

bool CSkillbar::HasEnduranceFor(const Content::ISkillDef* skillDef) const {
    return m_world->OwnerHasEnduranceForSkill(skillDef);
}

// Asks about the profession's resource only. The general cost is a separate question,
// OwnerCanAffordSkill, which CheckActivation asks as well.
bool CSkillbar::CanPayCost(const Content::ISkillDef* skillDef) const {
    return m_world->OwnerHasProfessionResource(skillDef);
}

uint32_t CSkillbar::GetSkillMode() const {
    return m_world->OwnerGetSkillMode();
}

uint32_t CSkillbar::GetLevel() const {
    return m_world->OwnerGetLevel();
}

uint32_t CSkillbar::GetDisplayLevel() const {
    return m_world->OwnerGetDisplayLevel();
}

// Despite the yes-or-no name, this passes on the world's state as a number.
uint32_t CSkillbar::IsCompetitive() const {
    return m_world->CompetitiveGetState();
}

const Content::ISkillPaletteDef* CSkillbar::GetItemPalette() const {
    return ItemPalette(SKILLBAR_ITEM_EXTRA);
}

const Content::ISkillPaletteDef* CSkillbar::GetHand1Palette() const {
    return ItemPalette(SKILLBAR_ITEM_HAND_1);
}

uint32_t CSkillbar::GetHand1WeaponKind() const {
    return ItemWeaponKind(SKILLBAR_ITEM_HAND_1);
}

const Content::ISkillPaletteDef* CSkillbar::GetHand2Palette() const {
    return ItemPalette(SKILLBAR_ITEM_HAND_2);
}

uint32_t CSkillbar::GetHand2WeaponKind() const {
    return ItemWeaponKind(SKILLBAR_ITEM_HAND_2);
}

uint32_t CSkillbar::GetCoreStatsKind() const {
    return m_world->OwnerGetCoreStatsKind();
}

uint32_t CSkillbar::GetProfessionState() const {
    return m_world->OwnerGetProfessionState();
}

// The state meant here is the owner's skill chain: this gives its count, and GetStateKind gives
// its skill.
uint32_t CSkillbar::GetStateCount() const {
    return m_world->OwnerGetSkillChainCount();
}

const Content::ISkillDef* CSkillbar::GetStateKind() const {
    return m_world->OwnerGetSkillChainSkill();
}

// Meant for slots up to the elite one. A later slot gives null and the world is not asked.
const Content::ISkillPaletteDef* CSkillbar::GetSlotPalette(uint32_t skillbarSlot) const {
    ASSERTMSG(skillbarSlot <= CHAR_SKILLBAR_SLOT_ELITE, "skillbarSlot <= CHAR_SKILLBAR_SLOT_ELITE");
    return skillbarSlot <= CHAR_SKILLBAR_SLOT_ELITE ? m_world->OwnerGetSlotPalette(skillbarSlot) : nullptr;
}

bool CSkillbar::HasBuff(const Content::ISkillDef* buffSkillDef) const {
    return m_world->OwnerHasBuff(buffSkillDef);
}

bool CSkillbar::IsDemoSkillbar() const {
    return m_world->OwnerIsDemoSkillbar();
}

bool CSkillbar::IsSkillKnown(const Content::ISkillDef* skillDef) const {
    return m_world->OwnerIsSkillKnown(skillDef);
}

bool CSkillbar::MeetsRequirement(const Content::ITraitDef* traitDef) const {
    return m_world->OwnerMeetsRequirement(traitDef);
}

}  // namespace CharClient
