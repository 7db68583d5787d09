// Binding a clip's effect tracks to a model and adding their values into
// the sample state: shared track items, constant entries, visibility keys,
// targets the model lacks, and entries naming tracks or types the clip or
// its kind lacks.

#include "Engine/Model/AnimTrackData.h"

#include "Engine/Model/AnimControls.h"
#include "Engine/Model/AnimSampleState.h"
#include "Engine/Model/AnimTestDataSource.h"
#include "Engine/Model/IModel.h"
#include "Engine/Model/ModelAnimSource.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimTestData.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace NModel;

namespace {

// Builds small clips and model look-ups in memory, binds one to the other through
// ModelAnimSubControlData, and checks which values reach the sample state. A writer lays the
// records out in its heap, a data source answers the look-ups, and Build turns the two into
// bindings that refer to track items by index. Evaluate then samples the tracks at a clock, and
// Accumulate adds the results to a state, where TrackDataRead fetches them. The material records
// of the data source point into the writer's heap, so the writer has to outlive their use. The
// last two tests reach the same data through whole animation controls.
constexpr uint32_t kTrackNone = 0xFFFFFFFFu;

// Names are hashed through this one helper, so a bone or track written into a record and the same
// name looked up later give equal tokens.
Token64 TrackDataToken(const char* text) { return Token64FromStr(text); }

// A model as the data source answers it: bones by name, UV targets by id,
// a cloud emitter, streak anchors and lightning bolts by bone.
class CTrackDataSource : public CAnimTestDataSource {
public:
    // The position in this list is the bone index, which the tests expect back in the binding
    // keys: Root 0, Arm 1, Hand 2. "Tail" is left out on purpose by the tests that need a missing
    // bone.
    std::vector<std::string> bones = {"Root", "Arm", "Hand"};
    std::map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> uvTargets;
    std::map<Token64, std::pair<int, int>> emitters;  // cloud, emitter
    std::map<Token64, std::pair<int, int>> bolts;     // system, bolt
    std::map<Token64, std::vector<int>> streaks;      // streaks on a bone
    std::map<Token64, std::vector<int>> anchors;      // anchors on a bone (in every streak)
    ModelMaterialRecords materials;
    CModelVisTrackTable visMaps;

