// The process's gameplay contexts: the alert context, character creation's
// record, the effect context, the composite builder's start, step and end,
// the loot context's reset, the animation data's load, the emote data's
// load, the preload context's release on leaving the game server, the account's agreement version, the
// map's sounds and the missiles are built; the other contexts do nothing yet
// (Game/Seams/Gameplay.h).

#include "Game/Gameplay/Gameplay.h"

#include "Game/Account/Cli/AcctCliApi.h"
#include "Game/Animation/Anim.h"
#include "Game/Audio/AuMapSounds.h"
#include "Game/Char/Composite.h"
#include "Game/Char/CompositeData.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Emote/EmoteContext.h"
#include "Game/Gameplay/AlertContext.h"
#include "Game/Loot/Cli/LootCliContext.h"
#include "Game/Missile/MslCliContext.h"
#include "Game/CharCreate/CcContext.h"
#include "Game/Preload/PreloadContext.h"
#include "Game/Seams/Gameplay.h"
#include "Services/File3/File.h"

namespace {

class CGameplayContexts final : public CSeamGameplay {
public:
    // The view's start-up and shut-down, entering the game, every frame,
    // and a change of map or character; leaving the game server ends the
    // alerts' listening.
    void AlertInit() override { AlertContextGet()->Initialize(); }
    void AlertStop() override {
        AlertContextGet()->Deactivate();
        AlertContextGet()->Shutdown();
    }
    void AlertOnGameplay() override { AlertContextGet()->Activate(); }
    void AlertAdvance(float scaledStep) override { AlertContextGet()->Advance(scaledStep); }
    void AlertReset() override { AlertContextGet()->Reset(); }
    // A change of map or character: every lootable goes.
    void LootReset() override { LootCliContextGet()->Reset(); }
    void OnGameDisconnected(uint32_t client) override {
        if (client == GAMEPLAY_ALERT)
            AlertContextGet()->Deactivate();
        // What was preloaded for the server's maps goes with it.
        if (client == GAMEPLAY_PRELOAD)
            PreloadContextGet()->ReleaseAll();
        if (client == GAMEPLAY_MISSILE) {
            if (MissileClient::CContext* missiles = MslCliContextGet())
                missiles->DestroyAllMissiles();
        }
    }
    // The view enters and leaves its character-creation states.
    void CharCreateEnter() override { CcContextGet()->Begin(); }
    void CharCreateLeave() override { CcContextGet()->End(); }
    const char16_t* CharCreateGetName() override {
        return CcContextGet()->HasData() ? CcContextGet()->GetName() : nullptr;
    }
    // The thread's effect context (absent only outside a client thread).
    void EffectInit() override {
        if (EffectClient::IContext* effects = EfCliContextGet()) {
            effects->LoadLodSettings();
            effects->CreateRenderTargets();
        }
    }
    void EffectAdvance(float gameStep) override {
        if (EffectClient::IContext* effects = EfCliContextGet())
            effects->Advance(gameStep);
    }
    void EffectResetMap() override {
        if (EffectClient::IContext* effects = EfCliContextGet())
            effects->DestroyAllEffects();
    }
    void EffectStop() override {
        if (EffectClient::IContext* effects = EfCliContextGet())
            effects->DestroyRenderTargets();
    }
    // The composite data file is read once at start-up; without it the
    // client runs on with one error line and no composites.
    void CompositeInit() override {
        char16_t file[16];
        MakeArchiveFileIdPath(COMPOSITE_DATA_FILE_ID, file);
        CpsDataLoad(file);
    }
    void CompositeAdvance(float rawStep) override { ::CompositeAdvance(rawStep); }
    // The emote data, once per process while the game view starts; without
    // it emotes blend with the default times.
    void EmoteInit() override {
        if (Emote::IContext* emotes = EmoteContextGet())
            emotes->LoadEmoteData();
    }
    void CompositeShutdown() override { ::CompositeShutdown(); }
    // Once at start-up; a missing or broken file leaves an Error line and
    // the characters without machines.
    void AnimationLoad() override { Animation::AnimContextGet()->Load(); }
    uint32_t AccountTermsVersion(uint32_t territory) override { return AcctCliGetEulaVersion(territory); }
    void AudioStartMapSounds(uint32_t mapId) override { AuStartMapSounds(mapId); }
    // The thread's missiles fly on in the frame's game time; leaving the
    // game server drops them.
    void MissileAdvance(float gameStep) override {
        if (MissileClient::CContext* missiles = MslCliContextGet())
            missiles->Advance(gameStep);
    }
};

}  // namespace

Gameplay::IContexts* GameplayContextsGet() {
    static CGameplayContexts s_gameplay;
    return &s_gameplay;
}
