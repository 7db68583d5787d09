// The advance and the animate step through loaded models: the sampled local
// pose, the world pose and the pushed palette against the same keys blended
// with glm; layers, masks, weights and quaternion modes; mirroring; the zero
// pose; events; whether a model animates at all.

#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelInt.h"
#include "Kits/Anim/AnimTestData.h"
#include "Tests/ModelTestFiles.h"

#include "Kits/Anim/Anim.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace NModel;

namespace {

// The rig's bones as the rig's description gives them, in order.
struct E2eAnimBone {
    const char* name;
    int parent;
    glm::vec3 position;
    glm::quat orientation;  // w, x, y, z
    glm::vec3 scale;
};

const E2eAnimBone kE2eAnimRig[] = {
    {"Root", -1, {0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}},
    {"Hips", 0, {0, 1, 0}, {0.9238795f, 0, 0.3826834f, 0}, {1, 1, 1}},
    {"Thigh_L", 1, {0.2f, -0.1f, 0}, {0.9659258f, 0.2588190f, 0, 0}, {1, 1.5f, 1}},
    {"Thigh_R", 1, {-0.2f, -0.1f, 0}, {0.9659258f, -0.2588190f, 0, 0}, {1, 1, 1}},
    {"Shin_L", 2, {0, -0.45f, 0.05f}, {0.9914449f, 0.1305262f, 0, 0}, {1, 1, 1}},
};
constexpr int kE2eAnimBones = 5;

// One bone's local transform in glm's column-vector form.
struct E2eAnimLocal {
    glm::vec3 position;
    glm::quat orientation;
    glm::vec3 scale;
    glm::mat4 Matrix() const {
        const glm::mat3 stretch(glm::vec3(scale.x, 0, 0), glm::vec3(0, scale.y, 0), glm::vec3(0, 0, scale.z));
        glm::mat4 m = glm::mat4_cast(orientation) * glm::mat4(stretch);
        m[3] = glm::vec4(position, 1.0f);
        return m;
    }
};

using E2eAnimPose = std::vector<E2eAnimLocal>;

E2eAnimPose E2eAnimRest() {
    E2eAnimPose pose;
    for (const E2eAnimBone& bone : kE2eAnimRig)
        pose.push_back({bone.position, bone.orientation, bone.scale});
    return pose;
}

// Keys blended as the clips blend them: linearly, orientations along the
// shorter arc and normalised, held before the first and after the last.
template <typename T>
struct E2eAnimKey {
    float time;
    T value;
};

glm::quat E2eAnimNlerp(const glm::quat& a, glm::quat b, float t) {
    if (glm::dot(a, b) < 0.0f)
        b = -b;
    return glm::normalize(a * (1.0f - t) + b * t);
}
glm::vec3 E2eAnimBlend(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
glm::quat E2eAnimBlend(const glm::quat& a, const glm::quat& b, float t) { return E2eAnimNlerp(a, b, t); }

template <typename T>
T E2eAnimEvaluate(const std::vector<E2eAnimKey<T>>& keys, float t) {
    if (t <= keys.front().time)
        return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t < keys[i].time) {
            const float u = (t - keys[i - 1].time) / (keys[i].time - keys[i - 1].time);
            return E2eAnimBlend(keys[i - 1].value, keys[i].value, u);
        }
    }
    return keys.back().value;
}

// The world matrices of a local pose under the identity.
std::vector<glm::mat4> E2eAnimWorld(const E2eAnimPose& pose) {
    std::vector<glm::mat4> world(pose.size());
    for (size_t i = 0; i < pose.size(); ++i) {
        const int parent = kE2eAnimRig[i].parent;
        world[i] = (parent < 0 ? glm::mat4(1.0f) : world[size_t(parent)]) * pose[i].Matrix();
    }
    return world;
}

float E2eAnimDifference(const glm::mat4& a, const glm::mat4& b) {
    float worst = 0.0f;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            worst = std::max(worst, std::fabs(a[i][j] - b[i][j]));
    return worst;
}

