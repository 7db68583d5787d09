// Two hundred visual characters walking, one 60 Hz frame each: the
// animation machine chooses the walk or run state by speed and queues it on
// the base layer, a wave plays on the upper body, the animation player
// advances and commits, then the model's layers advance, sample, blend and
// build the world pose. Against Cal3D's mixer blending the same two clips
// (the walk cycle and the wave) for two hundred models and building their
// skeletons. Only the poses being finite is checked, never that they agree.
//
// The machine plays the in-memory state machine of its tests (every state
// but the spawns, each playing a token of its own); the characters map the walk and run states'
// tokens to the rig's clips.

#include "Bench/BenchAnimRig.h"
#include "Engine/Model/AnimScratch.h"
#include "Game/AgentView/AvCharAnimPlayer.h"
#include "Game/AgentView/AvCharMachine.h"
#include "Game/AgentView/AvCharTestUtil.h"

namespace {

constexpr char16_t kWalkModel[] = u"Models/WalkRig.modl";
constexpr float kWalkFrame = 1.0f / 60.0f;
constexpr int kWalkCharacters = 200;
// Clips of the rig: the walk and run cycles, the idle and the upper-body wave.
constexpr int kWalkClipWalk = 0;
constexpr int kWalkClipIdle = 1;
constexpr int kWalkClipWave = 2;
constexpr int kWalkClipRun = 3;
constexpr char kWalkStanceLetter = 'u';

float WalkSpeed(int index) { return 60.0f + float(index % 5) * 20.0f; }

int WalkClipOfSpeed(float speed) {
    return speed < AgentView::CAvCharMachine::PLAYER_RUN_SPEED ? kWalkClipWalk : kWalkClipRun;
}

Token64 WalkStateToken(uint32_t state) {
    return AvUtil::TokenWithLetter(AvCharTestStateToken(state), 0, kWalkStanceLetter);
}

// One walking character: its model, its machine and the player on it. It
// answers both as the machine's and as the player's owner.
class CWalkCharacter final : public AgentView::IAvCharMachineOwner, public AgentView::IAvCharAnimPlayerOwner {
public:
    CWalkCharacter(NModel::CModel* model, const Animation::IMachine* machine, float speed)
        : m_model(model), m_animMachine(machine), m_speed(speed), m_player(this),
          m_walkState(WalkStateToken(AvChar::CHAR_STATE_GROUND_WALK_FORWARD)),
          m_runState(WalkStateToken(AvChar::CHAR_STATE_GROUND_RUN_FORWARD)),
          m_walk(Token64FromStr(kBenchAnimClips[kWalkClipWalk])), m_run(Token64FromStr(kBenchAnimClips[kWalkClipRun])),
          m_idle(Token64FromStr(kBenchAnimClips[kWalkClipIdle])), m_wave(Token64FromStr(kBenchAnimClips[kWalkClipWave])) {
        m_machine.Init(this);
        m_machine.OnModelReady();
    }
    ~CWalkCharacter() override {
        m_player.Init();
        m_model->Release();
    }
    CWalkCharacter(const CWalkCharacter&) = delete;
    CWalkCharacter& operator=(const CWalkCharacter&) = delete;

    // The frame: the wave kept up, the player's advance, the machine's
    // choice, the commit, then the model's animation.
    void Frame() {
        if (!m_player.IsActionPlaying() && !m_player.IsActionQueued())
            m_player.QueueActionAnimation(AgentView::CHAR_ANIM_LAYER_UPPER_BODY, m_wave, -1.0f, 0.2f, 0.2f,
                                          AgentView::CHAR_ANIM_FLAG_LOOP | AgentView::CHAR_ANIM_FLAG_UPPER_MOVING);
        m_player.Advance(kWalkFrame);
        m_machine.Advance(kWalkFrame);
        m_player.Commit();
        BenchAnimFrame(m_model, kWalkFrame);
    }

    NModel::CModel* Model() const { return m_model; }
    // The rig's clip the base layer plays.
    Token64 GetBaseClip() const { return m_player.GetChannel(AgentView::CHAR_ANIM_BASE).token; }

