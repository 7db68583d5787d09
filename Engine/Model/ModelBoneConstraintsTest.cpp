// Bone constraints: the records made at load (used bones, overrides, bone
// order, links), the IModel operations (insertion order, updates that keep
// the simulated state, removal, export and re-adding), the record's start
// from its bone against the description's rest pose, the link limit, and
// the default head set-up.

#include "Engine/Model/ModelBoneConstraint.h"

#include "Apps/ModelPack/ModelPack.h"
#include "Engine/Model/ModelBoneScales.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Kits/Anim/Anim.h"
#include "Tests/LogCatcher.h"
#include "Tests/ModelTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace NModel;

namespace {

// Bone indices of ModelTestFiles::kTailBones.
enum { kConsRoot = 0, kConsHips = 1, kConsTail1 = 2, kConsTail2 = 3, kConsTail3 = 4, kConsTail4 = 5, kConsEar = 6,
       kConsJaw = 7 };

// The log throttle's clock: each test starts 20 s after the last, so lines
// of earlier tests never hold back its own.
uint32_t s_consNow = 0;
// Returns a value that changes only in SetUp, so no time passes for the throttle while a test
// runs.
uint32_t ConsClock() {
    return s_consNow;
}

// Lists the records in the order the model's array holds them, so comparing against the result
// checks order as well as membership. A null array gives an empty list, the same as an array with
// no records, and a caller that cares about the difference has to look at m_boneConstraints
// itself.
std::vector<uint32_t> ConsBones(const CModel* model) {
    std::vector<uint32_t> bones;
    for (uint32_t i = 0; model->m_boneConstraints && i < model->m_boneConstraints->Count(); ++i)
        bones.push_back((*model->m_boneConstraints)[i]->boneIndex);
    return bones;
}

// Returns the model's own record, not a copy, or null when the bone has none. The pointer is good
// for reading and changing simulated state in place, but it must not be used after the record or
// the model is removed.
BoneConstraint* ConsRecord(const CModel* model, uint32_t bone) {
    for (uint32_t i = 0; model->m_boneConstraints && i < model->m_boneConstraints->Count(); ++i)
        if ((*model->m_boneConstraints)[i]->boneIndex == bone)
            return (*model->m_boneConstraints)[i];
    return nullptr;
}

// Starts from a zeroed description, so the parameters and falloff types are 0 and the links are
// empty until a test sets them. Tests that compare whole descriptions rely on those zeros.
ModelBoneConstraintDesc ConsDesc(const char* bone, uint32_t flags = BONE_CONSTRAINT_ANGLE) {
    ModelBoneConstraintDesc desc = {};
    desc.bone = Token64FromStr(bone);
    desc.flags = flags;
    return desc;
}

// The description's 19 parameter fields.
std::vector<float*> ConsValueFields(ModelBoneConstraintDesc* d) {
    // The pointers lead into the caller's description and are valid only as long as it lives. The
    // list is kept by hand: a parameter left out of it would be neither filled nor compared by the
    // export tests, and they would still pass.
    return {&d->twistOffset, &d->animBlend, &d->drag, &d->ellipseRatio, &d->gravity, &d->wind,
            &d->collisionRadius, &d->angleStrength, &d->distanceInnerStrength, &d->distanceOuterStrength,
            &d->twistStrength, &d->angle[0], &d->angle[1], &d->distanceInner[0], &d->distanceInner[1],
            &d->distanceOuter[0], &d->distanceOuter[1], &d->twist[0], &d->twist[1]};
}
// Takes its argument by value because ConsValueFields needs a description it may write to. The
// pointers lead into this local copy, so the values are read out before it goes away.
std::vector<float> ConsValues(ModelBoneConstraintDesc d) {
    std::vector<float> values;
    for (const float* field : ConsValueFields(&d))
        values.push_back(*field);
    return values;
}

// Appends a link with the fixed distance range 0.25 to 0.75. The two ends differ, so an exchange
// of minimum and maximum would show. Angle and azimuth are in degrees.
void ConsAddLink(ModelBoneConstraintDesc* desc, const char* bone, float angle, float azimuth) {
    desc->links.push_back({angle, azimuth, {0.25f, 0.75f}, Token64FromStr(bone)});
}

// v times the 3x3 of a row-vector matrix, and its translation row.
Vec3 ConsRowTimes(const Vec3& v, const Matrix& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}
// Row 3 holds the translation, as fits vectors multiplied from the left.
Vec3 ConsRowPosition(const Matrix& m) {
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

// The rest world matrices of the tail rig, from its description.
std::vector<Matrix> ConsRestWorld() {
    // The matrices are in bone order, so the bone constants above index them directly. A failure
    // is recorded with EXPECT because the fatal ASSERT macros cannot be used in a function that
    // returns a value.
    std::vector<Matrix> world;
    EXPECT_TRUE(ModelPackRestWorld(ModelTestFiles::Desc(ModelTestFiles::kTailBones).skeleton, &world));
    return world;
}

// Gives the tests a log clock under their control, models loaded from text under fresh names, and
// a clean end in which the process-wide default head switch is off again. Tests take a model from
// Load or LoadTail and hand it back through Drop.
class ModelBoneConstraintsTest : public CModelTest {
protected:
    void SetUp() override {
        CModelTest::SetUp();
        // 20000 ticks are the 20 s, so the clock counts milliseconds. The value is kept outside
        // the fixture because googletest builds a new fixture object for each test, and a member
        // would start again at 0.
        s_consNow += 20000;
        LogSetThrottleClock(ConsClock);
    }
    void TearDown() override {
        // The switch is not tied to a model, so leaving it on would let the head set-up run on
        // models of later tests. TearDown also runs after a fatal assertion, which makes this the
        // place to turn it off.
        ModelTestDisableDefaultHeadConstraint();
        // Takes the test's clock out before the base class tears down.
        LogSetThrottleClock(nullptr);
        CModelTest::TearDown();
    }
    // A finalized model of the description (a file name of its own).
    CModel* Load(const std::string& text) {
        // The counter picks the letter: the first load of a test writes ConsA, the second ConsB.
        // Tests that load in a loop therefore do not overwrite the file of a model made earlier in
        // the same test.
        const std::u16string name = u"Models/Cons" + std::u16string(1, char16_t(u'A' + m_files++)) + u".modl";
        return Finalized(Put(name, text));
    }
    // The tail rig without constraints of its own.
    CModel* LoadTail() { return Load(std::string(ModelTestFiles::kTailBones) + ModelTestFiles::kTailMesh); }
    // Gives up a model made by Load. The unlink comes first because Release may destroy the
    // object, after which its link could not be touched.
    static void Drop(CModel* model) {
        model->m_animateLink.Unlink();
        model->Release();
    }

    int m_files = 0;
};

// ---- Creation at load ----

TEST_F(ModelBoneConstraintsTest, TheLoadMakesTheUsedBonesConstraintsInBoneOrderWithTheOverrides) {
    CModel* model = Load(ModelTestFiles::TailConstraintsText());
    // Tail04, Tail01, Tail03 and the ear in the file, Tail03 and Tail02 in the
    // overrides: the ear is unused, the overrides replace and add.
    EXPECT_EQ(ConsBones(model), (std::vector<uint32_t>{kConsTail1, kConsTail2, kConsTail3, kConsTail4}));
    EXPECT_TRUE(model->HasBoneConstraints());

    // Expected flags and falloff types for the four surviving bones. A type is 0 where the flags
    // do not include the matching limit: Tail01 has angle and twist but no distance, so both its
    // distance types are 0.
    static const struct {
        uint32_t bone, flags;
        uint8_t angleType, twistType, distanceInnerType, distanceOuterType;
    } kRecords[] = {
        {kConsTail1, BONE_CONSTRAINT_ANGLE | BONE_CONSTRAINT_TWIST, BONE_CONSTRAINT_FALLOFF_SMOOTH,
         BONE_CONSTRAINT_FALLOFF_CONSTANT, 0, 0},
        {kConsTail2, BONE_CONSTRAINT_DISTANCE | BONE_CONSTRAINT_ELLIPSE, 0, 0, BONE_CONSTRAINT_FALLOFF_SQRT,
         BONE_CONSTRAINT_FALLOFF_SQUARE},
        {kConsTail3, BONE_CONSTRAINT_PLANE | BONE_CONSTRAINT_COLLIDE, 0, 0, 0, 0},
        {kConsTail4, BONE_CONSTRAINT_ROTATE_PARENT | BONE_CONSTRAINT_RESET_POSITION, 0, 0, 0, 0},
    };
    for (const auto& c : kRecords) {
        const BoneConstraint* record = ConsRecord(model, c.bone);
        // Fatal, because the lines below read through the pointer and a missing record would
        // otherwise crash the run.
        ASSERT_NE(record, nullptr) << c.bone;
        EXPECT_EQ(record->flags, c.flags) << c.bone;
        EXPECT_EQ(record->angleType, c.angleType) << c.bone;
        EXPECT_EQ(record->twistType, c.twistType) << c.bone;
        EXPECT_EQ(record->distanceInnerType, c.distanceInnerType) << c.bone;
        EXPECT_EQ(record->distanceOuterType, c.distanceOuterType) << c.bone;
    }
    // A sample of the parameters, not the full set; the export test goes through all of the
    // fields.
    static const struct {
        uint32_t bone, param;
        float value;
    } kParams[] = {
        {kConsTail1, BONE_CONSTRAINT_PARAM_ANGLE_MIN, 0.0f},
        {kConsTail1, BONE_CONSTRAINT_PARAM_ANGLE_MAX, 0.5f},
        {kConsTail1, BONE_CONSTRAINT_PARAM_ANGLE_STRENGTH, 2.0f},
        {kConsTail1, BONE_CONSTRAINT_PARAM_TWIST_MIN, -0.3f},
        {kConsTail1, BONE_CONSTRAINT_PARAM_TWIST_MAX, 0.3f},
        {kConsTail1, BONE_CONSTRAINT_PARAM_TWIST_STRENGTH, 1.0f},
        {kConsTail1, BONE_CONSTRAINT_PARAM_DRAG, 2.0f},
        {kConsTail2, BONE_CONSTRAINT_PARAM_DISTANCE_INNER_MAX, 0.2f},
        {kConsTail2, BONE_CONSTRAINT_PARAM_DISTANCE_INNER_STRENGTH, 3.0f},
        {kConsTail2, BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_MIN, 0.3f},
        {kConsTail2, BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_STRENGTH, 5.0f},
        {kConsTail2, BONE_CONSTRAINT_PARAM_ELLIPSE_RATIO, 2.0f},
        {kConsTail2, BONE_CONSTRAINT_PARAM_TWIST_OFFSET, 0.25f},
        {kConsTail3, BONE_CONSTRAINT_PARAM_COLLISION_RADIUS, 0.08f},  // the override's
        {kConsTail3, BONE_CONSTRAINT_PARAM_GRAVITY, 0.5f},
        {kConsTail3, BONE_CONSTRAINT_PARAM_WIND, 0.3f},
        {kConsTail4, BONE_CONSTRAINT_PARAM_ANIM_BLEND, 0.75f},
    };
    for (const auto& c : kParams) {
        const BoneConstraint* record = ConsRecord(model, c.bone);
        ASSERT_NE(record, nullptr) << c.bone;
        EXPECT_FLOAT_EQ(record->baseParams[c.param], c.value) << c.bone << " " << c.param;
        // Base and current values agree here because the test reads them right after the load,
        // without an animate step of its own in between.
        EXPECT_FLOAT_EQ(record->currentParams[c.param], c.value) << c.bone << " " << c.param;
    }
    const BoneConstraint* tail1 = ConsRecord(model, kConsTail1);
    // Fatal, since the checks below index both links. Their order matters too: Hips is expected at
    // 0 and Tail03 at 1.
    ASSERT_EQ(tail1->links.Count(), 2u);
    EXPECT_EQ(tail1->links[0].bone, uint32_t(kConsHips));
    EXPECT_FLOAT_EQ(tail1->links[0].min, 0.1f);
    EXPECT_FLOAT_EQ(tail1->links[0].max, 0.5f);
    EXPECT_EQ(tail1->links[1].bone, uint32_t(kConsTail3));
    Drop(model);
}

// A constrained bone counts as used when a mesh binding, an effect or a
// descendant's binding names it.
TEST_F(ModelBoneConstraintsTest, OnlyBonesSomethingUsesGetTheirConstraint) {
    // Each case adds something to the rig that does or does not make use of the ear. In the
    // descendant case only EarTip is bound, and the use has to carry up to its parent Ear.
    static const struct {
        const char* what;
        const char* extra;
        bool made;
    } kCases[] = {
        {"nothing", "", false},
        {"a mesh binding", "mesh Cap skinned\nbind Ear\nvertex 0 1.3 0 0 0 1 0 0 0 1\n", true},
        {"a descendant's binding",
         "bone EarTip Ear 0 0.1 0\nmesh Cap skinned\nbind EarTip\nvertex 0 1.4 0 0 0 1 0 0 0 1\n", true},
        {"an emitter", "emitter Ear 1 0.1\n", true},
        {"an obstacle", "obstacle Ear 1 0.5\n", true},
        {"an effect light", "light Ear 255 255 255 0 1 1\n", true},
    };
    for (const auto& c : kCases) {
        // Tail02 is the control: its constraint is expected in each case, so a load that made no
        // constraints could not pass as "unused". The text names Ear first, yet the expected list
        // has Tail02 (3) before Ear (6), which checks the sorting as well.
        CModel* model = Load(std::string(ModelTestFiles::kTailBones) + ModelTestFiles::kTailMesh + c.extra +
                             "constraint Ear angle\nconstraint Tail02 angle\n");
        const std::vector<uint32_t> expected =
            c.made ? std::vector<uint32_t>{kConsTail2, kConsEar} : std::vector<uint32_t>{kConsTail2};
        EXPECT_EQ(ConsBones(model), expected) << c.what;
        Drop(model);
    }
}

// On a skeleton file: its constraints with the model's own overrides; a
// constraint or link naming no bone is skipped.
TEST_F(ModelBoneConstraintsTest, OverridesOfAModelOnASkeletonFileAndMissingBones) {
    // The skeleton file is written before the model is loaded, because the model's text refers to
    // it by this path. The name cannot clash with those from Load, which end in a single letter.
    Put(u"Models/ConsSkeleton.modl", std::string(ModelTestFiles::kTailBones) +
                                          "constraint Tail04 angle\nconstraint Tail01 twist\n");
    // Three things meet here. Tail01 changes from twist to distance, Tail04 comes through from the
    // skeleton file untouched, and the override for Nobody leaves no record. Of the two links,
    // Nowhere is dropped, so Hips moves up to index 0.
    CModel* model = Load(std::string("skeleton-file Models/ConsSkeleton.modl\n") + ModelTestFiles::kTailMesh +
                         "override-constraint Tail01 distance\nlink Nowhere 0 0 0 1\nlink Hips 0 0 0 1\n"
                         "override-constraint Nobody angle\n");
    ASSERT_NE(model->m_skeleton, nullptr);
    EXPECT_EQ(ConsBones(model), (std::vector<uint32_t>{kConsTail1, kConsTail4}));
    const BoneConstraint* tail1 = ConsRecord(model, kConsTail1);
    ASSERT_NE(tail1, nullptr);
    // Equality and not a bit test: the skeleton file's twist flag must be gone, so the override
    // replaces the constraint instead of merging with it.
    EXPECT_EQ(tail1->flags, BONE_CONSTRAINT_DISTANCE);
    ASSERT_EQ(tail1->links.Count(), 1u);
    EXPECT_EQ(tail1->links[0].bone, uint32_t(kConsHips));
    Drop(model);
}

// More links than the simulation takes: the first four stay and the model
// log names the bone and the count, at load and when added.
TEST_F(ModelBoneConstraintsTest, AConstraintWithMoreThanFourLinksKeepsTheFirstFourAndSaysSo) {
    // Must exist before the load, since the first of the two expected lines is written during it.
    CLogCatcher log;
    CModel* model = Load(std::string(ModelTestFiles::kTailBones) + ModelTestFiles::kTailMesh +
                         "constraint Tail02 angle\nlink Root 0 0 0 1\nlink Hips 0 0 0 1\nlink Ear 0 0 0 1\n"
                         "link Jaw 0 0 0 1\nlink Tail04 0 0 0 1\nlink Tail03 0 0 0 1\n");
    const BoneConstraint* tail2 = ConsRecord(model, kConsTail2);
    ASSERT_NE(tail2, nullptr);
    ASSERT_EQ(tail2->links.Count(), BONE_CONSTRAINT_MAX_LINKS);
    // The first four as the text lists them, not the four lowest bones: sorting by index would
    // have kept Tail03 (4) and Tail04 (5) in place of Ear (6) and Jaw (7).
    const uint32_t kept[] = {kConsRoot, kConsHips, kConsEar, kConsJaw};
    for (uint32_t i = 0; i < BONE_CONSTRAINT_MAX_LINKS; ++i)
        EXPECT_EQ(tail2->links[i].bone, kept[i]) << i;

    ModelBoneConstraintDesc desc = ConsDesc("Tail04");
    for (const char* bone : {"Root", "Hips", "Tail01", "Tail02", "Tail03"})
        ConsAddLink(&desc, bone, 0, 0);
    // Too many links do not make the call fail. It returns 1 and the surplus is cut.
    EXPECT_EQ(model->AddBoneConstraint(&desc), 1);
    EXPECT_EQ(ConsRecord(model, kConsTail4)->links.Count(), BONE_CONSTRAINT_MAX_LINKS);
    // Four are no fault.
    desc.links.pop_back();
    // With Tail03 popped, four links remain, exactly the limit. This call updates the record just
    // made and must add no line, which the exact comparison with two lines below confirms.
    model->AddBoneConstraint(&desc);

    std::vector<std::u16string> lines;
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
        if (text.find(u"Bone constraint on bone") != std::u16string::npos)
            lines.push_back(text.substr(text.find(u"Bone constraint")));
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"Bone constraint on bone 'Tail02' has 6 links; the first 4 are kept",
                                                  u"Bone constraint on bone 'Tail04' has 5 links; the first 4 are kept"}));
    Drop(model);
}