// Swing, 2 s: Hips moves along x, Thigh_L swings through two turns, Shin_L
// stretches along y.
const std::vector<E2eAnimKey<glm::vec3>> kE2eAnimHipsKeys = {{0.0f, {0, 1, 0}}, {2.0f, {1, 1.2f, 0}}};
const std::vector<E2eAnimKey<glm::quat>> kE2eAnimThighKeys = {
    {0.0f, {0.9659258f, 0.2588190f, 0, 0}},
    {1.0f, {0.9238795f, 0, 0, 0.3826834f}},
    {2.0f, {0.9659258f, -0.2588190f, 0, 0}},
};
const std::vector<E2eAnimKey<glm::vec3>> kE2eAnimShinKeys = {{0.0f, {1, 1, 1}}, {2.0f, {1, 2, 1}}};

const char* const kE2eAnimSwing = R"(
animation Swing 2
pos Hips 0   0 1 0
pos Hips 2   1 1.2 0
rot Thigh_L 0   0.2588190 0 0 0.9659258
rot Thigh_L 1   0 0 0.3826834 0.9238795
rot Thigh_L 2   -0.2588190 0 0 0.9659258
scale Shin_L 0   1 1 1
scale Shin_L 2   1 2 1
)";

// The Swing pose at t seconds of the clip.
E2eAnimPose E2eAnimSwingPose(float t) {
    E2eAnimPose pose = E2eAnimRest();
    pose[1].position = E2eAnimEvaluate(kE2eAnimHipsKeys, t);
    pose[2].orientation = E2eAnimEvaluate(kE2eAnimThighKeys, t);
    pose[4].scale = E2eAnimEvaluate(kE2eAnimShinKeys, t);
    return pose;
}

// The rig with its skinned mesh, materials and effects (the renderer model
// has a palette), and the clips given.
std::string E2eAnimFile(const std::string& extra) {
    return std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh + ModelTestFiles::kEffectsAndMaterials +
           extra;
}

// The rig and its mesh without materials or effects.
std::string E2eAnimPlainFile(const std::string& extra) {
    return std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh + extra;
}

class ModelAnimateEndToEndTest : public CModelTest {
protected:
    void TearDown() override {
        AnimScratchFreeThreadMemory();
        CModelTest::TearDown();
    }
    CModel* Load(const std::string& description) {
        const std::u16string name = u"Models/E2eAnim" + std::u16string(1, char16_t(u'A' + m_files++)) + u".modl";
        return Finalized(Put(name, description));
    }
    static void Drop(CModel* model) {
        model->m_animateLink.Unlink();
        model->Release();
    }
    static void Play(CModel* model, uint32_t layer, const char* clip, float weight = 1.0f, uint32_t flags = 0,
                     uint32_t replace = 1, uint32_t quaternionMode = 0) {
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, Token64FromStr(clip));
        request.weight = weight;
        request.flags = flags;
        request.replace = replace;
        request.quaternionMode = quaternionMode;
        model->PlayAnimation(layer, &request);
    }
    static E2eAnimLocal Local(const CModel* model, int bone) {
        const Granny::Transform t = *Granny::GetLocalPoseTransform(model->m_localPose, bone);
        E2eAnimLocal out;
        out.position = {t.Position.x, t.Position.y, t.Position.z};
        out.orientation = AnimTest::ToGlm(t.Orientation);
        out.scale = {t.ScaleShear[0][0], t.ScaleShear[1][1], t.ScaleShear[2][2]};
        return out;
    }
    static glm::mat4 LocalMatrix(const CModel* model, int bone) {
        return AnimTest::ToGlm(*Granny::GetLocalPoseTransform(model->m_localPose, bone));
    }
    // The model's local pose against the expected matrices, bone by bone.
    static void ExpectLocalMatrices(const CModel* model, const std::vector<glm::mat4>& expected) {
        for (int bone = 0; bone < kE2eAnimBones; ++bone)
            EXPECT_LT(E2eAnimDifference(LocalMatrix(model, bone), expected[size_t(bone)]), 1e-5f)
                << kE2eAnimRig[bone].name;
    }
    static void ExpectLocalPose(const CModel* model, const E2eAnimPose& expected) {
        std::vector<glm::mat4> matrices;
        for (const E2eAnimLocal& bone : expected)
            matrices.push_back(bone.Matrix());
        ExpectLocalMatrices(model, matrices);
    }
    // The world pose and the palette pushed to the renderer model.
    static void ExpectWorldAndPalette(const CModel* model, const E2eAnimPose& expected) {
        const std::vector<glm::mat4> world = E2eAnimWorld(expected);
        const std::vector<glm::mat4> rest = E2eAnimWorld(E2eAnimRest());
        Transform* palette = nullptr;
        ASSERT_GE(GrModelGetTransforms(model->m_model, &palette), uint32_t(kE2eAnimBones));
        for (int bone = 0; bone < kE2eAnimBones; ++bone) {
            SCOPED_TRACE(kE2eAnimRig[bone].name);
            EXPECT_LT(AnimTest::MaxDifference(*Granny::GetWorldPose4x4(model->m_worldPose, bone), world[size_t(bone)]),
                      1e-5f);
            const glm::mat4 composite = world[size_t(bone)] * glm::inverse(rest[size_t(bone)]);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_NEAR(palette[bone].m[r][c], composite[c][r], 1e-5f) << r << "," << c;
        }
    }

    int m_files = 0;
};

}  // namespace

