// What a finalized model answers animation playback: visibility-track bone
// maps, UV-animation targets, streaks and anchors, cloud emitters and
// lightning bolts by bone, the material records and root motion, and how it
// refuses starts and indices past its lists.

#include "Engine/Model/ModelAnimSource.h"

#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelGrResourcesTestUtil.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace NModel;

namespace {

Token64 AnimSrcToken(const char* text) { return Token64FromStr(text); }

// The builder's file of packText with chunks added or replaced by write.
std::vector<uint8_t> AnimSrcImage(const std::string& packText,
                                  const std::function<void(NPackFile::CRecordHeap*, IPackFile*)>& write) {
    // The packed image is opened again as a file so that write can add or remove chunks before it
    // is saved anew. The image, the heap and whatever write builds on the heap all stay in scope
    // until after Save has filled the new buffer.
    std::vector<uint8_t> image = ModelTestFiles::Image(packText);
    IPackFile* file = PackFileCreateDefault(0, uint32_t(image.size()), image.data());
    ModelFileApplyFilters(file);
    NPackFile::CRecordHeap heap(1u << 20);
    write(&heap, file);
    TFArray<uint8_t> saved;
    file->Save(&saved);
    file->Release();
    return std::vector<uint8_t>(saved.begin(), saved.end());
}

// The rig and one mesh on material 0.
std::string AnimSrcMeshText() {
    // One triangle that names material 0 but brings no permutation. A caller has to supply one,
    // either by appending permutation text or by writing a model chunk whose first permutation has
    // a material at index 0.
    return std::string(ModelTestFiles::kRigBones) +
           "mesh Plate rigid material 0\nvertex 0 0 0  0 0 1  0 0\nvertex 1 0 0  0 0 1  1 0\n"
           "vertex 0 1 0  0 0 1  0 1\ntri 0 1 2\n";
}

// The mesh with its one material.
std::string AnimSrcRigText() { return AnimSrcMeshText() + "permutation Default\nmaterial Mat - id 0\n"; }

// Effects by bone name: each item's own bone and the bones of its parts.
struct SAnimSrcItem {
    // Names are held as bare pointers, so they must outlive the item; the tests pass string
    // literals.
    const char* bone;
    std::vector<const char*> parts;
};

// A kind left empty is not written at all, which leaves the model without data of that kind.
struct SAnimSrcEffects {
    std::vector<SAnimSrcItem> streaks;  // anchors
    std::vector<SAnimSrcItem> clouds;   // emitters
    std::vector<SAnimSrcItem> systems;  // lightning bolts
};

// Lists the item's parts, after those of the items before it, in field;
// their bones go on bones.
template <class I>
void AnimSrcAddParts(NPackFile::CRecordHeap* heap, NPackFile::TPackArray<I>* field, const SAnimSrcItem& item,
                     std::vector<const char*>* bones) {
    // The size of bones is the index the next part gets in the flat part list of the whole effect.
    // Callers must therefore pass the same vector for every item, in item order. Items with 3, 1
    // and 2 parts get the indices 0 1 2, then 3, then 4 5.
    std::vector<I> indices;
    for (const char* bone : item.parts) {
        indices.push_back(I(bones->size()));
        bones->push_back(bone);
    }
    ModelFileCopyArray(heap, field, indices.data(), uint32_t(indices.size()));
}

void AnimSrcWriteStreaks(NPackFile::CRecordHeap* heap, ModelFileData* root, const std::vector<SAnimSrcItem>& items) {
    ModelStreakData* data = ModelFileNew<ModelStreakData>(heap);
    root->streakData.Set(data);
    ModelStreak* streaks = ModelFileNewArray(heap, &data->streaks, uint32_t(items.size()));
    std::vector<const char*> anchorBones;
    for (size_t s = 0; s < items.size(); ++s) {
        streaks[s].bone = AnimSrcToken(items[s].bone);
        streaks[s].spawnDist = 1;
        streaks[s].texScale = 1;
        AnimSrcAddParts(heap, &streaks[s].anchorIndices, items[s], &anchorBones);
    }
    // The anchors come after the loop because their number is known only once every streak has
    // added its bones. Entry a must take the bone at position a, since the streaks' anchorIndices
    // already refer to those positions.
    ModelStreakAnchor* anchors = ModelFileNewArray(heap, &data->anchors, uint32_t(anchorBones.size()));
    for (size_t a = 0; a < anchorBones.size(); ++a) {
        anchors[a].bone = AnimSrcToken(anchorBones[a]);
        anchors[a].lifetime = 1;
        anchors[a].falloff = 1;
    }
}

// The renderer tests' emitters, shared out among the clouds.
void AnimSrcWriteClouds(NPackFile::CRecordHeap* heap, ModelFileData* root, const std::vector<SAnimSrcItem>& items) {
    // Flattened in the same order in which AnimSrcAddParts numbers the parts below, so emitter k
    // here is the one that index k names. With two and three parts, the clouds get emitters 0 1
    // and 2 3 4.
    std::vector<std::string> emitterBones;
    for (const SAnimSrcItem& item : items)
        emitterBones.insert(emitterBones.end(), item.parts.begin(), item.parts.end());
    // This has to come first: the cloud data read from root on the next line is what it sets up.
    // The clouds array is then allocated anew with one entry per item, while the emitters stay as
    // written.
    ModelResTestFiles::ResWriteCloud(heap, root, emitterBones);
    ModelCloudData* data = root->cloudData.Get();
    ModelParticleCloud* clouds = ModelFileNewArray(heap, &data->clouds, uint32_t(items.size()));
    // Needed only for its running size, which numbers the emitters; the emitters already have
    // their bones.
    std::vector<const char*> bones;
    for (size_t c = 0; c < items.size(); ++c) {
        clouds[c].bone = AnimSrcToken(items[c].bone);
        clouds[c].fvf = GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x100;
        AnimSrcAddParts(heap, &clouds[c].emitterIndices, items[c], &bones);
    }
}

void AnimSrcWriteLightning(NPackFile::CRecordHeap* heap, ModelFileData* root, const std::vector<SAnimSrcItem>& items) {
    ModelLightningData* data = ModelFileNew<ModelLightningData>(heap);
    root->lightningData.Set(data);
    ModelLightningSystem* systems = ModelFileNewArray(heap, &data->systems, uint32_t(items.size()));
    std::vector<const char*> boltBones;
    for (size_t s = 0; s < items.size(); ++s) {
        systems[s].bone = AnimSrcToken(items[s].bone);
        systems[s].fvf = GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x100;
        AnimSrcAddParts(heap, &systems[s].boltIndices, items[s], &boltBones);
    }
    ModelLightningBolt* bolts = ModelFileNewArray(heap, &data->bolts, uint32_t(boltBones.size()));
    // Every bolt lists this one index, which refers to the single node made after the loop.
    const uint16_t node = 0;
    for (size_t b = 0; b < boltBones.size(); ++b) {
        bolts[b].bone = AnimSrcToken(boltBones[b]);
        bolts[b].numSegments = 4;
        bolts[b].lifetime[0] = bolts[b].lifetime[1] = 0.5f;
        bolts[b].opacity[0] = bolts[b].opacity[1] = 1;
        bolts[b].frequency = 1;
        bolts[b].probability = 100;
        ModelFileCopyArray(heap, &bolts[b].nodeIndices, &node, 1);
    }
    ModelLightningNode* nodes = ModelFileNewArray(heap, &data->nodes, 1);
    nodes->bone = AnimSrcToken("Hips");
    nodes->probability = 100;
}

// The mesh file with its MODL chunk replaced: one permutation of one
// material that every effect draws with, and the effects.
std::vector<uint8_t> AnimSrcEffectsImage(const SAnimSrcEffects& effects) {
    return AnimSrcImage(AnimSrcMeshText(), [&](NPackFile::CRecordHeap* heap, IPackFile* file) {
        // The chunk that came from the mesh text is taken out first, and the new root is written
        // only at the end, when all effects hang from it.
        file->RemoveChunk(MODEL_FILE_CHUNK_MODL);
        auto* root = ModelFileNew<ModelFileData>(heap);
        ModelPermutationData* permutation = ModelFileNewArray(heap, &root->permutations, 1);
        permutation->token = AnimSrcToken("Default");
        ModelMaterialData* material = ModelFileNew<ModelMaterialData>(heap);
        material->token = AnimSrcToken("Mat");
        material->texCoordCount = 1;
        // The array holds pointers to materials, so its one slot is set to the record built above.
        // That slot is index 0, the material the mesh names.
        ModelFileNewArray(heap, &permutation->materials, 1)->Set(material);
        // An empty list leaves the root's pointer for that kind unset. Tests rely on this when
        // they expect, say, HasClouds to be false on a model that has only streaks.
        if (!effects.streaks.empty())
            AnimSrcWriteStreaks(heap, root, effects.streaks);
        if (!effects.clouds.empty())
            AnimSrcWriteClouds(heap, root, effects.clouds);
        if (!effects.systems.empty())
            AnimSrcWriteLightning(heap, root, effects.systems);
        EXPECT_TRUE(ModelFileWriteRoot(file, *root));
    });
}

class ModelAnimSourceTest : public CModelTest {
protected:
    // A finalized model of an image; the caller releases it.
    CModel* FinalizedImage(const std::vector<uint8_t>& image, const std::u16string& name = u"Models/Source.modl") {
        // The image has to be put in under name before Finalized asks for that name. A test that
        // makes several models gives each its own name.
        FromMemory(name, image);
        return Finalized(name);
    }
};

// ---- Visibility-track bone maps ----

TEST_F(ModelAnimSourceTest, VisTrackBonesMapEachTokenOncePerKey) {
    CModel* model = Finalized(Put(u"Models/Rig.modl", AnimSrcRigText()));
    // The rig has no bone called Tail, so its track must keep its place in the map with index -1
    // rather than be dropped. The other two resolve to bones 1 and 4.
    const Token64 tokens[3] = {AnimSrcToken("Hips"), AnimSrcToken("Tail"), AnimSrcToken("Shin_L")};
    ModelVisTrackBones* map = model->GetVisTrackBones(0x1234'0000'5678ull, 3, tokens);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetKey(), 0x1234'0000'5678ull);
    EXPECT_EQ(map->trackCount, 3u);
    EXPECT_EQ(map->boneTokens, tokens);
    EXPECT_EQ(std::vector<int32_t>(map->boneIndices, map->boneIndices + 3), (std::vector<int32_t>{1, -1, 4}));

