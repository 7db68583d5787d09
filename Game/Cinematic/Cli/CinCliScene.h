#pragma once
// One cinematic as the game sees it: the cut-scene engine's scene made from
// a file, started once it has loaded and the view allows it, switching the
// view and the game audio into and out of cinematic mode, telling the
// server when it ends (message 75), answering the engine's host questions
// (actor models, tokens, values and texts) and carrying the dialogue player of
// a limited cinematic. The cinematic context creates, starts and destroys
// scenes; the cinema UI scene listens to the one that plays. Client context
// thread only.

#include "Core/Basics/String.h"
#include "Core/Collections/TagList.h"
#include "Engine/Cinema/CinScene.h"
#include "Services/Token/Token.h"

#include <cstdint>

class IModel;

namespace Content {
class ICinematicDef;
class ILimitedCinematicDef;
}  // namespace Content

namespace CinematicClient {

class CLimitedCinematic;

// A cinema scene's listener (the cinema UI scene). A listener told
// OnCinematicDestroyed or OnCinematicFinished removes itself.
class ICinematicNotify {
public:
    // The paused line goes on.
    virtual void OnCinematicResumed() = 0;
    virtual void OnCinematicDestroyed() = 0;
    virtual void OnCinematicFinished() = 0;
    // A line waits for the user.
    virtual void OnCinematicPaused() = 0;
    // Never told.
    virtual void OnCinematicUnused() = 0;

protected:
    ~ICinematicNotify() = default;
};

// What the cinema UI scene asks of the playing cinematic. The line
// operations do nothing unless the scene plays a limited cinematic.
class ICinemaScene {
public:
    // Tells the listeners OnCinematicResumed, then resumes the engine scene.
    virtual void Resume() = 0;
    virtual void JumpToLine(uint32_t index) = 0;
    // Stops the engine scene and finishes the cinematic as skipped.
    virtual void Skip() = 0;
    virtual void NextLine() = 0;
    virtual void TogglePause() = 0;
    virtual void PreviousLine() = 0;
    virtual void RestartLines() = 0;
    // A limited cinematic (the user may pass its lines on).
    virtual bool IsLimited() const = 0;
    // The limited cinematic's lines; 0 without one.
    virtual uint32_t GetLineCount() const = 0;
    // Adding a listener twice or removing one that is absent asserts
    // ("!iterator.IsValid()", "iterator.IsValid()") and changes nothing.
    virtual void AddNotify(ICinematicNotify* notify) = 0;
    virtual void RemoveNotify(ICinematicNotify* notify) = 0;
    // The cinema UI then shows no skip prompt.
    virtual bool GetFlagNoPrompt() const = 0;
    // The end prompt leaves instead of skipping.
    virtual bool GetFlagAltPrompt() const = 0;

protected:
    ~ICinemaScene() = default;
};

// Flags a scene is created and started with (the cinematic definition's
// flags word).
enum : uint32_t {
    CINEMA_START_FLAG_KEEP_AUDIO = 1u << 0,
    CINEMA_START_FLAG_NO_PROMPT = 1u << 1,
    CINEMA_START_FLAG_ALT_PROMPT = 1u << 3,
    // The low byte of the creation flags of a limited cinematic's scene.
    CINEMA_CREATE_LIMITED = 4,
};

// The scene's own state flags.
enum : uint32_t {
    CINEMA_SCENE_FLAG_NO_PROMPT = 0x002,
    CINEMA_SCENE_FLAG_KEEP_AUDIO = 0x004,
    CINEMA_SCENE_FLAG_PLAY_REQUESTED = 0x008,
    CINEMA_SCENE_FLAG_LOADED = 0x010,
    CINEMA_SCENE_FLAG_NOTIFY_SERVER = 0x020,
    CINEMA_SCENE_FLAG_PENDING = 0x040,
    CINEMA_SCENE_FLAG_LIMITED = 0x080,
    CINEMA_SCENE_FLAG_WORLD_RENDER_OFF = 0x100,
    CINEMA_SCENE_FLAG_ALT_PROMPT = 0x200,
};

// The engine's actor tokens of the limited cinematic's actor slots (first
// and second actor) on sides 0 and 1.
inline constexpr Token64 CINEMA_ACTOR_TOKEN_FIRST_SIDE0 = 0x00064FA0C343306Cull;
inline constexpr Token64 CINEMA_ACTOR_TOKEN_SECOND_SIDE0 = 0x00064FA0C343C86Cull;
inline constexpr Token64 CINEMA_ACTOR_TOKEN_FIRST_SIDE1 = 0x000A4FA0C343306Cull;
inline constexpr Token64 CINEMA_ACTOR_TOKEN_SECOND_SIDE1 = 0x000A4FA0C343C86Cull;
// The game value a scene may ask for: the portal party's size.
inline constexpr Token64 CINEMA_GAME_VALUE_PARTY_SIZE = 0x00028EABC79A4830ull;

class CCinemaScene;

// Who is told that a scene has finished (the cinematic context).
class ICinemaSceneOwner {
public:
    virtual void OnCinematicFinished(CCinemaScene* scene) = 0;

protected:
    ~ICinemaSceneOwner() = default;
};

class CCinemaScene final : public ICinemaScene, public Cinema::INotify {
public:
    // definition: the cinematic it plays, or null (files, preloads and
    // limited cinematics).
    CCinemaScene(ICinemaSceneOwner* owner, const Content::ICinematicDef* definition, const char16_t* fileName,
                 uint32_t flags);
    // Tells the listeners OnCinematicDestroyed, turns world rendering back
    // on when the scene turned it off and stops the engine scene; sends no
    // message.
    ~CCinemaScene();
    CCinemaScene(const CCinemaScene&) = delete;
    CCinemaScene& operator=(const CCinemaScene&) = delete;

