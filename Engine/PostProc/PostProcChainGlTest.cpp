// The pass chain on the surfaceless GL device: with its effects neutral the
// scene put into the scene surface reaches the back buffer unchanged,
// through the copies, through the combine, or in the bypassing debug view.

#include "Engine/PostProc/PostProcGlTestUtil.h"

#include <functional>

namespace {

class PostProcChainGlTest : public CPostProcGlTest {};

// A picture of distinct colours, stored as bytes.
SPostTestPicture PostProcChainGlScene(int w, int h) {
    SPostTestPicture picture{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.texels.push_back({float(x) / float(w), float(y) / float(h), float((x + y) % 7) / 7.0f, 1.0f});
    return PostProcGlStored(picture);
}

TEST_F(PostProcChainGlTest, TheSceneReachesTheBackBufferWhenTheEffectsAreNeutral) {
    struct Case {
        const char* name;
        uint32_t enable;
        std::function<void()> beforeEnd;
    };
    const Case cases[] = {
        {"copies", POST_FLAG_DEPTH, {}},
        {"the combine", POST_FLAG_DEPTH | POST_FLAG_COLOR_FILTER, {}},
        {"the bypassing debug view", POST_FLAG_DEPTH | POST_FLAG_COLOR_FILTER, [] { GrDevSetDebugMode(2); }},
    };
    const ImgDims dims = PostProcGetDims(POST_SURFACE_SCENE);
    const SPostTestPicture scene = PostProcChainGlScene(int(dims.x), int(dims.y));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PostProcDisable(~0u);
        PostProcEnable(c.enable);
        PostProcAdvance(1.0f / 60);
        PostProcBindAndClear(POST_SURFACE_BACK_BUFFER, GR_CLEAR_COLOR, 0xFF000000);
        PostProcRestoreBackBuffer();
        PostProcBeginFrame(true, 0xFF000000);
        ASSERT_EQ(PostProcGetSceneSurface(), POST_SURFACE_SCENE);
        Put(POST_SURFACE_SCENE, scene);
        if (c.beforeEnd)
            c.beforeEnd();
        PostProcEnd();
        GrDevSetDebugMode(0);
        const SPostTestPicture shown = Read(POST_SURFACE_BACK_BUFFER);
        ASSERT_EQ(shown.texels.size(), scene.texels.size());
        int differing = 0;
        for (size_t i = 0; i < scene.texels.size(); ++i)
            for (int channel = 0; channel < 3; ++channel)
                differing += std::fabs(shown.texels[i][channel] - scene.texels[i][channel]) > 1.5f / 255;
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
