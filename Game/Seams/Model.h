#pragma once
// The model service, until it exists: no model is asked for or loaded.
// Tests derive from these to watch the calls.

#include "Engine/Model/Model.h"

class CSeamModelService : public Model::IService {
public:
    void Advance(uint32_t mode, float rawStep, float gameStep) override {}
    uint32_t GetTotalCount() override { return 0; }
    uint32_t GetLoadedCount() override { return 0; }
    void WindInit() override {}
    void AnimationInit() override {}
    void Shutdown() override {}
};
