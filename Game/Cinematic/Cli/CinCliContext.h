#pragma once
// The cinematic client: the game's entry point for cut-scenes. It plays the
// server's cinematics (messages 255 and 608), starts its limited (dialogue)
// cinematics once the cut-scene engine is ready (256), keeps the one
// cinematic that plays and the scenes prepared ahead of time, tells the
// server when a cinematic it asked for ends (75) and offers the chat test
// command. One context per client context thread (slot 15); everything
// runs on that thread.

#include <cstdint>

namespace Content {
class ICinematicDef;
}  // namespace Content

namespace CinematicClient {

class ICinemaScene;

// Game messages of the cinematic client.
enum : uint32_t {
    CINEMATIC_MSG_SEND_FINISHED = 75,
    CINEMATIC_MSG_RECV_PLAY = 255,
    CINEMATIC_MSG_RECV_START_LIMITED = 256,
    CINEMATIC_MSG_RECV_STOP = 608,
};

// The definition flags word that marks a limited cinematic (Preload).
inline constexpr uint32_t CINEMATIC_FLAG_LIMITED = 4;

class IContext {
public:
    // The cinematic being shown, or null.
    virtual ICinemaScene* GetPlayingCinematic() = 0;
    // While disabled, limited cinematics are refused (message 75, skipped).
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() = 0;
    // Destroys every scene without a message and forgets the waiting
    // limited cinematic (the view leaves the game).
    virtual void StopAll() = 0;
    // Starts the playing scene that waited for the map load.
    virtual void StartPending() = 0;
    // Plays a scene file without a definition; a cinematic that plays is
    // skipped first. value: the id of the player it is about.
    virtual void PlayFile(const char16_t* fileName, uint32_t flags, float startTime, uint32_t value,
                          bool notifyServer, bool perf) = 0;
    // Plays a cinematic definition's file with its flags.
    virtual void PlayDef(const Content::ICinematicDef* cinematicDef, float startTime, uint32_t value,
                         bool notifyServer, bool perf) = 0;
    // Prepares the scene of a cinematic (flags CINEMATIC_FLAG_LIMITED: of a
    // limited cinematic) to be played later.
    virtual void Preload(uint32_t contentId, uint32_t flags) = 0;
    // The chat test command's arguments ("<cinematic id> [-perf]").
    virtual void OnTestCommand(const char16_t* arguments) = 0;
    // The frame step, right after the cut-scene engine's own.
    virtual void Advance(float seconds) = 0;

protected:
    ~IContext() = default;
};

}  // namespace CinematicClient

CinematicClient::IContext* CinCliContextGet();
// Tests: the context CinCliContextGet answers (null: the thread's).
void CinCliContextSet(CinematicClient::IContext* context);