    // The same key and count: the same map, with the new tokens.
    const Token64 again[3] = {tokens[0], tokens[1], tokens[2]};
    // The array again has equal tokens at another address. Comparing pointers therefore shows that
    // the map refers to the latest array the caller gave, so that array has to stay alive as long
    // as the map's tokens are read.
    EXPECT_EQ(model->GetVisTrackBones(0x1234'0000'5678ull, 3, again), map);
    EXPECT_EQ(map->boneTokens, again);

    // A key differing in either word is another map.
    for (uint64_t key : {0x1234'0000'5679ull, 0x1235'0000'5678ull}) {
        // One key differs in the low 32 bits, the other in the high 32 bits. If either half were
        // ignored, the lookup would hit the first map, whose count of 3 does not match 1, and the
        // result would be null. The single token is Shin_L, hence bone 4.
        ModelVisTrackBones* other = model->GetVisTrackBones(key, 1, tokens + 2);
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, map);
        EXPECT_EQ(other->boneIndices[0], 4);
    }
    // Zero tracks give null before the tokens or the table are looked at, and no map is made for
    // key 7.
    EXPECT_EQ(model->GetVisTrackBones(7, 0, tokens), nullptr);
    model->Release();
}

// Another track count under a known key is refused: the map's bone array
// would be read past its end. So are tracks without tokens.
TEST_F(ModelAnimSourceTest, VisTrackBonesRefuseAnotherCountForAKey) {
    CModel* model = Finalized(Put(u"Models/Rig.modl", AnimSrcRigText()));
    // Four tokens exist, so the request for four tracks below is sound on the caller's side; only
    // the stored map, made with room for two indices, rules it out.
    const Token64 tokens[4] = {AnimSrcToken("Hips"), AnimSrcToken("Root"), AnimSrcToken("Hips"), AnimSrcToken("Root")};
    ModelVisTrackBones* map = model->GetVisTrackBones(42, 2, tokens);
    ASSERT_NE(map, nullptr);
    {
        // The catcher lives only for this block, so each expected assertion is matched against its
        // own call.
        CAssertCatcher asserts;
        EXPECT_EQ(model->GetVisTrackBones(42, 4, tokens), nullptr);
        EXPECT_TRUE(asserts.Saw("data->trackCount == visTrackCount"));
    }
    {
        CAssertCatcher asserts;
        // Key 43 has no map yet: missing tokens are refused before the lookup, so none is created
        // for it.
        EXPECT_EQ(model->GetVisTrackBones(43, 2, nullptr), nullptr);
        EXPECT_TRUE(asserts.Saw("visTrackBoneTokens"));
    }
    // The count is compared before the token pointer is replaced, so the refused call left the map
    // as it was. A later call with the right count still gets the same map and may move it to
    // other tokens.
    EXPECT_EQ(map->boneTokens, tokens);
    EXPECT_EQ(model->GetVisTrackBones(42, 2, tokens + 2), map);
    model->Release();
}

