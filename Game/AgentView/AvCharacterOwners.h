/*
 * Adapts one CAvCharacter to the separate interfaces through which its components reach it. A
 * component calls its interface, the owner class behind it reads the character, its agent or a
 * sibling component, and the answer goes straight back. The owner classes keep nothing but a
 * reference to that character, so answers reflect its state at the time of the call. Some of them
 * lean on others: effects, equipment and sound go through the machine owner, and effects also use
 * the model owner for ground casts, so those objects must exist before such calls are made. Where
 * the character has no data for a question, the method returns a fixed neutral value.
 */
#pragma once
// What the visual character answers its animation machine and its motion:
// the questions each asks of the character, its agent, its client
// character, its animation player and its model.
// Client context thread only.

#include "Game/AgentView/AvCharAnimPlayer.h"
#include "Game/AgentView/AvCharModel.h"
#include "Game/AgentView/AvCharacter.h"
#include "Game/Char/Cli/ChCliCharacter.h"

namespace Emote {
// A forward declaration is enough because only a pointer to the context appears in this header.
class IContext;
}

namespace AgentView {

// An emote definition's animation token for the model file, with the
// timing variant the emote context holds for the model's archive file id
// (none for a model without one, or without the context).
AvCharEmote AvCharFindEmote(uint64_t token, const char16_t* modelFile, Emote::IContext* emotes);

// The hard-landing fall distance while the content has no configuration.
inline constexpr float AVCHARACTER_FALL_DISTANCE_LAND_HARD = 300.0f;

// Serves the animation machine in both directions: it reads state for it and passes its animation
// requests to the animation player. Being nested in CAvCharacter, it may use the character's
// private members directly, as the other owner classes here do.
class CAvCharacter::CMachineOwner final : public IAvCharMachineOwner {
public:
    // The pointer is dereferenced at once, so it must not be null, and the character must outlive
    // this object.
    explicit CMachineOwner(CAvCharacter* owner) : m_owner(*owner) {}

    uint32_t GetFlags() const override { return m_owner.m_flags; }
    char GetCodeLetter(uint32_t index) const override;
    uint32_t GetSkillId() const override { return m_owner.m_skillId; }
    // Facing and movement here come from the motion component, while GetPosition and GetFacing
    // further down ask the agent. The two sources can differ, so they are not interchangeable.
    Vec3 GetFacingVector() const override { return m_owner.m_motion.GetFacingVector(); }
    Vec3 GetMovementVector() const override { return m_owner.m_motion.GetMovementVector(); }
    Vec3 GetScaledMovement() const override { return m_owner.m_motion.GetScaledMovement(); }
    uint32_t GetMovementMode() const override { return m_owner.m_motion.GetMovementMode(); }
    // Timers are kept by the character under their id. The motion owner starts and cancels timers
    // in the same place, so the machine and the motion need distinct ids; otherwise one could
    // cancel the other's timer.
    void StartTimer(uint32_t id, uint32_t delayMs) override { m_owner.AddIn(id, delayMs, nullptr); }
    void CancelTimer(uint32_t id) override { m_owner.Remove(id); }
    const char16_t* GetModelName() const override;
    bool IsModelLoaded() const override;
    const Animation::IMachine* FindAnimMachine(const char16_t* modelName) override;

    void QueueBaseAnimation(uint64_t token, float time, float blendIn, float blendOut, const Quat& rotation,
                            uint32_t flags) override;
    void QueueActionAnimation(uint32_t layer, uint64_t token, float time, float blendIn, float blendOut,
                              uint32_t flags) override;
    void StopAction() override;
    void EndLoopingAction() override;
    void SetActionRate(float rate) override;
    void MarkBaseEnding() override;
    void DropQueuedBase() override;
    void ClearActionMarker() override;
    void PlayFlinch(uint64_t token, float blendIn, float blendOut) override;
    bool IsBaseFinished() const override;
    bool IsBaseQueued() const override;
    bool IsActionQueued() const override;
    bool IsFullBodyActionQueued() const override;
    bool IsFullBodyActionPlaying() const override;
    bool IsActionFlag8() const override;

