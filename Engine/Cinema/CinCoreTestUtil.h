/*
 * Turns nested value descriptions of a scene into the V33 records that the scene code reads.
 * CinTestBuildScene walks sequences, groups and tracks and allocates each array from one record
 * heap; CinTestSceneBytes passes the resulting root on to the file writer. CinTestBuildGroup
 * covers a single group where a test needs no file. The records live in the caller's heap, so that
 * heap has to outlast the pointers returned. The test clock and the recording host work apart from
 * the builders and can be used without them.
 */
#pragma once
// Test support of the cinema core: scenes described as plain values, built
// into scene records in a record heap and written as scene files through the
// pack writer; a host that records its callbacks.

#include "Core/Collections/Array.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSceneFormat.h"
#include "Engine/Cinema/CinTestUtil.h"
#include "Services/Packfile/PackFile.h"

#include <string>
#include <vector>

// The sequences' clock in tests: the test moves it.
inline constexpr uint64_t CIN_TEST_SECOND = 10000000;
// One object for the whole program, being an inline variable. Nothing here resets it, so the value
// one test leaves is the value the next one starts from.
inline uint64_t g_cinTestNow = 0;
inline uint64_t CinTestClock() {
    return g_cinTestNow;
}

// The three key lists are copied whatever the type says, so a test can also build a track whose
// keys do not suit its type. Keys keep the order given; trigger keys must be in time order,
// because the skip search of CScene stops reading at the first key that is not earlier than its
// best.
struct CinTestTrack {
    uint8_t type = 0;
    std::vector<Cinema::CurveKeyDataV33> curve;
    std::vector<Cinema::FlagKeyDataV33> flag;
    std::vector<Cinema::TriggerKeyDataV33> trigger;
};

struct CinTestProperty {
    uint8_t type = 0;
    uint64_t value = 0;
    std::u16string path;
};

struct CinTestGroup {
    uint64_t name = 0;
    uint8_t type = Cinema::CONTENT_UI_MARKER;
    uint32_t flags = 0;
    std::vector<CinTestProperty> properties;
    std::vector<CinTestTrack> tracks;
};

struct CinTestSequence {
    uint64_t name = 0;
    float length = 10.0f;
    std::u16string clientMap;
    uint64_t updateScript = 0;
    std::vector<CinTestGroup> groups;
};

struct CinTestTextResource {
    uint64_t name = 0;
    uint32_t index = 0;
};

struct CinTestScene {
    // When no sequence bears this name, as with the default 0 and sequences named otherwise,
    // CScene::Parse takes the first sequence of the list.
    uint64_t startingSequence = 0;
    std::vector<CinTestSequence> sequences;
    std::vector<uint64_t> scripts;  // sorted names; each script is one byte
    std::vector<CinTestTextResource> texts;   // sorted by name
};

// The value initialization zeroes the fields not set below. CinTestTrigger(2.0f, CIN_SKIP_POINT)
// gives a skip point at time 2 with a zero token.
inline Cinema::TriggerKeyDataV33 CinTestTrigger(float time, uint8_t flags1, uint64_t token1 = 0) {
    Cinema::TriggerKeyDataV33 key{};
    key.time = time;
    key.flags1 = flags1;
    key.token1 = token1;
    return key;
}

// Fills a record that is already allocated, because the groups of a sequence are elements of one
// array and cannot be allocated one by one.
inline void CinTestFillGroup(NPackFile::CRecordHeap& heap, Cinema::TrackGroupDataV33& group,
                             const CinTestGroup& desc) {
    group.name = desc.name;
    group.type = desc.type;
    group.flags = desc.flags;
    Cinema::PropertyDataV33* prop = CinTestNewArray(heap, group.prop, unsigned(desc.properties.size()));
    for (size_t i = 0; i < desc.properties.size(); ++i) {
        prop[i].type = desc.properties[i].type;
        prop[i].value = desc.properties[i].value;
        // An empty path leaves pathVal as the allocation made it, rather than pointing it at an
        // empty string.
        if (!desc.properties[i].path.empty())
            prop[i].pathVal.Set(heap.StrDup(desc.properties[i].path.c_str()));
    }
    Cinema::TrackDataV33* track = CinTestNewArray(heap, group.track, unsigned(desc.tracks.size()));
    for (size_t i = 0; i < desc.tracks.size(); ++i) {
        const CinTestTrack& t = desc.tracks[i];
        track[i].type = t.type;
        // Each key array is sized from its own list. An empty list asks for 0 elements, and the
        // copy after it then writes nothing.
        auto* curve = CinTestNewArray(heap, track[i].curveKey, unsigned(t.curve.size()));
        std::copy(t.curve.begin(), t.curve.end(), curve);
        auto* flag = CinTestNewArray(heap, track[i].flagKey, unsigned(t.flag.size()));
        std::copy(t.flag.begin(), t.flag.end(), flag);
        auto* trigger = CinTestNewArray(heap, track[i].triggerKey, unsigned(t.trigger.size()));
        std::copy(t.trigger.begin(), t.trigger.end(), trigger);
    }
}

