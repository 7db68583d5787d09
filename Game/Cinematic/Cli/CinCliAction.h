#pragma once
// The limited cinematic's action queue: every playable line becomes a line
// group of small actions (wait for the scene and the models, set up the
// scene, start the mood music, play an inserted cut-scene, move actors out
// and in, speak the line) and the groups play one after another in the
// limited cinematic's engine scene. The actions drive the scene through its
// token and float variables. Client context thread only.

#include "Core/Collections/Array.h"
#include "Engine/Cinema/CinScene.h"
#include "Game/Cinematic/Cli/CinCliLimited.h"
#include "Services/Token/Token.h"

#include <cstdint>

namespace CinematicClient {

class ICinemaQueueItem {
public:
    virtual ~ICinemaQueueItem() = default;
    // False reports a failure that ends the cinematic.
    virtual bool Advance(float seconds) = 0;
    virtual bool IsDone() = 0;
    virtual void SetRunning(bool running) = 0;
    virtual bool Back() = 0;
    // False refuses to be skipped.
    virtual bool Next() = 0;
    // False reports a failure.
    virtual bool Begin() = 0;
};

// Kinds of the actor variables (with kinds 0 .. 5 the framing floats).
enum : uint32_t {
    LC_VAR_ENTER = 6,        // an actor enters
    LC_VAR_LEAVE = 7,        // an actor starts to leave; scene setup
    LC_VAR_PRESENT = 8,      // an actor enters and when it has left
    LC_VAR_TALK = 9,         // the speaker starts to talk
    LC_VAR_RESET = 10,       // scene setup and every transition out
    LC_VAR_ENTERING = 12,    // every advance of a transition in
    LC_VAR_KINDS = 13,
};

inline constexpr Token64 LC_VAR_VALUE = 0x0001630CA8C291EDull;
inline constexpr Token64 LC_VAR_TRANSITION = 0x0A55F22B5341860Full;
inline constexpr Token64 LC_VAR_TRANSITION_IN = 0x0039322B5341860Full;
inline constexpr Token64 LC_VAR_LINE_SKIP = 0x0000051A5F682573ull;
inline constexpr float LC_TRANSITION_OUT_VALUE = 0.54999995f;  // bits 0x3F0CCCCC
inline constexpr float LC_TRANSITION_IN_VALUE = 0.45f;
inline constexpr float LC_TRANSITION_SECONDS = 0.7f;
inline constexpr float LC_SCENE_SETUP_SECONDS = 0.7f;
// How long a loaded scene waits for actor models that are not ready; a
// model that never finalizes then stays undrawn instead of holding the
// cinematic until its scene ends.
inline constexpr float LC_MODEL_WAIT_SECONDS = 10.0f;
inline constexpr float LC_LAST_LINE_WAIT = 2.0f;
inline constexpr float LC_LINE_LEAD = 0.1f;
inline constexpr float LC_LINE_DEFAULT_SECONDS = 7.0f;

// The scene variable of an actor's kind on its side.
Token64 LcActorVariable(uint32_t side, uint32_t actor, uint32_t kind);
// The music of a mood music type 0 .. 11 (0 for another type, asserted).
Token64 LcMoodMusicToken(uint32_t type);
// The framing value of a kind 0 .. 5 for an actor of that race and sex.
float LcFramingValue(uint32_t kind, uint32_t actor, uint32_t race, uint32_t sex);
// Writes the framing floats of the actors whose transition is mode.
void LcWriteFraming(Cinema::IScene* scene, const LcActorState (&states)[LC_ACTORS], uint32_t mode);

// --- Players of items -------------------------------------------------

// Runs its items one after another; owns them.
class CSerialPlayer : public ICinemaQueueItem {
public:
    CSerialPlayer(ICinemaQueueItem* const* items, uint32_t count);
    ~CSerialPlayer() override;
    CSerialPlayer(const CSerialPlayer&) = delete;
    CSerialPlayer& operator=(const CSerialPlayer&) = delete;

    bool Advance(float seconds) override;
    bool IsDone() override;
    void SetRunning(bool running) override;
    bool Back() override;
    bool Next() override;
    bool Begin() override;
    // Asks the current item to be skipped (false: nothing happens), then
    // moves to the position and, with begin, begins that item.
    bool JumpTo(uint32_t position, bool begin);
    bool IsPaused() const { return m_paused != 0; }
    uint32_t GetPosition() const { return m_position; }
    uint32_t GetCount() const { return m_items.Count(); }

private:
    ICinemaQueueItem* Current() const;

    TFArray<ICinemaQueueItem*> m_items;
    uint32_t m_position = 0;  // unsigned: one step back from 0 is past the end
    uint32_t m_paused = 0;
};

// One playable line's actions.
class CLineGroup final : public CSerialPlayer {
public:
    using CSerialPlayer::CSerialPlayer;
};

// Runs its items side by side; owns them.
class CParallelPlayer final : public ICinemaQueueItem {
public:
    CParallelPlayer(ICinemaQueueItem* const* items, uint32_t count);
    ~CParallelPlayer() override;
    CParallelPlayer(const CParallelPlayer&) = delete;
    CParallelPlayer& operator=(const CParallelPlayer&) = delete;