    // The machine's owner: a player walking straight ahead on the ground.
    uint32_t GetFlags() const override { return 0; }
    char GetCodeLetter(uint32_t index) const override { return m_player.GetLetter(index < 3 ? index : 0); }
    uint32_t GetSkillId() const override { return 0; }
    Vec3 GetFacingVector() const override { return {1.0f, 0.0f, 0.0f}; }
    Vec3 GetMovementVector() const override { return {1.0f, 0.0f, 0.0f}; }
    Vec3 GetScaledMovement() const override { return {m_speed, 0.0f, 0.0f}; }
    uint32_t GetMovementMode() const override { return AvChar::MOVE_MODE_GROUND_MOVING; }
    void StartTimer(uint32_t, uint32_t) override {}
    void CancelTimer(uint32_t) override {}
    const char16_t* GetModelName() const override { return kWalkModel; }
    bool IsModelLoaded() const override { return true; }
    const Animation::IMachine* FindAnimMachine(const char16_t*) override { return m_animMachine; }
    void QueueBaseAnimation(uint64_t token, float time, float blendIn, float blendOut, const Quat& rotation,
                            uint32_t flags) override {
        m_player.QueueBaseAnimation(RigClip(token), time, blendIn, blendOut, rotation, flags);
    }
    void QueueActionAnimation(uint32_t layer, uint64_t token, float time, float blendIn, float blendOut,
                              uint32_t flags) override {
        m_player.QueueActionAnimation(layer, token, time, blendIn, blendOut, flags);
    }
    void StopAction() override { m_player.StopAction(); }
    void EndLoopingAction() override { m_player.EndLoopingAction(); }
    void SetActionRate(float rate) override { m_player.SetActionRate(rate); }
    void MarkBaseEnding() override { m_player.MarkBaseEnding(); }
    void DropQueuedBase() override { m_player.DropQueuedBase(); }
    void ClearActionMarker() override {}
    void PlayFlinch(uint64_t token, float blendIn, float blendOut) override {
        m_player.PlayFlinch(token, blendIn, blendOut);
    }
    bool IsBaseFinished() const override { return m_player.IsBaseFinished(); }
    bool IsBaseQueued() const override { return m_player.IsBaseQueued(); }
    bool IsActionQueued() const override { return m_player.IsActionQueued(); }
    bool IsFullBodyActionQueued() const override { return m_player.IsFullBodyActionQueued(); }
    bool IsFullBodyActionPlaying() const override { return m_player.IsFullBodyActionPlaying(); }
    bool IsActionFlag8() const override { return m_player.IsActionFlag8(); }
    uint32_t GetMedium() const override { return AvChar::MEDIUM_GROUND; }
    float GetSpeed() const override { return m_speed; }
    float GetTurnRate() const override { return 0.0f; }
    Vec3 GetPosition() const override { return {0.0f, 0.0f, 0.0f}; }
    Vec3 GetFacing() const override { return {1.0f, 0.0f, 0.0f}; }
    bool IsDead() const override { return false; }
    bool IsDowned() const override { return false; }
    bool IsAlert() const override { return false; }
    bool IsJumpPending() const override { return false; }
    bool IsPlayer() const override { return true; }
    bool IsMonsterPlayerClone() const override { return false; }
    uint64_t GetVariantValueA() const override { return 0; }
    uint64_t GetVariantValueB() const override { return 0; }
    bool HasCondition(uint32_t) const override { return false; }
    bool HasDisplayDef() const override { return false; }
    float GetAnimRateFactor() const override { return 1.0f; }
    bool GetDefinitionSpeed(float*) const override { return false; }
    bool IsOrderBusy() const override { return false; }
    bool GetSkillAnim(uint32_t, uint32_t, AgentView::AvCharSkillAnim*) const override { return false; }
    void NotifyHitLanded(IAgent*, uint32_t) override {}
    AgentView::AvCharHands GetHands() const override { return {}; }
    bool FindEmote(uint32_t, AgentView::AvCharEmote*) const override { return false; }
    uint32_t GetItemTypeCode(uint32_t) const override { return 0; }
    float GetFallDistanceLandHard() const override { return 300.0f; }
    void PlayLandingEffect(bool) override {}
    uint32_t GetTickMs() const override { return 0; }

