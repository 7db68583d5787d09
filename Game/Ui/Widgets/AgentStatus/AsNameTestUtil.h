#pragma once
// Test pieces for the name plates: a camera that looks along x (a point's
// depth is its x). Their visuals are AvVisualTestUtil.h's.

#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

class CAsNameTestWorld final : public Ui::AgentStatus::IFloaterWorld {
public:
    bool Project(const Vec3& world, Vec2* unitScreen, float* depth) override {
        *unitScreen = {0, 0};
        *depth = world.x;
        return true;
    }
};
