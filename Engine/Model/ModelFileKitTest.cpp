// The animation kit's data in model files: checked blobs and skeletons, the
// bone report, and animation records bound to the animation of a full file.

#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelFileTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace NModel;

namespace {

// Must not be empty: the loader's checks skip blobs of size 0, and such a case would then load
// instead of failing.
const std::vector<uint8_t> kGarbage(40, 0x7F);

// Filters the Error lines by a part of their text. Together with the total count it shows that the
// one line logged is the expected one.
std::vector<std::u16string> ErrorsWith(const CLogCatcher& log, const std::u16string& part) {
    std::vector<std::u16string> found;
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
        if (text.find(part) != std::u16string::npos)
            found.push_back(text);
    return found;
}

// Gives writable bones inside the test's chunk. Changes must be made before the chunk is passed to
// Write to be part of the image.
ModelBoneData* Bones(ModelFileSkeleton* chunk) {
    return chunk->skeletonData->grannyModel->Skeleton->Bones.Data();
}

struct SKitCase {
    const char* name;
    std::function<void(CModelTestImage&)> write;
    const char16_t* error;  // empty for a file that loads
};

// Each entry adds its own chunks to an image that already holds the data chunk, and bad entries
// break one item so that the Error line can be matched to it.
const SKitCase kKitCases[] = {
    {"sound blobs",
     [](CModelTestImage& image) {
         // Covers the paths that must pass: a skeleton, a bank animation and the chunk's own
         // animation in one file.
         image.Write(*image.Skeleton(2));
         image.Write(*image.Animations({ModelTestAnimationBlob("Walk", 1)}, ModelTestAnimationBlob("Own", 2)));
     },
     u""},
    {"bank animation",
     [](CModelTestImage& image) { image.Write(*image.Animations({ModelTestAnimationBlob("Walk", 1), kGarbage})); },
     u"bank animation 1 fails its check"},
    {"level of detail animation",
     [](CModelTestImage& image) { image.Write(*image.Animations({}, {}, {kGarbage})); },
     u"bank animation level of detail 0 fails its check"},
    {"chunk animation", [](CModelTestImage& image) { image.Write(*image.Animations({}, kGarbage)); },
     u"animation blob 0 fails its check"},
    {"tool animation",
     [](CModelTestImage& image) {
         // The tool chunk has no helper like Skeleton or Animations, so its one-entry list is
         // built by hand in the image's heap.
         auto* tool = image.New<ModelFileTool>();
         ModelToolAnimation* list = ModelFileNewArray(image.Heap(), &tool->highLodAnimations, 1);
         image.Blob(&list->data.animation, kGarbage);
         image.Write(*tool);
     },
     u"tool animation 0 fails its check"},
    {"track mask",
     [](CModelTestImage& image) {
         // The skeleton itself is good, so the check gets past the model and reaches the masks.
         ModelFileSkeleton* chunk = image.Skeleton(2);
         ModelTrackMask* masks = ModelFileNewArray(image.Heap(), &chunk->skeletonData->trackMasks, 1);
         image.Blob(&masks->data.trackMask, kGarbage);
         image.Write(*chunk);
     },
     u"track mask 0 fails its check"},
    {"mirror spec of another bone count",
     [](CModelTestImage& image) {
         ModelFileSkeleton* chunk = image.Skeleton(2);
         std::vector<uint8_t> mirror;
         // Three entries against a skeleton of two bones: the spec comes from the kit's own
         // builder, so it is the count that does not fit.
         Granny::BuildMirrorSpec({{0, 1, 2}, {0, 0, 0}}, &mirror);
         image.Blob(&chunk->skeletonData->mirrorSpec.mirrorSpec, mirror);
         image.Write(*chunk);
     },
     u"mirror spec 0 fails its check"},
    {"parent past its bone",
     [](CModelTestImage& image) {
         ModelFileSkeleton* chunk = image.Skeleton(3);
         // Bone 1 names bone 2 as its parent. Bone 2 exists among the three bones, so this tests
         // the order of parent and child rather than the range of the index.
         Bones(chunk)[1].ParentIndex = 2;
         image.Write(*chunk);
     },
     u"skeleton model 0 fails its check"},
};

class ModelFileKitTest : public CModelFileTest {
protected:
    // The Report lines of a test, delivered now rather than at exit.
    static void DeliverReports() {
        // Delivering the reports raises an assertion. The catcher must be in place before the call
        // so that the test can expect it instead of stopping on it.
        CAssertCatcher asserts;
        LogReportHistoryDeliver();
        EXPECT_TRUE(asserts.Saw("Reporting Errors"));
    }
};

}  // namespace

