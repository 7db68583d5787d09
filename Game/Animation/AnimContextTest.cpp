// The animation context over files written by the animation data writer.

#include "Game/Animation/Anim.h"

#include "Apps/AnimPack/AnimPack.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Model/AnimFallbacks.h"
#include "Engine/Model/ModelIKAim.h"
#include "Services/File3/File.h"
#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {


uint64_t AnimTestToken(const char* text) {
    return Token64FromStr(text);
}

// A key with the first letter and two further values.
uint64_t AnimTestKey(char16_t letter, uint64_t value2 = 0, uint64_t value3 = 0) {
    return Animation::AnimVariantKey(letter, value2, value3);
}

// The sequence token the block's first action plays, 0 for none.
uint64_t AnimTestFirstPlay(const Animation::IMachineActionBlock* block) {
    if (!block || !block->GetActionCount())
        return 0;
    const Animation::IMachineActionPlayAnimation* play = block->GetAction(0)->GetPlayAnimation();
    return play ? play->GetSequence() : 0;
}

bool AnimTestBuild(const std::string& text, std::vector<uint8_t>* bytes) {
    SAnimPackDesc desc;
    std::string error;
    const bool built = AnimPackParse(text, &desc, &error) && AnimPackBuild(desc, bytes, &error);
    EXPECT_TRUE(built) << error;
    return built;
}

IPackFile* AnimTestOpen(const std::vector<uint8_t>& bytes) {
    return PackFileCreate(0, uint32_t(bytes.size()), bytes.data(), MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
}

// A machine with variants of every kind, a sequence table and the two
// chunks handed to the model kit.
constexpr const char* kAnimTestFile = R"(
machine Bird
state Fly
play _flap 0 0
machine Human
state "Ground Idle"
play _idle 0.25 0.5 1
actions u
play _idlea 0 0
actions 0
play _idleb 0 0
transition "Ground Walk Forward"
play _start 0.1 0.1
transition-variant u
play _startu 0 0
transition "Ground Walk Forward" Lightweight
play _light 0 0
transition "Ground Fidget"
variant u
play _vidle 0 0
transition "Ground Run Forward"
play _vrun 0 0
variant 0
play _anyidle 0 0
state "Ground Walk Forward"
play _walk 0.2 0.2
options 0.5 -1 1
rotate 0 0 0.5 0.8660254
model 150090 Bird
model Char\Human\Body.modl Human
sequence bbbb
data 0 1 0.1 0.2
data k 0 0 0
sequence aaaa
data b 2 0.3 0.4
step 1 1.5 0x80 action 250 move 400 0 0 0 1 0 0 1 0 3 4
trigger 7 120 1
charge 500 3
data a 0 0 0
fallback uwalk urun uidle
fallback ujump
aim rifle head eye 30 20 500 1.5 15
bone spine 10 0.5 0.25
bone neck 20 1 0.75
)";

class AnimContextTest : public ::testing::Test {
protected:
    // Loads hand the model kit its registries; none outlives a test.
    void TearDown() override {
        NModel::ModelAnimFallbackClear();
        NModel::ModelIKClearAimConfigs();
    }
    bool Load(const std::string& text, bool client = true) {
        return AnimTestBuild(text, &m_bytes) && LoadBytes(client);
    }
    bool LoadBytes(bool client = true) {
        m_context = std::make_unique<Animation::CContext>();
        return m_context->LoadFile(AnimTestOpen(m_bytes), client);
    }
    const Animation::IMachineState* Idle(uint64_t key) {
        const Animation::IMachine* machine = m_context->GetMachine(u"Char/Human/Body.modl");
        return machine ? machine->FindState(u"Ground Idle", key) : nullptr;
    }

    std::vector<uint8_t> m_bytes;
    std::unique_ptr<Animation::CContext> m_context;
};