// Played on a loaded model, the clip's keys reach the local pose, the world
// pose and the renderer's palette at each time, whether the compute or
// AnimateNow animates; at rate 0.5 the clip runs at half speed.
TEST_F(ModelAnimateEndToEndTest, APlayedClipReachesThePoseAndThePalette) {
    const struct {
        const char* what;
        float rate;
        bool compute;  // else AnimateNow
    } cases[] = {
        {"compute at rate 1", 1.0f, true},
        {"AnimateNow at rate 1", 1.0f, false},
        {"compute at rate 0.5", 0.5f, true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Load(E2eAnimFile(kE2eAnimSwing));
        ASSERT_EQ(model->GetBoneCount(), uint32_t(kE2eAnimBones));
        model->SetAnimationRate(item.rate);
        Play(model, 0, "Swing");
        float clipTime = 0.0f;
        for (const float dt : {0.25f, 0.5f, 0.6f, 0.4f}) {
            ModelAdvance(0, 0.0f, dt);
            clipTime += dt * item.rate;
            SCOPED_TRACE(clipTime);
            if (item.compute)
                CModel::AnimateCallback(model);
            else
                model->AnimateNow();
            ExpectLocalPose(model, E2eAnimSwingPose(clipTime));
            ExpectWorldAndPalette(model, E2eAnimSwingPose(clipTime));
        }
        Drop(model);
    }
}

namespace {

// Kick, constant: Hips raised, Thigh_L turned a quarter about x; the mask
// Legs holds the thighs and the shin only.
const char* const kE2eAnimKick = R"(
animation Kick 1
pos Hips 0   0 3 0
rot Thigh_L 0   0.7071068 0 0 0.7071068
mask Legs 0
weight Thigh_L 1
weight Thigh_R 1
weight Shin_L 1
)";
const glm::quat kE2eAnimKickThigh{0.7071068f, 0.7071068f, 0, 0};

}  // namespace

// Layer 1 with the mask Legs over layer 0 moves only the bones of its mask,
// blended by its weight; Hips keeps the lower layer's keys.
TEST_F(ModelAnimateEndToEndTest, AMaskedUpperLayerBlendsItsBonesByItsWeight) {
    const Token64 legs = Token64FromStr("Legs");
    for (const float weight : {1.0f, 0.5f, 0.25f}) {
        SCOPED_TRACE(weight);
        CModel* model = Load(E2eAnimFile(std::string(kE2eAnimSwing) + kE2eAnimKick));
        Play(model, 0, "Swing");
        Play(model, 1, "Kick");
        model->SetLayerMask(1, 1, &legs);
        model->SetLayerWeight(1, weight);
        model->AdvanceAnimation(0.5f, false);
        model->AnimateNow();
        E2eAnimPose expected = E2eAnimSwingPose(0.5f);
        expected[2].orientation = E2eAnimNlerp(expected[2].orientation, kE2eAnimKickThigh, weight);
        // Kick has no shin track: its rest shin covers the lower layer's.
        expected[4].scale = E2eAnimBlend(expected[4].scale, kE2eAnimRig[4].scale, weight);
        ExpectLocalPose(model, expected);
        ExpectWorldAndPalette(model, expected);
        Drop(model);
    }
}