// A blob or skeleton that fails the kit's check fails its file with the
// placeholder and one Error line.
TEST_F(ModelFileKitTest, KitDataThatFailsItsCheckFailsTheFile) {
    // Gives each case a file name of its own, kita, kitb and so on, so no case can meet the file
    // of an earlier one.
    uint32_t index = 0;
    for (const SKitCase& item : kKitCases) {
        SCOPED_TRACE(item.name);
        CModelTestImage image;
        image.Write(*image.Data({}));
        item.write(image);
        CLogCatcher log;
        CModelFile* file = FromMemory(u"Models/kit" + std::u16string(1, char16_t(u'a' + index++)) + u".modl",
                                      image.Bytes());
        // The blocking form carries the load to its end here, so the stage can be tested without
        // frames in between.
        file->Advance(true);
        if (!*item.error) {
            EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_LOADED));
            EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
            continue;
        }
        EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_FAILED));
        // The name comes from the placeholder's one-bone skeleton, which shows that the failed
        // file's own records were replaced.
        EXPECT_STREQ(file->m_skeletonData->grannyModel->Name.Get(), "Load Failure");
        // The total is tested apart from the match below: a second Error line with another text
        // would pass the match alone.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        EXPECT_EQ(ErrorsWith(log, item.error).size(), 1u);
    }
}

// The first file with bad bone matrices in a run is reported with each bad
// bone; a second is not. The data stays as it is.
TEST_F(ModelFileKitTest, BadBonesAreReportedOncePerRun) {
    auto image = [](bool bad) {
        CModelTestImage records;
        ModelFileSkeleton* chunk = records.Skeleton(3, bad);
        // Clears the nine floats of bone 2's scale and shear, so its computed world transform is
        // not valid. The stored inverse of bone 1 is the other bad matrix the report must name.
        std::memset(Bones(chunk)[2].LocalTransform.ScaleShear, 0, sizeof(float) * 9);
        records.Write(*chunk);
        return records.Bytes();
    };
    CLogCatcher log;
    CModelFile* first = FromMemory(u"Models/bones1.modl", image(true));
    // Read before Advance is called: the report is expected as soon as the file has been made from
    // memory.
    const std::vector<std::u16string> reports = log.Texts(LOG_SEVERITY_REPORT);
    ASSERT_EQ(reports.size(), 1u);
    // The entries follow bone order, so bone 1 with its inverse comes before bone 2 with its world
    // transform.
    EXPECT_NE(reports[0].find(u"File Load(Model 'Models/bones1.modl'): \n"
                              u"InverseWorld4x4 bone(1,Bone1), \n"
                              u"File Load: World Transform bone(2,Bone2), \n"),
              std::u16string::npos);
    // Only the start is compared, since the address that follows differs from run to run.
    EXPECT_EQ(reports[0].rfind(u"'0x", 0), 0u);
    first->Advance(true);
    EXPECT_TRUE(first->CheckLoadStage(LOAD_STAGE_LOADED));
    EXPECT_EQ(CModelFile::s_reportedBadBones, 1u);

    // Without the clear, the first file's report would still be in the catcher and the test for
    // none would fail.
    log.Clear();
    FromMemory(u"Models/bones2.modl", image(true));
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_REPORT).empty());
    DeliverReports();
}