    // Medium, position and facing are read from the agent itself, not from the motion's displayed
    // values.
    uint32_t GetMedium() const override { return Agent().GetMedium(); }
    float GetSpeed() const override;
    float GetTurnRate() const override;
    Vec3 GetPosition() const override { return Agent().GetPosition(); }
    Vec3 GetFacing() const override { return Agent().GetFacing(); }

    bool IsDead() const override { return m_owner.m_character->IsDead(); }
    bool IsDowned() const override { return m_owner.m_character->IsDowned(); }
    bool IsAlert() const override;
    bool IsJumpPending() const override;
    bool IsPlayer() const override { return m_owner.m_character->IsPlayer(); }
    bool IsMonsterPlayerClone() const override { return m_owner.m_character->IsMonsterPlayerClone(); }
    uint64_t GetVariantValueA() const override;
    uint64_t GetVariantValueB() const override;
    // The client characters carry no conditions, display definitions, rate
    // factors, skill animation data or weapons in hand yet.
    bool HasCondition(uint32_t condition) const override { return false; }
    bool HasDisplayDef() const override { return false; }
    // A factor of 1 leaves a rate unchanged when multiplied, where 0 would stop the animation.
    float GetAnimRateFactor() const override { return 1.0f; }
    // Without species definitions a monster's speed is its agent's default.
    bool GetDefinitionSpeed(float* speed) const override;
    bool IsOrderBusy() const override { return false; }
    // False means the output was not filled in, so the caller must not read it.
    bool GetSkillAnim(uint32_t skillId, uint32_t stage, AvCharSkillAnim* out) const override { return false; }
    void NotifyHitLanded(IAgent* attacker, uint32_t hit) override {}
    // The fixed answer has its flag false and its number 0.
    AvCharHands GetHands() const override { return {false, 0}; }

    bool FindEmote(uint32_t emoteId, AvCharEmote* out) const override;
    // There are no item definitions yet.
    uint32_t GetItemTypeCode(uint32_t itemId) const override { return 0; }
    // The same distance is returned for every character, 300 in world units.
    float GetFallDistanceLandHard() const override { return AVCHARACTER_FALL_DISTANCE_LAND_HARD; }
    void PlayLandingEffect(bool hard) override;
    uint32_t GetTickMs() const override;

private:
    // Assumes the client character has an agent: the pointer is dereferenced without a test, so
    // the methods built on this helper may be called only while there is one.
    IAgent& Agent() const { return *m_owner.m_character->GetAgent(); }

    // A reference, not ownership: destroying this object leaves the character alone.
    CAvCharacter& m_owner;
};

// Feeds the motion component with the agent's raw values, from which the displayed position and
// facing read elsewhere in this header are obtained through m_motion. It also lets the motion set
// timers and report turns.
class CAvCharacter::CMotionOwner final : public IAvCharMotionOwner {
public:
    explicit CMotionOwner(CAvCharacter* owner) : m_owner(*owner) {}

    uint32_t GetAgentMode() const override;
    uint32_t GetAgentMedium() const override { return Agent().GetMedium(); }
    // This has to be the agent's position: the displayed one belongs to the motion that is asking,
    // so returning it would feed the motion its own output.
    Vec3 GetAgentPosition() const override { return Agent().GetPosition(); }
    Vec3 GetAgentFacing() const override { return Agent().GetFacing(); }
    Vec3 GetAgentVelocity() const override { return Agent().GetVelocity(); }
    float GetAgentRadius() const override { return Agent().GetRadius(); }
    // Despite the name, this is the model held by the character's model component, the same one
    // the other owners return.
    IModel* GetAgentModel() const override { return m_owner.m_model.GetModel(); }
    bool IsPlayer() const override { return m_owner.m_character->IsPlayer(); }
    bool Is3dMovement() const override { return m_owner.IsInMedium2(); }
    // Players, monster player clones and monsters without definitions alike.
    bool GetDefinitionOffset(Vec3* offset) const override { return false; }
    // The agent's own facing and velocity: the movement context moves the
    // agent itself.
    bool GetMovementDrive(Vec3* facing, Vec3* movement) const override { return false; }

