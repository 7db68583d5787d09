#pragma once
// Test support of cut-scene scripts: a small scene built in a record heap
// (sequences of named groups, script-track keys, scripts assembled from
// their text form, text resources), loaded and played through the cinema
// context, and a recorder function that byte code calls to hand values
// over.

#include "Apps/SoundPack/SoundPack.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinScriptFunctions.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/CinTestUtil.h"
#include "Engine/Cinema/CinTrack.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Script/Script.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <string>
#include <vector>

struct SCinTestGroup {
    const char* name;
    uint8_t type;
    std::vector<Cinema::TriggerKeyDataV33> scriptKeys;  // property 34
    uint32_t portrait = 0;                             // static property 44
};

struct SCinTestSequence {
    const char* name;
    std::vector<SCinTestGroup> groups;
    float length = 10.0f;
};

struct SCinTestScript {
    const char* name;
    std::string code;  // assembler text
};

struct SCinTestText {
    const char* name;
    uint32_t index;
};

// Byte code from its text form (the test fails on a bad line).
inline std::vector<uint8_t> CinTestAssemble(const std::string& text) {
    std::vector<uint8_t> code;
    std::string error;
    if (!SoundPackAssemble(SoundPackLines(text), &code, &error))
        ADD_FAILURE() << error;
    return code;
}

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
            if (groups[g].portrait) {
                PropertyDataV33* prop = CinTestNewArray(heap, group[g].prop, 1);
                prop->type = 44;
                prop->value = groups[g].portrait;
            }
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
        const std::vector<uint8_t> code = CinTestAssemble(scripts[i].code);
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

// A value byte code handed to the recorder (the function after the
// cinema's 28), with the sequence it ran for.
struct SCinTestValue {
    uint32_t type = Script::VALUE_TYPE_NONE;
    Token64 token = 0;
    float number = 0.0f;
    void* sequence = nullptr;
};

inline std::vector<SCinTestValue>& CinTestRecorded() {
    static std::vector<SCinTestValue> s_recorded;
    return s_recorded;
}

inline void CinTestRecord(Script::IContext* context, void* user) {
    SCinTestValue value;
    value.type = context->PeekType();
    if (value.type == Script::VALUE_TYPE_TOKEN)
        value.token = context->PopToken();
    else
        value.number = context->PopNumber();
    value.sequence = user;
    CinTestRecorded().push_back(value);
}

// The cinema's functions on the context's script context: registered by
// the context's Init, else here.
inline void CinTestEnsureFunctions(Script::IContext* context) {
    const uint8_t getZero[] = {Script::OP_CALL, Cinema::CIN_SCRIPT_FN_GET_ZERO, 0, Script::OP_POP};
    if (!context->Execute(getZero, sizeof(getZero), nullptr))
        Cinema::CinRegisterScriptFunctions(context);
}

// The context initialised with the recorder added, a scene loaded from the
// bytes and played until its sequences advance; shut down at the end.
class CCinTestPlayedScene {
public:
    CCinTestPlayedScene(const std::vector<uint8_t>& bytes, Cinema::INotify* host) {
        CinTestRecorded().clear();
        Cinema::CContext* context = CinemaContextGet();
        context->Init();
        CinTestEnsureFunctions(context->GetScriptContext());
        context->GetScriptContext()->AddFunction(CinTestRecord);
        m_iscene = context->CreateSceneFromData(bytes.data(), uint32_t(bytes.size()), host);
        m_scene = static_cast<Cinema::CScene*>(m_iscene);
        for (int i = 0; i < 10 && !m_scene->IsLoaded(); ++i)
            context->Update(0.0f);
        m_scene->Play(0.0f);
        context->Update(0.0f);
    }
    ~CCinTestPlayedScene() {
        m_iscene->Release();
        CinemaContextGet()->Shutdown();
    }
    CCinTestPlayedScene(const CCinTestPlayedScene&) = delete;
    CCinTestPlayedScene& operator=(const CCinTestPlayedScene&) = delete;

    Cinema::CScene* Scene() const { return m_scene; }
    Cinema::CSequence* Sequence(const char* name) const { return m_scene->FindSequence(Token64FromStr(name)); }
    Cinema::CContent* Content(const char* sequence, const char* name) const {
        return Sequence(sequence)->FindContent(Token64FromStr(name));
    }
    // Runs the byte code of the text for the sequence; the run's success.
    bool Run(const std::string& text, void* sequence) const {
        const std::vector<uint8_t> code = CinTestAssemble(text);
        return CinemaContextGet()->GetScriptContext()->Execute(code.data(), uint32_t(code.size()), sequence) != 0;
    }
    uint32_t StackSize() const { return CinemaContextGet()->GetScriptContext()->GetStackSize(); }

private:
    Cinema::IScene* m_iscene = nullptr;
    Cinema::CScene* m_scene = nullptr;
};
