#pragma once
// Light and wind test helpers: a scene seen by a camera looking along +z
// from (0, 0, -10), and a recording immediate interface.

#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrSceneTestUtil.h"

class GrLightTestScene : public GrSceneTestDevice {
protected:
    void SetUp() override {
        GrSceneTestDevice::SetUp();
        m_scene = GrSceneCreate();
        m_camera = GrCameraCreate();
        GrCameraSetScene(m_camera, m_scene);
        GrCameraSetFrustum(m_camera, LookAlongZ());
    }
    void TearDown() override {
        m_camera->DecRef();
        m_scene->DecRef();
        GrSceneTestDevice::TearDown();
    }
    // A new frame in which the compute objects the camera sees run.
    void RunFrame() {
        GrComputeAdvanceStamp();
        GrSceneCompute(m_scene, 0, GrCameraGetFrustum(m_camera), 0);
    }

    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
    CGrTestDdi m_ddi;
};