// ---- UV-animation targets ----

TEST_F(ModelAnimSourceTest, UVAnimTargetsScanForwardFromTheStart) {
    CModel* model = Finalized(Put(u"Models/Rig.modl", AnimSrcRigText()));
    // The materials fill this table; here it is set by hand.
    model->m_submodelToUVAnim.Add(ModelUVAnimTarget{10, 7, 20});
    // The id is the middle member, between the two words. Entries 0 and 2 thus belong to id 7 and
    // entry 1 to id 8.
    model->m_submodelToUVAnim.Add(ModelUVAnimTarget{11, 8, 21});
    model->m_submodelToUVAnim.Add(ModelUVAnimTarget{12, 7, 22});
    struct Case {
        uint32_t id, start;
        int index;
        uint32_t word1, word2;
    };
    const uint32_t none = uint32_t(-1);
    // A start of -1 wraps to 0 when one is added, so the scan covers the whole table. For id 7,
    // start 0 looks at entry 1 (id 8) and then finds entry 2; start 2 begins at 3, the count, and
    // finds nothing.
    const Case cases[] = {
        {7, none, 0, 10, 20}, {7, 0, 2, 12, 22}, {7, 2, -1, none, none},
        {8, none, 1, 11, 21}, {8, 1, -1, none, none}, {9, none, -1, none, none},
    };
    for (const Case& c : cases) {
        // Preset to a value no entry holds, so a miss passes only if the call itself sets both
        // words to -1.
        uint32_t word1 = 5, word2 = 5;
        EXPECT_EQ(model->GetNextUVAnimTarget(c.id, c.start, &word1, &word2), c.index) << c.id << " after " << c.start;
        EXPECT_EQ(word1, c.word1) << c.id << " after " << c.start;
        EXPECT_EQ(word2, c.word2) << c.id << " after " << c.start;
    }
    uint32_t word1 = 0, word2 = 0;
    EXPECT_EQ(model->GetUVAnimTarget(8, &word1, &word2), 1);
    EXPECT_EQ(word1, 11u);
    EXPECT_EQ(word2, 21u);
    {
        CAssertCatcher asserts;
        // With three entries, 3 is the first start that is refused, while 2 above was accepted and
        // simply found no more. The words are cleared before the start is checked, so a refusal
        // resets them too.
        EXPECT_EQ(model->GetNextUVAnimTarget(7, 3, &word1, &word2), -1);
        EXPECT_EQ(word1, none);
        EXPECT_TRUE(asserts.Saw("index == (unsigned)-1 || index < m_submodelToUVAnim.Count()"));
    }
    model->Release();
}

