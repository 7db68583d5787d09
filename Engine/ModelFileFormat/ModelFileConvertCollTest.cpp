/*
 * These tests build a model file in memory, bring it to the current versions and compare the
 * collision chunk that results. The writers fill records of old versions by field name, and
 * ConvCollCurrent converts the file and hands back the typed collision root. Whatever a test needs
 * must be written before that call, because the collision animations are derived from the "ANIM"
 * chunk during conversion. The assert catcher is set up after the writing, so it counts what the
 * conversion raises. The returned root points into a chunk locked by the CConvAnimFile and must
 * not be used after that object is gone.
 */
#include "Engine/ModelFileFormat/ModelFileConvertAnim.h"

#include "Core/Basics/MathQuat.h"
#include "Core/Basics/MathTransform.h"
#include "Engine/ModelFileFormat/ModelFileConvertAnimTestUtil.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Services/Token/Token.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using NModelFileConvertAnimTest::CConvAnimFile;
using NModelFileConvertAnimTest::ConvAnimKitDesc;
using NModelFileConvertAnimTest::ConvAnimLoad;

namespace {

constexpr uint32_t kConvCollVersion = 2;  // written at; converted through 3

// A row's position in the vector is its bank index, which is the number that `variants` of another
// row refers to. Inserting a row therefore shifts the indexes used by the rows around it.
struct ConvCollAnimation {
    const char* name;
    float duration;  // below 0: kit data that fails its check
    std::vector<uint32_t> variants;  // bank indexes
};

// The bank animations of the file's "ANIM" chunk, written at version 23.
void ConvCollWriteAnimations(CConvAnimFile* file, const std::vector<ConvCollAnimation>& animations,
                             const std::vector<std::vector<const char*>>& compounds) {
    // At version 23 the arrays of the bank are fields of the chunk's root itself, whereas the
    // current layout reaches the bank through a pointer.
    const CModelFileRecord bank = file->Root(MODEL_FILE_CHUNK_ANIM, 23);
    bank.NewArray(file->Heap(), "animations", uint32_t(animations.size()));
    for (uint32_t i = 0; i < animations.size(); ++i) {
        const CModelFileRecord animation = bank.Element("animations", i);
        animation.Set<uint64_t>("token", Token64FromStr(animations[i].name));
        const CModelFileRecord blob = animation.Inline("data");
        if (animations[i].duration >= 0.0f) {
            file->SetKitAnimation(blob, "animation", ConvAnimKitDesc(animations[i].name, animations[i].duration));
        } else {
            // The six bytes are not empty, so the converter gets past its size test and the zero
            // duration has to come from the failed kit check.
            const uint8_t noise[6] = {1, 2, 3, 4, 5, 6};
            blob.SetArray("animation", sizeof(noise), file->Heap()->Dup(noise, sizeof(noise)));
        }
        animation.Set<uint32_t>("variantCount", uint32_t(animations[i].variants.size()));
        // The copy below has no bound, so a row may list at most three variants. Unused slots stay
        // 0, which is also a valid bank index; variantCount keeps them from counting. For "walk"
        // the slots are {2, 0, 0} with a count of 1, so animation 0 is not its variant.
        uint32_t indices[3] = {};
        std::copy(animations[i].variants.begin(), animations[i].variants.end(), indices);
        animation.Set("variantIndices", indices);
    }
    bank.NewArray(file->Heap(), "compoundAnimations", uint32_t(compounds.size()));
    // This order is the order of the names in each compound row, and a row must hold all four.
    const char* parts[] = {"token", "start", "loop", "end"};
    for (uint32_t i = 0; i < compounds.size(); ++i) {
        for (uint32_t p = 0; p < 4; ++p)
            bank.Element("compoundAnimations", i).Set<uint64_t>(parts[p], Token64FromStr(compounds[i][p]));
    }
    file->Write(MODEL_FILE_CHUNK_ANIM, 23, bank);
}

// A "COLL" chunk of version 2: meshes listing their animations, one cube of
// the transform, one sphere and one capsule.
void ConvCollWriteShapes(CConvAnimFile* file, const std::vector<std::vector<const char*>>& meshSequences,
                         const Transform& cube) {
    const CModelFileRecord root = file->Root(MODEL_FILE_CHUNK_COLL, kConvCollVersion);
    root.NewArray(file->Heap(), "meshes", uint32_t(meshSequences.size()));
    for (uint32_t m = 0; m < meshSequences.size(); ++m) {
        const CModelFileRecord mesh = root.Element("meshes", m);
        mesh.NewArray(file->Heap(), "animationSequences", uint32_t(meshSequences[m].size()));
        for (uint32_t s = 0; s < meshSequences[m].size(); ++s)
            mesh.Set<uint64_t>("animationSequences", s, Token64FromStr(meshSequences[m][s]));
    }
    // NewArray hands back a view of the first element, so a one-element array can be filled
    // directly through its result.
    const CModelFileRecord box = root.NewArray(file->Heap(), "cubes", 1);
    box.Set("transform", cube);
    box.Set<uint8_t>("surface", 6);
    root.NewArray(file->Heap(), "spheres", 1).Set<float>("radius", 0.5f);
    root.NewArray(file->Heap(), "capsules", 1).Set<float>("radius", 0.25f);
    file->Write(MODEL_FILE_CHUNK_COLL, kConvCollVersion, root);
}

// Call it once everything is written. The result is null when the chunk is not there at the
// current version, hence the ASSERT_NE in the callers.
const ModelFileCollisionV10* ConvCollCurrent(CConvAnimFile* file) {
    file->Convert();
    return file->Current<ModelFileCollisionV10>(MODEL_FILE_CHUNK_COLL, MODEL_FILE_VERSION_COLL,
                                                ModelFileCollisionV10Def);
}

// Cubes become boxes of the cube's scale, translation and rotation.
TEST(ModelFileConvertColl, CubesBecomeBoxes) {
    const Quat rotation = MathQuatFromAxisAngle(Vec3{1.0f, 2.0f, 2.0f}, 0.8f);
    Transform cube;
    // The three scales differ, as do the three offsets, so swapped axes would show in the
    // comparison below.
    MathTransformFromQuat(&cube, rotation, Vec3{1.0f, -2.0f, 3.0f}, Vec3{2.0f, 3.0f, 4.0f});
    CConvAnimFile file;
    ConvCollWriteShapes(&file, {}, cube);
    CAssertCatcher asserts;
    const ModelFileCollisionV10* collision = ConvCollCurrent(&file);
    EXPECT_EQ(asserts.Count(), 0u);
    ASSERT_NE(collision, nullptr);
    ASSERT_EQ(collision->boxes.Count(), 1u);
    const ModelCollisionBoxV10 box = ConvAnimLoad(collision->boxes.Data());
    const float dimensions[] = {2.0f, 3.0f, 4.0f};
    const float position[] = {1.0f, -2.0f, 3.0f};
    // The dimensions are recomputed from the matrix and get a wider tolerance; the position is
    // copied from the matrix's fourth column.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(box.dimensions[i], dimensions[i], 1e-4f) << i;
        EXPECT_NEAR(box.position[i], position[i], 1e-6f) << i;
    }
    const Quat boxRotation = {box.rotation[0], box.rotation[1], box.rotation[2], box.rotation[3]};
    // A quaternion and its negative are the same rotation, so the dot product may be near 1 or
    // near -1.
    EXPECT_NEAR(std::fabs(MathDot(boxRotation, rotation)), 1.0f, 1e-4f);
    EXPECT_EQ(+box.surface, 6u);
    // Without an "ANIM" chunk there are no collision animations.
    EXPECT_EQ(collision->animations.Count(), 0u);
    EXPECT_EQ(collision->spheres.Count(), 1u);
    EXPECT_EQ(collision->capsules.Count(), 1u);
}

