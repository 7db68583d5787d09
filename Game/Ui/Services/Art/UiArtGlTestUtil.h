#pragma once
// The picture tests of widgets drawn with the demonstration set's art: the
// game controls' capture-mode harness with an archive of the test's own
// that holds the interface files the test picks (art and material packs
// by base id), and the wait for the materials a paint will use, so that
// the first paint shows the art.

#include "Apps/AssetContent/ContentDemo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Services/QueuedFile/QueuedFile.h"
#include "Tests/TestWait.h"

#include <functional>
#include <thread>
#include <vector>

class CUiArtGlTest : public CCtlReplayGameTest {
protected:
    // Stores the interface files whose base id the test wants.
    void SetUpArt(const std::function<bool(uint32_t baseId)>& wanted) {
        CCtlReplayGameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_files.Open());
        m_opened = true;
        std::vector<ContentDemoFile> files;
        ASSERT_TRUE(ContentDemoInterfaceFiles(ContentDemoSourceDir(), ContentDemoSources{}, &files));
        for (const ContentDemoFile& file : files)
            if (wanted(file.baseId))
                m_files.Store(file.baseId, file.bytes);
    }
    void ReleaseResources() override {
        CCtlReplayGameTest::ReleaseResources();
        if (m_opened)
            m_files.Close();
    }
    // Waits until every material (null ones aside) is ready and no file is
    // pending, then releases them.
    static ::testing::AssertionResult LoadMaterials(const std::vector<CIGrMaterial*>& materials) {
        const auto ready = [&] {
            for (CIGrMaterial* material : materials)
                if (material && !GrMaterialIsReady(material))
                    return false;
            return !GrMaterialFileGetPendingCount();
        };
        const ::testing::AssertionResult loaded = TestPumpUntil("the art", ready, [](int) {
            GrDevActive()->m_fileQueue->Poll();
            GrMaterialAdvanceFileLoads();
            GrTextureCheckPending();
            std::this_thread::yield();
        });
        for (CIGrMaterial* material : materials)
            if (material)
                GrMaterialRelease(material);
        return loaded;
    }

    CGrTexFileTestArchive m_files;
    bool m_opened = false;
};
