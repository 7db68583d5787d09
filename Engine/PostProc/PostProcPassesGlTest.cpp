// The image passes on the surfaceless GL backend, each alone over pictures
// made here, read back and compared with the same pass on the processor.

#include "Engine/PostProc/PostProcGlTestUtil.h"

namespace {

using PostProcPassesGlTest = CPostProcGlTest;

SPostTestPicture PostGlRamp(int w, int h) {
    SPostTestPicture p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.texels.push_back({float(x) / float(w), float(y) / float(h), float((x + y) % 3) / 2, 1 - float(x) / float(2 * w)});
    return p;
}

void PostGlExpectPicture(const SPostTestPicture& got, const SPostTestPicture& want, float tolerance) {
    ASSERT_EQ(got.w, want.w);
    ASSERT_EQ(got.h, want.h);
    int bad = 0;
    for (int y = 0; y < got.h; ++y)
        for (int x = 0; x < got.w; ++x)
            for (int i = 0; i < 4; ++i)
                if (std::fabs(got.At(x, y)[i] - want.At(x, y)[i]) > tolerance && bad++ < 8)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << i << ": " << got.At(x, y)[i]
                                  << " for " << want.At(x, y)[i];
}

TEST_F(PostProcPassesGlTest, Copies) {
    const SPostTestPicture ramp = Stored(PostGlRamp(64, 32));
    Put(POST_SURFACE_WORK, ramp);
    PostGlExpectPicture(Read(POST_SURFACE_WORK), ramp, 0.5f / 255);
    PostProcCopy(POST_SURFACE_WORK, POST_SURFACE_LIGHT, false);
    PostGlExpectPicture(Read(POST_SURFACE_LIGHT), ramp, 0.5f / 255);
    Put(POST_SURFACE_SCENE, ramp);
    PostProcCopy(POST_SURFACE_SCENE, POST_SURFACE_REFLECTION, false);
    PostGlExpectPicture(Read(POST_SURFACE_REFLECTION), ramp, 0.5f / 255);
}

}  // namespace