TEST(AnimVariantKeys, MasksAndMatchesByPart) {
    const uint64_t letterU = 21;  // part 1 only
    const uint64_t part2 = uint64_t(5) << 5;
    const uint64_t part3 = uint64_t(3) << 35;
    const struct {
        uint64_t pattern, key;
        bool matches;
    } cases[] = {
        {0, AnimTestKey(u'h', 7, 9), true},                        // the catch-all
        {letterU, AnimTestKey(u'u'), true},                       // letter only
        {letterU, AnimTestKey(u'U', 5, 77), true},                // whatever parts 2 and 3 hold
        {letterU, AnimTestKey(u'h'), false},
        {letterU | part2, AnimTestKey(u'u', 5), true},
        {letterU | part2, AnimTestKey(u'u', 6), false},
        {part3, AnimTestKey(u'x', 1, 3), true},                   // part 3 alone
        {part3, AnimTestKey(u'x', 1, 4), false},
        {letterU | part2 | part3, AnimTestKey(u'u', 5, 3), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Animation::AnimVariantMatches(c.key, c.pattern, Animation::AnimVariantMask(c.pattern)), c.matches)
            << std::hex << c.pattern << " " << c.key;
    EXPECT_EQ(Animation::AnimVariantMask(letterU | part3), Animation::ANIM_VARIANT_PART1_MASK | Animation::ANIM_VARIANT_PART3_MASK);
    // The key: the letter (either case, 0 for others), value 2 above it, value 3 from bit 35.
    EXPECT_EQ(AnimTestKey(u'a', 1, 1), 1u | 1u << 5 | uint64_t(1) << 35);
    EXPECT_EQ(AnimTestKey(u'Z'), 26u);
    EXPECT_EQ(AnimTestKey(u'3', 2), uint64_t(2) << 5);
}

TEST_F(AnimContextTest, StatesChooseTheFirstMatchingVariantInFileOrder) {
    ASSERT_TRUE(Load(kAnimTestFile));
    const struct {
        uint64_t key;
        const char* plays;  // the first action of the chosen state's own block
    } cases[] = {
        {0, "_idle"},                      // no key: never a variant, not even the catch-all
        {AnimTestKey(u'u'), "_vidle"},    // the letter pattern comes first
        {AnimTestKey(u'h', 3, 3), "_anyidle"},  // the catch-all
    };
    for (const auto& c : cases) {
        const Animation::IMachineState* state = Idle(c.key);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(AnimTestFirstPlay(state->GetActionBlock(0)), AnimTestToken(c.plays)) << c.plays;
        EXPECT_EQ(std::u16string(state->GetName()), u"Ground Idle");
    }
    const Animation::IMachine* machine = m_context->GetMachine(u"Char/Human/Body.modl");
    EXPECT_EQ(machine->FindState(u"gROUND iDLE", 0), Idle(0));
    EXPECT_EQ(machine->FindState(u"Ground Run Forward", 0), nullptr);
    EXPECT_EQ(machine->FindState(nullptr, 0), nullptr);
}

TEST_F(AnimContextTest, ActionBlocksFollowTheKeyAndReadTheirRecords) {
    ASSERT_TRUE(Load(kAnimTestFile));
    const Animation::IMachineState* idle = Idle(0);
    ASSERT_NE(idle, nullptr);
    const struct {
        uint64_t key;
        const char* plays;
    } cases[] = {
        {0, "_idle"},
        {AnimTestKey(u'u'), "_idlea"},
        {AnimTestKey(u'w'), "_idleb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnimTestFirstPlay(idle->GetActionBlock(c.key)), AnimTestToken(c.plays)) << c.plays;

    const Animation::IMachineActionBlock* block = idle->GetActionBlock(0);
    const Animation::IMachineActionPlayAnimation* play = block->GetAction(0)->GetPlayAnimation();
    EXPECT_EQ(play->GetType(), Animation::ANIM_MACHINE_ACTION_PLAY_ANIMATION);
    EXPECT_EQ(play->GetBlendInTime(), 0.25f);
    EXPECT_EQ(play->GetBlendOutTime(), 0.5f);
    EXPECT_EQ(play->GetFlags(), 1u);
    EXPECT_EQ(block->GetAction(1), nullptr);

    const Animation::IMachineActionBlock* walk =
        m_context->GetMachine(u"Char/Human/Body.modl")->FindState(u"Ground Walk Forward", 0)->GetActionBlock(0);
    ASSERT_EQ(walk->GetActionCount(), 3u);
    const Animation::IMachineAction* options = walk->GetAction(1);
    EXPECT_EQ(options->GetType(), Animation::ANIM_MACHINE_ACTION_SET_ANIMATION_OPTIONS);
    EXPECT_EQ(options->GetPlayAnimation(), nullptr);
    EXPECT_EQ(options->GetSetRotation(), nullptr);
    EXPECT_EQ(options->GetSetAnimationOptions()->GetBlendInTime(), 0.5f);
    EXPECT_EQ(options->GetSetAnimationOptions()->GetBlendOutTime(), -1.0f);
    EXPECT_EQ(options->GetSetAnimationOptions()->GetFlags(), 1u);
    const Animation::IMachineAction* rotate = walk->GetAction(2);
    EXPECT_EQ(rotate->GetType(), Animation::ANIM_MACHINE_ACTION_SET_ROTATION);
    EXPECT_EQ(rotate->GetSetAnimationOptions(), nullptr);
    const Animation::AnimRotation rotation = rotate->GetSetRotation()->GetRotation();
    EXPECT_EQ(rotation.z, 0.5f);
    EXPECT_EQ(rotation.w, 0.8660254f);
}

TEST_F(AnimContextTest, TransitionsAreKeyedByTargetAndName) {
    ASSERT_TRUE(Load(kAnimTestFile));
    const Animation::IMachineState* idle = Idle(0);
    const struct {
        const char16_t* target;
        const char16_t* name;
        uint64_t key;
        const char* plays;  // null: no transition; "": one without a block
    } cases[] = {
        {u"Ground Walk Forward", nullptr, 0, "_start"},
        {u"ground walk forward", nullptr, 0, "_start"},
        {u"Ground Walk Forward", u"Lightweight", 0, "_light"},
        {u"Ground Walk Forward", u"LIGHTWEIGHT", AnimTestKey(u'u'), "_light"},  // no variants
        {u"Ground Walk Forward", nullptr, AnimTestKey(u'u'), "_startu"},
        {u"Ground Walk Forward", nullptr, AnimTestKey(u'h'), "_start"},
        {u"Ground Walk Forward", u"Land", 0, nullptr},
        {u"Ground Run Forward", nullptr, 0, nullptr},  // only the variant's own
        {u"Ground Fidget", nullptr, 0, ""},
    };
    for (const auto& c : cases) {
        const Animation::IMachineTransition* transition = idle->FindTransition(c.target, c.name, c.key);
        if (!c.plays) {
            EXPECT_EQ(transition, nullptr);
            continue;
        }
        ASSERT_NE(transition, nullptr);
        if (*c.plays)
            EXPECT_EQ(AnimTestFirstPlay(transition->GetActionBlock()), AnimTestToken(c.plays)) << c.plays;
        else
            EXPECT_EQ(transition->GetActionBlock(), nullptr);
    }
    // A state variant has its own table only.
    const Animation::IMachineState* variant = Idle(AnimTestKey(u'u'));
    EXPECT_EQ(variant->FindTransition(u"Ground Walk Forward", nullptr, 0), nullptr);
    EXPECT_EQ(AnimTestFirstPlay(variant->FindTransition(u"Ground Run Forward", nullptr, 0)->GetActionBlock()),
              AnimTestToken("_vrun"));
}

TEST_F(AnimContextTest, ModelNamesFindTheirMachines) {
    ASSERT_TRUE(Load(kAnimTestFile));
    const Animation::IMachine* human = m_context->GetMachine(u"Char/Human/Body.modl");
    ASSERT_NE(human, nullptr);
    char16_t bird[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(150090, bird);
    const Animation::IMachine* fly = m_context->GetMachine(bird);
    ASSERT_NE(fly, nullptr);
    EXPECT_NE(fly->FindState(u"Fly", 0), nullptr);
    EXPECT_NE(fly, human);
    // The first machine of the file stands in for any other name.
    const std::u16string tooLong(300, u'a');
    const char16_t* others[] = {u"Unknown.modl", nullptr, tooLong.c_str()};
    for (const char16_t* name : others)
        EXPECT_EQ(m_context->GetMachine(name), fly);
}

TEST_F(AnimContextTest, SeparatorsAndCaseFindOneMachine) {
    ASSERT_TRUE(Load("machine A\nstate S\nmachine B\nstate T\nmodel Char\\Krevv\\Body.modl B\n"));
    const Animation::IMachine* b = m_context->GetMachine(u"Char\\Krevv\\Body.modl");
    ASSERT_NE(b->FindState(u"T", 0), nullptr);
    const char16_t* spellings[] = {u"char/krevv/body.modl", u"CHAR/KREVV/BODY.MODL", u"char\\KREVV\\body.modl",
                                   u"Char/Krevv\\Body.Modl"};
    for (const char16_t* spelling : spellings)
        EXPECT_EQ(m_context->GetMachine(spelling), b);
}

TEST_F(AnimContextTest, SequenceDataNeedsBothTokensEqual) {
    ASSERT_TRUE(Load(kAnimTestFile));
    const struct {
        const char* sequence;
        uint64_t variant;
        float blendIn;  // < 0: not found
    } cases[] = {
        {"aaaa", AnimTestToken("a"), 0},
        {"aaaa", AnimTestToken("b"), 0.3f},
        {"bbbb", 0, 0.1f},
        {"bbbb", AnimTestToken("k"), 0},
        {"aaaa", AnimTestToken("c"), -1},   // the sequence exists, the variant does not
        {"aaaa", 0, -1},                     // no wildcard
        {"cccc", 0, -1},
    };
    for (const auto& c : cases) {
        const Animation::PackAnimSequenceData* data = m_context->FindSequenceData(AnimTestToken(c.sequence), c.variant);
        if (c.blendIn < 0) {
            EXPECT_EQ(data, nullptr) << c.sequence;
            continue;
        }
        ASSERT_NE(data, nullptr) << c.sequence;
        EXPECT_EQ(float(data->blendInTime), c.blendIn) << c.sequence;
    }
    const Animation::PackAnimSequenceData* data = m_context->FindSequenceData(AnimTestToken("aaaa"), AnimTestToken("b"));
    EXPECT_EQ(uint32_t(data->flags), 2u);
    EXPECT_EQ(float(data->blendOutTime), 0.4f);
    ASSERT_EQ(data->steps.Count(), 1u);
    const Animation::PackAnimSequenceStep& step = data->steps.Data()[0];
    EXPECT_EQ(uint32_t(step.type), 1u);
    EXPECT_EQ(float(step.animationSpeed), 1.5f);
    EXPECT_EQ(uint32_t(step.flags), 0x80u);
    EXPECT_EQ(uint32_t(step.action->duration), 250u);
    EXPECT_EQ(uint32_t(step.move->duration), 400u);
    EXPECT_EQ(float(step.move->moveRotation[3]), 1.0f);
    EXPECT_EQ(float(step.move->facingRotation[2]), 1.0f);
    EXPECT_EQ(float(step.move->velocity[1]), 4.0f);
    ASSERT_EQ(data->triggers.Count(), 1u);
    EXPECT_EQ(uint32_t(data->triggers.Data()[0].trigger), 7u);
    EXPECT_EQ(uint32_t(data->triggers.Data()[0].time), 120u);
    ASSERT_EQ(data->chargeStages.Count(), 1u);
    EXPECT_EQ(uint32_t(data->chargeStages.Data()[0].duration), 500u);
    EXPECT_EQ(uint32_t(data->chargeStages.Data()[0].endingChargeLevel), 3u);
}

TEST_F(AnimContextTest, LoadHandsTheFallbacksAndAimConfigurationsToTheModelKit) {
    const uint64_t stale = AnimTestToken("stale");
    NModel::ModelAnimFallbackSet(stale, &stale, 1);
    ASSERT_TRUE(Load(kAnimTestFile));
    uint64_t targets[4] = {};
    ASSERT_EQ(NModel::ModelAnimFallbackGet(AnimTestToken("uwalk"), targets, 4), 2u);
    EXPECT_EQ(targets[0], AnimTestToken("urun"));
    EXPECT_EQ(targets[1], AnimTestToken("uidle"));
    EXPECT_EQ(NModel::ModelAnimFallbackGet(AnimTestToken("ujump"), targets, 4), 0u);
    EXPECT_EQ(NModel::ModelAnimFallbackGet(stale, targets, 4), 0u);  // cleared first

    const NModel::ModelIKAimConfig* aim = NModel::ModelIKFindAimConfig(AnimTestToken("rifle"));
    ASSERT_NE(aim, nullptr);
    EXPECT_EQ(uint64_t(aim->eyeBone), AnimTestToken("head"));
    EXPECT_EQ(uint64_t(aim->directionBone), AnimTestToken("eye"));
    EXPECT_EQ(float(aim->yawLimit), 30.0f);
    EXPECT_EQ(float(aim->pitchLimit), 20.0f);
    EXPECT_EQ(float(aim->backDistance), 500.0f);
    EXPECT_EQ(float(aim->targetSpeed), 1.5f);
    EXPECT_EQ(uint32_t(aim->flags), 7u);
    ASSERT_EQ(uint32_t(aim->jointCount), 2u);
    EXPECT_EQ(uint64_t(aim->boneTokens[1]), AnimTestToken("neck"));
    EXPECT_EQ(float(aim->limits[1]), 20.0f);
    EXPECT_EQ(float(aim->weights[0]), 0.5f);
    EXPECT_EQ(float(aim->rates[1]), 0.75f);
}

TEST_F(AnimContextTest, OutsideTheClientContextOnlyTheSequencesAreRead) {
    ASSERT_TRUE(AnimTestBuild(kAnimTestFile, &m_bytes));
    NModel::ModelAnimFallbackClear();
    EXPECT_TRUE(LoadBytes(false));
    EXPECT_NE(m_context->FindSequenceData(AnimTestToken("bbbb"), 0), nullptr);
    EXPECT_EQ(m_context->GetMachine(u"Char/Human/Body.modl"), nullptr);
    uint64_t target = 0;
    EXPECT_EQ(NModel::ModelAnimFallbackGet(AnimTestToken("uwalk"), &target, 1), 0u);

    ASSERT_TRUE(AnimTestBuild(std::string("chunks fall mach cnfg\n") + kAnimTestFile, &m_bytes));
    EXPECT_FALSE(LoadBytes(false));
}

TEST_F(AnimContextTest, AMissingChunkFailsTheLoadAndLeavesTheRestUsable) {
    const struct {
        const char* chunks;
        bool sequences, machines, fallbacks, aims;
    } cases[] = {
        {"fall mach cnfg", false, true, true, true},
        {"seqn mach cnfg", true, true, false, true},
        {"seqn fall cnfg", true, false, true, true},
        {"seqn fall mach", true, true, true, false},
    };
    for (const auto& c : cases) {
        NModel::ModelAnimFallbackClear();
        NModel::ModelIKClearAimConfigs();
        CLogCatcher log;
        EXPECT_FALSE(Load(std::string("chunks ") + c.chunks + "\n" + kAnimTestFile)) << c.chunks;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u) << c.chunks;
        EXPECT_EQ(m_context->FindSequenceData(AnimTestToken("bbbb"), 0) != nullptr, c.sequences) << c.chunks;
        EXPECT_EQ(m_context->GetMachine(nullptr) != nullptr, c.machines) << c.chunks;
        uint64_t targets[4];
        EXPECT_EQ(NModel::ModelAnimFallbackGet(AnimTestToken("uwalk"), targets, 4) == 2, c.fallbacks) << c.chunks;
        EXPECT_EQ(NModel::ModelIKFindAimConfig(AnimTestToken("rifle")) != nullptr, c.aims) << c.chunks;
    }
}

TEST_F(AnimContextTest, AnEmptyMachineChunkHasNoDefaultMachine) {
    EXPECT_TRUE(Load("sequence a\ndata 0 0 0 0\n"));
    EXPECT_EQ(m_context->GetMachine(nullptr), nullptr);
    EXPECT_EQ(m_context->GetMachine(u"Char/Human/Body.modl"), nullptr);
}

TEST_F(AnimContextTest, UnsortedSequencesFailTheirChunkOnly) {
    const char* texts[] = {
        "fault unsorted\nsequence bbbb\ndata 0 0 0 0\nsequence aaaa\ndata 0 0 0 0\nmachine M\nstate S\n",
        "fault unsorted\nsequence aaaa\ndata b 0 0 0\ndata a 0 0 0\nmachine M\nstate S\n",
    };
    for (const char* text : texts) {
        CLogCatcher log;
        EXPECT_FALSE(Load(text));
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        EXPECT_NE(log.Texts(LOG_SEVERITY_ERROR)[0].find(u"not sorted"), std::u16string::npos);
        EXPECT_EQ(m_context->FindSequenceData(AnimTestToken("aaaa"), 0), nullptr);
        ASSERT_NE(m_context->GetMachine(nullptr), nullptr);
        EXPECT_NE(m_context->GetMachine(nullptr)->FindState(u"S", 0), nullptr);
    }
}

TEST_F(AnimContextTest, AMachineIndexOutOfRangeFailsTheMachines) {
    CLogCatcher log;
    EXPECT_FALSE(Load("sequence a\ndata 0 0 0 0\nmachine M\nstate S\nmodel 150090 @1\n"));
    ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR)[0], u"Animation: model 0 names machine 1 of 1");
    EXPECT_EQ(m_context->GetMachine(nullptr), nullptr);
    EXPECT_NE(m_context->FindSequenceData(AnimTestToken("a"), 0), nullptr);
}

// The stored offset of the variant whose record holds the marker rotation.
size_t AnimTestFindRotationVariant(const std::vector<uint8_t>& bytes) {
    const float marker[4] = {11.5f, 12.5f, 13.5f, 14.5f};
    const auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(marker),
                                 reinterpret_cast<const uint8_t*>(marker) + sizeof(marker));
    const size_t record = size_t(at - bytes.begin());
    for (size_t p = 0; p + 8 <= bytes.size(); ++p) {
        uint32_t index;
        int32_t offset;
        std::memcpy(&index, bytes.data() + p, 4);
        std::memcpy(&offset, bytes.data() + p + 4, 4);
        if (index == 2 && int64_t(p) + 4 + offset == int64_t(record))
            return p;
    }
    return 0;
}