// ---- The operations ----

TEST_F(ModelBoneConstraintsTest, AddedConstraintsKeepBoneOrderAndNeedABoneWithAParent) {
    CModel* model = LoadTail();
    EXPECT_FALSE(model->HasBoneConstraints());
    // The steps build on one another on a single model, so their order matters: "after" is the
    // list once that step and those before it have run. Refused steps must leave the list as it
    // was.
    static const struct {
        const char* bone;
        int result;
        std::vector<uint32_t> after;
    } kCases[] = {
        {"Jaw", 1, {kConsJaw}},                           // appended
        {"Tail02", 1, {kConsTail2, kConsJaw}},             // before a greater one
        {"Tail04", 1, {kConsTail2, kConsTail4, kConsJaw}},  // between
        {"Root", 0, {kConsTail2, kConsTail4, kConsJaw}},  // no parent
        {"Nobody", 0, {kConsTail2, kConsTail4, kConsJaw}},
        {"Tail04", 1, {kConsTail2, kConsTail4, kConsJaw}},  // an update
    };
    for (const auto& c : kCases) {
        const ModelBoneConstraintDesc desc = ConsDesc(c.bone);
        // The result does not tell a new record from an updated one: both give 1, and 0 means the
        // description was refused.
        EXPECT_EQ(model->AddBoneConstraint(&desc), c.result) << c.bone;
        EXPECT_EQ(ConsBones(model), c.after) << c.bone;
    }
    EXPECT_EQ(model->AddBoneConstraint(nullptr), 0);
    Drop(model);
}

