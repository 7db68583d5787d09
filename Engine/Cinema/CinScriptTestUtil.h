#pragma once
// Support of the cut-scene script tests and fuzz program: a small scene
// file built in a record heap (sequences of named groups, script-track
// keys, scripts, text resources), and the cinema's functions on the
// context's script context.

#include "Engine/Cinema/CinScriptFunctions.h"
#include "Engine/Cinema/CinTestUtil.h"
#include "Engine/Cinema/CinTrack.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Script/Script.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <vector>

struct SCinTestGroup {
    const char* name;
    uint8_t type;
    std::vector<Cinema::TriggerKeyDataV33> scriptKeys;  // property 34
};

struct SCinTestSequence {
    const char* name;
    std::vector<SCinTestGroup> groups;
    float length = 10.0f;
};

struct SCinTestScript {
    const char* name;
    std::vector<uint8_t> code;
};

struct SCinTestText {
    const char* name;
    uint32_t index;
};

// The scene file's bytes: the sequences in order (the first is the
// starting one), the scripts and texts sorted by name as stored.
inline std::vector<uint8_t> CinTestScriptScene(const std::vector<SCinTestSequence>& sequences,
                                               std::vector<SCinTestScript> scripts,
                                               std::vector<SCinTestText> texts) {
    using namespace Cinema;
    NPackFile::CRecordHeap heap;
    auto* scene = CinTestNew<SceneDataV33>(heap);
    scene->startingSequence = Token64FromStr(sequences.front().name);
    SequenceDataV33* sequence = CinTestNewArray(heap, scene->sequence, unsigned(sequences.size()));
    for (size_t s = 0; s < sequences.size(); ++s) {
        sequence[s].name = Token64FromStr(sequences[s].name);
        sequence[s].length = sequences[s].length;
        const std::vector<SCinTestGroup>& groups = sequences[s].groups;
        TrackGroupDataV33* group = CinTestNewArray(heap, sequence[s].trackGroup, unsigned(groups.size()));
        for (size_t g = 0; g < groups.size(); ++g) {
            group[g].name = Token64FromStr(groups[g].name);
            group[g].type = groups[g].type;
            if (groups[g].scriptKeys.empty())
                continue;
            TrackDataV33* track = CinTestNewArray(heap, group[g].track, 1);
            track->type = TRACK_SCRIPT_EVENTS;
            TriggerKeyDataV33* keys = CinTestNewArray(heap, track->triggerKey, unsigned(groups[g].scriptKeys.size()));
            std::copy(groups[g].scriptKeys.begin(), groups[g].scriptKeys.end(), keys);
        }
    }
    const auto byName = [](const auto& a, const auto& b) { return Token64FromStr(a.name) < Token64FromStr(b.name); };
    std::sort(scripts.begin(), scripts.end(), byName);
    std::sort(texts.begin(), texts.end(), byName);
    ScriptDataV33* script = CinTestNewArray(heap, scene->resources.script, unsigned(scripts.size()));
    for (size_t i = 0; i < scripts.size(); ++i) {
        script[i].name = Token64FromStr(scripts[i].name);
        const std::vector<uint8_t>& code = scripts[i].code;
        uint8_t* bytes = CinTestNewArray(heap, script[i].byteCode, unsigned(code.size()));
        std::copy(code.begin(), code.end(), bytes);
    }
    TextResourceDataV33* text = CinTestNewArray(heap, scene->resources.textResource, unsigned(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
        text[i].name = Token64FromStr(texts[i].name);
        text[i].index = texts[i].index;
    }
    IPackFile* file = PackFileCreateEmpty(SCENE_FILE_TYPE);
    file->WriteChunk(SCENE_CHUNK, SCENE_CHUNK_VERSION, g_sceneDataV33Def, scene);
    TFArray<uint8_t> bytes;
    file->Save(&bytes);
    file->Release();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The cinema's functions on the context's script context: registered by
// the context's Init, else here.
inline void CinTestEnsureFunctions(Script::IContext* context) {
    const uint8_t getZero[] = {Script::OP_CALL, Cinema::CIN_SCRIPT_FN_GET_ZERO, 0, Script::OP_POP};
    if (!context->Execute(getZero, sizeof(getZero), nullptr))
        Cinema::CinRegisterScriptFunctions(context);
}

