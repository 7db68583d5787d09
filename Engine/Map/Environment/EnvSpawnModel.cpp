// The spawn lists' models on the engine's models, and the map's host.

#include "Core/Basics/MathTransform.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Audio/AudioEmitter.h"
#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/Environment/EnvSpawn.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Model/IModel.h"
#include "Engine/Model/ModelInt.h"

namespace NMap::IEnv {

namespace {

// A model of the engine. Animation lengths and variant parts are not
// answered by the model's interface: no variants, no animation life.
class CEnvSpawnEngineModel final : public IEnvSpawnModel {
public:
    // The wrapper takes over the caller's reference to the model and gives it back in Release. The
    // scene is only borrowed and must still exist when JoinScene runs.
    CEnvSpawnEngineModel(IModel* model, CIGrScene* scene) : m_model(model), m_scene(scene) {}

    // Frees the wrapper itself, so no member may be touched after the delete and the caller's
    // pointer is dead on return. The wrapper must therefore come from new.
    void Release() override {
        if (m_sound)
            m_sound->Release();
        m_model->Release();
        delete this;
    }
    void SetTransform(const Vec3& position, float scale, const Vec3& angles) override {
        Transform transform;
        MathTransformFromPosRotScale(&transform, position, scale, angles);
        m_model->SetTransform(transform);
    }
    void JoinScene(uint32_t drawGroup) override {
        m_model->SetScene(m_scene);
        m_model->SetGroupCategory(drawGroup);
    }
    void PlayAnimation(Token64 token, uint32_t flags, float blendTime) override {
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, token);
        // The flags are added to those the initialiser set, not put in their place.
        request.flags |= flags;
        request.easeIn = blendTime;
        m_model->PlayAnimation(0, &request);
    }
    void SetShown(bool shown) override { m_model->SetVisible(shown); }
    float FinishEffects() override { return m_model->StopEffects(); }
    void ResumeEffects() override { m_model->ClearEffectStop(); }
    Audio::IScript* GetSoundScript() override {
        // Asked of the model until it yields a script, then answered from the kept pointer. A null
        // answer is not remembered, so a script that appears later is still found.
        if (!m_sound)
            m_sound = m_model->GetSoundScript();
        return m_sound;
    }
    float GetLongestAnimation() override { return 0.0f; }
    bool HasAnimation(Token64) override { return false; }
    Vec3 GetVariantOffset(uint32_t) override { return {0.0f, 0.0f, 0.0f}; }
    void SetVariantTransform(uint32_t, const Vec3&, float, const Vec3&) override {}

private:
    IModel* m_model;
    CIGrScene* m_scene;
    Audio::IScript* m_sound = nullptr;  // one reference
};

}  // namespace

IEnvSpawnModel* CEnvSpawnMapHost::LoadModel(const char16_t* fileName) {
    // A missing name takes the same path as a file that does not load: the caller gets null and no
    // wrapper is made.
    IModel* model = fileName ? NModel::ModelCreate(fileName, 0, 0, nullptr, 0, nullptr, nullptr,
                                                   ENV_SPAWN_MODEL_MEM_CATEGORY, MEM_ARENA_DEFAULT)
                             : nullptr;
    // The scene is copied into the wrapper here. SetScene must come before the load, as a later
    // call does not reach models already made.
    return model ? new CEnvSpawnEngineModel(model, m_scene) : nullptr;
}

CIEnvironment* CEnvSpawnMapHost::FindEnvironment(uint64_t id) {
    return m_owner->FindEnvironment(id);
}

const char16_t* CEnvSpawnMapHost::InternFileName(const char16_t* name) {
    // Null stays null, so a record without a model file can still be told apart after interning.
    return name ? MapFileTableResolve(name) : nullptr;
}

}  // namespace NMap::IEnv
