#pragma once
// Test support: a voice line whose state the test sets; it counts its
// references and the calls it gets, and reports a jaw value.

#include "Engine/Cinema/Content/CinModel.h"
#include "Tests/TestAudioScript.h"

class CCinTestVoice final : public CTestAudioScript {
public:
    void AddRef() override { ++m_references; }
    void Release() override { --m_references; }
    uint32_t GetRefCount() const override { return uint32_t(m_references); }
    bool IsLoaded() override { return m_loaded; }
    bool IsPlaying() override { return m_playing; }
    float GetVoiceLength() override { return m_length; }
    float GetPlayTime() override { return m_position; }
    void Play() override { ++m_plays; }
    void Stop() override { ++m_stops; }
    bool GetPropertyFloat(Token64 name, float* outValue) override {
        *outValue = name == Cinema::MODEL_SPEECH_JAW_PARAMETER ? m_jaw : 0.0f;
        return name == Cinema::MODEL_SPEECH_JAW_PARAMETER;
    }

    int m_references = 0;
    int m_plays = 0;
    int m_stops = 0;
    bool m_loaded = false;
    bool m_playing = false;
    float m_length = 0.0f;
    float m_position = 0.0f;
    float m_jaw = 0.0f;
};
