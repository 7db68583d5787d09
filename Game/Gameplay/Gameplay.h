#pragma once
// What the view asks of the gameplay contexts: alerts, game audio,
// character creation, effects, missiles, emotes, compositing, the account
// client and the other clients that follow the game server's connection.

#include <cstdint>

// Clients told of the game server's connection.
enum : uint32_t {
    GAMEPLAY_ACCOUNT,
    GAMEPLAY_ALERT,
    GAMEPLAY_CHAR_CREATE,
    GAMEPLAY_COMBAT,
    GAMEPLAY_EFFECT,
    GAMEPLAY_GADGET,
    GAMEPLAY_ITEM,
    GAMEPLAY_LOOT,
    GAMEPLAY_MISSILE,
    GAMEPLAY_PRELOAD,
    GAMEPLAY_VENDOR,
    GAMEPLAY_CLIENTS,
};

// Volume channels of the game audio.
enum : uint32_t {
    GAME_AUDIO_MASTER = 0,
    GAME_AUDIO_ENVIRONMENT = 1,
    GAME_AUDIO_EFFECT = 2,
    GAME_AUDIO_DIALOG = 3,
    GAME_AUDIO_UI = 4,
    GAME_AUDIO_MUSIC = 5,
    GAME_AUDIO_CHANNELS = 6,
};

namespace Gameplay {

class IContexts {
public:
    virtual void OnGameConnected(uint32_t client) = 0;
    virtual void OnGameDisconnected(uint32_t client) = 0;
    virtual void AlertInit() = 0;
    virtual void AlertAdvance(float scaledStep) = 0;
    virtual void AlertReset() = 0;
    virtual void AlertOnGameplay() = 0;
    virtual void AlertStop() = 0;
    virtual void LootReset() = 0;
    virtual void AudioInit() = 0;
    virtual void AudioSetDemo() = 0;
    virtual void AudioSetVolume(uint32_t channel, float volume) = 0;
    virtual void AudioAdvance(float rawStep) = 0;
    virtual void AudioSetLoadingState(uint32_t state) = 0;
    // The world's map of the id was created: its ambience and regions.
    virtual void AudioStartMapSounds(uint32_t mapId) = 0;
    virtual void AudioStop() = 0;
    virtual void CharCreateEnter() = 0;
    virtual void CharCreateLeave() = 0;
    virtual const char16_t* CharCreateGetName() = 0;
    // The effects: set up with the view (the level-of-detail settings and
    // the render targets), every frame, every effect gone when the map
    // changes, the render targets gone when the view ends.
    virtual void EffectInit() = 0;
    virtual void EffectAdvance(float gameStep) = 0;
    virtual void EffectResetMap() = 0;
    virtual void EffectStop() = 0;
    virtual void MissileAdvance(float gameStep) = 0;
    virtual void EmoteInit() = 0;
    virtual void CompositeInit() = 0;
    virtual void CompositeAdvance(float rawStep) = 0;
    virtual void CompositeShutdown() = 0;
    // Reads the animation data into the calling thread's animation context.
    virtual void AnimationLoad() = 0;
    // The current terms version for a territory.
    virtual uint32_t AccountTermsVersion(uint32_t territory) = 0;

protected:
    ~IContexts() = default;
};

}  // namespace Gameplay

::Gameplay::IContexts* GameplayContextsGet();