    // ICinemaScene
    void Resume() override;
    void JumpToLine(uint32_t index) override;
    void Skip() override;
    void NextLine() override;
    void TogglePause() override;
    void PreviousLine() override;
    void RestartLines() override;
    bool IsLimited() const override { return (m_flags & CINEMA_SCENE_FLAG_LIMITED) != 0; }
    uint32_t GetLineCount() const override;
    void AddNotify(ICinematicNotify* notify) override;
    void RemoveNotify(ICinematicNotify* notify) override;
    bool GetFlagNoPrompt() const override { return (m_flags & CINEMA_SCENE_FLAG_NO_PROMPT) != 0; }
    bool GetFlagAltPrompt() const override { return (m_flags & CINEMA_SCENE_FLAG_ALT_PROMPT) != 0; }

    // Makes the engine scene and plays it from startTime, unless a map is
    // loading (the scene then waits for StartPending). value: the id of the
    // player the cinematic is about.
    void Start(float startTime, uint32_t value, bool notifyServer, uint32_t flags);
    void StartPending();
    // Hands the limited cinematic to its player (made on first use).
    void StartLimitedPlayer(const Content::ILimitedCinematicDef* definition, uint32_t startingLine);
    // Advances the limited cinematic's player.
    void Advance(float seconds);

    const Content::ICinematicDef* GetDefinition() const { return m_definition; }
    const CLimitedCinematic* GetLimitedPlayer() const { return m_limited; }
    const char16_t* GetFileName() const { return m_fileName.Str(); }
    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetValue() const { return m_value; }
    Cinema::IScene* GetEngineScene() const { return m_engineScene; }

    // Cinema::INotify
    void OnSceneEnded() override;
    void OnSceneReady() override;
    void OnScenePaused() override;
    void CreateActorModel(Token64 token, uint32_t speciesId, Token64 tokenA, Token64 tokenB, IModel** outModel,
                          float* outScale, Token64* outToken) override;
    void ResolveToken(Token64 token, Token64* outToken) override;
    void ResolveText(Token64 token, const char16_t** outText) override;
    void RequestText(uint32_t actorIndex, Token64 token, uint32_t request) override;
    void GetGameValue(Token64 token, float* outValue) override;

private:
    void StartPlayback();
    void Finish(uint32_t skipped);
    // The text id of an actor (1 the first), 0 for none.
    uint32_t ActorTextId(uint32_t actorIndex, uint32_t request);

    ICinemaSceneOwner* m_owner;
    const Content::ICinematicDef* m_definition = nullptr;
    CLimitedCinematic* m_limited = nullptr;
    Cinema::IScene* m_engineScene = nullptr;
    TString<char16_t> m_fileName;
    uint32_t m_flags = 0;
    float m_startTime = 0.0f;
    uint32_t m_value = 0;
    TTagList<ICinematicNotify> m_notifyList;
};

}  // namespace CinematicClient