    int GetBoneIndex(Token64 bone) const override {
        for (size_t i = 0; i < bones.size(); ++i)
            if (TrackDataToken(bones[i].c_str()) == bone)
                return int(i);
        return -1;
    }
    // A new map is made on each call, with no search for an earlier one of the same key, and is
    // handed to visMaps before the pointer is returned. No tracks gives null, as the interface
    // promises.
    ModelVisTrackBones* GetVisTrackBones(uint64_t key, uint32_t count, const Token64* tokens) override {
        if (!count)
            return nullptr;
        ModelVisTrackBones* map = ModelVisTrackBones::Create(key, count, tokens);
        // A bone the model lacks is stored as -1 and keeps its place, so entry i still belongs to
        // track i.
        for (uint32_t i = 0; i < count; ++i)
            map->boneIndices[i] = GetBoneIndex(tokens[i]);
        visMaps.Add(map);
        return map;
    }
    int GetUVAnimTarget(uint32_t id, uint32_t* word1, uint32_t* word2) const override {
        // Starting after 0xFFFFFFFF means starting before the first target: the unsigned addition
        // in GetNextUVAnimTarget wraps to 0.
        return GetNextUVAnimTarget(id, kTrackNone, word1, word2);
    }
    // The return value is a position in the id's list and serves as the next start. With two
    // targets the walk gives 0, then 1, then -1, and the output words are left untouched at the
    // end.
    int GetNextUVAnimTarget(uint32_t id, uint32_t start, uint32_t* word1, uint32_t* word2) const override {
        auto found = uvTargets.find(id);
        const uint32_t next = start + 1;
        if (found == uvTargets.end() || next >= found->second.size())
            return -1;
        *word1 = found->second[next].first;
        *word2 = found->second[next].second;
        return int(next);
    }
    bool HasStreaks() const override { return !streaks.empty(); }
    // Minus one lies below every valid index, so a streak numbered 0 is still found as the first.
    int GetStreak(Token64 bone) const override { return NextOf(streaks, bone, -1); }
    int GetNextStreak(uint32_t start, Token64 bone) const override { return NextOf(streaks, bone, int(start)); }
    // The streak number is ignored, here and in the next-anchor call, so an anchor bone answers
    // alike for each streak asked about.
    int GetStreakAnchor(uint32_t, Token64 bone) const override { return NextOf(anchors, bone, -1); }
    int GetNextStreakAnchor(uint32_t, uint32_t start, Token64 bone) const override {
        return NextOf(anchors, bone, int(start));
    }
    bool HasClouds() const override { return !emitters.empty(); }
    int GetCloudAndEmitter(Token64 bone, int* cloud, int* emitter) const override {
        return Pair(emitters, bone, cloud, emitter);
    }
    bool HasLightning() const override { return !bolts.empty(); }
    int GetLightningAndBolt(Token64 bone, int* system, int* bolt) const override {
        return Pair(bolts, bone, system, bolt);
    }
    const ModelMaterialRecords* GetMaterialRecords() const override { return &materials; }

private:
    // Returns the first listed item above the given one, so a list must be in ascending order for
    // a walk to visit all of it. For the list {0}, after -1 gives 0 and after 0 gives -1.
    static int NextOf(const std::map<Token64, std::vector<int>>& lists, Token64 bone, int after) {
        auto found = lists.find(bone);
        if (found == lists.end())
            return -1;
        for (int item : found->second)
            if (item > after)
                return item;
        return -1;
    }
    // Both outputs are written even when the bone has no entry, and the returned first number is
    // then -1, so callers can test either.
    static int Pair(const std::map<Token64, std::pair<int, int>>& lists, Token64 bone, int* a, int* b) {
        auto found = lists.find(bone);
        *a = found == lists.end() ? -1 : found->second.first;
        *b = found == lists.end() ? -1 : found->second.second;
        return *a;
    }
};

// One property entry in short form. A track of kTrackNone makes it a constant that takes its value
// from initial; otherwise group and track are indices into the clip built by CTrackDataWriter.
struct STrackDataEntry {
    uint8_t type;
    uint32_t group;
    uint32_t track;
    float initial;
};

// Writes animation records (and material records) into one record heap.
class CTrackDataWriter {
public:
    // The record and everything added to it later are allocated from this heap, so the pointers
    // handed out by Record and List are good only while the writer lives.
    CTrackDataWriter() : m_heap(1u << 20) {
        m_record = ModelFileNew<ModelAnimationData>(&m_heap);
        m_record->token = TrackDataToken("Wave");
        // Group 0: a ramp 0..10 over 0..1 and a constant 4; group 1: two morph targets.
        Granny::AnimationDesc desc;
        desc.name = "Wave";
        desc.duration = 1.0f;
        Granny::TrackGroupDesc effects;
        effects.name = "Effects";
        // The ramp makes the sampled clock visible in the result: clock 0.25 reads 2.5 and clock
        // 0.5 reads 5. Steady reads 4 at any clock, which suits checks where time should not
        // matter.
        effects.vectorTracks.push_back({"Ramp", 1, {1, {0.0f, 1.0f}, {0.0f, 10.0f}}});
        effects.vectorTracks.push_back({"Steady", 2, {1, {0.0f}, {4.0f}}});
        Granny::TrackGroupDesc morphs;
        morphs.name = "Morphs";
        morphs.vectorTracks.push_back({"Smile", 3, {1, {0.0f}, {0.25f}}});
        morphs.vectorTracks.push_back({"Blink", 4, {1, {0.0f}, {0.75f}}});
        // This order fixes the indices the tests use: group 0 holds Ramp as track 0 and Steady as
        // track 1, and group 1 holds Smile and Blink.
        desc.trackGroups = {effects, morphs};
        std::vector<uint8_t> blob;
        Granny::BuildAnimation(desc, &blob);
        // The blob is a local, so its bytes must be in the record heap before the constructor
        // ends.
        ModelFileCopyArray(&m_heap, &m_record->data.animation, blob.data(), uint32_t(blob.size()));
    }

    ModelAnimationData* Record() { return m_record; }

