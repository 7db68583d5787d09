#pragma once
// The cinematic client's context object (CinCliContext.h).

#include "Core/Collections/Array.h"
#include "Game/Cinematic/Cli/CinCliContext.h"
#include "Game/Cinematic/Cli/CinCliScene.h"

namespace Content {
class ILimitedCinematicDef;
}  // namespace Content

namespace CinematicClient {

enum : unsigned { CIN_CONTEXT_GROWTH = 64 };

// A scene that finishes is taken out of play at once but destroyed only at
// the next frame step (or StopAll): it finishes from inside the engine's
// callbacks and its own advance, which go on using it until they return.
class CContext final : public IContext, public ICinemaSceneOwner {
public:
    CContext();
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    ICinemaScene* GetPlayingCinematic() override { return m_playingCinematic; }
    void SetEnabled(bool enabled) override { m_disabled = !enabled; }
    bool IsEnabled() override { return !m_disabled; }
    void StopAll() override;
    void StartPending() override;
    void PlayFile(const char16_t* fileName, uint32_t flags, float startTime, uint32_t value, bool notifyServer,
                  bool perf) override;
    void PlayDef(const Content::ICinematicDef* cinematicDef, float startTime, uint32_t value, bool notifyServer,
                 bool perf) override;
    void Preload(uint32_t contentId, uint32_t flags) override;
    void OnTestCommand(const char16_t* arguments) override;
    void Advance(float seconds) override;

    // Message 256: plays the limited cinematic's scene and hands it the
    // definition once the cut-scene engine is ready; while disabled only
    // message 75 (skipped) is sent.
    void StartLimited(const Content::ILimitedCinematicDef* definition, uint32_t value, uint32_t startingLine);
    // Message 608: skips the playing cinematic unless it plays another
    // cinematic than id.
    void StopById(uint32_t id);
    // ICinemaSceneOwner
    void OnCinematicFinished(CCinemaScene* scene) override;

    CCinemaScene* GetPlayingScene() const { return m_playingCinematic; }
    const TFArray<CCinemaScene*>& GetPreloaded() const { return m_preloaded; }
    bool HasDeferredLimited() const { return m_deferredLimited != nullptr; }

private:
    void Play(const Content::ICinematicDef* definition, const char16_t* fileName, uint32_t flags, float startTime,
              uint32_t value, bool notifyServer, bool perf);
    // The preloaded scene of the file taken out of the list, or null.
    CCinemaScene* TakePreloaded(const char16_t* fileName);
    void DestroyFinished();
    void ForgetDeferred();

    CCinemaScene* m_playingCinematic = nullptr;
    TFArray<CCinemaScene*> m_preloaded;
    TFArray<CCinemaScene*> m_finished;
    uint32_t m_disabled = 0;
    const Content::ILimitedCinematicDef* m_deferredLimited = nullptr;
    uint32_t m_deferredLine = 0;
};

// The calling thread's context object (made on first use).
CContext* CinCliContextOwn();

}  // namespace CinematicClient
