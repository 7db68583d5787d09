#pragma once
// Support of the cut-scene script tests and fuzz program: scenes of
// CinCoreTestUtil.h named by text, with scripts that hold byte code, and
// the cinema's functions on the context's script context.

#include "Engine/Cinema/CinCoreTestUtil.h"
#include "Engine/Cinema/CinScriptFunctions.h"
#include "Engine/Cinema/CinTrack.h"
#include "Services/Script/Script.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <vector>

struct SCinTestScript {
    const char* name;
    std::vector<uint8_t> code;
};

// A group of the type, with the keys on its script track (none: no track).
inline CinTestGroup CinTestNamedGroup(const char* name, uint8_t type,
                                      std::vector<Cinema::TriggerKeyDataV33> scriptKeys = {}) {
    CinTestGroup group;
    group.name = Token64FromStr(name);
    group.type = type;
    if (!scriptKeys.empty())
        group.tracks = {{Cinema::TRACK_SCRIPT_EVENTS, {}, {}, scriptKeys}};
    return group;
}

inline CinTestSequence CinTestNamedSequence(const char* name, std::vector<CinTestGroup> groups, float length = 10.0f) {
    CinTestSequence sequence;
    sequence.name = Token64FromStr(name);
    sequence.length = length;
    sequence.groups = std::move(groups);
    return sequence;
}

// The scene file of the sequences (the first one starts), the scripts and
// the texts, both stored sorted by name.
inline std::vector<uint8_t> CinTestScriptScene(std::vector<CinTestSequence> sequences,
                                               std::vector<SCinTestScript> scripts,
                                               std::vector<CinTestTextResource> texts) {
    using namespace Cinema;
    CinTestScene description;
    description.startingSequence = sequences.front().name;
    description.sequences = std::move(sequences);
    std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    description.texts = std::move(texts);
    NPackFile::CRecordHeap heap;
    auto* scene = const_cast<SceneDataV33*>(CinTestBuildScene(heap, description));
    std::sort(scripts.begin(), scripts.end(),
              [](const auto& a, const auto& b) { return Token64FromStr(a.name) < Token64FromStr(b.name); });
    ScriptDataV33* script = CinTestNewArray(heap, scene->resources.script, unsigned(scripts.size()));
    for (size_t i = 0; i < scripts.size(); ++i) {
        script[i].name = Token64FromStr(scripts[i].name);
        uint8_t* code = CinTestNewArray(heap, script[i].byteCode, unsigned(scripts[i].code.size()));
        std::copy(scripts[i].code.begin(), scripts[i].code.end(), code);
    }
    return CinTestSceneFile(scene);
}
