#pragma once
// Test helpers of the scene speech client: a sound engine that writes the
// voices it is asked for as text, a clock and draws the test sets, and a
// character listener that writes what its character says.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Scene/Cli/ScnCliContextInt.h"
#include "Tests/TestAudioContext.h"
#include "Tests/TestAudioScript.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ScnCliTest {

using Log = std::vector<std::string>;

class CScnTestEmitter final : public Audio::IEmitter {
public:
    explicit CScnTestEmitter(Log* log) : m_log(log) {}
    void Release() override { m_log->push_back("emitter released"); }
    void AddRef() override {}
    uint32_t GetRefCount() const override { return 1; }
    void ClearNotify() override {}
    bool IsEnabled() const override { return true; }
    Vec3* GetVector(Vec3* out) const override { return out; }
    Vec3* GetPosition(Vec3* out) const override { return out; }
    void SetEnabled(bool) override {}
    void SetVector(const Vec3&) override {}
    void SetPosition(const Vec3& p) override {
        m_log->push_back("emitter at " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "," +
                         std::to_string(int(p.z)));
    }
    void SetPoolType(Token64) override {}

private:
    Log* m_log;
};

class CScnTestScript final : public CTestAudioScript {
public:
    CScnTestScript(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void Release() override { m_log->push_back(m_name + " released"); }
    void Play() override {
        playing = true;
        m_log->push_back(m_name + " plays");
    }
    void Stop() override {
        playing = false;
        m_log->push_back(m_name + " stops");
    }
    bool IsPlaying() override { return playing; }

    bool playing = false;

private:
    Log* m_log;
    std::string m_name;
};

// Voice scripts are named "voice <id>" or "voice <id> on emitter".
class CScnTestAudio final : public CTestAudioContext {
public:
    Audio::IEmitter* CreateEmitter(Audio::IEmitterNotify*) override {
        m_emitters.push_back(std::make_unique<CScnTestEmitter>(&log));
        return m_emitters.back().get();
    }
    Audio::IScript* CreateVoiceScript(int32_t voiceId, Audio::IEmitter* emitter, Token64) override {
        const std::string name = "voice " + std::to_string(voiceId) + (emitter ? " on emitter" : "");
        m_scripts.push_back(std::make_unique<CScnTestScript>(&log, name));
        return m_scripts.back().get();
    }
    CScnTestScript* LastScript() const { return m_scripts.empty() ? nullptr : m_scripts.back().get(); }
    Log Take() { return std::exchange(log, {}); }

    Log log;

private:
    std::vector<std::unique_ptr<CScnTestEmitter>> m_emitters;
    std::vector<std::unique_ptr<CScnTestScript>> m_scripts;
};

// The clock and the draws of a context, set by the test.
struct CScnTestSources {
    uint32_t now = 1000;
    float draw = 0.0f;
    uint32_t pick = 0;
    CScnTestAudio audio;

    SceneClient::SceneSources Get() {
        return {[this] { return now; }, [this] { return draw; }, [this] { return pick; },
                [this]() -> Audio::IContext* { return &audio; }};
    }
};

// "says <voice> <type>" for each line the character speaks.
class CScnTestSpeaker final : public CharClient::ICharacterNotify {
public:
    void OnSpeak(CharClient::CCharacter*, const char16_t*, uint32_t voiceId, float durationSeconds,
                 uint32_t lineType) override {
        log.push_back("says " + std::to_string(voiceId) + " " + std::to_string(lineType));
    }
    Log Take() { return std::exchange(log, {}); }

    Log log;
};

}  // namespace ScnCliTest
