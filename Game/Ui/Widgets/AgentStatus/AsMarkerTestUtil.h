#pragma once
// Test pieces for the bangs and the prop-boss target markers: the marker
// client's test pieces (MkrCliTestUtil.h) under this folder's names, and a
// projection that answers a set point and depth and keeps what it was
// asked; the test gadgets are AsGadgetTestUtil.h's.

#include "Game/Marker/Cli/MkrCliTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

// Every point lands on the set unit-screen point at the set depth; the
// last point asked for is kept.
class CAsTestProjection final : public Ui::AgentStatus::IFloaterWorld {
public:
    bool Project(const Vec3& world, Vec2* unitScreen, float* depth) override {
        asked = world;
        *unitScreen = unit;
        *depth = at;
        return hasCamera;
    }

    Vec2 unit = {0, 0};
    float at = 240;
    bool hasCamera = true;
    Vec3 asked = {0, 0, 0};
};
