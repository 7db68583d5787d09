// The model subsystem as the view's model service.

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFileManager.h"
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
    void Shutdown() override {
        CModelFileManager* manager = ModelFileGetManager();
        manager->WaitAll();
        manager->Shutdown();
        ModelShutdown();
    }
};

}  // namespace
}  // namespace NModel

Model::IService* ModelServiceGet() {
    static NModel::CModelService s_modelService;
    return &s_modelService;
}
