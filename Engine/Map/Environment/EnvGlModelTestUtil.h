#pragma once
// One model of an environment system (a sky card, a cloud sheet) made from
// its geometry, a built-in material pack and one texture, and drawn alone
// on the surfaceless GL backend through the front end.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTexture.h"

#include <cstdint>

class CEnvGlModelTest : public CDxGlSceneTest {
protected:
    void ReleaseResources() override {
        GrDevEmptySortGroups();
        if (m_model)
            GrModelRelease(m_model);
        m_model = nullptr;
        GrModelFlushFrees();
        ReleaseScene();
        ReleaseDeviceObjects();
    }
    // The model of the geoset with the pack's material over the texture; the
    // model holds what it needs, so the three are released here.
    void CreateModel(CIGrGeoset* geoset, uint32_t packBytes, const void* pack, CIGrTexture* texture,
                     uint32_t materialFlags, uint32_t sortOrder) {
        CIGrMaterial* material = GrMaterialCreateFromData(packBytes, pack, 1, &texture, materialFlags, sortOrder);
        CIGrGeometry* geometry = geoset;
        if (geoset && material)
            m_model = GrModelCreate(1, &geometry, &material, 1, nullptr, nullptr);
        GrMaterialRelease(material);
        GrGeoRelease(geoset);
        GrTextureRelease(texture);
    }
    // The model alone on the background.
    void DrawModel() {
        const uint32_t background = DX_GL_SCENE_BACKGROUND;
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &background);
        GrDevDrawModels(1, &m_model, nullptr, 0);
        GrDevFlush();
    }

    CIGrModel* m_model = nullptr;
};