namespace {

// Two constant turns of Thigh_L, 2.8 about -z and 2.8 about z, the second
// stored with the far sign.
const char* const kE2eAnimTurns = R"(
animation Older 1
rot Thigh_L 0   0 0 -0.9854497 0.1699671
animation Newer 1
rot Thigh_L 0   0 0 -0.9854497 -0.1699671
)";

// The sign the kit gives q in each request mode, against the rest and the
// sum so far.
glm::quat E2eAnimSigned(uint32_t mode, const glm::quat& q, const glm::quat& sum, bool first) {
    switch (mode) {
    case 0:  // near the rest
        return q.w < 0.0f ? -q : q;
    case 1:  // near the sum so far
        return glm::dot(first ? glm::quat(1, 0, 0, 0) : sum, q) < 0.0f ? -q : q;
    case 3:  // inverted
        return -q;
    default:  // as stored
        return q;
    }
}

}  // namespace

// Two half-weight controls on one layer blend Thigh_L with the sign rule of
// their quaternion mode.
TEST_F(ModelAnimateEndToEndTest, EachQuaternionModeSignsTheBlendThroughTheModel) {
    const glm::quat older{0.1699671f, 0, 0, -0.9854497f};
    const glm::quat newer{-0.1699671f, 0, 0, -0.9854497f};
    for (uint32_t mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        CModel* model = Load(E2eAnimFile(kE2eAnimTurns));
        Play(model, 0, "Older", 0.5f, 0, 0, mode);
        Play(model, 0, "Newer", 0.5f, 0, 0, mode);
        model->AdvanceAnimation(0.1f, false);
        model->AnimateNow();
        // The kit sums the newest control first.
        const glm::quat first = E2eAnimSigned(mode, newer, {}, true);
        const glm::quat sum = first * 0.5f;
        const glm::quat expected = glm::normalize(sum + E2eAnimSigned(mode, older, sum, false) * 0.5f);
        const glm::quat thigh = Local(model, 2).orientation;
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(thigh[c], expected[c], 1e-5f) << c;
        Drop(model);
    }
}

namespace {

// The local matrices reflected across x, the thighs swapped. With tracked
// (a control's mirrored sample), a bone whose mirror bone has no track in
// the clip keeps its own rest.
std::vector<glm::mat4> E2eAnimMirrored(const std::vector<glm::mat4>& pose, const std::vector<bool>* tracked) {
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1));
    const int from[kE2eAnimBones] = {0, 1, 3, 2, 4};
    const E2eAnimPose rest = E2eAnimRest();
    std::vector<glm::mat4> out;
    for (int bone = 0; bone < kE2eAnimBones; ++bone) {
        const size_t source = size_t(from[bone]);
        out.push_back(tracked && !(*tracked)[source] ? rest[size_t(bone)].Matrix() : flip * pose[source] * flip);
    }
    return out;
}

}  // namespace