TEST_F(AnimContextTest, BrokenActionsFailTheMachines) {
    const std::string text = "sequence a\ndata 0 0 0 0\nmachine M\nstate S\nrotate 11.5 12.5 13.5 14.5\n";
    const struct {
        uint32_t index;
        bool nullData;
    } cases[] = {
        {3, false},   // an unknown kind
        {77, false},
        {2, true},    // a rotation without its record
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(AnimTestBuild(text, &m_bytes));
        const size_t variant = AnimTestFindRotationVariant(m_bytes);
        ASSERT_NE(variant, 0u);
        std::memcpy(m_bytes.data() + variant, &c.index, 4);
        if (c.nullData)
            std::memset(m_bytes.data() + variant + 4, 0, 4);
        CLogCatcher log;
        EXPECT_FALSE(LoadBytes()) << c.index;
        EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty()) << c.index;
        EXPECT_EQ(m_context->GetMachine(nullptr), nullptr) << c.index;
        EXPECT_NE(m_context->FindSequenceData(AnimTestToken("a"), 0), nullptr) << c.index;
    }
}

TEST_F(AnimContextTest, LoadingTwiceIsRefused) {
    ASSERT_TRUE(Load(kAnimTestFile));
    CAssertCatcher asserts;
    EXPECT_FALSE(m_context->LoadFile(AnimTestOpen(m_bytes), true));
    EXPECT_TRUE(asserts.Saw("!m_packSequences"));
    EXPECT_NE(m_context->GetMachine(u"Char/Human/Body.modl"), nullptr);
}

TEST(AnimContextSlot, EveryThreadContextHasOne) {
    PropContext* context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContext* previous = PropContextGet();
    PropContextSet(context);
    Animation::CContext* animation = Animation::AnimContextGet();
    EXPECT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetMachine(nullptr), nullptr);
    EXPECT_EQ(animation->FindSequenceData(1, 0), nullptr);
    PropContextSet(previous);
    PropContextDestroy(context);
}

}  // namespace
