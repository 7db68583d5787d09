#pragma once
// The builder tests' fixture: the texture tests' device, with the cached
// colour textures let go before it ends.

#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/GrTextureTestUtil.h"

class CGrBuildTest : public CGrTextureDeviceTest {
protected:
    void TearDown() override {
        if (m_device)
            GrBuildReleaseCachedTextures();
        CGrTextureDeviceTest::TearDown();
        InputTestDrainMessages();
    }
};
