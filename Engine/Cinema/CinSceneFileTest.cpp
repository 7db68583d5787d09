/*
 * Builds a small scene in memory, writes it out as file bytes and checks what CSceneFile gives
 * back. The fixture reads one good file before each of its tests, which then compare the records
 * and look resources up by name. The plain tests make their own files to cover refused input and
 * reuse of one CSceneFile. The expected values repeat numbers set in CinTestBuildScene, so a
 * change there must be carried into the tests.
 */
#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Cinema/CinTestUtil.h"
#include "Engine/Cinema/CinTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Cinema;
using NPackFile::CRecordHeap;

namespace {

// With the top bit set, a comparison of signed values would put this token before 5 instead of
// after 0xFFFFFFFF.
constexpr uint64_t HIGH_TOKEN = 0x8000000000000001ull;  // sorts after every low token

// A scene of two sequences; the first has a camera with a field-of-view
// curve and a camera-cut track, and the resources hold three of each kind.
const SceneDataV33* CinTestBuildScene(CRecordHeap& heap) {
    // The records and strings are made in the caller's heap, so the heap must outlive every use of
    // the returned scene.
    auto* scene = CinTestNew<SceneDataV33>(heap);
    // Matches neither sequence name below; the tests only check that the value survives the trip
    // through the bytes.
    scene->startingSequence = 0x55;
    SequenceDataV33* sequence = CinTestNewArray(heap, scene->sequence, 2);
    sequence[0].name = 0x100;
    sequence[0].updateScript = 0x200;
    sequence[0].environmentMap.Set(heap.StrDup(u"Cinema/Sky.dds"));
    sequence[0].clientMap.Set(heap.StrDup(u"Maps/Harbour"));
    sequence[0].length = 12.5f;
    // Nothing but the name is set here, so this sequence shows how an empty track group array
    // reads back.
    sequence[1].name = 0x101;

    TrackGroupDataV33* group = CinTestNewArray(heap, sequence[0].trackGroup, 1);
    group->name = 0x300;
    group->flags = GROUP_FLAG_SOLO;
    group->type = CONTENT_CAMERA;
    PropertyDataV33* prop = CinTestNewArray(heap, group->prop, 1);
    prop->value = 77;
    prop->pathVal.Set(heap.StrDup(u"Cinema/Path"));
    // The tests look the property up by this type, not by its position in the array.
    prop->type = 2;
    TrackDataV33* track = CinTestNewArray(heap, group->track, 2);
    track[0].type = TRACK_FIELD_OF_VIEW;
    // Two keys, 40 at time 0 and 60 at time 2, so the test can expect 50 at time 1.
    CinTestSetArray<CurveKeyDataV33>(heap, track[0].curveKey,
                                     {{0.0f, 40.0f, 0.0f, 0.0f}, {2.0f, 60.0f, 0.0f, 0.0f}});
    track[1].type = TRACK_CAMERA_CUTS;
    TriggerKeyDataV33 cut{};
    cut.time = 1.5f;
    cut.flags2 = 3;
    cut.token1 = 0x300;
    cut.value4 = -2.0f;
    CinTestSetArray<TriggerKeyDataV33>(heap, track[1].triggerKey, {cut});

    ResourceDataV33& resources = scene->resources;
    resources.crc = 0xABCD1234;
    AmbientLightDataV33* light = CinTestNewArray(heap, resources.ambientLightResource, 1);
    light->fillColor = {0.5f, {1, 2, 3}};
    light->name = 0x900;
    FileNameRefDataV33* file = CinTestNewArray(heap, resources.fileNameRef, 3);
    // The names become 10, 20 and 30, which leaves gaps for lookups that must fail, such as 15.
    const char16_t* names[] = {u"Cinema/A.dds", u"Cinema/B.dds", u"Cinema/C.dds"};
    for (unsigned i = 0; i < 3; ++i) {
        file[i].name = 10 * (i + 1);
        file[i].fileName.Set(heap.StrDup(names[i]));
    }
    ScriptDataV33* script = CinTestNewArray(heap, resources.script, 3);
    // Kept in ascending unsigned order. The middle name fills the low 32 bits and the last needs
    // the upper half, so a lookup that dropped the upper bits would confuse names.
    const uint64_t scriptNames[] = {5, 0xFFFFFFFFull, HIGH_TOKEN};
    for (unsigned i = 0; i < 3; ++i) {
        script[i].name = scriptNames[i];
        // Each script gets a code length of its own, 1, 2 or 3 bytes, and a last byte of 0xC0,
        // 0xC1 or 0xC2. The tests tell by these which script was found.
        uint8_t* code = CinTestNewArray(heap, script[i].byteCode, i + 1);
        code[i] = uint8_t(0xC0 + i);
    }
    TextResourceDataV33* text = CinTestNewArray(heap, resources.textResource, 3);
    for (unsigned i = 0; i < 3; ++i) {
        text[i].name = 7 + i;
        text[i].index = 1000 + i;
    }
    // Only the middle text, name 8 and index 1001, gets entries.
    TextEntryDataV33* entry = CinTestNewArray(heap, text[1].textEntry, 2);
    entry[0].text.Set(heap.StrDup(u"Hello"));
    entry[1].text.Set(heap.StrDup(u"Hallo"));
    entry[1].language = 2;
    return scene;
}

std::u16string CinTestText(const NPackFile::TPackPtr<char16_t>& field) {
    char16_t buffer[64];
    return NPackFile::PackReadString(field, buffer, 64) ? std::u16string(buffer) : u"<none>";
}

// Reads a freshly built scene before each test. The ASSERT lines keep a test body from running
// with a null scene. The scene pointer leads into what m_file holds, so it is good only until that
// file is read again or destroyed.
class CinSceneFileRead : public testing::Test {
protected:
    void SetUp() override {
        m_bytes = CinTestSceneFile(CinTestBuildScene(m_heap), SCENE_CHUNK_VERSION);
        ASSERT_EQ(m_file.Read(m_bytes.data(), uint32_t(m_bytes.size())), ESceneFileError::NONE);
        m_scene = m_file.Root();
        ASSERT_NE(m_scene, nullptr);
    }