    void Typed(NPackFile::TPackArray<ModelTrackTypeData>* field, const std::vector<STrackDataEntry>& entries) {
        ModelTrackTypeData* data = ModelFileNewArray(&m_heap, field, uint32_t(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            data[i].type = entries[i].type;
            data[i].trackGroupIndex = entries[i].group;
            data[i].vectorTrackIndex = entries[i].track;
            // Only the first of the four components is set. A test that needs all four fills
            // initialValue itself.
            const float initial[4] = {entries[i].initial, 0, 0, 0};
            std::memcpy(data[i].initialValue, initial, sizeof(initial));
        }
    }
    template <class R>
    R* List(NPackFile::TPackArray<R>* field, uint32_t count) {
        // Returns the new elements so that the caller can fill them in place; the field in the
        // record refers to the same storage.
        return ModelFileNewArray(&m_heap, field, count);
    }
    void Keys(NPackFile::TPackArray<float>* field, const std::vector<float>& keys) {
        ModelFileCopyArray(&m_heap, field, keys.data(), uint32_t(keys.size()));
    }
    // One material of id with a constant link and a UV link on the token.
    void Material(CTrackDataSource* source, uint32_t materialId, Token64 link, Token32 constant, uint32_t uvAnimId,
                  uint8_t uvType) {
        // One link token ties both links to the material, so a token map entry naming it can drive
        // a shader constant and a UV channel from a single track.
        auto* material = ModelFileNew<ModelMaterialData>(&m_heap);
        material->materialId = materialId;
        ModelMatConstLink* constLink = List(&material->matConstLinks, 1);
        constLink->linkToken = link;
        constLink->constantToken = constant;
        ModelUVTransLink* uvLink = List(&material->uvTransLinks, 1);
        uvLink->linkToken = link;
        uvLink->uvAnimId = uvAnimId;
        uvLink->type = uvType;
        // The record table is reached through an array of packed pointers, so even a single
        // material needs a pointer record of its own in the heap.
        auto* pointers = ModelFileNew<NPackFile::TPackPtr<ModelMaterialData>>(&m_heap);
        pointers->Set(material);
        // This replaces any material set before, and leaves the source pointing into the writer's
        // heap.
        source->materials = {1, pointers};
    }

private:
    NPackFile::CRecordHeap m_heap;
    ModelAnimationData* m_record;
};

// A sample state of three bones: a constraint on bone 0, a light on bone
// 1, a wind on bone 2, a cloud emitter and a streak anchor on bone 2, a
// lightning bolt on bone 1.
class CTrackDataState {
public:
    // The description points at members of this same object, so an instance must stay where it was
    // built and not be copied or moved.
    CTrackDataState() {
        m_desc.layerCount = 1;
        m_desc.boneCount = 3;
        m_desc.boneConstraints = {&m_constraint, 1};
        m_desc.lights = {&m_light, 1};
        m_desc.winds = {&m_wind, 1};
        m_desc.clouds = {&m_cloud, 1};
        m_desc.streaks = {&m_streak, 1};
        m_desc.lightning = {&m_system, 1};
        // The 16 spare bytes leave room to move the start up to a 16-byte boundary without running
        // past the end.
        m_block.assign(m_state.Size(m_desc) + 16, 0);
        const auto address = reinterpret_cast<uintptr_t>(m_block.data());
        // The outer remainder keeps an aligned address in place. An address with remainder 8 moves
        // up by (16 - 8) % 16 = 8, and one with remainder 0 by 16 % 16 = 0.
        EXPECT_TRUE(m_state.Build(m_state.Size(m_desc), m_block.data() + (16 - address % 16) % 16));
    }
    // The state lives inside m_block, so it is torn down here, before the members and their
    // storage go.
    ~CTrackDataState() { m_state.Destroy(); }
    CAnimSampleStateControl* operator->() { return &m_state; }
    CAnimSampleStateControl* Get() { return &m_state; }
    const AnimSampleStateDesc* Desc() const { return &m_desc; }

private:
    AnimSampleItem m_constraint{0x31, 0};
    AnimSampleItem m_light{0x11, 1};
    AnimSampleItem m_wind{0x21, 2};
    AnimSampleItem m_emitter{0x41, 2};
    AnimSampleItem m_anchor{0x51, 2};
    AnimSampleItem m_bolt{0x61, 1};
    AnimSampleSystem m_cloud{&m_emitter, 1};
    AnimSampleSystem m_streak{&m_anchor, 1};
    AnimSampleSystem m_system{&m_bolt, 1};
    AnimSampleStateDesc m_desc;
    CAnimSampleStateControl m_state;
    std::vector<uint8_t> m_block;
};

// An empty result means that nothing was added to the channel or that there is no accumulator,
// which keeps "no contribution" apart from a contribution of 0.
std::optional<float> TrackDataRead(const CFloatAccumulator* accumulator, uint32_t channel) {
    float value = 0;
    if (!accumulator || !accumulator->Get(channel, &value))
        return std::nullopt;
    return value;
}

// Sharing is checked across kinds as well: a UV record and a light record that use the same track,
// or the same constant, end up with the same item index.
TEST(AnimTrackDataTest, TargetsOfOneTrackShareItsItemAndConstantsShareByValue) {
    CTrackDataWriter writer;
    CTrackDataSource source;
    // One id with two targets, so the single UV record below must give two bindings.
    source.uvTargets[7] = {{1, 2}, {3, 4}};
    ModelUVAnimation* uv = writer.List(&writer.Record()->uvAnimData, 1);
    uv->uvAnimId = 7;
    writer.Typed(&uv->uvTransformData, {{0, 0, 0, 0.0f}, {1, kTrackNone, kTrackNone, 2.0f}});
    ModelLightAnimation* lights = writer.List(&writer.Record()->lightAnimData, 2);
    lights[0].bone = TrackDataToken("Arm");
    // The initial value 9 sits beside a real track and must not create a constant item. The
    // constant 2 equals the one in the UV record, though its property type differs, so it must
    // reuse that item.
    writer.Typed(&lights[0].lightTrackData, {{2, 0, 0, 9.0f}, {3, kTrackNone, kTrackNone, 2.0f}});
    lights[1].bone = TrackDataToken("Hand");
    // A valid group with no track still counts as a constant, which adds 5 as the third item.
    writer.Typed(&lights[1].lightTrackData, {{3, 0, kTrackNone, 5.0f}});

    ModelAnimSubControlData data;
    data.Build(&source, writer.Record(), 0.5f, 3.0f);
    EXPECT_TRUE(data.IsBuilt());
    EXPECT_FLOAT_EQ(data.TimeOffset(), 0.5f);
    EXPECT_FLOAT_EQ(data.TotalDuration(), 3.0f);
    // The ramp, the constant 2 and the constant 5.
    ASSERT_EQ(data.TrackItems().Count(), 3u);
    EXPECT_EQ(data.TrackItems()[0].token, TrackDataToken("Ramp"));
    EXPECT_NE(data.TrackItems()[0].track, nullptr);
    // A constant item carries token 0 and no track, which is how it differs from the ramp item
    // before it.
    EXPECT_EQ(data.TrackItems()[1].token, 0u);
    EXPECT_EQ(data.TrackItems()[1].track, nullptr);
    EXPECT_EQ(data.TrackItems()[2].track, nullptr);
    ASSERT_EQ(data.UvTransforms().Count(), 2u);
    for (unsigned i = 0; i < 2; ++i) {
        const ModelAnimTrackBinding& target = *data.UvTransforms()[i];
        // For i = 0 the key is (1, 2) and for i = 1 it is (3, 4), the word pairs registered for id
        // 7, in their order.
        EXPECT_EQ(target.key[0], 1 + 2 * i);
        EXPECT_EQ(target.key[1], 2 + 2 * i);
        ASSERT_EQ(target.pairCount, 2u);
        EXPECT_EQ(target.Pairs()[0].item, 0u);
        EXPECT_EQ(target.Pairs()[1].item, 1u);
    }
    ASSERT_EQ(data.Lights().Count(), 2u);
    // The first key word of a light is its bone index: 1 for Arm here, and 2 for Hand below.
    EXPECT_EQ(data.Lights()[0]->key[0], 1u);
    EXPECT_EQ(data.Lights()[0]->Pairs()[0].item, 0u);
    EXPECT_EQ(data.Lights()[0]->Pairs()[1].item, 1u);
    EXPECT_EQ(data.Lights()[1]->key[0], 2u);
    EXPECT_EQ(data.Lights()[1]->Pairs()[0].item, 2u);
}

// Each kind pairs a record that cannot be bound with the reason: an unknown bone, a known bone
// without an emitter, or a model without any lightning. A missing target is normal for a clip
// shared between models, so it must not be logged as an error.
TEST(AnimTrackDataTest, TargetsTheModelLacksAreSkippedWithoutMessage) {
    CTrackDataWriter writer;
    CTrackDataSource source;
    source.emitters[TrackDataToken("Hand")] = {0, 0};
    ModelBoneConstraintAnim* constraints = writer.List(&writer.Record()->bcAnim, 2);
    constraints[0].bone = TrackDataToken("Tail");
    writer.Typed(&constraints[0].bcTrackData, {{5, 0, 0, 0.0f}});
    constraints[1].bone = TrackDataToken("Root");
    writer.Typed(&constraints[1].bcTrackData, {{5, 0, 0, 0.0f}});
    ModelWindAnimation* wind = writer.List(&writer.Record()->windAnimData, 1);
    wind->bone = TrackDataToken("Tail");
    writer.Typed(&wind->windTrackData, {{0, 0, 0, 0.0f}});
    ModelCloudAnim* clouds = writer.List(&writer.Record()->cloudAnim, 2);
    // Arm is a real bone but has no emitter, while Hand has one, so a single cloud binding is
    // expected.
    clouds[0].bone = TrackDataToken("Arm");
    writer.Typed(&clouds[0].cloudTrackData, {{1, 0, 0, 0.0f}});
    clouds[1].bone = TrackDataToken("Hand");
    writer.Typed(&clouds[1].cloudTrackData, {{1, 0, 0, 0.0f}});
    ModelLightningAnim* lightning = writer.List(&writer.Record()->lightningAnim, 1);
    lightning->bone = TrackDataToken("Hand");
    writer.Typed(&lightning->lightningTrackData, {{1, 0, 0, 0.0f}});

    CLogCatcher log;
    ModelAnimSubControlData data;
    data.Build(&source, writer.Record(), 0, 1);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 0u);
    ASSERT_EQ(data.BoneConstraints().Count(), 1u);
    EXPECT_EQ(data.BoneConstraints()[0]->key[0], 0u);
    EXPECT_EQ(data.Winds().Count(), 0u);
    ASSERT_EQ(data.Clouds().Count(), 1u);
    EXPECT_EQ(data.Clouds()[0]->key[1], 0u);
    // The model has no lightning at all.
    EXPECT_EQ(data.Lightning().Count(), 0u);
}

// A bone's value is 1 after an odd number of passed keys and 0 after an even number. Evaluate is
// not called here, because visibility follows the time given to Accumulate.
TEST(AnimTrackDataTest, VisibilityFollowsTheParityOfPassedKeys) {
    CTrackDataWriter writer;
    CTrackDataSource source;
    ModelVisTrackData* tracks = writer.List(&writer.Record()->visTrackData, 2);
    tracks[0].boneToken = TrackDataToken("Arm");
    writer.Keys(&tracks[0].keys, {1.0f, 3.0f});
    tracks[1].boneToken = TrackDataToken("Tail");
    // A key at 0 would make this track read 1 at each tested time. Since Tail has no bone, the
    // zeros expected on bones 0 and 2 show that it does not land on another one.
    writer.Keys(&tracks[1].keys, {0.0f});
    ModelAnimSubControlData data;
    data.Build(&source, writer.Record(), 0, 4);

    struct {
        // A key counts as passed at its exact time. With keys 1 and 3, time 1.0 has passed one key
        // and reads 1, while time 3.0 has passed two and reads 0.
        float time;
        float arm;
    } const cases[] = {{0.5f, 0}, {1.0f, 1}, {2.9f, 1}, {3.0f, 0}, {4.0f, 0}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.time);
        // A fresh state for each case, so that sums from an earlier time cannot mix in.
        CTrackDataState state;
        // The weight is 0.5, yet the values read back are whole 0 or 1, so the reading is not
        // scaled down by the weight.
        data.Accumulate(item.time, 0.5f, nullptr, state.Get(), nullptr);
        EXPECT_EQ(TrackDataRead(state->GetVisibilityAccumulator(), 0), 0.0f);
        EXPECT_EQ(TrackDataRead(state->GetVisibilityAccumulator(), 1), item.arm);
        EXPECT_EQ(TrackDataRead(state->GetVisibilityAccumulator(), 2), 0.0f);
    }
    // A mask weight of 0 leaves the bone out.
    Granny::TrackMask* mask = Granny::NewTrackMask(1.0f, 3);
    Granny::SetTrackMaskBoneWeight(mask, 1, 0.0f);
    CTrackDataState state;
    // At time 2 the Arm track has passed one key and would read 1, so the empty result can only
    // come from the mask.
    data.Accumulate(2.0f, 1.0f, mask, state.Get(), nullptr);
    EXPECT_EQ(TrackDataRead(state->GetVisibilityAccumulator(), 1), std::nullopt);
    EXPECT_EQ(TrackDataRead(state->GetVisibilityAccumulator(), 0), 0.0f);
    Granny::FreeTrackMask(mask);
}

