// The seeds of the scene fuzz program (FuzzCorpus/CinSceneFuzz): small
// scene files written here, each compared with its stored file and played
// by the cinema's own context from ready to its end. With
// KX_WRITE_FUZZ_SEEDS set the stored files are written again first.

#include "Engine/Cinema/CinContextTestUtil.h"
#include "Engine/Cinema/CinCoreTestUtil.h"
#include "Engine/Cinema/CinTrack.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Cinema;

namespace {

CinTestSequence CinSeedSequence(uint64_t name, float length) {
    CinTestSequence sequence;
    sequence.name = name;
    sequence.length = length;
    return sequence;
}

CinTestGroup CinSeedGroup(uint64_t name, uint8_t type) {
    CinTestGroup group;
    group.name = name;
    group.type = type;
    return group;
}

CinTestTrack CinSeedTrack(uint8_t type) {
    CinTestTrack track;
    track.type = type;
    return track;
}

CinTestTrack CinSeedCurve(uint8_t type, std::vector<CurveKeyDataV33> keys) {
    CinTestTrack track = CinSeedTrack(type);
    track.curve = std::move(keys);
    return track;
}

// One empty sequence of half a second.
std::vector<uint8_t> CinSeedOneSequence() {
    CinTestScene scene;
    scene.sequences = {CinSeedSequence(0x100, 0.5f)};
    return CinTestSceneBytes(scene);
}

// Two sequences, the second starting; in it a camera with position, yaw
// and field-of-view curves cut to by a camera-cut key, and a camera
// target; two one-byte scripts.
std::vector<uint8_t> CinSeedCameraAndTarget() {
    CinTestGroup camera = CinSeedGroup(0x300, CONTENT_CAMERA);
    CinTestTrack cuts = CinSeedTrack(TRACK_CAMERA_CUTS);
    cuts.trigger = {CinTestTrigger(0.0f, 0, 0x300)};
    camera.tracks = {
        CinSeedCurve(TRACK_FIELD_OF_VIEW, {{0.0f, 40.0f, 0.0f, 0.0f}, {0.6f, 60.0f, 0.0f, 0.0f}}),
        CinSeedCurve(TRACK_POSITION_X, {{0.0f, -100.0f, 0.0f, 0.0f}, {0.6f, 100.0f, 0.0f, 0.0f}}),
        CinSeedCurve(TRACK_YAW, {{0.0f, 190.0f, 0.0f, 0.0f}}),
        cuts,
    };
    CinTestGroup target = CinSeedGroup(0x301, CONTENT_CAMERA_TARGET);
    target.tracks = {CinSeedCurve(TRACK_POSITION_Y, {{0.0f, 50.0f, 0.0f, 0.0f}})};
    CinTestScene scene;
    scene.startingSequence = 0x101;
    scene.sequences = {CinSeedSequence(0x100, 0.6f), CinSeedSequence(0x101, 0.6f)};
    scene.sequences[1].groups = {camera, target};
    scene.scripts = {5, 6};
    return CinTestSceneBytes(scene);
}

// One sequence with an ambient and a directional light and a UI marker,
// each with intensity and colour curves and a visibility flag track; a
// text resource.
std::vector<uint8_t> CinSeedLightsAndMarker() {
    CinTestScene scene;
    scene.sequences = {CinSeedSequence(0x100, 0.4f)};
    for (const uint8_t type : {CONTENT_AMBIENT_LIGHT, CONTENT_DIRECTIONAL_LIGHT, CONTENT_UI_MARKER}) {
        CinTestGroup group = CinSeedGroup(0x400u + type, type);
        CinTestTrack visible = CinSeedTrack(TRACK_VISIBLE);
        visible.flag = {{0.0f, 1.0f}, {0.2f, 0.0f}};
        group.tracks = {
            CinSeedCurve(TRACK_LIGHT_INTENSITY, {{0.0f, 0.0f, 1.0f, 1.0f}, {0.4f, 1.0f, 1.0f, 1.0f}}),
            CinSeedCurve(TRACK_COLOR_RED, {{0.0f, 0.5f, 0.0f, 0.0f}}),
            visible,
        };
        scene.sequences[0].groups.push_back(group);
    }
    CinTestTextResource text;
    text.name = 7;
    text.index = 1000;
    scene.texts = {text};
    return CinTestSceneBytes(scene);
}

struct CinSeed {
    const char* name;
    std::vector<uint8_t> (*write)();
};

const CinSeed kCinSeeds[] = {
    {"one-sequence", CinSeedOneSequence},
    {"camera-and-target", CinSeedCameraAndTarget},
    {"lights-and-marker", CinSeedLightsAndMarker},
};

std::string CinSeedPath(const char* name) {
    return std::string(KX_SOURCE_DIR) + "/Engine/Cinema/FuzzCorpus/CinSceneFuzz/" + name;
}

void CinSeedStore(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    fclose(file);
}

}  // namespace

TEST(CinSceneFuzzSeeds, TheStoredSeedsAreTheWrittenScenesAndPlayToTheirEnd) {
    for (const CinSeed& seed : kCinSeeds) {
        SCOPED_TRACE(seed.name);
        const std::vector<uint8_t> bytes = seed.write();
        const std::string path = CinSeedPath(seed.name);
        if (getenv("KX_WRITE_FUZZ_SEEDS"))
            CinSeedStore(path, bytes);
        EXPECT_EQ(TestReadFile(path), bytes) << "write the seeds again with KX_WRITE_FUZZ_SEEDS=1";

        CCinTestOwnContext cinema;
        CCinTestHost host;
        IScene* scene = CinemaContextGet()->CreateSceneFromData(bytes.data(), uint32_t(bytes.size()), &host);
        ASSERT_NE(scene, nullptr);
        CCinTestOwnContext::Frame(0.1f);
        ASSERT_EQ(host.m_calls, (std::vector<std::string>{"Loading", "Ready"})) << "every content ready at once";
        scene->Play(0.0f);
        for (int frame = 0; frame < 10 && !scene->IsFinished(); ++frame)
            CCinTestOwnContext::Frame(0.1f);
        EXPECT_EQ(host.m_calls.back(), "Ended");
        scene->Release();
    }
}
