#pragma once
// The client's model of one character's skill bar: the skill in each of the
// 17 bar slots, the slot whose activation input is held, the slots with an
// order running or pending, the out-of-range activation that walks the
// character to its target before the skill is ordered, the automatic slot,
// the timed lock and the recharges. A click on a slot becomes an order for
// the owner's order manager or a chat line with the refusal's reason.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/TagList.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Agent/AgTimer.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/Cli/ChCliSkillbarOwnerLink.h"
#include "Game/Char/Common/CharSkillRecharge.h"
#include "Game/Char/Common/CharSkillbarCommon.h"

#include <cfloat>
#include <cstdint>

namespace Content {
class ISkillDef;
class ISkillPaletteDef;
}  // namespace Content

namespace CharClient {

class CCharacter;
class ISkillbarWorld;

// The point of no out-of-range activation: every component huge.
inline constexpr Vec3 COORD3F_HUGE = {FLT_MAX, FLT_MAX, FLT_MAX};

// Why an activation was refused, as the owner character reports it.
enum : uint32_t {
    SKILLBAR_REFUSED_BUSY = 0,        // the current order keeps skills back
    SKILLBAR_REFUSED_RESOURCE = 1,    // the owner's resource does not cover the cost
    SKILLBAR_REFUSED_PROFESSION = 2,  // the profession does not accept its cost
    SKILLBAR_REFUSED_TARGET = 3,      // the skill needs a target the owner may affect
    SKILLBAR_REFUSED_RECHARGING = 4,
    SKILLBAR_REFUSED_IN_COMBAT = 5,   // usable out of combat only, on a map of the world
};

// The chat channel and line kind of a refusal.
enum : uint32_t {
    SKILLBAR_CHAT_CHANNEL = 1,
    SKILLBAR_CHAT_KIND = 6,
};

// The preference flags the bar reads: ask the server for its target when
// the locked selection changes; approach an out-of-range target first.
enum : uint32_t {
    SKILLBAR_PREF_FLAG_TARGET_REQUEST = 10,
    SKILLBAR_PREF_FLAG_APPROACH = 26,
};

// Listeners of one skill bar; every event passes the owner character
// first and has an empty default.
class ISkillbarNotify {
public:
    virtual void OnActivationInputCancelled(CCharacter* character, uint32_t skillbarSlot) {}
    virtual void OnSkillActivationRequested(CCharacter* character, uint32_t skillbarSlot, IAgent* target) {}
    virtual void OnActivationInputReleased(CCharacter* character, uint32_t skillbarSlot) {}
    // After a slot's skill changed: OnSlotSkillReplaced first, then this.
    virtual void OnSlotSkillChanged(CCharacter* character, uint32_t skillbarSlot,
                                    const Content::ISkillDef* previous) {}
    virtual void OnAutomaticSlotChanged(CCharacter* character, int32_t previous, int32_t value) {}
    virtual void OnSlotSkillReplaced(CCharacter* character, uint32_t skillbarSlot,
                                     const Content::ISkillDef* previous) {}
    // An order for the slot started or ended.
    virtual void OnSlotOrderChanged(CCharacter* character, uint32_t skillbarSlot) {}
    virtual void OnSlotPendingChanged(CCharacter* character, uint32_t skillbarSlot) {}
    virtual void OnGroundTargetingStarted(CCharacter* character, uint32_t skillbarSlot,
                                          const Content::ISkillDef* skillDef) {}
    // The held ground-targeted slot was activated again.
    virtual void OnGroundTargetingRepeated(CCharacter* character) {}
    virtual void OnOutOfRangeActivationChanged(CCharacter* character, uint32_t previousSlot,
                                               IAgent* previousTarget, const Vec3& previousPoint) {}
    // Declared for the bar's listeners; the bar itself never raises it.
    virtual void OnSkillbarReserved(CCharacter* character) {}
    virtual void OnRechargeRateScaleChanged(CCharacter* character, float previous) {}
    virtual void OnTimedLockStarted(CCharacter* character) {}
    // To every listener, each removed from the list as it is told.
    virtual void OnSkillbarDestroyed(CCharacter* character) {}

protected:
    ~ISkillbarNotify() = default;
};

// The bar answers the palette rules' queries (CharCommon::ISkillbarCommon)
// from its own state and its world.
class CSkillbar final : public Agent::CAgentTimer, public CharCommon::ISkillbarCommon {
public:
    // The world answers for the modules around the bar; both outlive it.
    CSkillbar(CCharacter* owner, ISkillbarWorld* world);
    ~CSkillbar() override;
    CSkillbar(const CSkillbar&) = delete;
    CSkillbar& operator=(const CSkillbar&) = delete;