    // The player's owner.
    IModel* GetAnimModel() override { return m_model; }
    Token64 GetDefaultToken() const override { return 0; }
    bool IsStationary() const override { return false; }
    bool IsMovementValueSet() const override { return false; }
    bool IsControlled() const override { return false; }
    AgentView::AvCharStanceInput GetStanceInput() const override { return {}; }
    float GetAnimationScale() const override { return 1.0f; }
    float GetMachineSpeed() const override { return m_speed; }
    uint32_t GetSkillMarkers(AgentView::AvCharAnimMarker*, uint32_t) const override { return 0; }
    void ForwardWeaponAnimation(IAnimationControl*) override {}
    void ReplayMainHandPose() override {}
    void PlayRaceDust() override {}
    float GetRandom() override { return 0.5f; }

private:
    // The rig's clip of a state's token: the walk, the run, else the idle.
    Token64 RigClip(Token64 token) const {
        if (token == m_walkState)
            return m_walk;
        return token == m_runState ? m_run : m_idle;
    }

    NModel::CModel* m_model;
    const Animation::IMachine* m_animMachine;
    float m_speed;
    AgentView::CAvCharAnimPlayer m_player;
    AgentView::CAvCharMachine m_machine;
    Token64 m_walkState;
    Token64 m_runState;
    Token64 m_walk;
    Token64 m_run;
    Token64 m_idle;
    Token64 m_wave;
};

void WalkCal(std::vector<std::unique_ptr<CalModel>>& models) {
    for (const std::unique_ptr<CalModel>& model : models) {
        model->getMixer()->updateAnimation(kWalkFrame);
        model->getMixer()->updateSkeleton();
    }
}

void BM_CharWalk(benchmark::State& state) {
    // Without the spawns, the first frame chooses the movement state.
    const CAvCharTestMachine machine({AvChar::CHAR_STATE_GROUND_SPAWN, AvChar::CHAR_STATE_WATER_SPAWN});
    std::vector<std::unique_ptr<CWalkCharacter>> characters;
    for (int index = 0; index < kWalkCharacters; ++index) {
        NModel::CModel* model = BenchAnimModel(kWalkModel, 0, 0);
        if (!model) {
            state.SkipWithError("the rig's model did not load");
            return;
        }
        const Token64 mask = Token64FromStr(kBenchAnimUpperMask);
        model->SetLayerMask(AgentView::CHAR_ANIM_MODEL_LAYER_UPPER, 1, &mask);
        characters.push_back(std::make_unique<CWalkCharacter>(model, &machine, WalkSpeed(index)));
    }
    const std::unique_ptr<CalCoreModel> core = BenchAnimCalCoreModel();
    std::vector<std::unique_ptr<CalModel>> calModels;
    for (int index = 0; index < kWalkCharacters; ++index) {
        calModels.push_back(std::make_unique<CalModel>(core.get()));
        calModels.back()->getMixer()->blendCycle(WalkClipOfSpeed(WalkSpeed(index)), 1.0f, 0.2f);
        calModels.back()->getMixer()->blendCycle(kWalkClipWave, 1.0f, 0.2f);
    }
    BenchRatioLoop(
        state,
        [&] {
            for (const std::unique_ptr<CWalkCharacter>& character : characters)
                character->Frame();
        },
        [&] { WalkCal(calModels); });
    for (size_t index = 0; index < characters.size(); ++index) {
        const CWalkCharacter* character = characters[index].get();
        if (character->GetBaseClip() != Token64FromStr(kBenchAnimClips[WalkClipOfSpeed(WalkSpeed(int(index)))])) {
            state.SkipWithError("the machine chose another state than the speed's");
            break;
        }
        if (!BenchAnimModelSampled(character->Model(), 2)) {
            state.SkipWithError("a character's layers did not sample its walk and its wave");
            break;
        }
        if (!BenchAnimWorldPoseFinite(character->Model())) {
            state.SkipWithError("a character's pose is not finite");
            break;
        }
    }
    for (const std::unique_ptr<CalModel>& model : calModels)
        if (!BenchAnimCalPoseFinite(model.get())) {
            state.SkipWithError("a Cal3D pose is not finite");
            break;
        }
    characters.clear();
    NModel::AnimScratchFreeThreadMemory();
}

}  // namespace

int main(int argc, char** argv) {
    return BenchAnimMain(argc, argv, kWalkModel, "CharWalkRatio", BM_CharWalk,
                         "Two hundred walking characters through the animation player against Cal3D's mixer "
                         "(the peer's time over ours):");
}