// A control played with the mirror flag, or a mirrored model, takes each
// bone from its mirror bone reflected across x (the thighs swap); a mirrored
// model reflects the control's mirrored sample once more.
TEST_F(ModelAnimateEndToEndTest, MirroredPlaySwapsLeftAndRight) {
    const struct {
        const char* what;
        uint32_t flags;
        bool model;
    } cases[] = {
        {"the control", MODEL_ANIM_FLAG_MIRROR, false},
        {"the model", 0, true},
        {"both", MODEL_ANIM_FLAG_MIRROR, true},
        {"neither", 0, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Load(E2eAnimFile(std::string(kE2eAnimSwing) + "mirror x\npair Thigh_L Thigh_R\n"));
        ASSERT_NE(model->GetMirrorSpec(), nullptr);
        model->SetMirrored(item.model);
        Play(model, 0, "Swing", 1.0f, item.flags);
        model->AdvanceAnimation(0.75f, false);
        model->AnimateNow();
        std::vector<glm::mat4> expected;
        for (const E2eAnimLocal& bone : E2eAnimSwingPose(0.75f))
            expected.push_back(bone.Matrix());
        // Swing keys Hips, Thigh_L and Shin_L.
        const std::vector<bool> tracked = {false, true, true, false, true};
        if (item.flags & MODEL_ANIM_FLAG_MIRROR)
            expected = E2eAnimMirrored(expected, &tracked);
        if (item.model)
            expected = E2eAnimMirrored(expected, nullptr);
        ExpectLocalMatrices(model, expected);
        model->SetMirrored(false);
        Drop(model);
    }
}

namespace {

// Lean, additive, authored on the rig with a tail: Thigh_L turns a further
// quarter about z (every kind keyed: a delta), the tail (which the target
// lacks) about x.
std::string E2eAnimLeanBank() {
    return std::string(ModelTestFiles::kRigBones) + "bone Tail Hips 0 0 -0.3\n" +
           "animation Lean 1 additive\n"
           "pos Thigh_L 0   0 0 0\n"
           "rot Thigh_L 0   0 0 0.7071068 0.7071068\n"
           "scale Thigh_L 0   1 1 1\n"
           "rot Tail 0   0.7071068 0 0 0.7071068\n";
}

}  // namespace

// An additive clip from a bank of another skeleton applies its delta after
// the base pose in the bone's own frame; its bone the target lacks is
// skipped.
TEST_F(ModelAnimateEndToEndTest, AnAdditiveClipOfAnotherSkeletonAppliesItsDelta) {
    const std::u16string bank = Put(u"Models/E2eAnimLean.modl", E2eAnimLeanBank());
    CModel* model = Load(E2eAnimFile(kE2eAnimSwing));
    model->AddAnimationBank(bank.c_str());
    ModelTestAdvanceFiles();
    Play(model, 0, "Swing");
    Play(model, 0, "Lean", 1.0f, 0, 0);
    model->AdvanceAnimation(0.5f, false);
    model->AnimateNow();
    E2eAnimPose base = E2eAnimSwingPose(0.5f);
    std::vector<glm::mat4> expected;
    for (const E2eAnimLocal& bone : base)
        expected.push_back(bone.Matrix());
    const E2eAnimLocal delta{{0, 0, 0}, {0.7071068f, 0, 0, 0.7071068f}, {1, 1, 1}};
    expected[2] = expected[2] * delta.Matrix();
    ExpectLocalMatrices(model, expected);
    Drop(model);
}

// A model nobody asked for anything plays the zero pose after its load.
TEST_F(ModelAnimateEndToEndTest, TheLoadPlaysTheZeroPose) {
    const std::string zeroPose = std::string("animation ") + Token64ToStr(ZERO_POSE_TOKEN) +
                                 " 0.5\nrot Thigh_L 0   0.7071068 0 0 0.7071068\n";
    CModel* model = Load(E2eAnimFile(std::string(kE2eAnimSwing) + zeroPose));
    const ModelAnimLayer* layer = model->FindLayer(0);
    EXPECT_TRUE(layer && layer->GetControlCount() == 1u) << "the zero pose plays on layer 0";
    E2eAnimPose expected = E2eAnimRest();
    expected[2].orientation = kE2eAnimKickThigh;
    ExpectLocalPose(model, expected);
    model->AdvanceAnimation(0.2f, false);
    model->AnimateNow();
    ExpectLocalPose(model, expected);
    Drop(model);
}

namespace {

// Writes the events it hears.
class CE2eAnimListener final : public IModelNotify {
public:
    void OnModelLoaded(IModel*) override {}
    void OnModelDestroyed(IModel*) override {}
    void OnFootstep(IModel*, uint32_t, const Vec3&, const Vec3&) override {}
    void OnAnimationMissing(Token64) override {}
    void OnAnimationEvent(IModel*, Token64 event) override { heard.push_back(event); }
    std::vector<Token64> heard;
};

// Still, 1 s: the same key at both ends.
const char* const kE2eAnimStill = R"(
animation Still 1
rot Thigh_L 0   0.7071068 0 0 0.7071068
rot Thigh_L 1   0.7071068 0 0 0.7071068
)";

// Step, 1 s, looping: markers at 0.05, 0.25 and 0.75 of the clip.
const char* const kE2eAnimStep = R"(
animation Step 1
rot Thigh_L 0   0 0 0 1
rot Thigh_L 1   0.7071068 0 0 0.7071068
event 0.05 Top
event 0.25 Down
event 0.75 Up
)";

}  // namespace