// Adding to a constrained bone and updating set the record from the
// description and keep its simulated state; an update needs a record.
TEST_F(ModelBoneConstraintsTest, UpdatesKeepTheSimulatedState) {
    CModel* model = LoadTail();
    // At this point the model has no records at all; the end of the test tries the same with a
    // record on another bone.
    const ModelBoneConstraintDesc unknown = ConsDesc("Tail01");
    EXPECT_EQ(model->UpdateBoneConstraint(&unknown), 0);
    ModelBoneConstraintDesc desc = ConsDesc("Tail01");
    ASSERT_EQ(model->AddBoneConstraint(&desc), 1);
    // Held across both passes below. That works because setting a constrained bone again reuses
    // its record instead of replacing it, which the address check in the loop confirms.
    BoneConstraint* record = ConsRecord(model, kConsTail1);
    ASSERT_NE(record, nullptr);
    // Both calls must behave alike on a bone that already has a record, so the same checks run
    // through a member pointer for each.
    static const struct {
        const char* how;
        int (CModel::*call)(const ModelBoneConstraintDesc*);
    } kCases[] = {{"add", &CModel::AddBoneConstraint}, {"update", &CModel::UpdateBoneConstraint}};
    float drag = 1.0f;
    for (const auto& c : kCases) {
        // State values that a fresh record would not have: a new one starts with angular speed 0
        // and axis (1, 0, 0). If the call started the record over, the checks below would fail.
        record->worldPosition = {5, 6, 7};
        record->worldTangent = {0, 1, 0};
        record->angularOrigin = {1, 1, 1};
        record->angularAxis = {0, 0, 1};
        record->angularSpeed = 3.0f;
        record->distanceVelocity = {0.5f, 0, 0};
        record->twistSign = -1.0f;
        // Current parameters do not count as simulated state. The 99 must give way to the
        // description's drag, in currentParams as well as in baseParams.
        record->currentParams[BONE_CONSTRAINT_PARAM_DRAG] = 99.0f;
        // Gives 2 for the add and 3 for the update, so a value left over from the earlier pass
        // cannot satisfy the check.
        desc.drag = ++drag;
        desc.flags = BONE_CONSTRAINT_TWIST;
        // The description again carries exactly one link in each pass. The record's count must
        // stay 1; if links were appended instead of replaced, the second pass would find 2.
        desc.links.clear();
        ConsAddLink(&desc, "Hips", 0, 0);
        EXPECT_EQ((model->*c.call)(&desc), 1) << c.how;
        EXPECT_EQ(ConsRecord(model, kConsTail1), record) << c.how;
        EXPECT_EQ(record->flags, uint32_t(BONE_CONSTRAINT_TWIST)) << c.how;
        EXPECT_FLOAT_EQ(record->baseParams[BONE_CONSTRAINT_PARAM_DRAG], drag) << c.how;
        EXPECT_FLOAT_EQ(record->currentParams[BONE_CONSTRAINT_PARAM_DRAG], drag) << c.how;
        EXPECT_EQ(record->links.Count(), 1u) << c.how;
        EXPECT_EQ(record->worldPosition, (Vec3{5, 6, 7})) << c.how;
        EXPECT_EQ(record->worldTangent, (Vec3{0, 1, 0})) << c.how;
        EXPECT_EQ(record->angularOrigin, (Vec3{1, 1, 1})) << c.how;
        EXPECT_EQ(record->angularAxis, (Vec3{0, 0, 1})) << c.how;
        EXPECT_FLOAT_EQ(record->angularSpeed, 3.0f) << c.how;
        EXPECT_EQ(record->distanceVelocity, (Vec3{0.5f, 0, 0})) << c.how;
        EXPECT_FLOAT_EQ(record->twistSign, -1.0f) << c.how;
    }
    const ModelBoneConstraintDesc other = ConsDesc("Tail02");
    // Having a record on Tail01 does not help Tail02: the update is refused and must not create
    // one, as the list below shows.
    EXPECT_EQ(model->UpdateBoneConstraint(&other), 0);
    EXPECT_EQ(ConsBones(model), (std::vector<uint32_t>{kConsTail1}));
    Drop(model);
}

