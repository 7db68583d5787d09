/*
 * Drives the "ANIM" converters end to end: a chunk is built in the layout of an older version,
 * written to a file in memory, converted, and the resulting bank is compared with typed records of
 * the current version. A table of cases pairs a function that fills the old records with one that
 * checks the new bank, and runs each pair from several starting versions. The skeleton test adds
 * "SKEL" and "COLL" chunks, because visibility tracks need the bone names and the collision chunk
 * reads the converted animations. The last test covers kit data that has to pass through
 * unchanged.
 */
#include "Engine/ModelFileFormat/ModelFileConvertAnim.h"

#include "Engine/ModelFileFormat/ModelFileConvertAnimTestUtil.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Services/Token/Token.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using NModelFileConvertAnimTest::CConvAnimFile;
using NModelFileConvertAnimTest::ConvAnimKitDesc;
using NModelFileConvertAnimTest::ConvAnimLoad;
using NModelFileConvertTest::ConvertTestSkeleton;

namespace {

constexpr uint32_t kConvAnimChunk = MODEL_FILE_CHUNK_ANIM;

// The first animation of a new bank written at an older version.
CModelFileRecord ConvAnimFirst(CConvAnimFile* file, const CModelFileRecord& root, const char* token) {
    // NewArray answers the first element, so with a count of 1 the record returned is the
    // animation itself.
    const CModelFileRecord animation = root.NewArray(file->Heap(), "animations", 1);
    animation.Set<uint64_t>("token", Token64FromStr(token));
    return animation;
}

// Fills a chunk at an older version, converts the file and answers the
// current bank.
const ModelFileAnimationBank* ConvAnimConverted(CConvAnimFile* file, uint32_t version,
                                                const std::function<void(const CModelFileRecord&)>& fill) {
    // Before version 24 the root record is itself the bank, so fill sets "animations" or "imports"
    // directly on it. Fields are looked up by name in that version's layout, so fill has to use
    // the names and types valid there.
    const CModelFileRecord root = file->Root(kConvAnimChunk, version);
    fill(root);
    file->Write(kConvAnimChunk, version, root);
    file->Convert();
    // Read as the current version, where the bank is reached through a pointer. Null, when there
    // is no current chunk, is passed on for the caller to assert on.
    const auto* current =
        file->Current<ModelFileAnimation>(kConvAnimChunk, MODEL_FILE_VERSION_ANIM, ModelFileAnimationDef);
    return current ? current->bank.Get() : nullptr;
}

// The kit data of an animation record: a byte array up to version 15, a kit
// blob record from 16 on.
void ConvAnimSetKitData(CConvAnimFile* file, const CModelFileRecord& animation, const Granny::AnimationDesc& desc) {
    // Asks the layout of the field instead of the version number, so one fill function serves
    // starting versions on both sides of the change.
    if (PACK_DEF_TYPE(animation.Field("data")->type) == NPackFile::PACK_TYPE_ARRAY)
        file->SetKitAnimation(animation, "data", desc);
    else
        file->SetKitAnimation(animation.Inline("data"), "animation", desc);
}

// Null for a missing bank or an index past its end, so that callers can stop with one ASSERT_NE
// before reading.
const ModelAnimationData* ConvAnimAt(const ModelFileAnimationBank* bank, uint32_t i) {
    return bank && i < bank->animations.Count() ? bank->animations.Data()[i].Get() : nullptr;
}

// Copies a track's keys out of the record, in order, to be compared as a whole.
std::vector<float> ConvAnimKeys(const ModelVisTrackData& track) {
    std::vector<float> keys;
    for (uint32_t k = 0; k < track.keys.Count(); ++k)
        keys.push_back(ConvAnimLoad(track.keys.Data() + k));
    return keys;
}

// Each converter's row, from the version before it (and from earlier ones,
// across versions that are passed over) through to the current one.
TEST(ModelFileConvertAnim, ConvertsEachVersion) {
    // One converter's test. The same fill and check serve all of its versions, so fill may only
    // use fields that exist in each version listed, and check must expect the same bank from all
    // of them.
    struct Case {
        const char* what;
        std::vector<uint32_t> versions;  // written at
        std::function<void(CConvAnimFile*, const CModelFileRecord&)> fill;
        std::function<void(const ModelFileAnimationBank&)> check;
    };
    // Captured by value in the lambdas that need them. Their numeric order is not evident from the
    // names, which matters where records are sorted by token.
    const Token64 a = Token64FromStr("alpha"), b = Token64FromStr("beta"), c = Token64FromStr("gamma");
    const Case cases[] = {
        {"12: texture animation ids widen", {11, 0},
         [](CConvAnimFile* file, const CModelFileRecord& root) {
             const CModelFileRecord animation = ConvAnimFirst(file, root, "idle");
             animation.NewArray(file->Heap(), "uvAnimData", 2);
             // 200 does not fit a signed byte: widened with its sign it would come out as
             // 0xFFFFFFC8 instead of 200.
             animation.Element("uvAnimData", 0).Set<uint8_t>("uvAnimId", 200);
             animation.Element("uvAnimData", 1).Set<uint8_t>("uvAnimId", 7);
         },
         [](const ModelFileAnimationBank& bank) {
             const ModelAnimationData* animation = ConvAnimAt(&bank, 0);
             ASSERT_NE(animation, nullptr);
             ASSERT_EQ(animation->uvAnimData.Count(), 2u);
             // The unary plus gives the macro a value instead of a reference to the record's
             // field.
             EXPECT_EQ(+animation->uvAnimData.Data()[0].uvAnimId, 200u);
             EXPECT_EQ(+animation->uvAnimData.Data()[1].uvAnimId, 7u);
         }},
        {"17: import sequences from tokens, properties sorted by id", {16, 15, 14},
         [a, b, c](CConvAnimFile* file, const CModelFileRecord& root) {
             const CModelFileRecord import = root.NewArray(file->Heap(), "imports", 1);
             import.SetString(file->Heap(), "filename", u"Anims/Walk.modl");
             import.NewArray(file->Heap(), "sequenceTokens", 3);
             // Deliberately not in alphabetical order; whatever the numeric order of the tokens,
             // the result must be sorted by value.
             const Token64 tokens[] = {c, a, b};
             for (uint32_t i = 0; i < 3; ++i)
                 import.Set<uint64_t>("sequenceTokens", i, tokens[i]);
             const CModelFileRecord animation = ConvAnimFirst(file, root, "idle");
             animation.NewArray(file->Heap(), "properties", 4);
             // 0x100000000 has its low 32 bits zero, so a sort on a narrowed id would put it first
             // instead of last.
             const uint64_t ids[] = {5, 0x100000000ull, 3, 1};
             for (uint32_t i = 0; i < 4; ++i) {
                 animation.Element("properties", i).Set<uint64_t>("id", ids[i]);
                 // The value is tied to the id, ten times as much, so the check notices a sort
                 // that moves ids without the rest of their records.
                 animation.Element("properties", i).Set<uint64_t>("val", ids[i] * 10);
             }
         },
         [a, b, c](const ModelFileAnimationBank& bank) {
             ASSERT_EQ(bank.imports.Count(), 1u);
             const ModelAnimationImportData& import = bank.imports.Data()[0];
             EXPECT_EQ(std::u16string(import.filename.Get()), u"Anims/Walk.modl");
             // The expected order is computed from the token values, the key the converter sorts
             // "sequences" by.
             std::vector<Token64> sorted = {a, b, c};
             std::sort(sorted.begin(), sorted.end());
             ASSERT_EQ(import.sequences.Count(), 3u);
             for (uint32_t i = 0; i < 3; ++i) {
                 EXPECT_EQ(+import.sequences.Data()[i].name, sorted[i]);
                 // The old layout had tokens only, so a sequence made from one has no duration to
                 // take over and keeps zero.
                 EXPECT_EQ(+import.sequences.Data()[i].duration, 0.0f);
             }
             const ModelAnimationData* animation = ConvAnimAt(&bank, 0);
             ASSERT_NE(animation, nullptr);
             const uint64_t ids[] = {1, 3, 5, 0x100000000ull};
             ASSERT_EQ(animation->properties.Count(), 4u);
             for (uint32_t i = 0; i < 4; ++i) {
                 EXPECT_EQ(+animation->properties.Data()[i].id, ids[i]);
                 EXPECT_EQ(+animation->properties.Data()[i].val, ids[i] * 10);
             }
         }},
        {"18: material constants name their material", {17, 6},
         [](CConvAnimFile* file, const CModelFileRecord& root) {
             const CModelFileRecord animation = ConvAnimFirst(file, root, "idle");
             animation.NewArray(file->Heap(), "matConstAnim", 2);
             // The number is carried over as it stands, index 4 becoming material id 4; no
             // material is looked up. The constant token beside it checks that fields of the same
             // name survive the step.
             animation.Element("matConstAnim", 0).Set<uint32_t>("matIndex", 4);
             animation.Element("matConstAnim", 0).Set<uint32_t>("constToken", 77);
             animation.Element("matConstAnim", 1).Set<uint32_t>("matIndex", 9);
         },
         [](const ModelFileAnimationBank& bank) {
             const ModelAnimationData* animation = ConvAnimAt(&bank, 0);
             ASSERT_NE(animation, nullptr);
             ASSERT_EQ(animation->matConstAnim.Count(), 2u);
             EXPECT_EQ(+animation->matConstAnim.Data()[0].materialId, 4u);
             EXPECT_EQ(+animation->matConstAnim.Data()[0].constToken, 77u);
             EXPECT_EQ(+animation->matConstAnim.Data()[1].materialId, 9u);
         }},
        {"23: kit data in the current layout (kept across 16)", {22, 18, 15, 0},
         [](CConvAnimFile* file, const CModelFileRecord& root) {
             // The older layout is the current one without its last field, so
             // a current blob reads as an older one.
             const CModelFileRecord animation = ConvAnimFirst(file, root, "wave");
             // From 22 and 18 the data is already in a blob record. From 15 and 0 it starts as a
             // byte array, which the step to 17 has to copy into the blob before the step to 23
             // can convert it; without that copy the blob would arrive empty.
             ConvAnimSetKitData(file, animation, ConvAnimKitDesc("Wave", 3.0f, 4));
         },
         [](const ModelFileAnimationBank& bank) {
             const ModelAnimationData* animation = ConvAnimAt(&bank, 0);
             ASSERT_NE(animation, nullptr);
             const uint8_t* bytes = animation->data.animation.Data();
             const uint32_t size = animation->data.animation.Count();
             // Checked before the bytes are read as an animation: the lines below follow pointers
             // inside the blob, which only a valid one allows. An empty result stops here too.
             ASSERT_TRUE(size && Granny::CheckAnimation(bytes, size));
             const Granny::Animation* kit = Granny::AnimationFromBlob(bytes);
             EXPECT_STREQ(kit->Name.Get(), "Wave");
             EXPECT_EQ(+kit->Duration, 3.0f);
             EXPECT_EQ(+kit->TrackGroups.Count(), 1u);
             EXPECT_EQ(+kit->DefaultLoopCount, 1);
         }},
        {"24: the bank moves under the root", {23},
         [a, b, c](CConvAnimFile* file, const CModelFileRecord& root) {
             // One field of each kind goes into the bank: a plain number, an array inside an
             // array, tokens, an array of bare tokens and a string. The step copies the old root
             // as a whole into the new bank, so a kind it failed to follow would show up here.
             CModelFileRecord animation = ConvAnimFirst(file, root, "walk");
             animation.Set<float>("moveSpeed", 2.5f);
             const CModelFileRecord track = animation.NewArray(file->Heap(), "visTrackData", 1);
             track.Set<uint64_t>("boneToken", b);
             track.NewArray(file->Heap(), "keys", 2);
             track.Set<float>("keys", 0, 0.25f);
             track.Set<float>("keys", 1, 0.75f);
             const CModelFileRecord compound = root.NewArray(file->Heap(), "compoundAnimations", 1);
             compound.Set<uint64_t>("token", a);
             compound.Set<uint64_t>("loop", c);
             root.NewArray(file->Heap(), "fallbacks", 1);
             root.Set<uint64_t>("fallbacks", 0, c);
             const CModelFileRecord import = root.NewArray(file->Heap(), "imports", 1);
             import.SetString(file->Heap(), "filename", u"Anims/Run.modl");
             import.NewArray(file->Heap(), "sequences", 1).Set<float>("duration", 1.5f);
         },
         [a, b, c](const ModelFileAnimationBank& bank) {
             const ModelAnimationData* animation = ConvAnimAt(&bank, 0);
             ASSERT_NE(animation, nullptr);
             EXPECT_EQ(+animation->token, Token64FromStr("walk"));
             EXPECT_EQ(+animation->moveSpeed, 2.5f);
             // This field has no counterpart in the old animation and must arrive as null, not as
             // leftover bytes.
             EXPECT_EQ(animation->animLod.Get(), nullptr);
             ASSERT_EQ(animation->visTrackData.Count(), 1u);
             EXPECT_EQ(+animation->visTrackData.Data()[0].boneToken, b);
             // Two different keys, so a copy that keeps the count but loses the contents or their
             // order fails.
             EXPECT_EQ(ConvAnimKeys(animation->visTrackData.Data()[0]), (std::vector<float>{0.25f, 0.75f}));
             ASSERT_EQ(bank.compoundAnimations.Count(), 1u);
             EXPECT_EQ(+bank.compoundAnimations.Data()[0].token, a);
             EXPECT_EQ(+bank.compoundAnimations.Data()[0].loop, c);
             ASSERT_EQ(bank.fallbacks.Count(), 1u);
             EXPECT_EQ(ConvAnimLoad(bank.fallbacks.Data()), c);
             ASSERT_EQ(bank.imports.Count(), 1u);
             EXPECT_EQ(std::u16string(bank.imports.Data()[0].filename.Get()), u"Anims/Run.modl");
             ASSERT_EQ(bank.imports.Data()[0].sequences.Count(), 1u);
             EXPECT_EQ(+bank.imports.Data()[0].sequences.Data()[0].duration, 1.5f);
         }},
    };
    // A new file and a new catcher for each version, so neither chunks nor assertions carry over
    // to the next run.
    for (const Case& testCase : cases) {
        for (uint32_t version : testCase.versions) {
            SCOPED_TRACE(std::string(testCase.what) + " from " + std::to_string(version));
            CConvAnimFile file;
            CAssertCatcher asserts;
            const ModelFileAnimationBank* bank =
                ConvAnimConverted(&file, version, [&](const CModelFileRecord& root) { testCase.fill(&file, root); });
            // The texts are compared instead of a count, so that a failure prints which converter
            // check fired.
            EXPECT_EQ(asserts.Texts(), std::vector<std::string>{});
            // This ends the whole test, because the macro returns from the function it stands in.
            // The ASSERT lines inside a check lambda return from that lambda only, and the next
            // version still runs.
            ASSERT_NE(bank, nullptr);
            testCase.check(*bank);
        }
    }
}

// Visibility tracks take the token of their bone's name after its last ':';
// tracks whose bone the skeleton lacks are dropped, the others move up with
// their keys. A skeleton chunk still at version 0 (as the model chunk's
// conversion writes it) is read too.
class ModelFileConvertAnimSkeleton : public NModelFileConvertTest::CModelFileConvertTest {};

// Uses a fixture for its archive storage, under its own suite name because TEST and TEST_F cannot
// share one. In the first case the tracks name bones 2, 7, 1, 3, 0 of a skeleton of three: 7 and 3
// are out of range, so tracks 0, 2 and 4 remain with keys 1, 3, 5. They keep the order of the
// tracks, not that of the bones.
TEST_F(ModelFileConvertAnimSkeleton, VisibilityTracksNameTheirBone) {
    struct Case {
        const char* what;
        std::vector<const char*> bones;  // the file's skeleton; none when empty
        // The value 2 only selects the archive branch below; the chunk itself is then written at
        // MODEL_FILE_VERSION_SKEL.
        uint32_t skeletonVersion;        // of the file's "SKEL" chunk; 2 names an archive file holding it
        std::vector<uint32_t> boneIndices;
        std::vector<const char*> keptBones;
        std::vector<float> keptKeys;  // track i had key i + 1
    };
    // One name without a ':' and two with a prefix: "Root" is used whole, while "Skel:Head" gives
    // the token of "Head".
    const std::vector<const char*> bones = {"Root", "Skel:Hand_L", "Skel:Head"};
    const Case cases[] = {
        {"bones found", bones, MODEL_FILE_VERSION_SKEL, {2, 7, 1, 3, 0}, {"Head", "Hand_L", "Root"}, {1, 3, 5}},
        {"skeleton at version 0", bones, 0, {2, 7, 1}, {"Head", "Hand_L"}, {1, 3}},
        {"skeleton of an archive file", bones, 2, {2, 7, 1}, {"Head", "Hand_L"}, {1, 3}},
        {"no bone found", {"Root"}, MODEL_FILE_VERSION_SKEL, {1, 2}, {}, {}},
        {"no skeleton", {}, MODEL_FILE_VERSION_SKEL, {0, 1}, {}, {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        CConvAnimFile file;
        if (testCase.skeletonVersion == 2) {
            // The bones are stored under the archive path only, and the file's own chunk holds
            // nothing but that path. The names can then be found only by following the reference.
            const std::u16string path = ArchivePath(0x5001);
            Store(path, NModelFileConvertTest::ConvertTestSkeletonImage(ConvertTestSkeleton(file.Heap(), testCase.bones)));
            const CModelFileRecord reference = ConvertTestSkeleton(file.Heap(), {}, path.c_str());
            file.Write(MODEL_FILE_CHUNK_SKEL, MODEL_FILE_VERSION_SKEL, reference);
        } else if (!testCase.bones.empty()) {
            // The record is built in the current layout and then copied into the layout of the
            // version wanted, so version 0 needs no builder of its own. That version makes the
            // "ANIM" step convert the skeleton chunk first, ahead of its turn.
            const CModelFileRecord current = ConvertTestSkeleton(file.Heap(), testCase.bones);
            const uint32_t version = testCase.skeletonVersion;
            const NPackFile::PackTypeDef* def = ModelFileVersionRoot(MODEL_FILE_CHUNK_SKEL, version);
            file.Write(MODEL_FILE_CHUNK_SKEL, version, CModelFileRecord::Copy(file.Heap(), current, def));
        }
        // A chunk converted after this one reads the converted animations.
        const CModelFileRecord collision = file.Root(MODEL_FILE_CHUNK_COLL, 2);
        collision.NewArray(file.Heap(), "cubes", 1);
        file.Write(MODEL_FILE_CHUNK_COLL, 2, collision);
        // 13 is the last version in which a track names its bone by index; the step to 14 replaces
        // the index with the token.
        const ModelFileAnimationBank* bank = ConvAnimConverted(&file, 13, [&](const CModelFileRecord& root) {
            const CModelFileRecord animation = ConvAnimFirst(&file, root, "idle");
            const uint32_t count = uint32_t(testCase.boneIndices.size());
            animation.NewArray(file.Heap(), "visTrackData", count);
            for (uint32_t i = 0; i < count; ++i) {
                const CModelFileRecord track = animation.Element("visTrackData", i);
                track.Set<uint32_t>("boneIndex", testCase.boneIndices[i]);
                track.NewArray(file.Heap(), "keys", 1);
                // The key records which track it belonged to, so after the drop it proves that
                // keys moved up together with their token and were not left at the old position.
                track.Set<float>("keys", 0, float(i + 1));
            }
        });
        const ModelAnimationData* animation = ConvAnimAt(bank, 0);
        ASSERT_NE(animation, nullptr);
        // Zero in the last two cases: index 1 is already past a skeleton of one bone, and without
        // a skeleton the bone count is 0, so no index is in range. The animation itself remains.
        ASSERT_EQ(animation->visTrackData.Count(), testCase.keptBones.size());
        for (uint32_t k = 0; k < testCase.keptBones.size(); ++k) {
            const ModelVisTrackData& track = animation->visTrackData.Data()[k];
            EXPECT_EQ(+track.boneToken, Token64FromStr(testCase.keptBones[k]));
            EXPECT_EQ(ConvAnimKeys(track), std::vector<float>{testCase.keptKeys[k]});
        }
        const auto* current =
            file.Current<ModelFileCollisionV10>(MODEL_FILE_CHUNK_COLL, MODEL_FILE_VERSION_COLL, ModelFileCollisionV10Def);
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->boxes.Count(), 1u);
        // The old collision chunk was given one cube and no animation. An entry with the token of
        // "idle" can only come from the "ANIM" chunk, read after its conversion.
        ASSERT_EQ(current->animations.Count(), 1u);
        EXPECT_EQ(+current->animations.Data()[0].animation, Token64FromStr("idle"));
        const auto* skeleton = file.Current<ModelFileSkeleton>(MODEL_FILE_CHUNK_SKEL, MODEL_FILE_VERSION_SKEL, ModelFileSkeletonDef);
        // Reading the bones must leave the skeleton chunk in place and current, and must not
        // create one in a file that had none.
        EXPECT_EQ(skeleton != nullptr, !testCase.bones.empty());
    }
}

// Kit data that is empty or not of the older layout stays as it was.
TEST(ModelFileConvertAnim, KeepsKitDataItCannotConvert) {
    const std::vector<uint8_t> noise(40, 0xA5);
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, noise}) {
        SCOPED_TRACE(bytes.size());
        CConvAnimFile file;
        CAssertCatcher asserts;
        const ModelFileAnimationBank* bank = ConvAnimConverted(&file, 22, [&](const CModelFileRecord& root) {
            const CModelFileRecord blob = ConvAnimFirst(&file, root, "wave").Inline("data");
            // The bytes are duplicated on the file's heap, where the other data of the record
            // lives. For the empty case the field is left as NewArray made it.
            if (!bytes.empty())
                blob.SetArray("animation", uint32_t(bytes.size()), file.Heap()->Dup(bytes.data(), unsigned(bytes.size())));
        });
        // Data that cannot be converted is an accepted input, so not even the noise may raise an
        // assertion.
        EXPECT_EQ(asserts.Count(), 0u);
        const ModelAnimationData* animation = ConvAnimAt(bank, 0);
        ASSERT_NE(animation, nullptr);
        const uint8_t* data = animation->data.animation.Data();
        // With a count of 0 the range is empty, and an empty vector is what the first case
        // expects.
        EXPECT_EQ(std::vector<uint8_t>(data, data + animation->data.animation.Count()), bytes);
    }
}

}  // namespace
