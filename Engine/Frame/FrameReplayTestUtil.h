#pragma once
// The capture-mode harness for UI tests: a live event context records
// scripted input (keys, mouse, window sizes) into memory through its send
// stream; a replay context feeds that stream to the frame system on the
// surfaceless GL device while the current folder holds "Capture", so
// every replayed advance renders one frame and writes it as
// "Capture/%08u.bmp". Set KX_WRITE_EXPECTED=1 to write the expected
// pictures anew (Tests/TestPicture.h).

#include "Engine/Event/EvtContext.h"
#include "Engine/Event/EvtGr.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Event/EvtStream.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/Dx9/DxBinding.h"
#include "Engine/Gr/Dx9/DxGlFrontTestUtil.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTexture.h"
#include "Tests/TestFolder.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

inline constexpr uint32_t FRAME_REPLAY_TEST_WIDTH = 640;
inline constexpr uint32_t FRAME_REPLAY_TEST_HEIGHT = 480;
inline constexpr uint32_t FRAME_REPLAY_TEST_STEP_MS = 16;
inline constexpr uint32_t FRAME_REPLAY_TEST_BACKGROUND = 0xFF000040;

// One input event posted to the live context.
struct FrameReplayTestEvent {
    uint32_t id;
    std::vector<uint32_t> words;
};
// The events posted before one advance.
using FrameReplayTestStep = std::vector<FrameReplayTestEvent>;

inline FrameReplayTestEvent FrameReplayTestKey(uint32_t id, uint32_t key) {
    return {id, {key, 0, 0, 0}};
}
// A mouse event at (x, y) of the window, normalised, y growing upward;
// buttons is the held mask after it.
inline FrameReplayTestEvent FrameReplayTestMouse(uint32_t id, uint32_t first, float x, float y, uint32_t buttons) {
    return {id, {first, 0, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), buttons, 0}};
}

class CFrameReplayTestStream final : public Event::ISendStream {
public:
    void Destroy(bool) override {}
    void Attach(Event::CContext*) override {}
    void Send(uint32_t bytes, const void* data) override {
        const auto* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + bytes);
    }
    std::vector<uint8_t> m_bytes;
};

// The stream a live context records: its start, then per step the step's
// events and one advance.
inline std::vector<uint8_t> FrameReplayTestRecord(const std::vector<FrameReplayTestStep>& script) {
    CFrameReplayTestStream stream;
    EvtContextDesc desc;
    desc.sendStream = &stream;
    Event::CContext* context = EvtCreateContext(desc);
    EvtFrame(context->lastTick, context);  // the start
    for (const FrameReplayTestStep& step : script) {
        for (const FrameReplayTestEvent& event : step)
            EvtGetPostQueue(context)->Post(event.id, uint32_t(event.words.size() * 4), event.words.data());
        EvtFrame(context->lastTick + FRAME_REPLAY_TEST_STEP_MS, context);
    }
    EvtDestroyContext(context);
    PropContextSet(nullptr);
    return stream.m_bytes;
}

// The pixels of a 24-bit BMP file as rows of red, green, blue, top first;
// empty when the file is missing or not width x height.
inline std::string FrameReplayTestReadBmp(const std::string& path, uint32_t width, uint32_t height) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto word = [&bytes](size_t at, size_t size) {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, size);
        return value;
    };
    const size_t rowBytes = (size_t(width) * 3 + 3) & ~size_t(3);
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") || word(18, 4) != width || word(22, 4) != height ||
        word(28, 2) != 24 || bytes.size() < word(10, 4) + rowBytes * height)
        return {};
    std::string rgb;
    for (uint32_t y = 0; y < height; ++y) {
        const size_t row = word(10, 4) + (height - 1 - y) * rowBytes;  // stored bottom-up
        for (uint32_t x = 0; x < width; ++x)
            rgb += {bytes[row + x * 3 + 2], bytes[row + x * 3 + 1], bytes[row + x * 3]};
    }
    return rgb;
}