// Runs the removals one after another on a model that starts with Tail01 to Tail04 constrained.
// Naming a bone without a record, or no bone at all, must change nothing, and the remaining
// records keep their order.
TEST_F(ModelBoneConstraintsTest, RemovingTakesOneBonesRecordOrAll) {
    CModel* model = Load(ModelTestFiles::TailConstraintsText());
    static const struct {
        const char* bone;
        std::vector<uint32_t> after;
    } kCases[] = {
        {"Tail03", {kConsTail1, kConsTail2, kConsTail4}},
        {"Tail03", {kConsTail1, kConsTail2, kConsTail4}},  // none left
        {"Ear", {kConsTail1, kConsTail2, kConsTail4}},    // never had one
        {"Nobody", {kConsTail1, kConsTail2, kConsTail4}},
        {"Tail01", {kConsTail2, kConsTail4}},
    };
    for (const auto& c : kCases) {
        model->RemoveBoneConstraint(Token64FromStr(c.bone));
        EXPECT_EQ(ConsBones(model), c.after) << c.bone;
    }
    model->RemoveAllBoneConstraints();
    EXPECT_FALSE(model->HasBoneConstraints());
    EXPECT_TRUE(ConsBones(model).empty());
    // Both forms of removal are called again with nothing left. There is no result to compare; the
    // calls have to return without harm.
    model->RemoveAllBoneConstraints();
    model->RemoveBoneConstraint(Token64FromStr("Tail02"));
    Drop(model);
}