// ---- Effects ----

// Streaks: 0 and 2 on Hips, 1 on Thigh_L; anchor indices count within
// their streak.
TEST_F(ModelAnimSourceTest, StreaksAndAnchorsByBone) {
    if (!m_device)
        GTEST_SKIP();
    SAnimSrcEffects effects;
    // In the flat anchor list these are entries 0 to 2, then 3, then 4 and 5. Queries answer
    // positions within the streak instead: Hips in the last streak is flat entry 5 but anchor 1.
    effects.streaks = {{"Hips", {"Hips", "Thigh_L", "Hips"}}, {"Thigh_L", {"Thigh_L"}}, {"Hips", {"Root", "Hips"}}};
    CModel* model = FinalizedImage(AnimSrcEffectsImage(effects));
    ASSERT_TRUE(model->HasStreaks());
    EXPECT_FALSE(model->HasClouds());
    EXPECT_FALSE(model->HasLightning());
    const Token64 hips = AnimSrcToken("Hips"), thigh = AnimSrcToken("Thigh_L"), root = AnimSrcToken("Root");
    EXPECT_EQ(model->GetStreak(hips), 0);
    EXPECT_EQ(model->GetStreak(thigh), 1);
    EXPECT_EQ(model->GetStreak(root), -1);
    struct StreakCase {
        uint32_t start;
        Token64 bone;
        int index;
    };
    // Passing the previous answer as start walks all streaks of a bone: Hips gives 0, then 2
    // (streak 1 is on Thigh_L), then -1. The start itself is excluded, so Thigh_L after 1 finds
    // nothing.
    const StreakCase streaks[] = {{uint32_t(-1), hips, 0}, {0, hips, 2}, {2, hips, -1}, {0, thigh, 1}, {1, thigh, -1}};
    for (const StreakCase& c : streaks)
        EXPECT_EQ(model->GetNextStreak(c.start, c.bone), c.index) << "after " << c.start;
    struct AnchorCase {
        uint32_t streak, start;
        Token64 bone;
        int index;
    };
    // Starts count within the streak as well. In streak 0, Hips after 0 skips Thigh_L and gives 2.
    // Streak 1 has no Hips anchor, though the streaks on both sides do. Root is anchor 0 of streak
    // 2, so asking after 0 misses it.
    const AnchorCase anchors[] = {
        {0, uint32_t(-1), hips, 0}, {0, 0, hips, 2}, {0, 2, hips, -1}, {0, uint32_t(-1), thigh, 1},
        {1, uint32_t(-1), thigh, 0}, {1, uint32_t(-1), hips, -1}, {2, uint32_t(-1), hips, 1}, {2, 0, root, -1},
    };
    for (const AnchorCase& c : anchors)
        EXPECT_EQ(model->GetNextStreakAnchor(c.streak, c.start, c.bone), c.index) << c.streak << " after " << c.start;
    EXPECT_EQ(model->GetStreakAnchor(2, root), 0);
    model->Release();
}

