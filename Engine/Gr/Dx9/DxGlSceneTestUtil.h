#pragma once
// A scene and its camera on the surfaceless GL backend through the front
// end: the eye at (0, 0, -3) looks along +z through a frustum that shows x
// in [-3, 3] and y in [-1.5, 1.5] of the plane z = 0 on the 64 x 32 test
// target, about 10.7 pixels a unit.

#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dx9/DxGlFrontTestUtil.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTrans.h"

#include <cstdint>
#include <string>

inline constexpr uint32_t DX_GL_SCENE_BACKGROUND = 0xFF000040;  // dark blue

// A unit quad about the origin in the plane z = 0 facing the eye, white,
// clockwise on the screen: position, normal, colour and one coordinate pair.
struct DxGlSceneVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;
    float u, v;
};
inline constexpr DxGlSceneVertex DX_GL_SCENE_QUAD[4] = {{-0.5f, -0.5f, 0, 0, 0, -1, 0xFFFFFFFF, 0, 1},
                                                         {0.5f, -0.5f, 0, 0, 0, -1, 0xFFFFFFFF, 1, 1},
                                                         {0.5f, 0.5f, 0, 0, 0, -1, 0xFFFFFFFF, 1, 0},
                                                         {-0.5f, 0.5f, 0, 0, 0, -1, 0xFFFFFFFF, 0, 0}};
inline constexpr uint16_t DX_GL_SCENE_QUAD_INDICES[6] = {0, 2, 1, 0, 3, 2};
inline constexpr uint32_t DX_GL_SCENE_QUAD_FORMAT = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | 0x100;
static_assert(sizeof(DxGlSceneVertex) == 36);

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
    // In ReleaseResources, once the scene's models are gone.
    void ReleaseScene() {
        m_camera->DecRef();
        m_scene->DecRef();
    }
    // Takes a model of the scene out and frees it (null: none), after the
    // device's sort groups let go of its submodels.
    void ReleaseSceneModel(CIGrModel* model) {
        GrDevEmptySortGroups();
        if (model) {
            GrModelSetScene(model, nullptr);
            GrModelRelease(model);
        }
        GrModelFlushFrees();
    }
    // The picture of the rectangle x in [x0, x1], y in [y0, y1] of the plane
    // z = 0 in the colour over the background: pixels whose centres lie
    // inside it.
    static std::string RectanglePicture(float x0, float x1, float y0, float y1, uint32_t colour) {
        const float unit = float(kWidth) / 6;
        std::string rgb;
        for (uint32_t row = 0; row < kHeight; ++row) {
            for (uint32_t column = 0; column < kWidth; ++column) {
                const float x = (float(column) + 0.5f) / unit - 3;
                const float y = 1.5f - (float(row) + 0.5f) / unit;
                const uint32_t c = x > x0 && x < x1 && y > y0 && y < y1 ? colour : DX_GL_SCENE_BACKGROUND;
                rgb += {char(c >> 16), char(c >> 8), char(c)};
            }
        }
        return rgb;
    }
    // Clears the back buffer to the background and renders the camera with
    // the copy target (may be null).
    std::string RenderCamera(CIGrTexture* copy) {
        const uint32_t background = DX_GL_SCENE_BACKGROUND;
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &background);
        GrDevRenderCameraTargets(m_camera, nullptr, copy, nullptr, nullptr, 0);
        GrDevFlush();
        return Rgb();
    }

    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
};