// Sends one description through AddBoneConstraint and back out of GetBoneConstraints. The fields
// get differing values, so two that were exchanged on the way would show up and not just one that
// was lost.
TEST_F(ModelBoneConstraintsTest, TheExportGivesBackEveryFieldOfTheDescription) {
    CModel* model = LoadTail();
    ModelBoneConstraintDesc desc = ConsDesc("Tail03", 0xFF);
    desc.angleType = 1;
    desc.distanceInnerType = 2;
    desc.distanceOuterType = 3;
    desc.twistType = 4;
    float next = 0.5f;
    for (float* value : ConsValueFields(&desc))
        *value = (next += 0.25f);
    ConsAddLink(&desc, "Ear", 30, 45);
    ConsAddLink(&desc, "Tail03", 0, 0);  // its own bone: left out
    ASSERT_EQ(model->AddBoneConstraint(&desc), 1);
    // Three elements to begin with, one expected afterwards: the export replaces the caller's
    // contents and does not append to them.
    std::vector<ModelBoneConstraintDesc> out(3);
    model->GetBoneConstraints(&out);
    ASSERT_EQ(out.size(), 1u);
    const ModelBoneConstraintDesc& got = out[0];
    EXPECT_EQ(got.bone, desc.bone);
    EXPECT_EQ(got.flags, 0xFFu);
    EXPECT_EQ(got.angleType, 1);
    EXPECT_EQ(got.distanceInnerType, 2);
    EXPECT_EQ(got.distanceOuterType, 3);
    EXPECT_EQ(got.twistType, 4);
    EXPECT_EQ(ConsValues(got), ConsValues(desc));
    ASSERT_EQ(got.links.size(), 1u);
    EXPECT_EQ(got.links[0].token, Token64FromStr("Ear"));
    EXPECT_EQ(got.links[0].distance[0], 0.25f);
    EXPECT_EQ(got.links[0].distance[1], 0.75f);
    // Near and not equal, unlike the distances: the record stores a direction, so the angles are
    // computed back from it and pick up rounding.
    EXPECT_NEAR(got.links[0].angle, 30.0f, 1e-3f);
    EXPECT_NEAR(got.links[0].azimuth, 45.0f, 1e-3f);
    model->RemoveAllBoneConstraints();
    model->GetBoneConstraints(&out);
    EXPECT_TRUE(out.empty());
    // A null output is accepted; the call simply has to return.
    model->GetBoneConstraints(nullptr);
    Drop(model);
}