// Follows each remaining kind from its record to the accumulator that its key selects. The
// expected numbers come from three sources: the ramp at 0.25 is 2.5, the steady track is 4, and
// constants keep their initial value.
TEST(AnimTrackDataTest, EvaluatedTracksAndConstantsReachTheStateKeys) {
    CTrackDataWriter writer;
    CTrackDataSource source;
    source.uvTargets[7] = {{1, 2}};
    source.uvTargets[8] = {{5, 6}};
    source.emitters[TrackDataToken("Hand")] = {0, 0};
    // The streak is found by Arm and its anchor by Hand, so the nested record below needs both
    // look-ups to succeed.
    source.anchors[TrackDataToken("Hand")] = {0};
    source.streaks[TrackDataToken("Arm")] = {0};
    source.bolts[TrackDataToken("Hand")] = {0, 0};
    ModelAnimationData* record = writer.Record();
    ModelLightningAnim* bolt = writer.List(&record->lightningAnim, 1);
    bolt->bone = TrackDataToken("Hand");
    writer.Typed(&bolt->lightningTrackData, {{20, 0, 0, 0.0f}});
    ModelUVAnimation* uv = writer.List(&record->uvAnimData, 1);
    uv->uvAnimId = 7;
    writer.Typed(&uv->uvTransformData, {{0, 0, 0, 0.0f}, {1, kTrackNone, kTrackNone, 2.0f}});
    ModelCloudAnim* cloud = writer.List(&record->cloudAnim, 1);
    cloud->bone = TrackDataToken("Hand");
    writer.Typed(&cloud->cloudTrackData, {{4, 0, 1, 0.0f}});
    ModelStreakAnim* streak = writer.List(&record->streakAnim, 1);
    streak->bone = TrackDataToken("Arm");
    ModelAnchorAnim* anchor = writer.List(&streak->anchorAnim, 1);
    anchor->bone = TrackDataToken("Hand");
    writer.Typed(&anchor->anchorTrackData, {{3, 0, 0, 0.0f}});
    ModelMatConstAnim* constant = writer.List(&record->matConstAnim, 1);
    constant->materialId = 3;
    constant->constToken = 9;
    // With no group and no track, the four initial components are the value itself, and all of
    // them must arrive.
    constant->trackGroupIndex = kTrackNone;
    constant->vectorTrackIndex = kTrackNone;
    const float four[4] = {1, 2, 3, 4};
    std::memcpy(constant->initialValue, four, sizeof(four));
    // The list names whole track groups by index. Group 1 is taken as morph targets, where each
    // track's name becomes the token of its weight.
    uint16_t* morphGroups = writer.List(&record->morphTrackGroups, 1);
    *morphGroups = 1;
    // A material links the token "Glow" to constant 11 and UV type 2 of id 8.
    ModelTokenMapAnim* map = writer.List(&record->tokenMapAnims, 1);
    // Nothing here names a material or a UV id. Those come from the model's material links on the
    // same token, so the steady track reaches two targets through this one entry.
    map->linkToken = TrackDataToken("Glow");
    map->trackGroupIndex = 0;
    map->vectorTrackIndex = 1;
    writer.Material(&source, 3, TrackDataToken("Glow"), 11, 8, 2);

    ModelAnimSubControlData data;
    data.Build(&source, record, 0, 1);
    // Evaluate must come before Accumulate, since it computes the track values that are then added
    // to the state.
    data.Evaluate(0.25f, 1.0f);
    CTrackDataState state;
    // The half weight does not halve what is read back: the ramp still reads 2.5, because a single
    // contribution comes out at its full value.
    data.Accumulate(0.25f, 0.5f, nullptr, state.Get(), nullptr);

    CUvTransformAccumulator* uvSums = state->GetUvTransformAccumulator(ModelAnimUvTargetKey(1, 2));
    EXPECT_EQ(TrackDataRead(&uvSums->Channels(), 0), 2.5f);
    EXPECT_EQ(TrackDataRead(&uvSums->Channels(), 1), 2.0f);
    CUvTransformAccumulator* linked = state->GetUvTransformAccumulator(ModelAnimUvTargetKey(5, 6));
    // Channel 2 comes from the type of the material's UV link, and the key (5, 6) from the target
    // registered for id 8.
    EXPECT_EQ(TrackDataRead(&linked->Channels(), 2), 4.0f);
    EXPECT_EQ(TrackDataRead(state->GetCloudAccumulator(0, 0), 4), 4.0f);
    EXPECT_EQ(TrackDataRead(state->GetStreakAccumulator(0, 0), 3), 2.5f);
    EXPECT_EQ(TrackDataRead(state->GetLightningAccumulator(0, 0), 20), 2.5f);
    float value[4] = {};
    // The key joins the constant token 9 with material id 3. The linked constant further down
    // differs in its token alone.
    ASSERT_TRUE(state->GetMaterialConstantSum(ModelAnimMaterialConstantKey(9, 3))->Get(value));
    EXPECT_EQ(std::vector<float>(value, value + 4), std::vector<float>({1, 2, 3, 4}));
    ASSERT_TRUE(state->GetMaterialConstantSum(ModelAnimMaterialConstantKey(11, 3))->Get(value));
    EXPECT_EQ(value[0], 4.0f);
    for (const auto& [name, weight] : {std::pair{"Smile", 0.25f}, std::pair{"Blink", 0.75f}}) {
        const CMorphWeightSum* morph = state->FindMorphWeightSum(TrackDataToken(name));
        ASSERT_NE(morph, nullptr) << name;
        float morphWeight = 0;
        ASSERT_TRUE(morph->Get(&morphWeight));
        EXPECT_EQ(morphWeight, weight) << name;
    }
}