    bool Advance(float seconds) override;
    bool IsDone() override;
    void SetRunning(bool running) override;
    bool Back() override;
    bool Next() override;
    bool Begin() override;

private:
    TFArray<ICinemaQueueItem*> m_items;
    uint32_t m_paused = 0;
};

// --- Actions ------------------------------------------------------------

// Done once the engine scene and every actor model have loaded.
class CWaitForSceneLoad final : public ICinemaQueueItem {
public:
    explicit CWaitForSceneLoad(CLimitedCinematic* lc) : m_lc(lc) {}
    bool Advance(float seconds) override;
    bool IsDone() override;
    void SetRunning(bool) override {}
    bool Back() override { return true; }
    bool Next() override { return false; }
    bool Begin() override;

private:
    bool SceneLoaded() const;

    CLimitedCinematic* m_lc;
    float m_modelWait = 0.0f;  // seconds waited for the models since the scene loaded
};

class CSceneSetup final : public ICinemaQueueItem {
public:
    explicit CSceneSetup(Cinema::IScene* scene) : m_scene(scene) {}
    bool Advance(float seconds) override;
    bool IsDone() override { return m_time > LC_SCENE_SETUP_SECONDS; }
    void SetRunning(bool) override {}
    bool Back() override { return true; }
    bool Next() override { return false; }
    bool Begin() override;

private:
    Cinema::IScene* m_scene;
    float m_time = 0.0f;
};

class CPlayMoodMusic final : public ICinemaQueueItem {
public:
    CPlayMoodMusic(CLimitedCinematic* lc, uint32_t type) : m_lc(lc), m_type(type) {}
    bool Advance(float) override { return true; }
    bool IsDone() override { return true; }
    void SetRunning(bool) override {}
    bool Back() override;
    bool Next() override { return Begin(); }
    bool Begin() override;

private:
    CLimitedCinematic* m_lc;
    uint32_t m_type;
};

// A cut-scene inserted before a line; it starts loading when the action is
// made, so every inserted scene loads while earlier lines play. The line
// goes on once the scene plays (or could not be loaded).
class CPlayInsertedCinematic final : public ICinemaQueueItem, public Cinema::INotify {
public:
    CPlayInsertedCinematic(CLimitedCinematic* lc, const char16_t* fileName);
    ~CPlayInsertedCinematic() override;
    CPlayInsertedCinematic(const CPlayInsertedCinematic&) = delete;
    CPlayInsertedCinematic& operator=(const CPlayInsertedCinematic&) = delete;

    bool Advance(float) override { return true; }
    bool IsDone() override;
    void SetRunning(bool running) override;
    bool Back() override { return true; }
    bool Next() override;
    bool Begin() override;

    // The host's answers (the star player is the player they are about).
    void CreateActorModel(Token64 token, uint32_t speciesId, Token64 tokenA, Token64 tokenB, IModel** outModel,
                          float* outFlags, Token64* outToken) override;
    void ResolveToken(Token64 token, Token64* outToken) override;
    void ResolveText(Token64 token, const char16_t** outValue) override;

private:
    CLimitedCinematic* m_lc;
    Cinema::IScene* m_scene = nullptr;  // one reference
    uint32_t m_begun = 0;
};

// The actors of the previous line that leave go out.
class CTransitionOut final : public ICinemaQueueItem {
public:
    CTransitionOut(CLimitedCinematic* lc, const LcActorState (&states)[LC_ACTORS]);
    bool Advance(float seconds) override;
    bool IsDone() override;
    void SetRunning(bool) override {}
    bool Back() override;
    bool Next() override { return false; }
    bool Begin() override;

private:
    CLimitedCinematic* m_lc;
    LcActorState m_states[LC_ACTORS];
    float m_time = 0.0f;
    uint32_t m_begun = 0;
    uint32_t m_leaving = 0;
    uint32_t m_left = 0;
};

class CTransitionWait final : public ICinemaQueueItem {
public:
    explicit CTransitionWait(float seconds) : m_time(seconds) {}
    bool Advance(float seconds) override;
    bool IsDone() override { return m_time <= 0.0f; }
    void SetRunning(bool) override {}
    bool Back() override { return true; }
    bool Next() override { return false; }
    bool Begin() override { return true; }

private:
    float m_time;
};

// This line's new actors come in; every actor of the line takes its slot.
class CTransitionIn final : public ICinemaQueueItem {
public:
    CTransitionIn(CLimitedCinematic* lc, const LcActorState (&states)[LC_ACTORS],
                  const Content::ILimitedCinematicDefLineBlock* line);
    bool Advance(float seconds) override;
    bool IsDone() override;
    void SetRunning(bool) override {}
    bool Back() override;
    bool Next() override { return false; }
    bool Begin() override;

    const LcActorState& GetState(uint32_t actor) const { return m_states[actor]; }

private:
    CLimitedCinematic* m_lc;
    LcActorState m_states[LC_ACTORS];
    float m_time = 0.0f;
    uint32_t m_begun = 0;
};

// Puts the speaker's line into the chat.
class CLogLineToChat final : public ICinemaQueueItem {
public:
    CLogLineToChat(CLimitedCinematic* lc, const LcActorState& speaker) : m_lc(lc), m_speaker(speaker) {}
    bool Advance(float) override { return true; }
    bool IsDone() override { return true; }
    void SetRunning(bool) override {}
    bool Back() override { return true; }
    bool Next() override { return true; }
    bool Begin() override;

private:
    CLimitedCinematic* m_lc;
    LcActorState m_speaker;
};

// The line group of one playable line (the states of this line and of the
// previous one; first and last mark the ends of the queue).
CLineGroup* LcBuildLineGroup(CLimitedCinematic* lc, uint32_t lineIndex, const LcActorState (&states)[LC_ACTORS],
                             const LcActorState (&previous)[LC_ACTORS], bool first, bool last);

}  // namespace CinematicClient