// ---- Link directions ----

// Azimuth 90 and angle 0 point along +x in the link bone's parent's rest
// frame, whatever that frame's turn; the stored direction is that turned
// into the parent's space.
TEST_F(ModelBoneConstraintsTest, LinkDirectionsLieInTheLinkBonesParentSpace) {
    CModel* model = LoadTail();
    const std::vector<Matrix> world = ConsRestWorld();
    // The expected vectors follow (cos a sin z, -cos a cos z, -sin a) for angle a and azimuth z.
    // For 30 and -90 that is (0.866 * -1, 0, -0.5), the last case. A positive angle therefore
    // points towards -z.
    static const struct {
        const char* link;
        int parent;  // of the link bone, -1 for none
        float angle, azimuth;
        Vec3 expected;  // before the turn into the parent's space
    } kCases[] = {
        {"Root", -1, 0, 90, {1, 0, 0}},
        {"Hips", kConsRoot, 0, 90, {1, 0, 0}},
        {"Tail02", kConsTail1, 0, 90, {1, 0, 0}},
        {"Ear", kConsHips, 0, 90, {1, 0, 0}},
        {"Ear", kConsHips, 0, 0, {0, -1, 0}},
        {"Ear", kConsHips, 90, 0, {0, 0, -1}},
        {"Tail02", kConsTail1, 30, -90, {-0.8660254f, 0, -0.5f}},
    };
    for (const auto& c : kCases) {
        // The constraint sits on Jaw throughout while the link bone varies. From the second case
        // on the add is an update, which replaces the link, so index 0 is the current case's.
        ModelBoneConstraintDesc desc = ConsDesc("Jaw");
        ConsAddLink(&desc, c.link, c.angle, c.azimuth);
        ASSERT_EQ(model->AddBoneConstraint(&desc), 1);
        const BoneConstraint* record = ConsRecord(model, kConsJaw);
        ASSERT_EQ(record->links.Count(), 1u) << c.link;
        const Vec3 direction = record->links[0].direction;
        // Undoes the turn into the parent's space by applying the parent's rest world matrix, so
        // cases with different parents can be compared on the same axes. Root has no parent, and
        // its direction is taken as it stands.
        const Vec3 inWorld = c.parent < 0 ? direction : ConsRowTimes(direction, world[size_t(c.parent)]);
        ModelTestExpectNear(inWorld, c.expected, 1e-5f, std::string(c.link) + " " + std::to_string(c.azimuth));
    }
    Drop(model);
}

