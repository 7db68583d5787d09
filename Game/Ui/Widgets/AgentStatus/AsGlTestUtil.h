#pragma once
// The agent status widgets' EGL pictures with the demonstration content's
// art and material packs: the capture-mode harness on an archive that
// holds the interface's art and every material pack, and a capture once
// the art each frame asked for has loaded.

#include "Apps/AssetContent/ContentDemo.h"
#include "Apps/MatPack/MatPack.h"
#include "Apps/ToolFiles.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"

#include <string>
#include <vector>

class CAsDemoArtGlTest : public CCtlReplayGameTest {
protected:
    void SetUp() override {
        CCtlReplayGameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_files.Open());
        m_opened = true;
        GrMatTestUseArchiveAssets();
        std::vector<ContentDemoFile> files;
        ASSERT_TRUE(ContentDemoArtFiles(ContentDemoSourceDir(), ContentDemoSources{}, &files));
        for (const ContentDemoFile& file : files)
            m_files.Store(file.baseId, file.bytes);
        const std::string packs = std::string(ContentDemoSourceDir()) + "/" + ContentDemoSources{}.materials + "/";
        for (const Ui::MaterialShaderDesc& shader : Ui::MATERIAL_SHADER_TABLE) {
            std::vector<uint8_t> bytes;
            std::string error;
            ASSERT_TRUE(MatPackBuild(ContentDemoMaterialText(shader), packs, ReadPack, &bytes, &error)) << error;
            m_files.Store(shader.fileId, bytes);
        }
    }
    void ReleaseResources() override {
        CCtlReplayGameTest::ReleaseResources();
        if (m_opened) {
            AssetClearBackend();
            m_files.Close();
            m_opened = false;
        }
    }
    // Runs the script's frames one at a time and, after each, waits until
    // ten checks in a row find nothing pending (within ten seconds of
    // checks), as the device's present loads what a frame asked for before
    // the next one: art first asked for by a late frame (a list laid out
    // over several frames) is in the picture too. Captures the last of
    // frames.
    std::string CaptureWhenArtIn(uint32_t frames) {
        for (uint32_t frame = 0; frame < frames; ++frame) {
            RunReplay(1);
            WaitForArt();
        }
        RunReplay();
        return Capture(frames - 1);
    }

private:
    static bool ReadPack(const std::string& path, std::string* text) {
        std::string error;
        return ToolReadText(path.c_str(), text, &error);
    }

    CGrTexFileTestArchive m_files;
    bool m_opened = false;
};
