// The model subsystem as the view's model service.

#include "Engine/Model/AnimFallbacks.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelDebugVis.h"
#include "Engine/Model/ModelEffectLights.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelIKAim.h"
#include "Engine/Model/ModelInt.h"

namespace NModel {
namespace {

class CModelService final : public Model::IService {
public:
    void Advance(uint32_t mode, float rawStep, float gameStep) override { ModelAdvance(mode, rawStep, gameStep); }
    uint32_t GetTotalCount() override { return ModelGetCount(); }
    uint32_t GetLoadedCount() override { return ModelGetFinalizedCount(); }
    // The effect-wind pool and the animation context both start with the
    // subsystem.
    void WindInit() override { ModelStartup(); }
    void AnimationInit() override { ModelStartup(); }
    void Shutdown() override { ModelSystemShutdown(); }
    void DrawDebugLabels() override { ModelDebugVisDrawLabels(); }
};

}  // namespace

void ModelSystemShutdown() {
    CModelFileManager* manager = ModelFileGetManager();
    manager->WaitAll();
    ModelAnimFallbackClear();
    manager->Shutdown();
    // The model module's shut-down: unused files are no longer kept.
    ModelFileSetCaching(false);
    ModelEffectLightDestroyPool();
    ModelIKClearAimConfigs();
    ModelEffectWindDestroyPool();
}
}  // namespace NModel

Model::IService* ModelServiceGet() {
    static NModel::CModelService s_modelService;
    return &s_modelService;
}
