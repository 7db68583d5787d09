// The animation data writer: its description language and its file, read
// back through the animation context.

#include "Apps/AnimPack/AnimPack.h"

#include "Apps/AssetContent/ContentDemo.h"
#include "Apps/ToolFiles.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Model/AnimFallbacks.h"
#include "Engine/Model/ModelIKAim.h"
#include "Game/Animation/Anim.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Token/Token.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

namespace {

TEST(AnimPackDesc, FaultsNameTheirLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"machine M\nstate S\nwobble 1\n", "line 3: unknown statement 'wobble'"},
        {"state S\n", "line 1: 'state' before any 'machine'"},
        {"machine M\nmachine M\n", "line 2: a second machine 'M'"},
        {"machine M\nstate \"Ground Idle\n", "line 2: an unclosed quote"},
        {"play _idle 0 0\n", "line 1: 'play' outside a state"},
        {"machine M\nstate S\nplay _idle 0\n", "line 3: 'play' takes 3 to 4 values"},
        {"machine M\nstate S\nplay _idle x 0\n", "line 3: 'x' is not a number"},
        {"model 1 Nobody\n", "line 1: no machine 'Nobody'"},
        {"data 0 0 0 0\n", "line 1: 'data' before any 'sequence'"},
        {"sequence a\ndata 0 0 0 0\ncharge 70000 1\n", "line 3: '70000' is not a whole number up to 65535"},
        {"sequence a\ndata 0 0 0 0\nstep 1 1 0 jump 3\n", "line 3: 'jump' is not 'action DURATION' or 'move' with eleven values"},
        {"bone spine 1 1 1\n", "line 1: 'bone' before any 'aim'"},
        {"chunks seqn anim\n", "line 1: no chunk 'anim'"},
        {"machine M\ntransition-variant u\n", "line 2: 'transition-variant' outside a transition"},
    };
    for (const auto& c : cases) {
        SAnimPackDesc desc;
        std::string error;
        EXPECT_FALSE(AnimPackParse(c.text, &desc, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(AnimPackDesc, StatementsFillTheirRecords) {
    SAnimPackDesc desc;
    std::string error;
    ASSERT_TRUE(AnimPackParse("# comment\nmachine M\nstate \"Ground Idle\"  # trailing\nplay _idle 0.25 0.5 4\n"
                              "transition \"Ground Walk Forward\" Land\nblock\nvariant 0x15\nactions u\n"
                              "model \"Char\\Body.modl\" M raw \"body\"\nmodel 150090 @3\n",
                              &desc, &error))
        << error;
    ASSERT_EQ(desc.machines.size(), 1u);
    const SAnimPackState& state = desc.machines[0].states[0];
    EXPECT_EQ(state.name, u"Ground Idle");
    ASSERT_EQ(state.body.block.actions.size(), 1u);
    EXPECT_EQ(state.body.block.actions[0].token, Token64FromStr("_idle"));
    EXPECT_EQ(state.body.block.actions[0].values[1], 0.5f);
    EXPECT_EQ(state.body.block.actions[0].flags, 4u);
    ASSERT_EQ(state.body.transitions.size(), 1u);
    EXPECT_TRUE(state.body.transitions[0].named);
    EXPECT_EQ(state.body.transitions[0].name, u"Land");
    EXPECT_TRUE(state.body.transitions[0].block.present);
    EXPECT_TRUE(state.body.transitions[0].block.actions.empty());
    ASSERT_EQ(state.variants.size(), 1u);
    EXPECT_EQ(state.variants[0].token, 0x15u);
    EXPECT_TRUE(state.variants[0].body.hasActionVariants);
    EXPECT_EQ(state.variants[0].body.actionVariants[0].token, Token64FromStr("u"));
    ASSERT_EQ(desc.models.size(), 2u);
    EXPECT_EQ(desc.models[0].file, u"Char\\Body.modl");
    EXPECT_EQ(desc.models[0].raw, u"body");
    EXPECT_EQ(desc.models[1].file.size(), 2u);  // a file-id path
    EXPECT_EQ(desc.models[1].machineIndex, 3u);
}

// Sequences come in any order and leave the writer sorted, so that the
// reader's binary searches find every one.
TEST(AnimPackWrite, SequencesAreSortedByToken) {
    std::string text = "machine M\nstate S\n";
    const char* tokens[] = {"zeta", "alpha", "mu", "beta", "omega", "k", "delta"};
    for (const char* token : tokens)
        text += std::string("sequence ") + token + "\ndata zz 0 0 0\ndata aa 1 0 0\ndata 0 2 0 0\n";
    SAnimPackDesc desc;
    std::string error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(AnimPackParse(text, &desc, &error) && AnimPackBuild(desc, &bytes, &error)) << error;
    Animation::CContext context;
    ASSERT_TRUE(context.LoadFile(
        PackFileCreate(0, uint32_t(bytes.size()), bytes.data(), MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE), false));
    for (const char* token : tokens) {
        const struct {
            uint64_t variant;
            uint32_t flags;
        } variants[] = {{Token64FromStr("zz"), 0}, {Token64FromStr("aa"), 1}, {0, 2}};
        for (const auto& v : variants) {
            const Animation::PackAnimSequenceData* data = context.FindSequenceData(Token64FromStr(token), v.variant);
            ASSERT_NE(data, nullptr) << token;
            EXPECT_EQ(uint32_t(data->flags), v.flags) << token;
        }
    }
}

TEST(AnimPackWrite, TheFileHoldsTheChunksAsked) {
    const struct {
        const char* chunks;
        uint32_t expected;
    } cases[] = {
        {"", 4},
        {"chunks seqn mach\n", 2},
        {"chunks cnfg\n", 1},
    };
    for (const auto& c : cases) {
        SAnimPackDesc desc;
        std::string error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(AnimPackParse(c.chunks, &desc, &error) && AnimPackBuild(desc, &bytes, &error)) << error;
        IPackFile* file = PackFileCreate(0, uint32_t(bytes.size()), bytes.data(), MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetFileType(), uint32_t(Animation::ANIM_FILE_TYPE));
        TFArray<uint32_t> fourccs;
        file->GetChunkList(&fourccs);
        EXPECT_EQ(fourccs.Count(), c.expected) << c.chunks;
        for (uint32_t fourcc : fourccs)
            EXPECT_EQ(file->GetChunkVersion(fourcc), 0u);
        file->Release();
    }
}

}  // namespace

namespace {

// The clip tokens of a model description's animation lines.
std::vector<uint64_t> AnimPackDemoClips(const std::string& text) {
    std::vector<uint64_t> clips;
    std::istringstream in(text);
    std::string word, line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        if (words >> word && word == "animation" && words >> word)
            clips.push_back(Token64FromStr(word.c_str()));
    }
    return clips;
}

// The demonstration set's machine holds every state the road's character
// takes, and each plays a clip that the composite skeleton's bank holds once
// the stance letter "u" fills the token's empty first letter.
TEST(AnimPackDemo, TheMachinePlaysClipsTheSkeletonHolds) {
    const std::string folder = std::string(ContentDemoSourceDir()) + "/";
    const ContentDemoSources sources;
    std::string text, clipsText, error;
    ASSERT_TRUE(ToolReadText((folder + sources.animation).c_str(), &text, &error)) << error;
    ASSERT_TRUE(ToolReadText((folder + sources.characterClips).c_str(), &clipsText, &error)) << error;
    const std::vector<uint64_t> clips = AnimPackDemoClips(clipsText);
    SAnimPackDesc desc;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(AnimPackParse(text, &desc, &error) && AnimPackBuild(desc, &bytes, &error)) << error;
    // The load hands the fallbacks and aim configurations to the model
    // kit's registries, which outlive the context: emptied again at the end.
    struct AnimPackDemoRegistries {
        ~AnimPackDemoRegistries() {
            NModel::ModelAnimFallbackClear();
            NModel::ModelIKClearAimConfigs();
        }
    } registries;
    Animation::CContext context;
    ASSERT_TRUE(context.LoadFile(
        PackFileCreate(0, uint32_t(bytes.size()), bytes.data(), MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE), true));
    const Animation::IMachine* machine = context.GetMachine(u"Unknown.modl");
    ASSERT_NE(machine, nullptr);
    const char16_t* states[] = {u"Ground Spawn", u"Ground Idle", u"Ground Alert", u"Ground Fidget",
                                u"Ground Turn Left", u"Ground Turn Right", u"Ground Walk Forward",
                                u"Ground Walk Backward", u"Ground Walk Left", u"Ground Walk Forward Right",
                                u"Ground Run Forward", u"Ground Run Left", u"Ground Sprint Forward",
                                u"Air Jump Prepare", u"Air Jump Prepare Forward", u"Air Jump", u"Air Jump Backward",
                                u"Air Fall", u"Air Fall Forward", u"Air Fall Tumble"};
    const uint64_t key = Animation::AnimVariantKey(u'u', 0, 0);
    for (const char16_t* name : states) {
        const Animation::IMachineState* state = machine->FindState(name, key);
        ASSERT_NE(state, nullptr);
        const Animation::IMachineActionBlock* block = state->GetActionBlock(key);
        ASSERT_GE(block->GetActionCount(), 1u);
        const Animation::IMachineActionPlayAnimation* play = block->GetAction(0)->GetPlayAnimation();
        ASSERT_NE(play, nullptr);
        const uint64_t token = play->GetSequence();
        EXPECT_EQ(token & 0x1F, 0u);  // the letter the player fills
        EXPECT_NE(std::find(clips.begin(), clips.end(), token | 21), clips.end()) << Token64ToStr(token | 21);
    }
    // Landings are the fall states' transitions named "Land" and "Land Hard".
    const Animation::IMachineState* fall = machine->FindState(u"Air Fall Forward", key);
    for (const char16_t* name : {u"Land", u"Land Hard"}) {
        const Animation::IMachineTransition* land = fall->FindTransition(u"Ground Walk Forward", name, key);
        ASSERT_NE(land, nullptr);
        const uint64_t token = land->GetActionBlock()->GetAction(0)->GetPlayAnimation()->GetSequence();
        EXPECT_NE(std::find(clips.begin(), clips.end(), token | 21), clips.end()) << Token64ToStr(token | 21);
    }
}

}  // namespace

namespace {

// The words of the stored layout, read at byte offsets of a chunk image.
template <class T>
T AnimPackGoldenRead(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// The target of the self-relative pointer field at `field`.
const uint8_t* AnimPackGoldenTarget(const uint8_t* field) {
    const int32_t offset = AnimPackGoldenRead<int32_t>(field);
    return offset ? field + offset : nullptr;
}

// The writer's records sit at the byte offsets of the file format, read
// here field by field from the stored chunk without the record types.
TEST(AnimPackWrite, RecordsKeepTheStoredLayout) {
    SAnimPackDesc desc;
    std::string error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(AnimPackParse("sequence aaaa\ndata b 6 0.25 0.5\ncharge 500 3\n"
                              "step 1 1.5 0x80 action 250 move 400 0 0 0 1 0 0 1 0 3 4\ntrigger 7 120 9\n"
                              "machine M\nstate S\nmodel 150090 M\n",
                              &desc, &error) &&
                AnimPackBuild(desc, &bytes, &error))
        << error;
    IPackFile* file = PackFileCreate(0, uint32_t(bytes.size()), bytes.data(), MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    uint32_t chunkBytes = 0;
    const auto* root = static_cast<const uint8_t*>(file->LockChunk(Animation::ANIM_CHUNK_SEQUENCES, 0, &chunkBytes));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(AnimPackGoldenRead<uint32_t>(root), 1u);  // sequences: count, pointer
    const uint8_t* sequence = AnimPackGoldenTarget(root + 4);
    EXPECT_EQ(AnimPackGoldenRead<uint64_t>(sequence), Token64FromStr("aaaa"));
    ASSERT_EQ(AnimPackGoldenRead<uint32_t>(sequence + 8), 1u);
    const uint8_t* data = AnimPackGoldenTarget(sequence + 12);
    EXPECT_EQ(AnimPackGoldenRead<uint64_t>(data), Token64FromStr("b"));
    EXPECT_EQ(AnimPackGoldenRead<uint32_t>(data + 8), 6u);
    EXPECT_EQ(AnimPackGoldenRead<float>(data + 12), 0.25f);
    EXPECT_EQ(AnimPackGoldenRead<float>(data + 16), 0.5f);
    ASSERT_EQ(AnimPackGoldenRead<uint32_t>(data + 20), 1u);  // charge stages
    const uint8_t* charge = AnimPackGoldenTarget(data + 24);
    EXPECT_EQ(AnimPackGoldenRead<uint16_t>(charge), 500u);
    EXPECT_EQ(charge[2], 3u);
    ASSERT_EQ(AnimPackGoldenRead<uint32_t>(data + 28), 1u);  // steps: 17 bytes each
    const uint8_t* step = AnimPackGoldenTarget(data + 32);
    EXPECT_EQ(step[0], 1u);
    EXPECT_EQ(AnimPackGoldenRead<float>(step + 1), 1.5f);
    EXPECT_EQ(AnimPackGoldenRead<uint32_t>(step + 5), 0x80u);
    EXPECT_EQ(AnimPackGoldenRead<uint32_t>(AnimPackGoldenTarget(step + 9)), 250u);
    const uint8_t* move = AnimPackGoldenTarget(step + 13);
    EXPECT_EQ(AnimPackGoldenRead<uint32_t>(move), 400u);
    EXPECT_EQ(AnimPackGoldenRead<float>(move + 4 + 12), 1.0f);       // moveRotation w
    EXPECT_EQ(AnimPackGoldenRead<float>(move + 20 + 8), 1.0f);       // facingRotation z
    EXPECT_EQ(AnimPackGoldenRead<float>(move + 36 + 4), 4.0f);       // velocity y
    ASSERT_EQ(AnimPackGoldenRead<uint32_t>(data + 36), 1u);  // triggers: 9 bytes each
    const uint8_t* trigger = AnimPackGoldenTarget(data + 40);
    EXPECT_EQ(trigger[0], 7u);
    EXPECT_EQ(AnimPackGoldenRead<uint32_t>(trigger + 1), 120u);
    EXPECT_EQ(AnimPackGoldenRead<uint32_t>(trigger + 5), 9u);
    file->UnlockChunk(Animation::ANIM_CHUNK_SEQUENCES);

    const auto* machines = static_cast<const uint8_t*>(file->LockChunk(Animation::ANIM_CHUNK_MACHINES, 0, &chunkBytes));
    ASSERT_NE(machines, nullptr);
    ASSERT_EQ(AnimPackGoldenRead<uint32_t>(machines), 1u);      // machines
    ASSERT_EQ(AnimPackGoldenRead<uint32_t>(machines + 8), 1u);  // models: 12 bytes each
    const uint8_t* model = AnimPackGoldenTarget(machines + 12);
    EXPECT_EQ(AnimPackGoldenRead<uint32_t>(model + 8), 0u);  // machineIndex
    EXPECT_EQ(AnimPackGoldenTarget(model + 4), nullptr);      // no raw name
    const uint8_t* state = AnimPackGoldenTarget(AnimPackGoldenTarget(machines + 4) + 4);
    EXPECT_EQ(AnimPackGoldenRead<uint16_t>(AnimPackGoldenTarget(state)), u'S');  // name
    const uint8_t* block = AnimPackGoldenTarget(state + 4);
    ASSERT_NE(block, nullptr);                          // a state's own block is written
    EXPECT_EQ(AnimPackGoldenRead<uint32_t>(block), 0u);  // without actions
    EXPECT_EQ(AnimPackGoldenTarget(state + 8), nullptr);  // no action variants
    file->UnlockChunk(Animation::ANIM_CHUNK_MACHINES);
    file->Release();
}

}  // namespace