// These three kinds are matched to state records by bone, and this test passes the state's
// description to Accumulate along with the state.
TEST(AnimTrackDataTest, ConstraintLightAndWindValuesReachTheRecordsOnTheirBone) {
    CTrackDataWriter writer;
    CTrackDataSource source;
    ModelAnimationData* record = writer.Record();
    ModelBoneConstraintAnim* constraint = writer.List(&record->bcAnim, 1);
    constraint->bone = TrackDataToken("Root");
    // Both entries hold 90 but are treated differently: type 5 is turned from degrees into
    // radians, giving 1.5707963, and type 6 stays 90.
    writer.Typed(&constraint->bcTrackData, {{5, kTrackNone, kTrackNone, 90.0f}, {6, kTrackNone, kTrackNone, 90.0f}});
    ModelLightAnimation* light = writer.List(&record->lightAnimData, 1);
    light->bone = TrackDataToken("Arm");
    writer.Typed(&light->lightTrackData, {{5, 0, 1, 0.0f}});
    ModelWindAnimation* wind = writer.List(&record->windAnimData, 2);
    wind[0].bone = TrackDataToken("Hand");
    writer.Typed(&wind[0].windTrackData, {{2, 0, 0, 0.0f}});
    wind[1].bone = TrackDataToken("Arm");  // no wind on this bone
    writer.Typed(&wind[1].windTrackData, {{1, 0, 0, 0.0f}});
    ModelAnimSubControlData data;
    data.Build(&source, record, 0, 1);
    data.Evaluate(0.5f, 1.0f);

    Granny::TrackMask* mask = Granny::NewTrackMask(1.0f, 3);
    // Bone 2 is Hand, which carries the wind, so the mask should silence the wind and leave the
    // constraint on bone 0 and the light on bone 1 alone.
    Granny::SetTrackMaskBoneWeight(mask, 2, 0.0f);
    CTrackDataState state;
    data.Accumulate(0.5f, 1.0f, mask, state.Get(), state.Desc());
    // A missing value reads as 0 here and so fails the comparison instead of passing unnoticed.
    EXPECT_NEAR(TrackDataRead(state->GetBoneConstraintAccumulator(0), 5).value_or(0), 1.5707963f, 1e-6f);
    EXPECT_EQ(TrackDataRead(state->GetBoneConstraintAccumulator(0), 6), 90.0f);
    // Type 5 of a light is not an angle to convert: the steady 4 arrives unchanged, so the
    // conversion depends on the kind as well as the type number.
    EXPECT_EQ(TrackDataRead(state->GetLightAccumulator(0), 5), 4.0f);
    // The masked-out bone's wind gets nothing.
    EXPECT_EQ(TrackDataRead(state->GetWindAccumulator(0), 2), std::nullopt);
    // The wind record on Arm has no wind of that bone in the state, so its channel 1 must not turn
    // up on the Hand wind.
    EXPECT_EQ(TrackDataRead(state->GetWindAccumulator(0), 1), std::nullopt);
    CTrackDataState unmasked;
    // The values from the one Evaluate call serve a second state. Without the mask the ramp at
    // clock 0.5 gives 5, which shows that the mask caused the empty reading above.
    data.Accumulate(0.5f, 1.0f, nullptr, unmasked.Get(), unmasked.Desc());
    EXPECT_EQ(TrackDataRead(unmasked->GetWindAccumulator(0), 2), 5.0f);
    Granny::FreeTrackMask(mask);
}

