#pragma once
// What the view asks of the model service.

#include <cstdint>

enum : uint32_t {
    MODEL_ADVANCE_FRAME = 0,
    MODEL_ADVANCE_LOAD_DONE = 2,
};

namespace Model {

class IService {
public:
    virtual void Advance(uint32_t mode, float rawStep, float gameStep) = 0;
    // Models asked for, and models loaded.
    virtual uint32_t GetTotalCount() = 0;
    virtual uint32_t GetLoadedCount() = 0;
    virtual void WindInit() = 0;
    // The animation context.
    virtual void AnimationInit() = 0;
    // Releases the files, lights and wind.
    virtual void Shutdown() = 0;
    // The bone labels of the models that show them, once a frame (where the
    // view draws its other debug shapes).
    virtual void DrawDebugLabels() = 0;

protected:
    ~IService() = default;
};

}  // namespace Model

Model::IService* ModelServiceGet();