// Exported descriptions added again give the same directions, except that
// an angle below the horizontal comes back as its mirror above it.
TEST_F(ModelBoneConstraintsTest, ExportedLinksAddedAgainGiveTheirDirectionsBack) {
    CModel* model = LoadTail();
    // The last case is the mirrored one: -30 comes back as 30 with the azimuth unchanged. The
    // angles stop at 80 because at 90 the direction is the same for any azimuth, and none could be
    // recovered from it.
    static const struct {
        float angle, azimuth;
        float exportedAngle, exportedAzimuth;
    } kCases[] = {
        {0, 0, 0, 0},     {30, 45, 30, 45},     {60, -120, 60, -120}, {0, 180, 0, 180},
        {10, 90, 10, 90}, {80, -30, 80, -30},   {-30, 10, 30, 10},
    };
    for (const char* link : {"Hips", "Tail02", "Ear"}) {
        for (const auto& c : kCases) {
            ModelBoneConstraintDesc desc = ConsDesc("Tail04");
            ConsAddLink(&desc, link, c.angle, c.azimuth);
            ASSERT_EQ(model->AddBoneConstraint(&desc), 1);
            // A copy, because the record it comes from is removed before the comparison.
            const Vec3 original = ConsRecord(model, kConsTail4)->links[0].direction;
            std::vector<ModelBoneConstraintDesc> out;
            model->GetBoneConstraints(&out);
            ASSERT_EQ(out.size(), 1u);
            ASSERT_EQ(out[0].links.size(), 1u);
            const std::string what = std::string(link) + " " + std::to_string(c.angle) + " " + std::to_string(c.azimuth);
            EXPECT_NEAR(out[0].links[0].angle, c.exportedAngle, 1e-3f) << what;
            EXPECT_NEAR(out[0].links[0].azimuth, c.exportedAzimuth, 1e-3f) << what;
            // Clears the record so that the exported description builds a new one. The description
            // holds a bone token and plain values, so it outlives the record.
            model->RemoveAllBoneConstraints();
            ASSERT_EQ(model->AddBoneConstraint(&out[0]), 1);
            const Vec3 again = ConsRecord(model, kConsTail4)->links[0].direction;
            if (c.angle >= 0)
                ModelTestExpectNear(again, original, 1e-5f, what);
            else
                EXPECT_NEAR(MathLength(again - original), 1.0f, 1e-4f) << what;  // 2 sin 30

            model->RemoveAllBoneConstraints();
        }
    }
    Drop(model);
}

// ---- The record's start ----

// A new record starts at its bone's rest world position under the model's
// transform, with its rest tangent turned into the world by the parent's
// rest frame and that transform.
TEST_F(ModelBoneConstraintsTest, ANewRecordStartsAtItsBonesRestUnderTheModelsTransform) {
    CModel* model = LoadTail();
    Transform transform;
    MathTransformFromEuler(&transform, {0.3f, -0.7f, 1.1f}, {2, -3, 4}, 1.0f);
    // Has to come before the constraints are added, because a record takes its starting world
    // position and tangent from the transform at that moment.
    model->SetTransform(transform);
    const std::vector<Matrix> world = ConsRestWorld();
    // For a unit n at right angles to u, n x (n x u) is just -u. Tail02 has u = (-1, 0, 0), which
    // gives (1, 0, 0). The bones differ from case to case, so each add makes a new record; a
    // repeated bone would be an update and keep its old state.
    static const struct {
        const char* bone;
        int index, parent;
        Vec3 tangent;  // n x (n x u) of the rest position's direction n
    } kCases[] = {
        {"Tail02", kConsTail2, kConsTail1, {1, 0, 0}},  // along -z: u = (-1, 0, 0)
        {"Ear", kConsEar, kConsHips, {0, 0, -1}},      // u = (0, 0, 1)
        {"Tail01", kConsTail1, kConsHips, {1, 0, 0}},
    };
    for (const auto& c : kCases) {
        const ModelBoneConstraintDesc desc = ConsDesc(c.bone);
        ASSERT_EQ(model->AddBoneConstraint(&desc), 1);
        const BoneConstraint* record = ConsRecord(model, uint32_t(c.index));
        ASSERT_NE(record, nullptr);
        ModelTestExpectNear(record->tangent, c.tangent, 1e-5f, c.bone);
        // The position goes through as a point and the tangent below as a vector, so the
        // translation (2, -3, 4) acts on the first and not on the second.
        const Vec3 position = MathTransformPoint(transform, ConsRowPosition(world[size_t(c.index)]));
        ModelTestExpectNear(record->worldPosition, position, 1e-5f, c.bone);
        // The angular origin starts on the bone itself and the speed at 0, so a new record begins
        // at rest.
        ModelTestExpectNear(record->angularOrigin, position, 1e-5f, c.bone);
        const Vec3 tangent = MathTransformVector(transform, ConsRowTimes(c.tangent, world[size_t(c.parent)]));
        ModelTestExpectNear(record->worldTangent, tangent, 1e-5f, c.bone);
        EXPECT_EQ(record->angularAxis, (Vec3{1, 0, 0}));
        EXPECT_EQ(record->angularSpeed, 0.0f);
        EXPECT_EQ(record->links.GrowSize(), 10u);
    }
    Drop(model);
}

// A bone whose rest inverse world matrix is not valid (a translation far
// out) is named in an Error line and starts as if at the origin of the
// model's transform.
TEST_F(ModelBoneConstraintsTest, AnInvalidRestInverseWorldMatrixIsReportedAndTakenAsIdentity) {
    CModel* model = LoadTail();
    Transform transform;
    MathTransformTranslation(&transform, {1, 2, 3});
    model->SetTransform(transform);
    // The skeleton hands its bones out as const; the cast lets the test spoil one matrix in place.
    // It must happen before the add, which is when the matrix is read.
    auto* bones = const_cast<Granny::Bone*>(model->m_skeleton->Bones.Data());
    bones[kConsEar].InverseWorld4x4[3][0] = 1e11f;
    CLogCatcher log;
    const ModelBoneConstraintDesc desc = ConsDesc("Ear");
    ASSERT_EQ(model->AddBoneConstraint(&desc), 1);
    const BoneConstraint* record = ConsRecord(model, kConsEar);
    // With the identity in place of the matrix, the rest position is (0, 0, 0), and the model's
    // translation alone gives (1, 2, 3). The add itself still succeeds.
    EXPECT_EQ(record->worldPosition, (Vec3{1, 2, 3}));
    bool named = false;
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
        named |= text.find(u"Bone constraint on bone 'Ear': its rest inverse world matrix is not valid") !=
                 std::u16string::npos;
    EXPECT_TRUE(named);
    Drop(model);
}