    CRecordHeap m_heap;
    std::vector<uint8_t> m_bytes;
    CSceneFile m_file;
    const SceneDataV33* m_scene = nullptr;
};

// Follows one value of each kind from the builder through the written bytes to the locked records,
// including nested arrays, strings and fields left unset.
TEST_F(CinSceneFileRead, EveryRecordComesBackThroughTheBytes) {
    EXPECT_EQ(m_file.StoredVersion(), SCENE_CHUNK_VERSION);
    EXPECT_EQ(uint64_t(m_scene->startingSequence), 0x55u);
    ASSERT_EQ(m_scene->sequence.Count(), 2u);
    const SequenceDataV33& sequence = m_scene->sequence.Data()[0];
    EXPECT_EQ(uint64_t(sequence.name), 0x100u);
    EXPECT_EQ(uint64_t(sequence.updateScript), 0x200u);
    EXPECT_EQ(CinTestText(sequence.environmentMap), u"Cinema/Sky.dds");
    EXPECT_EQ(CinTestText(sequence.clientMap), u"Maps/Harbour");
    // The builder never sets this path, unlike the two before it.
    EXPECT_EQ(CinTestText(sequence.map), u"<none>");
    EXPECT_FLOAT_EQ(float(sequence.length), 12.5f);
    EXPECT_EQ(uint64_t(m_scene->sequence.Data()[1].name), 0x101u);
    EXPECT_EQ(m_scene->sequence.Data()[1].trackGroup.Count(), 0u);

    ASSERT_EQ(sequence.trackGroup.Count(), 1u);
    const TrackGroupDataV33& group = sequence.trackGroup.Data()[0];
    EXPECT_EQ(uint32_t(group.flags), GROUP_FLAG_SOLO);
    EXPECT_EQ(group.type, CONTENT_CAMERA);
    // Must stop the test on null, since the path check below dereferences the same result.
    ASSERT_NE(TrackGroupFindProperty(group, 2), nullptr);
    EXPECT_EQ(TrackGroupPropertyValue(group, 2), 77u);
    EXPECT_EQ(CinTestText(TrackGroupFindProperty(group, 2)->pathVal), u"Cinema/Path");

    // Runs the loaded group through the track code as well: time 1 is halfway between the keys at
    // 0 and 2, so the value is halfway between 40 and 60.
    CTrackSet tracks(&group);
    tracks.Update(1.0f);
    EXPECT_FLOAT_EQ(tracks.Value(TRACK_FIELD_OF_VIEW), 50.0f);
    const TrackDataV33* cuts = tracks.Track(TRACK_CAMERA_CUTS);
    ASSERT_NE(cuts, nullptr);
    // The cut at 1.5 lies inside the window from 1 to 2, so exactly one trigger is expected.
    ASSERT_EQ(TrackFindTriggers(cuts->triggerKey, 1.0f, 2.0f).count, 1u);
    const TriggerKeyDataV33 cut = cuts->triggerKey.Data()[0];
    EXPECT_EQ(cut.flags2, 3);
    EXPECT_EQ(uint64_t(cut.token1), 0x300u);
    EXPECT_FLOAT_EQ(float(cut.value4), -2.0f);

    const ResourceDataV33& resources = m_scene->resources;
    EXPECT_EQ(uint32_t(resources.crc), 0xABCD1234u);
    ASSERT_EQ(resources.ambientLightResource.Count(), 1u);
    const AmbientLightDataV33 light = resources.ambientLightResource.Data()[0];
    EXPECT_FLOAT_EQ(float(light.fillColor.intensity), 0.5f);
    EXPECT_EQ(light.fillColor.color[2], 3);
    EXPECT_EQ(uint64_t(light.name), 0x900u);
}

// Looks up the first, middle and last name of each resource kind, then names that lie outside or
// between them.
TEST_F(CinSceneFileRead, ResourcesAreFoundByNameAndUnknownNamesFindNothing) {
    struct SScriptCase {
        uint64_t name;
        uint32_t codeBytes;  // 0: not found
    };
    // The misses sit below the first name (0), between two names (6), just under the last
    // (HIGH_TOKEN - 1) and above it (UINT64_MAX). Zero code bytes can stand for "not found"
    // because every script built has at least one.
    const SScriptCase scripts[] = {{5, 1},      {0xFFFFFFFFull, 2}, {HIGH_TOKEN, 3}, {0, 0},
                                   {6, 0},      {HIGH_TOKEN - 1, 0}, {UINT64_MAX, 0}};
    for (const SScriptCase& c : scripts) {
        const ScriptDataV33* script = SceneFindScript(*m_scene, c.name);
        EXPECT_EQ(script ? script->byteCode.Count() : 0u, c.codeBytes) << std::hex << c.name;
        if (script) {
            // For the script with 2 bytes this checks byte 1 against 0xC1, which ties the name to
            // its own code and not just to a length.
            EXPECT_EQ(script->byteCode.Data()[c.codeBytes - 1], 0xC0 + c.codeBytes - 1);
        }
    }
    struct SFileCase {
        uint64_t name;
        const char16_t* fileName;  // null: not found
    };
    const SFileCase files[] = {{10, u"Cinema/A.dds"}, {20, u"Cinema/B.dds"}, {30, u"Cinema/C.dds"},
                               {15, nullptr},          {0, nullptr},           {31, nullptr}};
    for (const SFileCase& c : files) {
        const FileNameRefDataV33* file = SceneFindFileName(*m_scene, c.name);
        ASSERT_EQ(file != nullptr, c.fileName != nullptr) << c.name;
        if (file) {
            EXPECT_EQ(CinTestText(file->fileName), c.fileName);
        }
    }
    const TextResourceDataV33* text = SceneFindText(*m_scene, 8);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(uint32_t(text->index), 1001u);
    ASSERT_EQ(text->textEntry.Count(), 2u);
    EXPECT_EQ(CinTestText(text->textEntry.Data()[1].text), u"Hallo");
    EXPECT_EQ(text->textEntry.Data()[1].language, 2);
    // The names run from 7 to 9, so these are both ends of the array and the first name past it.
    EXPECT_NE(SceneFindText(*m_scene, 7), nullptr);
    EXPECT_NE(SceneFindText(*m_scene, 9), nullptr);
    EXPECT_EQ(SceneFindText(*m_scene, 10), nullptr);
}

TEST(CinSceneFile, FilesThatAreNotOfTheCurrentVersionAreRefused) {
    CRecordHeap heap;
    const SceneDataV33* scene = CinTestBuildScene(heap);
    struct SRefusalCase {
        const char* what;
        std::vector<uint8_t> bytes;
        ESceneFileError error;
    };
    // Half of a valid file. Which error it gives depends on where the cut falls, so the check
    // further down accepts any error but insists on a null root.
    std::vector<uint8_t> cut = CinTestSceneFile(scene, SCENE_CHUNK_VERSION);
    cut.resize(cut.size() / 2);
    // Versions 32 and 34 lie on either side of the one accepted and give different errors. Version
    // 0 counts as an old chunk, not as a missing one.
    const SRefusalCase cases[] = {
        {"version 32", CinTestSceneFile(scene, 32), ESceneFileError::OLD_VERSION},
        {"version 0", CinTestSceneFile(scene, 0), ESceneFileError::OLD_VERSION},
        {"version 34", CinTestSceneFile(scene, 34), ESceneFileError::BAD_CHUNK},
        {"no chunk", CinTestSceneFile(nullptr, SCENE_CHUNK_VERSION), ESceneFileError::NO_SCENE_CHUNK},
        {"another type", CinTestSceneFile(scene, SCENE_CHUNK_VERSION, PackFourcc('A', 'M', 'S', 'P')),
         ESceneFileError::NOT_A_SCENE_FILE},
        {"no bytes", {}, ESceneFileError::NOT_A_SCENE_FILE},
        {"text", {'C', 'I', 'N', 'P', 0, 0, 0, 0}, ESceneFileError::NOT_A_SCENE_FILE},
    };
    for (const SRefusalCase& c : cases) {
        // A new object for each case, so a null root can't be left over from the case before.
        CSceneFile file;
        EXPECT_EQ(file.Read(c.bytes.data(), uint32_t(c.bytes.size())), c.error) << c.what;
        EXPECT_EQ(file.Root(), nullptr) << c.what;
    }
    CSceneFile file;
    EXPECT_NE(file.Read(cut.data(), uint32_t(cut.size())), ESceneFileError::NONE);
    EXPECT_EQ(file.Root(), nullptr);
    EXPECT_EQ(std::u16string(SceneFileErrorText(ESceneFileError::OLD_VERSION)),
              u"The scene file is of an old version that is no longer read; save it again.");
}

// Reads good, old and good bytes with one object: a refused read must not leave the earlier scene
// in place, nor keep a later read from succeeding.
TEST(CinSceneFile, ASecondReadLetsTheFirstGo) {
    CRecordHeap heap;
    const std::vector<uint8_t> good = CinTestSceneFile(CinTestBuildScene(heap), SCENE_CHUNK_VERSION);
    const std::vector<uint8_t> old = CinTestSceneFile(CinTestBuildScene(heap), 20);
    CSceneFile file;
    ASSERT_EQ(file.Read(good.data(), uint32_t(good.size())), ESceneFileError::NONE);
    EXPECT_EQ(file.Read(old.data(), uint32_t(old.size())), ESceneFileError::OLD_VERSION);
    EXPECT_EQ(file.Root(), nullptr);
    // The version is stored before it is judged, so it can still be asked for after the refusal.
    EXPECT_EQ(file.StoredVersion(), 20u);
    ASSERT_EQ(file.Read(good.data(), uint32_t(good.size())), ESceneFileError::NONE);
    EXPECT_EQ(file.Root()->sequence.Count(), 2u);
}

}  // namespace