// Starts and streaks past the lists answer -1 with their assertion.
TEST_F(ModelAnimSourceTest, StreakIndicesPastTheListsAreRefused) {
    if (!m_device)
        GTEST_SKIP();
    SAnimSrcEffects effects;
    // Two streaks with two anchors and one anchor: 2 is the first streak index out of range, and 1
    // is the first anchor start out of range for streak 1.
    effects.streaks = {{"Hips", {"Hips", "Hips"}}, {"Hips", {"Hips"}}};
    CModel* model = FinalizedImage(AnimSrcEffectsImage(effects));
    const Token64 hips = AnimSrcToken("Hips");
    struct Case {
        std::function<int()> call;
        const char* assertion;
    };
    // The value -1 means "from the beginning" only as a start. As a streak index it is out of
    // range, and the streak is checked before the anchor start.
    const Case cases[] = {
        {[&] { return model->GetNextStreak(2, hips); },
         "index == (unsigned)-1 || index < m_effectc->m_streaks.Count()"},
        {[&] { return model->GetStreakAnchor(2, hips); }, "streak < m_effectc->m_streaks.Count()"},
        {[&] { return model->GetNextStreakAnchor(uint32_t(-1), 0, hips); }, "streak < m_effectc->m_streaks.Count()"},
        {[&] { return model->GetNextStreakAnchor(1, 1, hips); },
         "index == (unsigned)-1 || index < info.anchors.Count()"},
    };
    for (const Case& c : cases) {
        // A fresh catcher for each case keeps an assertion of one call from satisfying the next.
        CAssertCatcher asserts;
        EXPECT_EQ(c.call(), -1) << c.assertion;
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.assertion;
    }
    // The last valid index is a proper start: it finds nothing more but must not assert. Only the
    // assertion count tells this -1 from the refusals above.
    CAssertCatcher asserts;
    EXPECT_EQ(model->GetNextStreakAnchor(0, 1, hips), -1);
    EXPECT_EQ(model->GetNextStreak(1, hips), -1);
    EXPECT_EQ(asserts.Count(), 0u);
    model->Release();
}