// A record's kit animation: its own data, else its animLod's, else none.
TEST_F(ModelFileKitTest, TheKitAnimationOfARecord) {
    CModelTestImage image;
    // Record 0 has both its own data and a level of detail, record 1 only a level of detail, and
    // record 2 neither. Each step of the fallback is met once.
    image.Write(*image.Animations({ModelTestAnimationBlob("Own", 1), {}, {}},
                                  {}, {ModelTestAnimationBlob("Lod", 1), ModelTestAnimationBlob("Lod2", 1)}));
    CModelFile* file = FromMemory(u"Models/records.modl", image.Bytes());
    file->Advance(true);
    ASSERT_NE(file->m_animBank, nullptr);
    const auto& records = file->m_animBank->animations;
    ASSERT_EQ(records.Count(), 3u);
    EXPECT_STREQ(ModelUtilGetGrannyAnim(records.Data()[0].Get())->Name.Get(), "Own");
    EXPECT_STREQ(ModelUtilGetGrannyAnim(records.Data()[1].Get())->Name.Get(), "Lod2");
    EXPECT_EQ(ModelUtilGetGrannyAnim(records.Data()[2].Get()), nullptr);
    // Null is a valid argument and gives no animation, so callers need not test a record first.
    EXPECT_EQ(ModelUtilGetGrannyAnim(nullptr), nullptr);
}

// A record whose animLod names a full file plays that file's animation
// once it is loaded, and its own again when the full file goes.
TEST_F(ModelFileKitTest, ExternalAnimationsBindToTheirFullFile) {
    // The name and the stored file use the same id, 0x3101, which is how the bank's reference
    // finds the full file.
    const std::u16string fullName = GrTexFileTestName(0x3101);
    CModelTestImage full;
    full.Write(*full.Animations({}, ModelTestAnimationBlob("Full", 4)));
    StoreFile(0x3101, full.Bytes());
    CModelTestImage bank;
    // Both records have only a level of detail at first. Their different names, Lod and Lod2, show
    // later which record a binding touched.
    bank.Write(*bank.Animations({}, {}, {ModelTestAnimationBlob("Lod", 4), ModelTestAnimationBlob("Lod2", 4)},
                                fullName));
    CModelFile* file = FromMemory(u"Models/bank.modl", bank.Bytes());
    file->Advance(true);
    const ModelAnimationData* record = file->m_animBank->animations.Data()[0].Get();
    const ModelAnimationData* other = file->m_animBank->animations.Data()[1].Get();

    // One entry has room for three records. Only the first is set; the null ones ask for no file.
    ModelExternalAnimEntry entries[1] = {{{record, nullptr, nullptr}, {}}};
    ModelFileResolveExternalAnims(file, 1, entries, true);
    CModelFile* fullFile = entries[0].files[0];
    ASSERT_NE(fullFile, nullptr);
    // The full file must be loaded before its animation can stand in for the record's own, so this
    // comes before the name is compared.
    fullFile->Advance(true);
    EXPECT_STREQ(ModelUtilGetGrannyAnim(record)->Name.Get(), "Full");
    EXPECT_EQ(fullFile->m_overrideTarget, file);

    CLogCatcher log;
    // Binding the same record again is accepted silently. Binding another one is reported and
    // changes nothing, so the second record still plays Lod2.
    fullFile->SetAnimOverrideTarget(file, record);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_REPORT).empty());
    fullFile->SetAnimOverrideTarget(file, other);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_REPORT, u"CModelFile::SetAnimOverrideTarget call repeated with different anim."));
    EXPECT_STREQ(ModelUtilGetGrannyAnim(other)->Name.Get(), "Lod2");

    // The release clears the file pointer in the entry and ends the override, after which the
    // record falls back to its own level of detail.
    ModelFileReleaseExternalAnims(1, entries);
    EXPECT_EQ(entries[0].files[0], nullptr);
    EXPECT_STREQ(ModelUtilGetGrannyAnim(record)->Name.Get(), "Lod");
    // The repeated binding above left a Report line, which is delivered here under the assertion
    // catcher.
    DeliverReports();
}