// The markers of a playing clip reach the listener during the frame's
// advance, in order; the loop's wrap fires what lies past its start.
TEST_F(ModelAnimateEndToEndTest, AClipsMarkersFireDuringTheAdvanceAndWrapWithTheLoop) {
    const Token64 top = Token64FromStr("Top");
    const Token64 down = Token64FromStr("Down");
    const Token64 up = Token64FromStr("Up");
    const std::vector<std::vector<Token64>> frames = {{top, down}, {}, {up}, {top}, {down}, {up}};
    CModel* model = Load(E2eAnimFile(kE2eAnimStep));
    CE2eAnimListener listener;
    model->RegisterNotifier(&listener);
    Play(model, 0, "Step");
    for (size_t frame = 0; frame < frames.size(); ++frame) {
        SCOPED_TRACE(frame);
        listener.heard.clear();
        ModelAdvance(0, 0.0f, 0.3f);
        EXPECT_EQ(listener.heard, frames[frame]);
        EXPECT_TRUE(model->m_animateLink.IsLinked()) << "a playing control keeps the model listed";
    }
    model->UnregisterNotifier(&listener);
    Drop(model);
}

// A control that ends is released by the next advance and deleted by the
// one after; a model that needs no animating otherwise (its one clip is
// static) leaves the animated list with it.
TEST_F(ModelAnimateEndToEndTest, AModelLeavesTheAnimatedListWhenItsControlEnds) {
    CModel* model = Load(E2eAnimPlainFile(kE2eAnimStill));
    ASSERT_FALSE(model->AnimateIsNeeded());
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, Token64FromStr("Still"));
    request.playTime = 0.5f;
    model->PlayAnimation(0, &request);
    // Frames of 0.3 s: playing, complete at 0.6, released, deleted.
    const bool listed[] = {true, true, true, false};
    for (size_t frame = 0; frame < std::size(listed); ++frame) {
        SCOPED_TRACE(frame);
        ModelAdvance(0, 0.0f, 0.3f);
        EXPECT_EQ(model->FindLayer(0)->GetControlCount(), listed[frame] ? 1u : 0u);
        EXPECT_EQ(model->IsAnimating(), listed[frame]);
        EXPECT_EQ(model->m_animateLink.IsLinked(), listed[frame]);
    }
    Drop(model);
}

// The advance rebuilds the renderer model's bounds of a model whose
// submodels are all effects, and leaves a model with meshes alone.
TEST_F(ModelAnimateEndToEndTest, TheAdvanceRefreshesAModelOfEffectsOnly) {
    for (const bool effectsOnly : {false, true}) {
        SCOPED_TRACE(effectsOnly);
        CModel* model = Load(E2eAnimFile(kE2eAnimSwing));
        ASSERT_NE(model->m_model, nullptr);
        const uint32_t submodels = model->m_submodelCount;
        const uint32_t effects = model->m_effectSubmodelCount;
        ASSERT_GT(submodels, effects);
        if (effectsOnly)
            model->m_effectSubmodelCount = submodels;
        GrModelClearDirty(model->m_model);
        const uint32_t dirtyBefore = GrModelGetDirtyCount();
        model->AdvanceAnimation(0.1f, false);
        EXPECT_EQ(GrModelGetDirtyCount() - dirtyBefore, effectsOnly ? 1u : 0u);
        model->m_effectSubmodelCount = effects;
        Drop(model);
    }
}