// The first emitter (bolt) with the bone, in cloud (system) order, with
// its index within its cloud (system).
TEST_F(ModelAnimSourceTest, CloudEmittersAndLightningBoltsByBone) {
    if (!m_device)
        GTEST_SKIP();
    struct PartCase {
        const char* bone;
        int owner, part;
    };
    // Both queries have the same signature, so a member pointer lets one loop run them over the
    // same items.
    struct Kind {
        const char* name;
        bool clouds;
        int (CModel::*find)(Token64, int*, int*) const;
        std::vector<PartCase> cases;
    };
    // Shin_L is a part of both owners and must answer the first, as owner 0, part 1. Hips is the
    // bone of owner 0 itself but also part 2 of owner 1; only parts are searched, so it answers 1
    // and 2. Root is only an owner's bone and is not found.
    const std::vector<SAnimSrcItem> items = {{"Hips", {"Thigh_L", "Shin_L"}}, {"Root", {"Thigh_R", "Shin_L", "Hips"}}};
    const Kind kinds[] = {
        {"clouds", true, &CModel::GetCloudAndEmitter,
         {{"Thigh_L", 0, 0}, {"Shin_L", 0, 1}, {"Hips", 1, 2}, {"Root", -1, -1}}},
        {"lightning", false, &CModel::GetLightningAndBolt, {{"Thigh_R", 1, 0}, {"Shin_L", 0, 1}, {"Tail", -1, -1}}},
    };
    for (const Kind& kind : kinds) {
        SAnimSrcEffects effects;
        (kind.clouds ? effects.clouds : effects.systems) = items;
        CModel* model = FinalizedImage(AnimSrcEffectsImage(effects), kind.clouds ? u"Models/C.modl" : u"Models/L.modl");
        EXPECT_EQ(model->HasClouds(), kind.clouds);
        EXPECT_EQ(model->HasLightning(), !kind.clouds);
        EXPECT_FALSE(model->HasStreaks());
        for (const PartCase& c : kind.cases) {
            // Preset to a value that is no answer here, so a miss shows only if both outs are
            // written with -1.
            int owner = 9, part = 9;
            EXPECT_EQ((model->*kind.find)(AnimSrcToken(c.bone), &owner, &part), c.owner) << kind.name << " " << c.bone;
            EXPECT_EQ(owner, c.owner) << kind.name << " " << c.bone;
            EXPECT_EQ(part, c.part) << kind.name << " " << c.bone;
        }
        model->Release();
    }
}

