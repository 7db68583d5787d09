#pragma once
// The recording device with a test world of flat ground around the origin
// for the grid's and the manager's tests. A test makes its grid or manager
// in SetUp (after this one) and drops it in Release, before the decal
// materials and the device go.

#include "Engine/Decal/DecalGrid.h"
#include "Engine/Gr/GrBuildTestUtil.h"
#include "Engine/Gr/GrModel.h"
#include "Tests/DecalTestWorld.h"

class CDecalGridDeviceTest : public CGrBuildTest {
protected:
    void SetUp() override {
        CGrBuildTest::SetUp();
        if (m_device)
            m_world.AddTriangles(DecalTestFlatGround(8, 50, {-200, -200}));
    }
    void TearDown() override {
        Release();
        if (m_device) {
            GrModelFlushFrees();
            DecalGridClearMaterials();
        }
        CGrBuildTest::TearDown();
    }
    virtual void Release() = 0;

    CDecalTestWorld m_world;
};