// ---- The default head set-up ----

const char* const kConsHeadBones = R"(
skeleton Head
bone Root - 0 0 0
bone neck01 Root 0 1.5 0
bone Tail Root 0 1 -0.2
mesh Body skinned
bind neck01 Tail
vertex 0 1.5 0  0 0 1  0 0  0 1
vertex 0 1 -0.2  0 0 1  1 0  1 1
vertex 0 1.7 0  0 0 1  0 1  0 1
tri 0 1 2
constraint Tail angle
)";

TEST_F(ModelBoneConstraintsTest, TheDefaultHeadSetUpScalesTheNeckAndHangsTheHeadOnIt) {
    // Bones number in text order: Root 0, neck01 1, Tail 2 and, where "extra" adds it, head 3. So
    // {3} means that the head's constraint has replaced the one the file gives Tail, and {2} that
    // the file's constraint is untouched. The neck is scaled even where the head is missing or has
    // another parent.
    static const struct {
        const char* what;
        bool on;
        const char* extra;
        bool scaled;
        std::vector<uint32_t> constraints;
    } kCases[] = {
        {"the head under the neck", true, "bone head neck01 0 0.2 0\n", true, {3}},
        {"the head beside the neck", true, "bone head Root 0 1.7 0\n", true, {2}},
        {"no head", true, "", true, {2}},
        {"switched off", false, "bone head neck01 0 0.2 0\n", false, {2}},
    };
    for (const auto& c : kCases) {
        // Turns off what the previous pass turned on, so the last case really runs with the switch
        // off.
        ModelTestDisableDefaultHeadConstraint();
        if (c.on)
            ModelEnableDefaultHeadConstraint();
        CModel* model = Load(std::string(kConsHeadBones) + c.extra);
        model->AnimateNow();
        // The flag follows the switch and not the outcome: it is set even for the model without a
        // head, where no head constraint could be made.
        EXPECT_EQ(bool(model->m_flags & MODEL_FLAG_HEAD_CONSTRAINT_DONE), c.on) << c.what;
        EXPECT_EQ(ConsBones(model), c.constraints) << c.what;
        ASSERT_EQ(model->m_boneScales.Count(), c.scaled ? 1u : 0u) << c.what;
        if (c.scaled) {
            const ModelBoneScale& scale = model->m_boneScales[0];
            EXPECT_EQ(scale.bone, 1) << c.what;
            EXPECT_EQ(scale.flags, uint32_t(BONE_SCALE_SCALE)) << c.what;
            EXPECT_EQ(scale.scale, (Vec3{2, 2, 2})) << c.what;
            EXPECT_EQ(scale.translationScale, (Vec3{-0.9f, 0, 0})) << c.what;
            EXPECT_EQ(scale.orientation, (Quat{0, 0, 0, 1})) << c.what;
        }
        if (c.constraints == std::vector<uint32_t>{3}) {
            std::vector<ModelBoneConstraintDesc> out;
            model->GetBoneConstraints(&out);
            ASSERT_EQ(out.size(), 1u);
            // An angle limit from 0 to 0.7 with strength 4 and drag 1. The comparison covers the
            // whole list of parameters, so the other 16 must be exactly 0.
            ModelBoneConstraintDesc expected = ConsDesc("head");
            expected.drag = 1.0f;
            expected.angleStrength = 4.0f;
            expected.angle[1] = 0.7f;
            EXPECT_EQ(out[0].bone, expected.bone);
            EXPECT_EQ(out[0].flags, expected.flags);
            EXPECT_EQ(ConsValues(out[0]), ConsValues(expected));
            EXPECT_EQ(out[0].angleType + out[0].distanceInnerType + out[0].distanceOuterType + out[0].twistType, 0);
            EXPECT_TRUE(out[0].links.empty());
        }
        Drop(model);
    }
}

// Once per model: a later animate step leaves the records as they are; a
// model made later gets its own set-up.
TEST_F(ModelBoneConstraintsTest, TheDefaultHeadSetUpRunsOncePerModel) {
    ModelEnableDefaultHeadConstraint();
    const std::string text = std::string(kConsHeadBones) + "bone head neck01 0 0.2 0\n";
    CModel* model = Load(text);
    model->AnimateNow();
    ASSERT_EQ(ConsBones(model), (std::vector<uint32_t>{3}));
    // Wiping both results of the set-up makes a second run visible: if the next animate step did
    // the work again, a constraint or a scale would be back.
    model->RemoveAllBoneConstraints();
    model->ClearBoneScales();
    model->AnimateNow();
    EXPECT_TRUE(ConsBones(model).empty());
    EXPECT_FALSE(model->HasBoneScales());
    // The first model is still alive and already marked as done, which must not keep this one from
    // getting its own constraint from the same text.
    CModel* later = Load(text);
    later->AnimateNow();
    EXPECT_EQ(ConsBones(later), (std::vector<uint32_t>{3}));
    Drop(later);
    Drop(model);
}

}  // namespace
