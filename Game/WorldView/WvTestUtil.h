#pragma once
// Test pieces of the world view: a stand-in for the game camera that the
// tuning drives, installed while it lives.

#include "Game/WorldView/WvTweaker.h"

#include <vector>

namespace WvTest {

class CWvTestCamera final : public WorldViewInt::ICameraTweakerCamera {
public:
    CWvTestCamera() { WorldViewInt::CameraTweakerSetCamera(this); }
    ~CWvTestCamera() { WorldViewInt::CameraTweakerSetCamera(nullptr); }
    CWvTestCamera(const CWvTestCamera&) = delete;
    CWvTestCamera& operator=(const CWvTestCamera&) = delete;

    void RefreshController() override { ++refreshes; }
    void ApplyZoomRange(const Vec2& range) override { ranges.push_back(range); }

    int refreshes = 0;
    std::vector<Vec2> ranges;
};

}  // namespace WvTest