    void StartTimer(uint32_t id, uint32_t delayMs) override { m_owner.AddIn(id, delayMs, nullptr); }
    void CancelTimer(uint32_t id) override { m_owner.Remove(id); }
    // Looks in the same timers as StartTimer and CancelTimer, so it also reports a timer that the
    // machine started under this id.
    bool IsTimerPending(uint32_t id) const override { return m_owner.Contains(id); }
    // Turn codes are passed up to the character instead of straight to the machine, so the motion
    // needs no knowledge of the machine.
    void SetTurnTransition(uint32_t turnCode) override { m_owner.SetTurnTransition(turnCode); }

private:
    IAgent& Agent() const { return *m_owner.m_character->GetAgent(); }

    CAvCharacter& m_owner;
};

// What the model component and the animation player read of the visual
// character; the model's events go to the components in their order.
class CAvCharacter::CModelOwner final : public IAvCharModelOwner, public IAvCharAnimPlayerOwner {
public:
    // One object stands behind two interfaces, so the model component and the animation player see
    // the same character through it. The pointer must not be null.
    explicit CModelOwner(CAvCharacter* owner) : m_owner(*owner) {}

    // Both.
    uint32_t GetFlags() const override { return m_owner.m_flags; }
    bool IsControlled() const override { return m_owner.m_character->IsControlled(); }
    bool IsPlayer() const override { return m_owner.m_character->IsPlayer(); }

    // IAvCharModelOwner. A monster whose species has a model file is built
    // from it; players, player clones and other monsters from their
    // appearance.
    bool GetModelDef(AvCharModelDef* out) const override;
    bool GetAppearance(CompositeAppearance* out) const override;
    Transform GetModelTransform() const override;
    // The model is placed where the motion displays the character, which is why this differs from
    // the machine owner's GetPosition, which returns the agent's.
    Vec3 GetPosition() const override { return m_owner.m_motion.GetDisplayedPosition(); }
    Vec3 GetLookAheadPoint(float distance) const override;
    uint32_t GetAgentMedium() const override { return Agent().GetMedium(); }
    bool GetLookTargetPoints(Vec3* first, Vec3* second) override;
    // Tells only that a target is set. GetLookTargetPoints can still return false afterwards, when
    // that target has no visual character.
    bool HasLookTarget() const override { return m_owner.GetLookTarget() != nullptr; }
    bool CanLookAt() const override { return m_owner.CanLookAt(); }
    bool IsAlert() const override;
    AvCharLookSkill GetLookSkill() const override;
    bool IsFullBodyActionActive() const override;
    bool IsOnScreen(const Vec3& point) const override;
    bool CastGround(const Vec3& start, const Vec3& end, Vec3* hit, Vec3* normal) override;
    void OnModelReplaced(IModel* model) override;
    // Nothing is pushed to the components on loading; they can ask for the loaded state instead,
    // through IsModelLoaded, IsModelReady or IsCharacterModelLoaded.
    void OnModelLoaded(IModel* model) override {}
    void OnAnimationEvent(IModel* model, Token64 event) override;
    void OnCompositeCompleted() override {}

    // IAvCharAnimPlayerOwner.
    IModel* GetAnimModel() override { return m_owner.m_model.GetModel(); }
    Token64 GetDefaultToken() const override { return 0; }
    bool IsStationary() const override;
    bool IsMovementValueSet() const override { return false; }
    bool IsDead() const override { return m_owner.m_character->IsDead(); }
    AvCharStanceInput GetStanceInput() const override;
    float GetAnimationScale() const override { return m_owner.m_model.GetScale(); }
    // AsChar is tested before use because an agent need not be a character agent. The result
    // matches the machine owner's GetSpeed, including 0 for other agents.
    float GetMachineSpeed() const override { return Agent().AsChar() ? Agent().AsChar()->GetSpeed() : 0.0f; }
    // No skill animation data or effects yet.
    uint32_t GetSkillMarkers(AvCharAnimMarker* out, uint32_t capacity) const override { return 0; }
    void ForwardWeaponAnimation(IAnimationControl* sequence) override {}
    // Goes sideways to the equipment component, since the player has no direct link to it.
    void ReplayMainHandPose() override { m_owner.m_equipment.ReplayMainHandPose(); }
    void PlayRaceDust() override {}
    float GetRandom() override;

private:
    IAgent& Agent() const { return *m_owner.m_character->GetAgent(); }

