#pragma once
// Scene test helpers: a device on the recording driver with identity
// stacks, and a counting compute callback.

#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrTrans.h"

#include <gtest/gtest.h>

class GrSceneTestDevice : public ::testing::Test {
protected:
    void SetUp() override {
        m_device = GrDevCreate(0, 0);
        ASSERT_NE(m_device, nullptr);
        GrDevFlush();
        for (uint32_t transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransLoadIdentity(transform);
    }
    void TearDown() override { GrDevRelease(m_device); }
    // Eye (0, 0, -10) looking along +z; the far face (-100, -50)-(100, 50)
    // at depth 100 from the eye, near 1.
    static CIGrFrustum* LookAlongZ() {
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -10}, {0, 0, 0}, {0, 1, 0});
        GrTransFrustum(GR_TRANSFORM_PROJECTION, {-100, -50, 100, 50}, 1, 100);
        return GrTransGetFrustum();
    }

    CGrTestDriver m_driver;
    CIGrDevice* m_device = nullptr;
};

// Counts its calls in the int it is given.
inline void GrSceneTestCount(void* data) {
    ++*static_cast<int*>(data);
}