    // The owner was finalised: the slots follow its sources from now on.
    void Register();

    // Queries.
    float GetMaxSkillRange() const;
    uint32_t GetOutOfRangeActivationSlot() const { return m_outOfRangeActivationSkillbarSlot; }
    IAgent* GetOutOfRangeActivationTargetAgent() const;
    Vec3 GetOutOfRangeActivationTargetPoint() const;
    float GetOutOfRangeActivationTargetRadius() const;
    CCharacter* GetOwnerCharacter() const { return m_ownerCharacter; }
    // False, with out untouched, when the slot's skill is not recharging.
    bool GetSlotRecharge(CharCommon::SkillRecharge* out, uint32_t skillbarSlot) const;
    float GetRechargeRateScale() const { return m_rechargeQueue.GetRechargeRateScale(); }
    const Content::ISkillDef* GetSlotSkill(uint32_t skillbarSlot) const override;
    // 1 without a lock; the lock ends (and is forgotten) once its time passed.
    float GetTimedLockProgress();
    bool IsActivationInputPressed(uint32_t skillbarSlot) const;
    bool IsSlotRecharging(uint32_t skillbarSlot) const;
    bool IsAutomaticSlot(int32_t value) const { return value == m_automaticSlot; }
    bool IsSlotOrdered(uint32_t skillbarSlot) const { return SlotBit(m_orderedSlots, skillbarSlot); }
    bool IsSlotPending(uint32_t skillbarSlot) const { return SlotBit(m_pendingSlots, skillbarSlot); }
    bool IsSkillReady(const Content::ISkillDef* skillDef) const;
    bool HasServerSlot10Skill() const { return m_serverSlot10Skill != nullptr; }
    // The agent the server named with the reaction slot's skill.
    IAgent* GetServerSlot10Source() const { return m_serverSlot10Source.Get(); }
    const Content::ISkillDef* GetMessageSkill() const { return m_messageSkill; }
    uint32_t GetMessageValue() const { return m_messageValue; }

    // The player's input.
    void CancelActivationInput();
    void ReleaseActivationInput(IAgent* target);
    // A slot past the bar is reported and ignored.
    void ActivateSlot(uint32_t skillbarSlot, IAgent* target);
    void AbortActivationInput(uint32_t skillbarSlot);
    void CancelOutOfRangeActivation();
    void SetAutomaticSlot(int32_t value);
    void SendAgentSelection(IAgent* agent);

    void AddNotify(ISkillbarNotify* notify);
    void RemoveNotify(ISkillbarNotify* notify);

    // Re-derives every slot's skill from the owner's sources.
    void RefreshSlots();
    // The controlled character became ready: the controlled player's bar
    // takes its slots. Only for that bar.
    void OnControlledCharacterReady();

    // What the server reports. Out-of-range values are reported and not
    // applied.
    void SetServerSlot10Skill(const Content::ISkillDef* skillDef, IAgent* sourceAgent);
    void SetAutomaticSlotFromServer(int32_t value);
    void SetMessagePair(const Content::ISkillDef* skillDef, uint32_t value);
    // A remaining time of 0 ends the skill's recharge.
    void UpdateRecharge(const Content::ISkillDef* skillDef, uint32_t remainingMs, uint32_t totalMs);
    void SetSlotPending(uint32_t skillbarSlot, bool on);
    void SetRechargeRateScale(float rateScale);
    void StartTimedLock(uint32_t durationMs);
    void SetServerTarget(IAgent* agent) { m_serverTarget.Set(agent); }

    // The skill order of a slot began (on) or ended.
    void SetSlotOrdered(uint32_t skillbarSlot, bool on);

    // A watched target agent went away.
    void OnTargetAgentLost(IAgent* agent);
    // The agent selection's locked or skill-target selection changed.
    void OnSelectionChanged();

    // The out-of-range activation's poll.
    void OnTimer() override;