    CAvCharacter& m_owner;
};

// What the effect component reads of the visual character.
class CAvCharacter::CEffectOwner final : public IAvCharEffectOwner {
public:
    // The character is kept by reference and must stay alive as long as this object does.
    explicit CEffectOwner(CAvCharacter* owner) : m_owner(*owner) {}

    IAgent* GetAgent() override { return m_owner.GetAgent(); }
    Vec3 GetPosition() override { return m_owner.m_motion.GetDisplayedPosition(); }
    Vec3 GetFacing() override { return m_owner.m_motion.GetFacingVector(); }
    Vec3 GetScaledMovement() override { return m_owner.m_motion.GetScaledMovement(); }
    uint32_t GetMovementMode() override { return m_owner.m_motion.GetMovementMode(); }
    uint32_t GetMedium() override { return m_owner.GetAgent()->GetMedium(); }
    bool IsControlled() override { return m_owner.m_character->IsControlled(); }
    // Asks the machine owner instead of testing the flag again, so both give the same answer. The
    // machine owner must therefore exist before effects are asked about alertness.
    bool IsAlert() override { return m_owner.m_machineOwner->IsAlert(); }
    uint32_t CountBuffs(const Content::ISkillDef* skill) override;
    uint64_t GetTerrainToken() override { return m_owner.m_terrainToken; }
    // The same flag makes the sound owner's IsUnderWater false, so shallow water and under water
    // exclude each other.
    bool IsOnShallowWater() override { return (m_owner.m_flags & AVCHARACTER_FLAG_SHALLOW_TERRAIN) != 0; }
    IModel* GetModel() override { return m_owner.m_model.GetModel(); }
    // The model's bounds are those of the agent until models report theirs.
    Vec3 GetModelCenter() override;
    // The radius is the agent's as it stands, while GetModelCenter multiplies the agent's height
    // by the character's scale.
    float GetModelRadius() override { return m_owner.GetAgent()->GetRadius(); }
    bool CastGround(const Vec3& start, const Vec3& end, Vec3* hit, Vec3* normal) override {
        // Shares the model owner's ray cast, so its rules hold here too: false for an agent that
        // is not a character agent, and the hit written only on success.
        return m_owner.m_modelOwner->CastGround(start, end, hit, normal);
    }
    CAvCharEffect* FindCharEffect(IAgent* agent) override;
    void ShakeCamera(uint32_t shake) override;
    uint32_t GetTickMs() override;

private:
    CAvCharacter& m_owner;
};

// What the equipment reads of the visual character, its inventory and its
// model, and the weapon models it loads.
class CAvCharacter::CEquipmentOwner final : public IAvCharEquipmentOwner {
public:
    // Must be given a character, not null. Many of its answers come from the inventory, which may
    // be absent; the methods that read it fall back to null, false, 0 or the empty slot value.
    explicit CEquipmentOwner(CAvCharacter* owner) : m_owner(*owner) {}

    // May return null, so a caller has to test it, as this class does for its own use.
    CharClient::CInventory* GetInventory() override { return m_owner.m_character->GetInventory(); }
    ItemClient::CItem* GetEquippedItem(uint32_t equipSlot) const override;
    ItemClient::CItem* GetActiveMainHandItem() const override;
    ItemClient::CItem* GetActiveOffHandItem() const override;
    uint32_t GetActiveMainHandSlot() const override;
    uint32_t GetActiveOffHandSlot() const override;
    uint32_t GetActiveGatherSlot() const override;
    // The outfits' own slots are not kept yet: the back slot.
    uint32_t GetOutfitBackSlot() const override;
    // The active set's two hands.
    bool IsEquipSlotInUse(uint32_t equipSlot) const override;
    bool IsEquipSlotHidden(uint32_t equipSlot) const override;
    bool SlotFitsOutfit(uint32_t equipSlot) const override;
    uint32_t GetOutfit() const override;
    // Taken from the client character, not the agent. SlotFitsOutfit uses it together with the
    // outfit to judge a slot.
    uint32_t GetMovementState() const override { return m_owner.m_character->GetMovementState(); }
    uint32_t GetArmorPieceSlot(uint32_t piece, uint32_t outfit, uint32_t movementState) const override;
    bool DescribeItem(const ItemClient::CItem* item, AvCharEquipItem* out) const override;
    // The item is used without a test and must not be null, unlike in DescribeItem and
    // LoadItemModel, which accept null.
    bool IsItemUsable(const ItemClient::CItem* item) const override { return item->TestBindAndTimer(); }
    bool IsAlert() const override { return m_owner.m_machineOwner->IsAlert(); }
    bool IsGathering() const override { return m_owner.m_character->HasFlag(CharClient::CHAR_FLAG_7); }
    bool IsAlive() const override { return !m_owner.m_character->IsDead(); }
    bool IsControlled() const override { return m_owner.m_character->IsControlled(); }
    bool IsWeaponless() const override;
    // There are no transformations yet.
    bool IsBodyReplaced() const override { return false; }
    // The model is the character's own body; LoadItemModel is what provides a separate model for
    // an item.
    IModel* GetCharacterModel() override { return m_owner.m_model.GetModel(); }
    float GetCharacterScale() const override { return m_owner.m_model.GetScale(); }
    bool IsCharacterModelLoaded() const override { return m_owner.m_model.IsLoaded(); }
    IModel* LoadItemModel(const ItemClient::CItem* item, uint32_t flags) override;
    // The model component keeps no armor list yet.
    void OnArmorShown(ItemClient::CItem* item, bool shown) override {}

private:
    // Repeats GetInventory as a const method, because the interface's version is not const and the
    // const queries of this class cannot call it.
    CharClient::CInventory* Inventory() const { return m_owner.m_character->GetInventory(); }

