#pragma once
// Test support of cut-scene scripts: byte code assembled from its text
// form, a scene of CinScriptTestUtil.h loaded and played through the
// cinema context, and a recorder function that byte code calls to hand
// values over.

#include "Apps/SoundPack/SoundPack.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinScriptTestUtil.h"
#include "Engine/Cinema/CinSequence.h"
#include "Services/Script/Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Byte code from its text form (the test fails on a bad line).
inline std::vector<uint8_t> CinTestAssemble(const std::string& text) {
    std::vector<uint8_t> code;
    std::string error;
    if (!SoundPackAssemble(SoundPackLines(text), &code, &error))
        ADD_FAILURE() << error;
    return code;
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

// The context initialised with the recorder added, a scene loaded from the
// bytes and played until its sequences advance; shut down at the end.
class CCinTestPlayedScene {
public:
    CCinTestPlayedScene(const std::vector<uint8_t>& bytes, Cinema::INotify* host) {
        CinTestRecorded().clear();
        Cinema::CContext* context = CinemaContextGet();
        context->Init();
        context->GetScriptContext()->AddFunction(CinTestRecord);
        m_iscene = context->CreateSceneFromData(bytes.data(), uint32_t(bytes.size()), host);
        m_scene = static_cast<Cinema::CScene*>(m_iscene);
        for (int i = 0; i < 10 && !m_scene->IsLoaded(); ++i)
            context->Update(0.0f);
        m_scene->Play(0.0f);
        context->Update(0.0f);
    }
    ~CCinTestPlayedScene() {
        // The context keeps its last elapsed time past Shutdown: 0 again,
        // as a fresh context has it.
        CinemaContextGet()->Update(0.0f);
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
