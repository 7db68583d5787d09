#pragma once
// The fixture of the model pictures on the surfaceless GL backend: model
// files from model pack descriptions held by the test, finalized models of
// them each drawn in one plain colour, and everything released at the end
// (the fixture checks that every model the test made is gone).

#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelTestUtil.h"

#include <string>
#include <vector>

namespace NModel {

class CModelGlTest : public CDxGlSceneTest {
protected:
    void SetUp() override {
        CDxGlSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ModelFileSetCaching(false);
        m_modelsAtStart = ModelGetCount();
    }
    void ReleaseResources() override {
        GrDevEmptySortGroups();
        for (CModel* model : m_models) {
            model->SetScene(nullptr);
            model->m_animateLink.Unlink();
            model->Release();
        }
        GrModelFlushFrees();
        EXPECT_EQ(ModelGetCount(), m_modelsAtStart) << "a model of the test is still alive";
        for (CModelFile* file : m_files)
            file->Release();
        ModelFileGetManager()->Shutdown();
        for (CIGrMaterial* material : m_materials)
            GrMaterialRelease(material);
        ReleaseScene();
        ReleaseDeviceObjects();
    }

    // A finalized model of the description's file (put in the manager
    // under name), drawn in one plain colour; the fixture releases it.
    CModel* Load(const char16_t* name, const std::string& description, uint32_t colour) {
        const std::vector<uint8_t> image = ModelTestFiles::Image(description);
        CModelFile* file = ModelFileGetManager()->FindOrCreate(name, image.data(), uint32_t(image.size()), false,
                                                               MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        file->AddRef();
        m_files.push_back(file);
        CModel* model = ModelTestCreate(name);
        m_models.push_back(model);
        ModelTestAdvanceFiles();
        if (!model->IsLoadFinalized() || !model->m_model)
            return model;
        CIGrMaterial* material = GrBuildColorMaterial(colour, 0, 0, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        m_materials.push_back(material);
        GrModelSetMaterial(model->m_model, material);
        return model;
    }

    // The renderer models drawn on a cleared target; answers the picture.
    std::string DrawModels(std::vector<CIGrModel*> models) {
        for (CIGrModel* model : models)
            GrModelSetFrustum(model);
        const uint32_t background = DX_GL_SCENE_BACKGROUND;
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &background);
        GrDevDrawModels(uint32_t(models.size()), models.data(), nullptr, 0);
        GrDevFlush();
        return Rgb();
    }

    std::vector<CModelFile*> m_files;
    std::vector<CIGrMaterial*> m_materials;
    std::vector<CModel*> m_models;
    uint32_t m_modelsAtStart = 0;
};

}  // namespace NModel