    CAvCharacter& m_owner;
};

// What the sound component reads of the visual character.
class CAvCharacter::CSoundOwner final : public IAvCharSoundOwner {
public:
    // Needs a live character behind the pointer. Queries that take an output pointer return false
    // when they have no value and leave the output alone.
    explicit CSoundOwner(CAvCharacter* owner) : m_owner(*owner) {}

    bool IsControlled() const override { return m_owner.m_character->IsControlled(); }
    bool IsPlayer() const override { return m_owner.m_character->IsPlayer(); }
    bool IsDead() const override { return m_owner.m_character->IsDead(); }
    bool GetAttitudeTowardControlled(uint32_t* attitude) const override;
    uint32_t GetProfession() const override;
    uint32_t GetRace() const override;
    uint32_t GetSex() const override;
    uint32_t GetCoreValue() const override;
    uint32_t GetCoreValue2() const override;
    // The characters carry no voice group yet: none.
    uint32_t GetVoiceGroupValue() const override { return AVCHARACTER_NO_VOICE_GROUP; }
    // Sounds are placed at the displayed position, so they go with the visible character and not
    // with the agent's raw position.
    Vec3 GetPosition() const override { return m_owner.m_motion.GetDisplayedPosition(); }
    // No species definitions yet.
    bool GetSpeciesSound(float* scale, uint64_t* token) const override { return false; }
    bool GetMainHandWeaponType(uint32_t* type) const override;
    bool GetOffHandWeaponType(uint32_t* type) const override;
    // GetModelPropertyOr does not consult this; it only checks that a model exists.
    bool IsModelReady() const override { return m_owner.m_model.IsLoaded(); }
    Audio::IScript* TakeSoundScript() override;
    // With 0 as the default, a property worth 0 cannot be told from a missing model. Where that
    // matters, GetModelPropertyOr with a distinct default separates them.
    uint64_t GetModelProperty(uint64_t key) const override { return GetModelPropertyOr(key, 0); }
    uint64_t GetModelPropertyOr(uint64_t key, uint64_t defaultValue) const override;
    uint64_t GetTerrainToken() const override { return m_owner.m_terrainToken; }
    bool IsUnderWater() const override;
    uint32_t GetMovementMode() const override { return m_owner.m_motion.GetMovementMode(); }
    float GetScaledMovementLength() const override;
    // The reference is the agent's current speed as the machine owner reports it, not a fixed
    // constant. It can be 0, for instance for an agent that is not a character agent.
    float GetReferenceRunSpeed() const override { return m_owner.m_machineOwner->GetSpeed(); }
    float GetHealthRatio() const override;
    CAvCharSound* FindCharSound(IAgent* agent) const override;
    bool IsSelected() const override;
    void PrintDebugLine(const std::u16string& line) override;

private:
    CAvCharacter& m_owner;
};

}  // namespace AgentView