// A bank added while its file still loads gets its properties from the
// first advance after the file is ready, not before.
TEST_F(ModelAnimateEndToEndTest, APendingBanksPropertiesArriveWithTheAdvanceAfterItsFile) {
    const Token64 loud = Token64FromStr("BankLoud");
    CModel* model = Load(E2eAnimFile(kE2eAnimSwing));
    const std::u16string bank = StoreFile(
        0x3711, ModelTestFiles::Image(std::string(ModelTestFiles::kRigBones) + "property BankLoud number 2.5\n"));
    model->AddAnimationBank(bank.c_str());
    ASSERT_FALSE(model->m_animationBanks->next->bankModelFile->IsReady());
    model->AdvanceAnimation(0.1f, false);
    EXPECT_EQ(model->GetFloatProperty(loud, -1.0f), -1.0f) << "the file is not ready";
    ModelTestAdvanceFiles();
    ASSERT_TRUE(model->m_animationBanks->next->bankModelFile->IsReady());
    EXPECT_EQ(model->GetFloatProperty(loud, -1.0f), -1.0f) << "the properties wait for the advance";
    model->AdvanceAnimation(0.1f, false);
    EXPECT_EQ(model->GetFloatProperty(loud, -1.0f), 2.5f);
    EXPECT_TRUE(model->m_pendingBanks.IsEmpty());
    Drop(model);
}

// A model with one static clip and no effects does not animate: its
// compute samples nothing, even while the clip plays; a moving clip
// animates each frame.
TEST_F(ModelAnimateEndToEndTest, OnlyAMovingClipIsSampledEachFrame) {
    const struct {
        const char* what;
        std::string description;
        const char* clip;
        bool needed;
    } cases[] = {
        {"one static clip", E2eAnimPlainFile(kE2eAnimStill), "Still", false},
        {"one moving clip", E2eAnimPlainFile(kE2eAnimSwing), "Swing", true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Load(item.description);
        Play(model, 0, item.clip);
        EXPECT_EQ(model->AnimateIsNeeded(), item.needed);
        for (int frame = 0; frame < 3; ++frame) {
            ModelAdvance(0, 0.0f, 0.25f);
            const uint32_t before = ModelGetAnimatedCount();
            CModel::AnimateCallback(model);
            EXPECT_EQ(ModelGetAnimatedCount() - before, item.needed ? 1u : 0u) << frame;
        }
        Drop(model);
    }
}

// A model that is never drawn gathers its advances in pendingTime; its next
// animate samples the time gathered, whether its compute runs or an
// advance that is forced animates first.
TEST_F(ModelAnimateEndToEndTest, AnUndrawnModelGathersTimeUntilItsNextAnimate) {
    const struct {
        const char* what;
        bool drawn;
        float pendingAfter;
    } cases[] = {
        {"drawn", true, 0.0f},
        {"a forced advance", false, 0.2f},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Load(E2eAnimFile(kE2eAnimSwing));
        Play(model, 0, "Swing");
        model->AnimateNow();
        for (int frame = 0; frame < 3; ++frame)
            ModelAdvance(0, 0.0f, 0.2f);
        EXPECT_FLOAT_EQ(model->m_pendingTime, 0.6f);
        ExpectLocalPose(model, E2eAnimSwingPose(0.0f));
        if (item.drawn)
            CModel::AnimateCallback(model);
        else
            ModelAdvance(1u << 2, 0.0f, 0.2f);
        EXPECT_FLOAT_EQ(model->m_pendingTime, item.pendingAfter);
        ExpectLocalPose(model, E2eAnimSwingPose(0.6f));
        Drop(model);
    }
}
