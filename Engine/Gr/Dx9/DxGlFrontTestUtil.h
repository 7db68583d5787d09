#pragma once
// GL test contexts that draw: the draw state reset with a white tint and
// identity transforms, and with the front end on the driver layer, whose
// executor hands every record to the Direct3D driver until the test gives
// the front end its own test driver back.

#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxDrawBatchTestUtil.h"
#include "Engine/Gr/Dx9/DxGlTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"

#include <utility>

class CDxGlDrawTest : public CDxGlTestContext {
protected:
    void SetUp() override {
        CDxGlTestContext::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            DxDrawTestBeginGl(&m_context);
    }
};

class CDxGlFrontTest : public CDxGlDrawTest {
protected:
    void SetUp() override {
        CDxGlDrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GrDevFlush();  // the front end's pending changes stay with its test driver
        m_savedDriver = DdiGetDriver();
        DdiSetDriver(DxDevDriver());
    }
    // Last in ReleaseResources: what the device made on the GL device goes
    // with it, and the front end gets its test driver back.
    void ReleaseDeviceObjects() {
        CIGrDevice* device = GrDevActive();
        GrTextureRelease(std::exchange(device->m_whiteTexture, nullptr));
        GrTextureRelease(std::exchange(device->m_noiseTexture, nullptr));
        GrBuildReleaseCachedTextures();
        GrDevFlush();
        DxDevReleaseTargetSurfaces(&m_context);  // held from a target change until a present
        DxBufferDestroyAll(&m_context);
        DdiSetDriver(m_savedDriver);
    }

    IGrDdiDriver* m_savedDriver = nullptr;
};

// The front end with a scene and a camera on it at (0, 0, -3) looking along
// +z through a frustum that shows x in [-3, 3] and y in [-1.5, 1.5] at
// z = 0 (near 1, far 10): 64 x 32 pixels, about 10.7 a unit.
class CDxGlSceneTest : public CDxGlFrontTest {
protected:
    void SetUp() override {
        CDxGlFrontTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_scene = GrSceneCreate();
        m_camera = GrCameraCreateWithFlags(0);
        GrCameraSetScene(m_camera, m_scene);
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -3}, {0, 0, 0}, {0, 1, 0});
        GrTransFrustum(GR_TRANSFORM_PROJECTION, {-10, -5, 10, 5}, 1, 10);
        GrCameraSetFrustum(m_camera, GrTransGetFrustum());
    }
    // In ReleaseResources, before ReleaseDeviceObjects.
    void ReleaseScene() {
        m_camera->DecRef();
        m_scene->DecRef();
    }

    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
};