// One collision animation per compound animation (lasting its parts) and per
// bank animation (but the numbered ones that belong to a compound animation
// or are a variant), sorted by token; each moves the meshes that list it and
// every other shape.
TEST(ModelFileConvertColl, AnimationsComeFromTheBank) {
    CConvAnimFile file;
    // Nine bank rows and one compound make eight animations. "walk01" is dropped because "walk"
    // lists index 2, and "jump01" because its base "jump" is a compound. "jumpstart", "jumploop"
    // and "jumpend" carry no number and keep animations of their own besides lending their
    // durations to "jump".
    ConvCollWriteAnimations(&file,
                            {
                                {"idle", 2.0f, {}},
                                {"walk", 1.5f, {2}},
                                {"walk01", 0.5f, {}},  // a variant of walk
                                {"jump01", 0.7f, {}},  // jump is a compound animation
                                {"run02", 0.9f, {}},   // no run: kept
                                {"jumpstart", 0.5f, {}},
                                {"jumploop", 1.0f, {}},
                                {"jumpend", 0.25f, {}},
                                {"blink", -1.0f, {}},  // lasts 0
                            },
                            {{"jump", "jumpstart", "jumploop", "jumpend"}});
    Transform cube;
    MathTransformIdentity(&cube);
    ConvCollWriteShapes(&file, {{"idle"}, {"walk", "jump"}}, cube);
    CAssertCatcher asserts;
    const ModelFileCollisionV10* collision = ConvCollCurrent(&file);
    EXPECT_EQ(asserts.Count(), 0u);
    ASSERT_NE(collision, nullptr);

    struct Expected {
        Token64 token;
        float duration;
        std::vector<uint32_t> shapes;  // meshes 0 and 1, then box 2, sphere 3, capsule 4
    };
    // "jump" lasts 0.5 + 1.0 + 0.25 = 1.75. Animations that no mesh lists, such as "run02", still
    // move shapes 2, 3 and 4.
    std::vector<Expected> expected = {
        {Token64FromStr("jump"), 1.75f, {1, 2, 3, 4}},     {Token64FromStr("idle"), 2.0f, {0, 2, 3, 4}},
        {Token64FromStr("walk"), 1.5f, {1, 2, 3, 4}},      {Token64FromStr("run02"), 0.9f, {2, 3, 4}},
        {Token64FromStr("jumpstart"), 0.5f, {2, 3, 4}},    {Token64FromStr("jumploop"), 1.0f, {2, 3, 4}},
        {Token64FromStr("jumpend"), 0.25f, {2, 3, 4}},     {Token64FromStr("blink"), 0.0f, {2, 3, 4}},
    };
    // The converter sorts by the token's numeric value, which need not follow the names, so the
    // table is put in the same order before the records are compared by index.
    std::sort(expected.begin(), expected.end(), [](const Expected& a, const Expected& b) { return a.token < b.token; });
    ASSERT_EQ(collision->animations.Count(), expected.size());
    for (uint32_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(Token64ToStr(expected[i].token));
        // Held by reference, not copied out: pointers in a record depend on where it lies, which
        // is why ModelFileSortRecords stores them again after a move.
        const ModelCollisionAnimationV10& animation = collision->animations.Data()[i];
        EXPECT_EQ(+animation.animation, expected[i].token);
        ASSERT_EQ(animation.objects.Count(), 1u);
        const ModelCollisionAnimatedObjectV10& object = animation.objects.Data()[0];
        std::vector<uint32_t> shapes;
        for (uint32_t s = 0; s < object.shapeIndices.Count(); ++s)
            shapes.push_back(ConvAnimLoad(object.shapeIndices.Data() + s));
        EXPECT_EQ(shapes, expected[i].shapes);
        ASSERT_EQ(object.keyFrames.Count(), 2u);
        // Both frames rest at the origin with the identity rotation, w last. For "blink" both
        // times are 0.
        for (uint32_t k = 0; k < 2; ++k) {
            const ModelCollisionKeyFrameV10 frame = ConvAnimLoad(object.keyFrames.Data() + k);
            EXPECT_FLOAT_EQ(frame.time, k ? expected[i].duration : 0.0f);
            EXPECT_EQ(std::vector<float>(frame.position, frame.position + 3), std::vector<float>(3, 0.0f));
            EXPECT_EQ(std::vector<float>(frame.orientation, frame.orientation + 4),
                      (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
        }
    }
}

}  // namespace
