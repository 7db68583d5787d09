// Two hundred visual characters walking, one 60 Hz frame each: the walk
// chosen by speed (run above the run speed, else walk) and queued on the base
// layer, a wave on the upper body, the animation player's advance and
// commit, then the model's layers advanced, sampled, blended and built into
// the world pose. Against Cal3D's mixer blending the same two clips (the
// walk cycle and the wave) for two hundred models and building their
// skeletons. Both sides play the same rig and clips; only the poses being
// finite is checked, never that they agree.

#include "Bench/BenchAnimRig.h"
#include "Engine/Model/AnimScratch.h"
#include "Game/AgentView/AvCharAnimPlayer.h"

namespace {

constexpr char16_t kWalkModel[] = u"Models/WalkRig.modl";
constexpr float kWalkFrame = 1.0f / 60.0f;
constexpr int kWalkCharacters = 200;
constexpr float kWalkRunSpeed = 105.0f;
// Clips of the rig: the walk and run cycles and the upper-body wave.
constexpr int kWalkClipWalk = 0;
constexpr int kWalkClipRun = 3;
constexpr int kWalkClipWave = 2;
constexpr Quat kWalkIdentity = {0.0f, 0.0f, 0.0f, 1.0f};

// One walking character: its model and the player on it.
class CWalkCharacter final : public AgentView::IAvCharAnimPlayerOwner {
public:
    CWalkCharacter(NModel::CModel* model, float speed)
        : m_model(model), m_speed(speed), m_player(this),
          m_base(Token64FromStr(kBenchAnimClips[speed > kWalkRunSpeed ? kWalkClipRun : kWalkClipWalk])),
          m_wave(Token64FromStr(kBenchAnimClips[kWalkClipWave])) {}
    ~CWalkCharacter() override {
        m_player.Init();
        m_model->Release();
    }
    CWalkCharacter(const CWalkCharacter&) = delete;
    CWalkCharacter& operator=(const CWalkCharacter&) = delete;

    IModel* GetAnimModel() override { return m_model; }
    Token64 GetDefaultToken() const override { return 0; }
    uint32_t GetFlags() const override { return 0; }
    bool IsStationary() const override { return false; }
    bool IsMovementValueSet() const override { return false; }
    bool IsControlled() const override { return false; }
    bool IsDead() const override { return false; }
    AgentView::AvCharStanceInput GetStanceInput() const override { return {}; }
    float GetAnimationScale() const override { return 1.0f; }
    float GetMachineSpeed() const override { return m_speed; }
    uint32_t GetSkillMarkers(AgentView::AvCharAnimMarker*, uint32_t) const override { return 0; }
    void ForwardWeaponAnimation(IAnimationControl*) override {}
    void ReplayMainHandPose() override {}
    void PlayRaceDust() override {}
    float GetRandom() override { return 0.5f; }

    // The frame: the walk or run kept queued, the wave kept up, the player's
    // step, then the model's animation.
    void Frame() {
        m_player.QueueBaseAnimation(m_base, 0.0f, 0.2f, 0.2f, kWalkIdentity, AgentView::CHAR_ANIM_FLAG_LOOP);
        if (!m_player.IsActionPlaying() && !m_player.IsActionQueued())
            m_player.QueueActionAnimation(AgentView::CHAR_ANIM_LAYER_UPPER_BODY, m_wave, -1.0f, 0.2f, 0.2f,
                                          AgentView::CHAR_ANIM_FLAG_LOOP | AgentView::CHAR_ANIM_FLAG_UPPER_MOVING);
        m_player.Advance(kWalkFrame);
        m_player.Commit();
        NModel::ModelAnimAdvanceResult result;
        m_model->AdvanceLayers(kWalkFrame, &result);
        Granny::Transform root;
        Granny::MakeIdentity(&root);
        m_model->SampleLayers(root);
        Matrix offset;
        MathMatrixIdentity(&offset);
        Granny::BuildWorldPose(m_model->m_skeleton, 0, int32_t(m_model->GetBoneCount()), m_model->m_localPose,
                               &offset, m_model->m_worldPose);
    }

    NModel::CModel* Model() const { return m_model; }

private:
    NModel::CModel* m_model;
    float m_speed;
    AgentView::CAvCharAnimPlayer m_player;
    // The state the speed chose and the wave, resolved once.
    Token64 m_base;
    Token64 m_wave;
};

void WalkCal(std::vector<std::unique_ptr<CalModel>>& models) {
    for (const std::unique_ptr<CalModel>& model : models) {
        model->getMixer()->updateAnimation(kWalkFrame);
        model->getMixer()->updateSkeleton();
    }
}

void BM_CharWalk(benchmark::State& state) {
    std::vector<std::unique_ptr<CWalkCharacter>> characters;
    for (int index = 0; index < kWalkCharacters; ++index) {
        NModel::CModel* model = BenchAnimModel(kWalkModel, 0, 0);
        if (!model) {
            state.SkipWithError("the rig's model did not load");
            return;
        }
        const Token64 mask = Token64FromStr(kBenchAnimUpperMask);
        model->SetLayerMask(AgentView::CHAR_ANIM_MODEL_LAYER_UPPER, 1, &mask);
        characters.push_back(std::make_unique<CWalkCharacter>(model, 60.0f + float(index % 5) * 20.0f));
    }
    const std::unique_ptr<CalCoreModel> core = BenchAnimCalCoreModel();
    std::vector<std::unique_ptr<CalModel>> calModels;
    for (int index = 0; index < kWalkCharacters; ++index) {
        calModels.push_back(std::make_unique<CalModel>(core.get()));
        const int walk = 60.0f + float(index % 5) * 20.0f > kWalkRunSpeed ? kWalkClipRun : kWalkClipWalk;
        calModels.back()->getMixer()->blendCycle(walk, 1.0f, 0.2f);
        calModels.back()->getMixer()->blendCycle(kWalkClipWave, 1.0f, 0.2f);
    }
    BenchRatioLoop(
        state,
        [&] {
            for (const std::unique_ptr<CWalkCharacter>& character : characters)
                character->Frame();
        },
        [&] { WalkCal(calModels); });
    for (const std::unique_ptr<CWalkCharacter>& character : characters) {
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
