// The effects' view of the running client: the world view's camera, the
// character client, the agent world, the content, the preferences, the
// input layer, the post-processing and the model-file manager.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Input/Input.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/PostProc/PostProc.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/WorldView/WvContext.h"

namespace EffectClient {

namespace {

// The memory category of preloaded effect models.
inline constexpr unsigned EFFECT_PRELOAD_MEM_CATEGORY = 149;
// The camera shake the frame's sum drives: the simple method, held long
// enough that the next frame's replaces it first.
inline constexpr int EFFECT_CAMERA_SHAKE_METHOD = 0;
inline constexpr float EFFECT_CAMERA_SHAKE_DURATION = 100000.0f;

// Keeps no state: each call looks its subsystem up afresh, so the object does not depend on when
// the world view, content or agent context come and go. The calls into those three do nothing or
// answer a neutral value when they are absent. The character calls use CharClientContext()
// directly and need it to exist.
class CGameWorld final : public IEffectWorld {
public:
    bool IsCameraAvailable() override { return WorldViewExists() && WorldView()->IsCameraAvailable(); }
    Vec3 GetCameraPosition() override {
        // The defaults are the answer when there is no world view, so a caller cannot tell that
        // case from a camera at the origin; IsCameraAvailable can. The center and field of view
        // are fetched only because GetCameraView takes them.
        Vec3 eye = {0.0f, 0.0f, 0.0f};
        Vec3 center = {0.0f, 0.0f, 0.0f};
        float fov = 0.0f;
        if (WorldViewExists())
            WorldView()->GetCameraView(0, &eye, &center, &fov);
        return eye;
    }
    void StartCameraShake(float magnitude) override {
        if (WorldViewExists())
            WorldView()->StartCameraShake(EFFECT_CAMERA_SHAKE_METHOD, magnitude, 0.0f, EFFECT_CAMERA_SHAKE_DURATION,
                                          0.0f);
    }
    // Here the caller supplies the spring constant and damping, and no duration is passed, in
    // contrast to StartCameraShake.
    void ShakeCameraSpring(float magnitude, const Vec2& direction, float springConstant, float damping) override {
        if (WorldViewExists())
            WorldView()->StartCameraKick(magnitude, &direction, springConstant, damping);
    }
    IAgent* GetControlledAgent() override { return CharClientContext()->GetControlledAgent(); }
    // On false *attitude is left untouched, so the result must be tested before the value is read.
    bool GetAttitudeTowardControlled(IAgent* agent, uint32_t* attitude) override {
        const CharClient::CCharacter* character = CharClientContext()->GetCharacterByAgent(agent);
        if (!character)
            return false;
        *attitude = character->GetAttitudeTowardControlled();
        return true;
    }
    // Id 0 stands for no agent and is not looked up.
    IAgent* GetAgentById(uint32_t agentId) override { return agentId ? AgentGetById(agentId) : nullptr; }
    const Content::IEffectDef* GetEffectDef(uint32_t effectDefId) override {
        // Without a content context the answer is null, a definition that the CEffect constructor
        // accepts.
        const Content::IContext* content = CnContextGet();
        return content ? content->GetEffect(effectDefId) : nullptr;
    }
    bool IsRumbleEnabled() override {
        // Both preferences must be on. SetRumble does not test them, so its caller has to ask here
        // first.
        return PrefGetFlag(PREF_FLAG_GAMEPAD_RUMBLE) && PrefGetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN);
    }
    // The one level goes into both level arguments, for the first controller only.
    void SetRumble(float level) override { InputRumble(INPUT_PAD_CONTROLLER_FIRST, level, level); }
    void EnablePostProc(uint32_t bits) override { PostProcEnable(bits); }
    void PreloadModelFile(const char16_t* name) override {
        NModel::ModelFilePreload(name, EFFECT_PRELOAD_MEM_CATEGORY, MEM_ARENA_EFFECTS);
    }
    // The name is all that identifies the preload, so it must be the one given to
    // PreloadModelFile.
    void ReleaseModelFile(const char16_t* name) override { NModel::ModelFileReleasePreload(name); }
    void RegisterAgentFactory(uint32_t agentType, IAgentFactoryNotify* factory) override {
        // Without an agent context the factory is not remembered; it has to be registered again
        // once there is one.
        if (AgentContextGet())
            AgentRegisterFactory(agentType, factory);
    }
    void UnregisterAgentFactory(uint32_t agentType, IAgentFactoryNotify* factory) override {
        // At shutdown the agent context may already be gone, and then nothing is left to
        // unregister from.
        if (AgentContextGet())
            AgentUnregisterFactory(agentType, factory);
    }
};

}  // namespace

IEffectWorld* EfCliGameWorld() {
    // Built on the first call and shared by all callers, who must not delete it.
    static CGameWorld s_world;
    return &s_world;
}

}  // namespace EffectClient
