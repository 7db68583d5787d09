#pragma once
// What the view and the language table ask of the sound engine and the
// cinematics player.

#include <cstdint>

enum : uint32_t { CINEMA_OVERLAY_LAYER = 2 };

namespace Audio {

class IEngine {
public:
    virtual void Start(const char16_t* options) = 0;
    virtual void MuteMusic() = 0;
    virtual void Update() = 0;
    virtual void SetVoiceLevel(float level) = 0;
    virtual void SetVoiceLanguage(uint32_t language) = 0;
    virtual void Stop() = 0;

protected:
    ~IEngine() = default;
};

}  // namespace Audio

namespace Cinema {

class IPlayer {
public:
    virtual void Init() = 0;
    virtual void Prepare() = 0;
    virtual void Advance(float gameStep) = 0;
    virtual void DrawOverlay(uint32_t layer) = 0;
    virtual bool HasScene() = 0;
    // Takes the current map's scene; ClearMap forgets it.
    virtual void TakeMapScene() = 0;
    virtual void ClearMap() = 0;
    virtual void SetQuality(bool high) = 0;
    virtual void SetLanguage(uint32_t language) = 0;
    virtual void Stop() = 0;

protected:
    ~IPlayer() = default;
};

}  // namespace Cinema

Audio::IEngine* AudioEngineGet();
Cinema::IPlayer* CinemaPlayerGet();