// A 640 x 480 GL back buffer and a current folder holding "Capture".
// StartReplay makes the replay context current and starts the frame
// system on it; the test then builds its frames and calls RunReplay.
class CFrameReplayTest : public CDxGlFrontTest {
protected:
    CFrameReplayTest() {
        m_backBufferWidth = FRAME_REPLAY_TEST_WIDTH;
        m_backBufferHeight = FRAME_REPLAY_TEST_HEIGHT;
    }
    void SetUp() override {
        CDxGlFrontTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Read-back copies in the display format: that of the back buffer.
        m_context.displayMode.Format = m_context.backBufferDesc.Format;
        ASSERT_TRUE(m_folder.Valid());
        std::filesystem::create_directory(m_folder.Path("Capture"));
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path(""));
    }
    void ReleaseResources() override {
        StopReplay();
        // The font manager's fonts would keep their glyph sheets past the test.
        FontMgrGetContext()->Shutdown();
        GrModelFlushFrees();
        for (CIGrMaterial* material : m_materials)
            GrMaterialRelease(material);
        for (CIGrTexture* texture : m_textures)
            GrTextureRelease(texture);
        if (IDirect3DSurface9* readBack = std::exchange(m_context.readBack, nullptr))
            readBack->Release();  // kept between read-backs
        ReleaseDeviceObjects();
        DxBindShutdown();  // applying the capture mode loaded the runtime binding
        if (!m_previousFolder.empty())
            std::filesystem::current_path(m_previousFolder);
    }

    void StartReplay(const std::vector<uint8_t>& stream) {
        // The window has the size the stream gives it, none until then.
        const uint32_t noWindow[2] = {};
        EvtOsUpdateDispatched(EVENT_WINDOW_SIZED, noWindow);
        EvtContextDesc desc;
        desc.flags = EVT_CONTEXT_REPLAY | EVT_CONTEXT_REPLAY_UNPACED;
        desc.replaySource = Event::CStreamReplay::Create(stream.data(), uint32_t(stream.size()), u"replay");
        m_replay = EvtCreateContext(desc);
        PropContextSet(m_replay->propContext);
        FrameSystemInit(GrDevActive(), 0);
        EvtAddHandler(EVENT_ADVANCE, OnAdvance, 0);
    }
    // Shuts the frame system down and frees the replay context.
    void StopReplay() {
        FrameSystemShutdown();
        if (m_replay) {
            EvtGrReleaseDevice();
            EvtSetFreeCallback(nullptr);
            EvtDestroyContext(std::exchange(m_replay, nullptr));
        }
        PropContextSet(nullptr);
    }
    // Steps the replay context until the stream is used up; at most
    // maxSteps steps.
    void RunReplay(uint32_t maxSteps = 64) {
        for (uint32_t i = 0; i < maxSteps && (m_replay->recvStream || !EvtGetReplayQueue(m_replay)->IsEmpty());
             ++i)
            EvtFrame(m_replay->lastTick, m_replay);
    }

    // A material of one colour, released with the fixture.
    CIGrMaterial* Colour(uint32_t argb) {
        m_textures.push_back(GrBuildColorTexture(argb, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT));
        m_materials.push_back(GrMaterialCreateFromTexture(m_textures.back(), 0, FRAME_UI_MATERIAL_FLAGS, 0));
        return m_materials.back();
    }

    std::string CapturePath(uint32_t index) const {
        char name[32];
        std::snprintf(name, sizeof(name), "Capture/%08u.bmp", index);
        return m_folder.Path(name);
    }
    std::string Capture(uint32_t index) const {
        return FrameReplayTestReadBmp(CapturePath(index), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT);
    }
    static std::string Picture(const char* name) {
        return std::string(KX_SOURCE_DIR) + "/Engine/Frame/Pictures/" + name + ".ppm";
    }

private:
    // A replayed advance moves the frame system on and renders one frame.
    static void OnAdvance(const EvtRecord* record, const void* payload) {
        if (!(record->flags & EVT_FLAG_REPLAYED))
            return;
        uint32_t ms = 0;
        std::memcpy(&ms, payload, sizeof(ms));
        const float seconds = float(ms) / 1000.0f;
        FrameSystemAdvance(seconds, seconds, seconds);
        FrameSystemPreRender(nullptr, 1, 2, 1);
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &FRAME_REPLAY_TEST_BACKGROUND);
        FrameSystemRender();
    }

    CTestFolder m_folder{"FrameReplay"};
    std::filesystem::path m_previousFolder;
    Event::CContext* m_replay = nullptr;
    std::vector<CIGrTexture*> m_textures;
    std::vector<CIGrMaterial*> m_materials;
};