// The clip has groups 0 and 1, and group 0 has tracks 0 and 1, so group 5 and track 9 do not
// exist. The third case uses the count of light property types as a type, one past the last valid
// index.
TEST(AnimTrackDataTest, EntriesNamingWhatTheClipLacksAreLeftOutWithOneLine) {
    struct {
        const char* name;
        STrackDataEntry bad;
    } const cases[] = {
        {"track group", {1, 5, 0, 0.0f}},
        {"vector track", {1, 0, 9, 0.0f}},
        {"property type", {MODEL_ANIM_LIGHT_PROPERTY_TYPES, 0, 0, 0.0f}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        CTrackDataWriter writer;
        CTrackDataSource source;
        ModelLightAnimation* lights = writer.List(&writer.Record()->lightAnimData, 3);
        lights[0].bone = TrackDataToken("Arm");
        // A good entry next to the bad one shows that a single bad entry drops the whole target:
        // no binding for Arm is expected, not even one with its ramp.
        writer.Typed(&lights[0].lightTrackData, {{1, 0, 0, 0.0f}, item.bad});
        lights[1].bone = TrackDataToken("Hand");
        writer.Typed(&lights[1].lightTrackData, {{2, 0, 1, 0.0f}});
        lights[2].bone = TrackDataToken("Root");
        // A second target with the same fault, which checks that the clip still reports one line
        // and not one for each target.
        writer.Typed(&lights[2].lightTrackData, {item.bad});

        CLogCatcher log;
        ModelAnimSubControlData data;
        data.Build(&source, writer.Record(), 0, 1);
        ASSERT_EQ(data.Lights().Count(), 1u);
        EXPECT_EQ(data.Lights()[0]->key[0], 2u);
        // The rejected entries left no items behind.
        ASSERT_EQ(data.TrackItems().Count(), 1u);
        // Only the steady track used by Hand remains. The ramp item from Arm's good entry must be
        // gone as well, so item indices have to be right after a target is dropped.
        EXPECT_EQ(data.TrackItems()[0].token, TrackDataToken("Steady"));
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        // The message is searched for the lower-case name, although the clip was written as
        // "Wave".
        EXPECT_NE(errors[0].find(u"Animation wave "), std::u16string::npos) << std::string(errors[0].begin(), errors[0].end());
    }
}

TEST(AnimTrackDataTest, BuildingTwiceAndSamplingUnbuiltDataAssert) {
    CTrackDataWriter writer;
    CTrackDataSource source;
    ModelAnimSubControlData data;
    CTrackDataState state;
    {
        // The inner block ends this catcher before the second one starts, so each check sees the
        // asserts of its own step.
        CAssertCatcher asserts;
        data.Sample(nullptr, nullptr, state.Get(), nullptr);
        EXPECT_TRUE(asserts.Saw("Sample called on subcontrol that wasn't built"));
    }
    data.Build(&source, writer.Record(), 0.25f, 1);
    // Set up after the first Build, so the assert it reports belongs to the repeated call.
    CAssertCatcher asserts;
    data.Build(&source, writer.Record(), 0.75f, 1);
    EXPECT_TRUE(asserts.Saw("Sub control is being built more than once"));
    // The refused second call must leave the first binding as it was: the offset stays 0.25 and
    // does not become 0.75.
    EXPECT_FLOAT_EQ(data.TimeOffset(), 0.25f);
}

// A kit model of one bone named like the clips' first track group.
const Granny::Model* TrackDataOneBoneModel(std::vector<uint8_t>* block) {
    Granny::ModelDesc desc;
    desc.name = desc.skeleton.name = "Effects";
    Granny::MakeIdentity(&desc.initialPlacement);
    Granny::BoneDesc bone;
    bone.name = "Root";
    Granny::MakeIdentity(&bone.localTransform);
    MathMatrixIdentity(&bone.inverseWorld4x4);
    desc.skeleton.bones.push_back(bone);
    const uint32_t offset = Granny::BuildModel(desc, block);
    // The result points into the caller's block, so the block must stay alive and keep its size
    // while the model is in use. The address is taken after BuildModel, once the block has its
    // final contents.
    return reinterpret_cast<const Granny::Model*>(block->data() + offset);
}

// A plain control made with the model's data source binds its kit control
// to the clip's track data (offset 0, the clip's duration) and adds the
// tracks, at its local clock, into the state it samples.
TEST(AnimTrackDataTest, APlainControlSamplesItsClipsTracksAtItsLocalClock) {
    CTrackDataWriter writer;
    CTrackDataSource source;
    ModelAnimationData* record = writer.Record();
    uint16_t* morphGroups = writer.List(&record->morphTrackGroups, 1);
    *morphGroups = 1;
    ModelTokenMapAnim* map = writer.List(&record->tokenMapAnims, 1);
    map->linkToken = TrackDataToken("Glow");
    map->trackGroupIndex = 0;
    map->vectorTrackIndex = 0;
    // No UV target is registered for id 8 in this source, so only the link to constant 11 has
    // somewhere to go.
    writer.Material(&source, 3, TrackDataToken("Glow"), 11, 8, 2);
    std::vector<uint8_t> block;
    const Granny::Model* model = TrackDataOneBoneModel(&block);
    // Outlives the control, whose kit controls it holds.
    AnimTest::InstancePtr instance(Granny::InstantiateModel(model));
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, record->token);
    CAnimationControl control(&source, 1, request, 0.0f, record, nullptr, 0, model, instance.get(), nullptr,
                              nullptr, 0);
    ASSERT_NE(control.GetKitControl(), nullptr);
    // The control stores its track data in a user-data slot of the kit control, which is where
    // sampling code can find it again from the kit side.
    const auto* bound = static_cast<const ModelAnimSubControlData*>(
        Granny::GetControlUserDataArray(control.GetKitControl())[ANIM_USER_DATA_SUB_CONTROL]);
    ASSERT_NE(bound, nullptr);
    EXPECT_FLOAT_EQ(bound->TimeOffset(), 0.0f);
    EXPECT_FLOAT_EQ(bound->TotalDuration(), 1.0f);
    // The test does not call Evaluate or Accumulate itself. Setting the clock and sampling the
    // control must be enough to read the ramp at 0.25, which is 2.5.
    control.SetTime(0.25f);
    CTrackDataState state;
    control.Sample(state.Get());
    float value[4] = {};
    ASSERT_TRUE(state->GetMaterialConstantSum(ModelAnimMaterialConstantKey(11, 3))->Get(value));
    EXPECT_FLOAT_EQ(value[0], 2.5f);
    const CMorphWeightSum* smile = state->FindMorphWeightSum(TrackDataToken("Smile"));
    ASSERT_NE(smile, nullptr);
    float weight = 0;
    ASSERT_TRUE(smile->Get(&weight));
    EXPECT_FLOAT_EQ(weight, 0.25f);
}