    // The palette rules' queries.
    bool HasEnduranceFor(const Content::ISkillDef* skillDef) const override;
    bool CanPayCost(const Content::ISkillDef* skillDef) const override;
    bool HasQueuedSkill() const override { return HasServerSlot10Skill(); }
    bool IsRecharging(const Content::ISkillDef* skillDef) const override { return m_rechargeQueue.IsRecharging(skillDef); }
    uint32_t GetSkillMode() const override;
    uint32_t GetLevel() const override;
    uint32_t GetDisplayLevel() const override;
    uint32_t IsCompetitive() const override;
    const Content::ISkillPaletteDef* GetItemPalette() const override;
    const Content::ISkillPaletteDef* GetHand1Palette() const override;
    uint32_t GetHand1WeaponKind() const override;
    const Content::ISkillPaletteDef* GetHand2Palette() const override;
    uint32_t GetHand2WeaponKind() const override;
    uint32_t GetCoreStatsKind() const override;
    uint32_t GetProfessionState() const override;
    uint32_t GetStateCount() const override;
    const Content::ISkillDef* GetStateKind() const override;
    // Slots 0..4: the skill manager's choice; others assert, null.
    const Content::ISkillPaletteDef* GetSlotPalette(uint32_t skillbarSlot) const override;
    bool HasBuff(const Content::ISkillDef* buffSkillDef) const override;
    // The character's own bar never reads flagged palettes.
    bool AllowsFlaggedPalettes() const override { return false; }
    bool IsDemoSkillbar() const override;
    bool IsSkillKnown(const Content::ISkillDef* skillDef) const override;
    bool MeetsRequirement(const Content::ITraitDef* traitDef) const override;

private:
    static bool SlotBit(uint32_t mask, uint32_t skillbarSlot);
    uint32_t SkillFlags(const Content::ISkillDef* skillDef) const;
    bool HasSkillFlag(uint32_t skillbarSlot, uint32_t flag) const;
    const Content::ISkillDef* ChooseSlotSkill(uint32_t skillbarSlot) const;
    // The skill a palette gives a slot (null for no palette).
    const Content::ISkillDef* PaletteSkill(const Content::ISkillPaletteDef* skillPaletteDef,
                                           uint32_t skillbarSlot) const;
    const Content::ISkillPaletteDef* ItemPalette(uint32_t item) const;
    uint32_t ItemWeaponKind(uint32_t item) const;
    void ChangeSlotSkill(uint32_t skillbarSlot, const Content::ISkillDef* skillDef);
    // The refusal's reason, or -1 when the skill may be activated.
    int32_t CheckActivation(const Content::ISkillDef* skillDef, IAgent* target) const;
    void Refuse(const Content::ISkillDef* skillDef, uint32_t reason);
    bool IsInRange(const Content::ISkillDef* skillDef, const Vec3& point, float radius, float slack) const;
    bool NeedsApproach(uint32_t skillbarSlot, IAgent* target) const;
    void StartOutOfRange(uint32_t skillbarSlot, IAgent* target, const Vec3& point);
    // Clears the hold; the slot that was held.
    uint32_t TakeHeldSlot();
    // The order manager ends the input, the hold is cleared and released.
    void EndActivationInput();

    uint32_t m_activationInputPressedSkillbarSlot = CHAR_SKILLBAR_SLOTS;
    int32_t m_automaticSlot = -1;
    // Agents are held weakly: each reads null once its agent is gone.
    TAgentRef m_serverTarget;
    uint32_t m_orderedSlots = 0;
    uint32_t m_outOfRangeActivationSkillbarSlot = CHAR_SKILLBAR_SLOTS;
    TAgentRef m_outOfRangeActivationTargetAgent;
    Vec3 m_outOfRangeActivationTargetPoint = COORD3F_HUGE;
    CCharacter* m_ownerCharacter;
    ISkillbarWorld* m_world;
    TTagList<ISkillbarNotify> m_notifyList;
    const Content::ISkillDef* m_serverSlot10Skill = nullptr;
    TAgentRef m_serverSlot10Source;
    uint32_t m_pendingSlots = 0;
    CharCommon::CSkillRechargeQueue m_rechargeQueue;
    bool m_registered = false;
    const Content::ISkillDef* m_messageSkill = nullptr;
    uint32_t m_messageValue = 0;
    const Content::ISkillDef* m_slotSkillDefs[CHAR_SKILLBAR_SLOTS] = {};
    uint32_t m_timedLockStartMs = 0;
    uint32_t m_timedLockDurationMs = 0;
    // Registered with the owner player's skill manager from Register on.
    CSkillMgrSkillbarLink m_skillMgrLink{this};
    CSkillbarOwnerLink m_ownerLink{this};
};

}  // namespace CharClient
