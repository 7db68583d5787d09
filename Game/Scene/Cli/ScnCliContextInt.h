#pragma once
// The scene speech context itself: the chatter sets, the pause and the
// cooldowns that ration chatter, and the ambient sound. Its clock, its
// random draws and its sound engine can be replaced (tests).

#include "Game/Scene/Cli/ScnCliContext.h"

#include <functional>
#include <unordered_map>

namespace Audio {
class IContext;
class IScript;
}  // namespace Audio

namespace Content {
class IChatterDef;
}  // namespace Content

namespace SceneClient {

enum : uint32_t {
    SCENE_CHATTER_SETS = 10,
    SCENE_CHATTER_COOLDOWN_QUICK_MS = 30000,
    SCENE_CHATTER_COOLDOWN_MS = 60000,
    SCENE_CHATTER_PAUSE_QUICK_MS = 500,
    SCENE_CHATTER_PAUSE_MS = 5000,
};

// The seconds a content line or chatter line lasts.
inline constexpr float SCENE_CONTENT_LINE_SECONDS = 2.0f;

// Where the context takes the time, its draws and its sound engine.
struct SceneSources {
    std::function<uint32_t()> nowMs;
    std::function<float()> drawFloat;        // [0, 1)
    std::function<uint32_t()> drawUnsigned;
    std::function<Audio::IContext*()> audio;
};

// The process's: TimeGetMs, the thread's random generator, AudioContext.
SceneSources ScnCliDefaultSources();

class CContext final : public IContext {
public:
    explicit CContext(SceneSources sources = ScnCliDefaultSources()) : m_sources(std::move(sources)) {}
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void SayContentLine(CharClient::CCharacter* character, uint32_t textId) override;
    void SayChatter(CharClient::CCharacter* character, uint32_t chatterType) override;
    void PlayAmbient(uint32_t voiceId) override;
    void StopAmbient() override;
    void ReleaseAmbient() override;
    void Say(const SceneLine& line) override;

    // The text id of one of the character's chatter lines of the type whose
    // voice is not cooling down, 0 for none.
    uint32_t PickChatterLine(const CharClient::CCharacter* character, uint32_t chatterType);
    bool IsCoolingDown(uint32_t voiceId);
    uint32_t GetNextLineTime() const { return m_nextLineTime; }
    Audio::IScript* GetAmbient() const { return m_ambient; }

private:
    // Whether the chatter line passes its chance and its cooldowns; when
    // it does the cooldowns start.
    bool AdmitChatter(const SceneLine& line);
    void FillChatterSets();
    void PlayVoice(const SceneLine& line);
    void SayAs(CharClient::CCharacter* character, uint32_t textId, uint32_t lineType, uint32_t chatterType);

    SceneSources m_sources;
    const Content::IChatterDef* m_chatterSets[SCENE_CHATTER_SETS] = {};
    bool m_chatterSetsFilled = false;
    uint32_t m_nextLineTime = 0;
    std::unordered_map<uint32_t, uint32_t> m_cooldowns;
    Audio::IScript* m_ambient = nullptr;
};

// The calling thread's context itself (made on first use).
CContext* ScnCliContextOwn();

}  // namespace SceneClient
