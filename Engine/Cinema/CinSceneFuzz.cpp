// Arbitrary bytes as a cinema scene file through the context: made into a
// scene from the bytes, a few frames that play it once it is ready (each
// with the renderers' camera queries and camera), the host's release and
// one frame more. The sequences' clock moves a tenth of
// a second a frame, so every run of an input is the same. Scenes still
// playing after their release are torn down with the context, which starts
// again for the next input; at exit it is shut down, as its destructor
// requires. Seeds: CinSceneFuzzSeedsTest.cpp writes them.
#include "Core/Platform/Common/Error.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSequence.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr float CIN_FUZZ_FRAME_SECONDS = 0.1f;
constexpr int CIN_FUZZ_FRAMES = 8;

uint64_t s_cinFuzzNow = 0;

// A host that accepts every map and has it loaded at once.
class CCinFuzzHost final : public Cinema::INotify {
public:
    int LoadSceneMap(const char16_t*) override { return 1; }
};

// A content type the cinema does not know is refused and the sequence goes
// on without it, and a camera of a negative field of view loads no
// projection; any other assertion is a finding.
void CinFuzzAssert(const char* expression, const char* file, unsigned line) {
    if (!strcmp(expression, "Unknown cinema content group!") || !strcmp(expression, "fov >= 0.0f"))
        return;
    fprintf(stderr, "CinSceneFuzz: assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

void CinFuzzFrame() {
    s_cinFuzzNow += uint64_t(CIN_FUZZ_FRAME_SECONDS * Cinema::CIN_CLOCK_UNITS_PER_SECOND);
    Cinema::CContext* context = CinemaContextGet();
    context->Update(CIN_FUZZ_FRAME_SECONDS);
    Vec3 position, lookAt, up;
    float fov = 0.0f, yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    context->GetCameraFrame(&position, &lookAt, &up, &fov);
    context->GetCameraPose(&position, &yaw, &pitch, &roll, &fov);
    context->ApplyCamera(1.0f, 1000.0f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(CinFuzzAssert);
    Cinema::CinSequenceSetClock([] { return s_cinFuzzNow; });
    CinemaContextGet()->Init();
    atexit([] { CinemaContextGet()->Shutdown(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    Cinema::CContext* context = CinemaContextGet();
    CCinFuzzHost host;
    Cinema::IScene* scene = context->CreateSceneFromData(data, uint32_t(size), &host);
    if (!scene)
        abort();  // the context is initialised: a scene comes back even for bad bytes
    bool played = false;
    for (int frame = 0; frame < CIN_FUZZ_FRAMES; ++frame) {
        if (!played && scene->IsLoaded()) {
            scene->Play(0.0f);
            played = true;
        }
        CinFuzzFrame();
    }
    scene->Release();
    CinFuzzFrame();
    if (context->GetSceneCount()) {
        context->Shutdown();
        context->Init();
    }
    return 0;
}