// Without an effect component every effect query is misuse: it asserts and
// finds nothing.
TEST_F(ModelAnimSourceTest, EffectQueriesWithoutEffectsAssertAndFindNothing) {
    CModel* model = Finalized(Put(u"Models/Rig.modl", AnimSrcRigText()));
    // The cases below depend on the null component; with one present, the queries would take
    // another path. The Has queries may be called in this state and answer false without
    // asserting, which is why callers ask them first.
    ASSERT_EQ(model->m_effectc, nullptr);
    EXPECT_FALSE(model->HasStreaks());
    EXPECT_FALSE(model->HasClouds());
    EXPECT_FALSE(model->HasLightning());
    const Token64 hips = AnimSrcToken("Hips");
    int outA = 9, outB = 9;
    struct Case {
        std::function<int()> call;
        const char* assertion;
    };
    // The expected text is the whole asserted expression, with its quoted message. GetStreakAnchor
    // returns before it forwards to GetNextStreakAnchor, so it reports its own name.
    const Case cases[] = {
        {[&] { return model->GetStreak(hips); }, "m_effectc && \"User of GetStreak must check HasStreaks first\""},
        {[&] { return model->GetNextStreak(0, hips); },
         "m_effectc && \"User of GetNextStreak must check HasStreaks first\""},
        {[&] { return model->GetStreakAnchor(0, hips); },
         "m_effectc && \"User of GetStreakAnchor must check HasStreaks first\""},
        {[&] { return model->GetNextStreakAnchor(0, 0, hips); },
         "m_effectc && \"User of GetNextStreakAnchor must check HasStreaks first\""},
        {[&] { return model->GetCloudAndEmitter(hips, &outA, &outB); },
         "m_effectc && \"User of GetCloudAndEmitter must check HasClouds first\""},
        {[&] { return model->GetLightningAndBolt(hips, &outA, &outB); },
         "m_effectc && \"User of GetLightningAndBolt must check HasLightning first\""},
    };
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        outA = outB = 9;
        EXPECT_EQ(c.call(), -1) << c.assertion;
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.assertion;
    }
    // These are the values left by the last case, the lightning query: it writes -1 to both outs
    // even when there is no list to search.
    EXPECT_EQ(outA, -1);
    EXPECT_EQ(outB, -1);
    model->Release();
}

// ---- Material records ----

TEST_F(ModelAnimSourceTest, MaterialRecordsAreThoseOfTheFirstGeometryFile) {
    CModel* model = Finalized(Put(u"Models/Two.modl", AnimSrcMeshText() +
                                                        "permutation Default\nmaterial Mat - id 0\n"
                                                        "material Second - id 1\n"));
    // The pointer leads to a member of the model that each call fills again, and the records lie
    // in the model's file. Nothing read through it may be used after the release.
    const ModelMaterialRecords* records = model->GetMaterialRecords();
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->count, 2u);
    const Token64 tokens[2] = {records->At(0)->token, records->At(1)->token};
    EXPECT_EQ(tokens[0], AnimSrcToken("Mat"));
    EXPECT_EQ(tokens[1], AnimSrcToken("Second"));
    // The index equal to the count is already past the end. The comparison is unsigned, so an
    // index of -1 also gives null instead of reaching before the first record.
    EXPECT_EQ(records->At(2), nullptr);
    EXPECT_EQ(records->At(uint32_t(-1)), nullptr);
    model->Release();

    CModel* bare = Finalized(Put(u"Models/Bare.modl", std::string(ModelTestFiles::kRigBones) +
                                                        "mesh Plate rigid\nvertex 0 0 0  0 0 1  0 0\n"
                                                        "vertex 1 0 0  0 0 1  1 0\nvertex 0 1 0  0 0 1  0 1\n"
                                                        "tri 0 1 2\n"));
    // Without a permutation the call still answers a record, never null, with a count of 0. At
    // then gives null for index 0 without touching the null array.
    ASSERT_NE(bare->GetMaterialRecords(), nullptr);
    EXPECT_EQ(bare->GetMaterialRecords()->count, 0u);
    EXPECT_EQ(bare->GetMaterialRecords()->At(0), nullptr);
    bare->Release();
}

