#pragma once
// Test support of the visual characters' pictures on the surfaceless GL
// backend: a small back buffer, a camera looking from an eye at a target,
// a test archive the demonstration set's files are stored in, the reads a
// client frame completes, and a model posed by a clip and drawn.

#include "Apps/AssetContent/ContentDemo.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelInt.h"
#include "Services/QueuedFile/QueuedFile.h"

#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

class CAvPictureGlTest : public CDxGlSceneTest {
protected:
    static constexpr uint32_t kWidth = 160;
    static constexpr uint32_t kHeight = 96;

    CAvPictureGlTest(const Vec3& eye, const Vec3& target) : m_eye(eye), m_target(target) {
        m_backBufferWidth = kWidth;
        m_backBufferHeight = kHeight;
    }
    void SetUp() override {
        CDxGlSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CX, kWidth, false);
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CY, kHeight, false);
        GrTransLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransLookAt(GR_TRANSFORM_VIEW, m_eye, m_target, {0, 0, -1});
        GrTransFrustum(GR_TRANSFORM_PROJECTION, {-160, -96, 160, 96}, 10, 400);
        GrCameraSetFrustum(m_camera, GrTransGetFrustum());
        ASSERT_TRUE(m_files.Open());
        m_opened = true;
        GrMatTestUseArchiveAssets();
        NModel::ModelFileSetCaching(false);
    }
    void ReleaseResources() override {
        GrDevEmptySortGroups();
        ReleaseModels();
        if (m_opened) {
            ReleaseFileUsers();
            GrTextureDiscardPendingOps();
            GrModelFlushFrees();
            NModel::ModelFileGetManager()->Shutdown();
            AssetClearBackend();
            m_files.Close();
        }
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CX, 0, false);
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CY, 0, false);
        ReleaseScene();
        ReleaseDeviceObjects();
    }
    // The demonstration set's files of the builders, as the content set
    // writes them, stored in the test archive; false when one fails.
    using DemoFilesBuilder = bool (*)(const std::string&, const ContentDemoSources&, std::vector<ContentDemoFile>*);
    bool StoreDemoFiles(std::initializer_list<DemoFilesBuilder> builders) {
        const ContentDemoSources sources;
        std::vector<ContentDemoFile> files;
        for (DemoFilesBuilder build : builders)
            if (!build(ContentDemoSourceDir(), sources, &files))
                return false;
        for (const ContentDemoFile& file : files)
            m_files.Store(file.baseId, file.bytes);
        return true;
    }

    // The test's models leave the scene and go; then, while the archive is
    // still open, what reads from it shuts down.
    virtual void ReleaseModels() {}
    virtual void ReleaseFileUsers() {}

    // What the client's frames do for a model: the completed reads, the
    // model, material and texture files.
    static void PumpFiles() {
        SerialLoaderPumpNotifications(0);
        GrDevActive()->m_fileQueue->Poll();
        NModel::ModelFileGetManager()->CheckPendingReads(NModel::MODEL_FILE_PENDING_BLOCKING);
        GrMaterialAdvanceFileLoads();
        GrTextureCheckPending();
        std::this_thread::yield();
    }

    // The clip played on the model from its start and seconds into it,
    // posed; answers the picture.
    std::string DrawPose(NModel::CModel* model, const char* clip, float seconds) {
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, Token64FromStr(clip));
        model->PlayAnimation(0, &request);
        model->AdvanceAnimation(seconds, false);
        model->AnimateNow();
        return RenderCamera(nullptr);
    }

    const Vec3 m_eye;
    const Vec3 m_target;
    CGrTexFileTestArchive m_files;
    bool m_opened = false;
};