// One group's records in the heap.
inline const Cinema::TrackGroupDataV33* CinTestBuildGroup(NPackFile::CRecordHeap& heap, const CinTestGroup& desc) {
    auto* group = CinTestNew<Cinema::TrackGroupDataV33>(heap);
    CinTestFillGroup(heap, *group, desc);
    return group;
}

inline const Cinema::SceneDataV33* CinTestBuildScene(NPackFile::CRecordHeap& heap, const CinTestScene& desc) {
    using namespace Cinema;
    auto* scene = CinTestNew<SceneDataV33>(heap);
    scene->startingSequence = desc.startingSequence;
    SequenceDataV33* sequence = CinTestNewArray(heap, scene->sequence, unsigned(desc.sequences.size()));
    for (size_t s = 0; s < desc.sequences.size(); ++s) {
        const CinTestSequence& seq = desc.sequences[s];
        sequence[s].name = seq.name;
        sequence[s].length = seq.length;
        sequence[s].updateScript = seq.updateScript;
        if (!seq.clientMap.empty())
            sequence[s].clientMap.Set(heap.StrDup(seq.clientMap.c_str()));
        TrackGroupDataV33* group = CinTestNewArray(heap, sequence[s].trackGroup, unsigned(seq.groups.size()));
        for (size_t g = 0; g < seq.groups.size(); ++g)
            CinTestFillGroup(heap, group[g], seq.groups[g]);
    }
    ScriptDataV33* script = CinTestNewArray(heap, scene->resources.script, unsigned(desc.scripts.size()));
    for (size_t i = 0; i < desc.scripts.size(); ++i) {
        script[i].name = desc.scripts[i];
        // One element gives the script a byte code array. Its value is not set here, so a test can
        // look the script up by name but should not rely on what the byte does.
        CinTestNewArray(heap, script[i].byteCode, 1);
    }
    TextResourceDataV33* text = CinTestNewArray(heap, scene->resources.textResource, unsigned(desc.texts.size()));
    for (size_t i = 0; i < desc.texts.size(); ++i) {
        text[i].name = desc.texts[i].name;
        text[i].index = desc.texts[i].index;
    }
    return scene;
}

// The scene as a "CINP" file of the current chunk version.
inline std::vector<uint8_t> CinTestSceneBytes(const CinTestScene& desc) {
    // The heap needs to live only until the writer returns: the bytes come back as a vector of
    // their own.
    NPackFile::CRecordHeap heap;
    return CinTestSceneFile(CinTestBuildScene(heap, desc));
}

// A host that records its callbacks by name, in order.
class CCinTestHost : public Cinema::INotify {
public:
    void ReleaseSceneMap() override { m_calls.push_back("ReleaseSceneMap"); }
    void OnSceneEnded() override { m_calls.push_back("Ended"); }
    void OnSceneLoading() override { m_calls.push_back("Loading"); }
    void OnSceneReady() override { m_calls.push_back("Ready"); }
    void OnSceneLoadFailed() override { m_calls.push_back("LoadFailed"); }
    // An m_acceptMap of 0 refuses the map, which sends CScene::SettleMap down its failure path.
    int LoadSceneMap(const char16_t* map) override {
        m_calls.push_back("LoadSceneMap");
        // Copied, because CScene passes the buffer of a local string that is gone after the call.
        m_map = map;
        return m_acceptMap;
    }
    // Leaves no line in m_calls: a scene in the world asks again on each frame step while it waits
    // for its map, so the lines would vary with the number of updates.
    float GetSceneMapProgress() override { return m_mapProgress; }
    void OnScenePaused() override { m_calls.push_back("Paused"); }

    std::vector<std::string> m_calls;
    std::u16string m_map;
    int m_acceptMap = 1;
    float m_mapProgress = 1.0f;
};