// ---- Root motion ----

// The rig, its clips and the root motion of the named animations (sorted
// as the file keeps them).
std::vector<uint8_t> AnimSrcRootMotionImage(const std::vector<const char*>& animations) {
    return AnimSrcImage(AnimSrcRigText() + ModelTestFiles::kClips,
                        [&](NPackFile::CRecordHeap* heap, IPackFile* file) {
                            std::vector<Token64> tokens;
                            for (const char* name : animations)
                                tokens.push_back(AnimSrcToken(name));
                            // The search halves the list by token value, so the records must
                            // ascend by token. That need not be the order of the names, hence the
                            // sort after conversion.
                            std::sort(tokens.begin(), tokens.end());
                            auto* root = ModelFileNew<ModelFileRootMotion>(heap);
                            ModelRootMotion* records =
                                ModelFileNewArray(heap, &root->rootMotions, uint32_t(tokens.size()));
                            for (size_t i = 0; i < tokens.size(); ++i) {
                                records[i].sequence = tokens[i];
                                // One key per record, holding its place in the sorted list.
                                const float key = float(i);
                                ModelFileCopyArray(heap, &records[i].keys, &key, 1);
                            }
                            EXPECT_TRUE(ModelFileWriteRoot(file, *root));
                        });
}

TEST_F(ModelAnimSourceTest, RootMotionOfAnAnimationTheBanksList) {
    // Run has root motion but no clip: no bank lists it.
    CModel* model = FinalizedImage(AnimSrcRootMotionImage({"Run", "Walk", "Jump"}));
    const ModelRootMotion* walk = model->FindRootMotion(AnimSrcToken("Walk"));
    ASSERT_NE(walk, nullptr);
    // EXPECT_EQ takes its operands by reference; the copy gives it an ordinary aligned variable.
    // The search itself reads this field through memcpy.
    const Token64 sequence = walk->sequence;
    EXPECT_EQ(sequence, AnimSrcToken("Walk"));
    ASSERT_EQ(walk->keys.Count(), 1u);
    // Two different ways to find nothing. Wave is a clip a bank lists, but the file has no record
    // for it, so the token check after the search fails. Run has a record, but the bank lookup
    // comes first and fails, so the records are never searched.
    EXPECT_EQ(model->FindRootMotion(AnimSrcToken("Wave")), nullptr);
    EXPECT_EQ(model->FindRootMotion(AnimSrcToken("Run")), nullptr);
    model->Release();

    // With an empty list the search range is empty from the start, and the result is null before a
    // record is read.
    CModel* without = FinalizedImage(AnimSrcRootMotionImage({}), u"Models/NoRoot.modl");
    EXPECT_EQ(without->FindRootMotion(AnimSrcToken("Walk")), nullptr);
    without->Release();
}

// The lower-bound search finds every record of a longer sorted list.
TEST_F(ModelAnimSourceTest, RootMotionSearchFindsEachRecord) {
    // Seven records take three halvings: the first middle is 3, which leaves three records on
    // either side, then one, then none. A final comparison decides whether the place reached holds
    // the token. Only names a bank lists can be answered, so the loop asks for the two clips.
    CModel* model = FinalizedImage(AnimSrcRootMotionImage({"A", "Walk", "B", "C", "Wave", "D", "E"}));
    for (const char* name : {"Walk", "Wave"}) {
        const ModelRootMotion* record = model->FindRootMotion(AnimSrcToken(name));
        ASSERT_NE(record, nullptr) << name;
        const Token64 sequence = record->sequence;
        EXPECT_EQ(sequence, AnimSrcToken(name));
    }
    model->Release();
}

}  // namespace