// The parts of a compound control (1 s each, so 3 s in all) are bound to
// track data placed where each part starts inside the compound.
TEST(AnimTrackDataTest, CompoundPartsBindTheirTracksAtTheirPlace) {
    CTrackDataWriter writer;
    CTrackDataSource source;
    std::vector<uint8_t> block;
    const Granny::Model* model = TrackDataOneBoneModel(&block);
    // Outlives the control, whose kit controls it holds.
    AnimTest::InstancePtr instance(Granny::InstantiateModel(model));
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, writer.Record()->token);
    // The requested play time differs from the length of the three parts, so the total of 3
    // checked below is shown to come from the clips (1 + 1 + 1) and not from the request.
    request.playTime = 5.0f;
    // The same clip serves as start, loop and end, so the parts can be told apart by their offsets
    // alone: 0, 1 and 2.
    const ModelAnimationData* const parts[3] = {writer.Record(), writer.Record(), writer.Record()};
    CModelFile* const files[3] = {};
    const int32_t groups[3] = {};
    CAnimationCompoundControl control(&source, 1, request, 0.0f, parts, files, groups, model, instance.get(),
                                      nullptr, nullptr, 0);
    const struct {
        CAnimationCompoundControl::Part part;
        float offset;
    } cases[] = {
        {CAnimationCompoundControl::PART_START, 0.0f},
        {CAnimationCompoundControl::PART_LOOP, 1.0f},
        {CAnimationCompoundControl::PART_END, 2.0f},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.part);
        Granny::Control* kit = control.GetPart(item.part);
        ASSERT_NE(kit, nullptr);
        const auto* bound =
            static_cast<const ModelAnimSubControlData*>(Granny::GetControlUserDataArray(kit)[ANIM_USER_DATA_SUB_CONTROL]);
        ASSERT_NE(bound, nullptr);
        EXPECT_FLOAT_EQ(bound->TimeOffset(), item.offset);
        EXPECT_FLOAT_EQ(bound->TotalDuration(), 3.0f);
    }
}

}  // namespace
