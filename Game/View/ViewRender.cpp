// The rendering side of the view: creating the display with its fall-backs,
// the graphics quality, each frame's rendering and captures, and keeping
// the display preferences in step with the window.

#include "Game/View/ViewInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Event/Evt.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Map/Map.h"
#include "Game/Agent/Agent.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Content/Const.h"

#include <algorithm>

namespace {

enum : uint32_t {
    VIEW_FRAME_SYSTEM_VALUE = 3,
    VIEW_DEPTH = 24,
    VIEW_SAFE_WIDTH = 800,
    VIEW_SAFE_HEIGHT = 600,
    VIEW_CAPS_REQUIRED = 0x20000 | 0x4000000,
    VIEW_CLEAR_TARGET = 2,
    VIEW_VIEW_TARGET = 9,
    VIEW_BLACK = 0xFF000000,
    VIEW_SMALL_ADDRESS_SPACE_MIB = 2048,
    VIEW_QUALITY_FROM_DEVICE = 0,
    VIEW_QUALITY_CUSTOM = 1,
    VIEW_QUALITY_PRESET = 2,
};

constexpr float kViewMaxFrameTime = 60.0f;
constexpr uint32_t kViewModes[] = {GR_MODE_FULLSCREEN, GR_MODE_WINDOWED};

// The last resorts of a display that would not start, tried in order.
constexpr GrDisplayMode kViewFallbacks[] = {
    {1024, 768, 32, 0}, {1024, 768, 16, 0}, {800, 600, 32, 0}, {800, 600, 16, 0}, {640, 480, 16, 0},
};

// The adapter's display modes.
class CViewModeList {
public:
    explicit CViewModeList(IGrDevice* device) {
        GrDisplayMode mode;
        for (uint32_t index = 0; device->EnumMode(index, &mode); ++index)
            m_modes.Add(mode);
    }
    bool Has(uint32_t width, uint32_t height, uint32_t depth) const {
        return std::any_of(m_modes.begin(), m_modes.end(), [&](const GrDisplayMode& mode) {
            return mode.width == width && mode.height == height && mode.depth == depth;
        });
    }
    bool HasRefresh(uint32_t width, uint32_t height, uint32_t depth, uint32_t refresh) const {
        return std::any_of(m_modes.begin(), m_modes.end(), [&](const GrDisplayMode& mode) {
            return mode.width == width && mode.height == height && mode.depth == depth &&
                   mode.refresh == refresh;
        });
    }

private:
    TFArray<GrDisplayMode> m_modes;
};

void ViewSetFullscreen(IGrDevice* device, uint32_t width, uint32_t height, uint32_t depth,
                       uint32_t refresh) {
    device->SetModeMetric(GR_MODE_FULLSCREEN, GR_MODE_METRIC_WIDTH, width);
    device->SetModeMetric(GR_MODE_FULLSCREEN, GR_MODE_METRIC_HEIGHT, height);
    device->SetModeMetric(GR_MODE_FULLSCREEN, GR_MODE_METRIC_DEPTH, depth);
    device->SetModeMetric(GR_MODE_FULLSCREEN, GR_MODE_METRIC_REFRESH, refresh);
}

void ViewSetWindowed(IGrDevice* device) {
    device->SetModeMetric(GR_MODE_WINDOWED, GR_MODE_METRIC_POS_X,
                          static_cast<uint32_t>(PrefGetValue(PREF_VALUE_WINDOW_POS_X)));
    device->SetModeMetric(GR_MODE_WINDOWED, GR_MODE_METRIC_POS_Y,
                          static_cast<uint32_t>(PrefGetValue(PREF_VALUE_WINDOW_POS_Y)));
    device->SetModeMetric(GR_MODE_WINDOWED, GR_MODE_METRIC_WIDTH,
                          static_cast<uint32_t>(PrefGetValue(PREF_VALUE_WINDOW_SIZE_X)));
    device->SetModeMetric(GR_MODE_WINDOWED, GR_MODE_METRIC_HEIGHT,
                          static_cast<uint32_t>(PrefGetValue(PREF_VALUE_WINDOW_SIZE_Y)));
    device->SetModeMetric(GR_MODE_WINDOWED, GR_MODE_METRIC_WINDOWED_FULLSCREEN,
                          static_cast<uint32_t>(PrefGetFlag(PREF_FLAG_WINDOWED_FULLSCREEN)));
}

// What both modes share.
void ViewSetBothModes(IGrDevice* device) {
    for (uint32_t mode : kViewModes) {
        device->SetModeMetric(mode, GR_MODE_METRIC_ENABLED, 1);
        device->SetModeMetric(mode, GR_MODE_METRIC_GAMMA,
                              static_cast<uint32_t>(PrefGetValue(PREF_VALUE_FULLSCREEN_GAMMA)));
        device->SetModeMetric(mode, GR_MODE_METRIC_VSYNC,
                              static_cast<uint32_t>(PrefGetFlag(PREF_FLAG_VERTICAL_SYNC)));
        device->SetModeMetric(mode, GR_MODE_METRIC_MULTISAMPLE,
                              static_cast<uint32_t>(PrefGetEnum(PREF_ENUM_MULTI_SAMPLE)));
        device->SetModeMetric(mode, GR_MODE_METRIC_SHADER_QUALITY,
                              static_cast<uint32_t>(PrefGetEnum(PREF_ENUM_SHADER_QUALITY)));
    }
}

bool ViewApplyMode(IGrDevice* device, uint32_t mode) {
    device->SetMode(mode);
    return device->ApplySettings();
}

// Tries the last resorts in order; true once one applies.
bool ViewApplyFallbacks(IGrDevice* device) {
    for (uint32_t mode : kViewModes)
        device->SetModeMetric(mode, GR_MODE_METRIC_MULTISAMPLE, 0);
    device->SetMode(GR_MODE_FULLSCREEN);
    for (const GrDisplayMode& fallback : kViewFallbacks) {
        ViewSetFullscreen(device, fallback.width, fallback.height, fallback.depth, 0);
        if (device->ApplySettings())
            return true;
    }
    return false;
}

}  // namespace

namespace View {

uint32_t CContext::CreateDevice(uint32_t safeMode) {
    if (!CreateDisplay(safeMode))
        return 0;
    ApplyGraphicsQuality();
    m_modules.frame->Init(m_device, VIEW_FRAME_SYSTEM_VALUE);
    m_flags |= VIEW_FLAG_DEVICE;
    return 1;
}

bool CContext::CreateDisplay(uint32_t safeMode) {
    m_device = m_modules.devCreate(0, 0);
    if (!m_device || !SetUpDisplay(safeMode)) {
        HandleRelease(m_device);
        m_device = nullptr;
        ShowDeviceMessage(VIEW_TEXT_NO_3D, URL_ID_SUPPORT_3D_INIT_FAILURE);
        EvtPostClose();
        return false;
    }
    return AcceptDevice();
}

bool CContext::SetUpDisplay(uint32_t safeMode) {
    IGrDevice* device = m_device;
    const CViewModeList modes(device);
    uint32_t width;
    uint32_t height;
    if (PrefGetFlag(PREF_FLAG_SCREEN_INIT)) {
        width = device->GetModeMetric(GR_MODE_FULLSCREEN, GR_MODE_METRIC_WIDTH);
        height = device->GetModeMetric(GR_MODE_FULLSCREEN, GR_MODE_METRIC_HEIGHT);
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_X, static_cast<int32_t>(width));
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_Y, static_cast<int32_t>(height));
        PrefSetFlag(PREF_FLAG_SCREEN_INIT, 0);
    } else {
        width = static_cast<uint32_t>(PrefGetValue(PREF_VALUE_SCREEN_SIZE_X));
        height = static_cast<uint32_t>(PrefGetValue(PREF_VALUE_SCREEN_SIZE_Y));
    }
    uint32_t refresh = static_cast<uint32_t>(PrefGetValue(PREF_VALUE_REFRESH));
    if (!modes.Has(width, height, VIEW_DEPTH) || safeMode) {
        width = VIEW_SAFE_WIDTH;
        height = VIEW_SAFE_HEIGHT;
        refresh = 0;
    } else if (!modes.HasRefresh(width, height, VIEW_DEPTH, refresh)) {
        refresh = 0;
    }

    device->SetMode(PrefGetFlag(PREF_FLAG_WINDOWED) ? GR_MODE_WINDOWED : GR_MODE_FULLSCREEN);
    ViewSetWindowed(device);
    ViewSetFullscreen(device, width, height, VIEW_DEPTH, refresh);
    ViewSetBothModes(device);
    Gr::IRenderer* renderer = m_modules.renderer;
    renderer->PostProcSetup();
    renderer->PostProcSetLevel(static_cast<uint32_t>(PrefGetValue(PREF_VALUE_DEPTH_EFFECT)));
    if (PrefGetValue(PREF_VALUE_ANTI_ALIAS))
        renderer->PostProcEnable(GR_POSTPROC_ANTIALIAS);
    else
        renderer->PostProcDisable(GR_POSTPROC_ANTIALIAS);
    device->SetWindowTitle(VIEW_PRODUCT_NAME_WIDE);

    const bool windowed = !ParamGetFlag(PARAM_FLAG_MCE) &&
                          (PrefGetFlag(PREF_FLAG_WINDOWED) || ParamGetFlag(PARAM_FLAG_WINDOWED));
    if (!windowed && ViewApplyMode(device, GR_MODE_FULLSCREEN))
        return true;
    if (ViewApplyMode(device, GR_MODE_WINDOWED))
        return true;
    return ViewApplyFallbacks(device);
}

bool CContext::AcceptDevice() {
    if ((m_device->GetMetric(GR_DEV_METRIC_CAPS) & VIEW_CAPS_REQUIRED) != VIEW_CAPS_REQUIRED) {
        m_device->MinimizeWindow();
        ShowDeviceMessage(VIEW_TEXT_UNSUPPORTED, URL_ID_SUPPORT_UNSUPPORTED_HARDWARE);
        HandleRelease(m_device);
        m_device = nullptr;
        EvtPostClose();
        return false;
    }
    m_render.savedFps = EvtGetFrameRateLimit();
    return true;
}

void CContext::ShowDeviceMessage(uint32_t textEmb, unsigned urlId) {
    m_modules.messageBox(ConstGetEmbeddedText(VIEW_TEXT_TITLE), ConstGetEmbeddedText(textEmb),
                         ConstGetEmbeddedText(VIEW_TEXT_OK), urlId);
}

void CContext::ApplyGraphicsQuality() {
    PrefGraphics graphics = {};
    switch (PrefGetValue(PREF_VALUE_QUALITY_MODE)) {
    case VIEW_QUALITY_FROM_DEVICE:
        PrefKeysGetGraphicsForDevice(m_device->GetMetric(GR_DEV_METRIC_ADAPTER_CLASS),
                                     m_device->GetMetric(GR_DEV_METRIC_SHADER_CLASS),
                                     m_device->GetMetric(GR_DEV_METRIC_VIDEO_MEMORY) >> 20,
                                     &graphics);
        break;
    case VIEW_QUALITY_PRESET:
        PrefKeysGetGraphicsPreset(PrefGetValue(PREF_VALUE_GRAPHICS_PRESET),
                                  static_cast<uint32_t>(PerfGet(PERF_VIRTUAL_MEMORY_TOTAL_MB)),
                                  &graphics);
        break;
    default:
        return;
    }
    PrefSetEnum(PREF_ENUM_REFLECTIONS, graphics.reflections);
    PrefSetEnum(PREF_ENUM_TERRAIN_QUALITY, graphics.terrainQuality);
    PrefSetEnum(PREF_ENUM_SHADER_QUALITY, graphics.shaderQuality);
    PrefSetEnum(PREF_ENUM_SHADOW_QUALITY, graphics.shadowQuality);
    PrefSetFlag(PREF_FLAG_COMPOSITE_HIGH_RES, graphics.compositeHighRes);
    PrefSetValue(PREF_VALUE_CINEMA_QUALITY, graphics.cinemaQuality);
    PrefSetValue(PREF_VALUE_ANTI_ALIAS, graphics.antiAlias ? 1 : 0);
    PrefSetValue(PREF_VALUE_TEXTURE_LOD, graphics.textureLod);
    PrefSetValue(PREF_VALUE_DEPTH_EFFECT, graphics.depthEffect);
}

void CContext::ApplyLoginGraphics() {
    const ViewLoginGraphics login = GetLoginGraphics();
    Map::IService* map = m_modules.map;
    map->SetPref(MAP_PREF_REFLECTIONS, login.reflections);
    map->SetPref(MAP_PREF_SHADOWS, login.shadowQuality);
    map->SetPref(MAP_PREF_TERRAIN, login.terrainQuality);
    map->SetPref(MAP_PREF_DECALS, login.decalQuality);
    map->SetPref(MAP_PREF_PROPS, static_cast<int32_t>(login.propQuality));
    map->ApplyPrefs();
    m_modules.cinema->SetQuality(login.cinemaQuality != 0);
    uint32_t textureLod = login.textureLod;
    if (static_cast<uint32_t>(PerfGet(PERF_VIRTUAL_MEMORY_TOTAL_MB)) <= VIEW_SMALL_ADDRESS_SPACE_MIB) {
        LogMsg(LOG_SEVERITY_PERF, "Texture Lod Capped at Medium due to Memory Constraints.");
        textureLod = std::max(textureLod, 1u);
    }
    if (m_device) {
        for (uint32_t mode : kViewModes)
            m_device->SetModeMetric(mode, GR_MODE_METRIC_TEXTURE_LOD, textureLod);
    }
}

void CContext::SetRenderCallback(FViewRendered onRendered, uint32_t options) {
    ASSERT(onRendered);
    m_render.callback = onRendered;
    if (options & VIEW_CAPTURE_NO_CACHE)
        m_render.flags |= VIEW_RENDER_NO_CACHE;
    if (options & VIEW_CAPTURE_TWO_PASS)
        m_render.flags |= VIEW_RENDER_TWO_PASS;
    if (options & VIEW_CAPTURE_TILED)
        m_render.flags |= VIEW_RENDER_TILED;
}

void CContext::PrepareFrame(float gameStep) {
    m_render.accumulated += gameStep;
    if (!(m_render.flags & VIEW_RENDER_ENABLED))
        return;
    m_render.frameTime = std::min(m_render.accumulated, kViewMaxFrameTime);
    m_render.accumulated = 0.0f;
    m_modules.worldView->CameraStep(m_render.frameTime);
    m_modules.frame->SetViewTarget(m_modules.renderer->PostProcGetRenderTarget(VIEW_VIEW_TARGET),
                                   m_device ? m_device->GetStereoScale() : 0.0f);
}

void CContext::RenderFrame() {
    if (!(m_render.flags & VIEW_RENDER_ENABLED) || m_render.frameTime <= 0.0f || !m_device)
        return;
    if (m_render.flags & VIEW_RENDER_CLEAR) {
        m_device->SetRenderTarget(VIEW_CLEAR_TARGET);
        m_device->Clear(GR_CLEAR_COLOR, VIEW_BLACK);
        m_device->Flush();
        m_device->SetRenderTarget(0);
        m_render.flags &= ~VIEW_RENDER_CLEAR;
    }
    if (m_render.callback) {
        RenderCapture();
        return;
    }
    RenderScene(m_render.frameTime, 0);
    m_modules.cinema->DrawOverlay(CINEMA_OVERLAY_LAYER);
    m_device->Flush();
    m_device->Present();
}

void CContext::RenderScene(float frameTime, uint32_t pass) {
    m_modules.worldView->Render(frameTime, pass);
    InZone("ViewUi", [this] { m_modules.frame->RenderUi(); });
}

void CContext::RenderCapture() {
    const FViewRendered callback = m_render.callback;
    const bool noCache = (m_render.flags & VIEW_RENDER_NO_CACHE) != 0;
    if (noCache)
        m_modules.frame->SetCacheEnabled(false);
    if (m_render.flags & VIEW_RENDER_TWO_PASS) {
        RenderScene(m_render.frameTime, 1);
        callback(1, 1, 1);
        RenderScene(0.0f, 2);
        callback(2, 0, 1);
    } else if (m_render.flags & VIEW_RENDER_TILED) {
        RenderTiles(callback);
    } else {
        RenderScene(m_render.frameTime, 0);
        m_modules.cinema->DrawOverlay(CINEMA_OVERLAY_LAYER);
        m_device->Flush();
        callback(0, 0, 1);
    }
    if (noCache)
        m_modules.frame->SetCacheEnabled(true);
    m_render.callback = nullptr;
    m_render.flags &= ~(VIEW_RENDER_NO_CACHE | VIEW_RENDER_TWO_PASS);
}

void CContext::RenderTiles(FViewRendered callback) {
    const uint32_t tiles = m_modules.agents->GetCaptureTiles();
    const float size = tiles ? 2.0f / static_cast<float>(tiles) : 0.0f;
    for (uint32_t tile = 0; tile < tiles * tiles; ++tile) {
        const auto column = static_cast<float>(tile % tiles);
        const auto row = static_cast<float>(tile / tiles);
        m_modules.worldView->SetProjectionWindow(size * column - 1.0f, 1.0f - size * (row + 1.0f),
                                                 size * (column + 1.0f) - 1.0f,
                                                 1.0f - size * row);
        RenderScene(m_render.frameTime, 0);
        callback(0, tile, tiles);
    }
    m_modules.worldView->SetProjectionWindow(-1.0f, -1.0f, 1.0f, 1.0f);
}

void CContext::OnDisplayChanged(uint32_t word0, uint32_t word1) {
    if (m_device) {
        const uint32_t mode = m_device->GetMode();
        const uint32_t windowedFullscreen =
            m_device->GetModeMetric(GR_MODE_WINDOWED, GR_MODE_METRIC_WINDOWED_FULLSCREEN);
        PrefSetFlag(PREF_FLAG_WINDOWED, mode == GR_MODE_WINDOWED);
        PrefSetFlag(PREF_FLAG_WINDOWED_FULLSCREEN, windowedFullscreen != 0);
        const auto width = static_cast<int32_t>(m_device->GetModeMetric(mode, GR_MODE_METRIC_WIDTH));
        const auto height = static_cast<int32_t>(m_device->GetModeMetric(mode, GR_MODE_METRIC_HEIGHT));
        if (mode == GR_MODE_FULLSCREEN) {
            PrefSetValue(PREF_VALUE_SCREEN_SIZE_X, width);
            PrefSetValue(PREF_VALUE_SCREEN_SIZE_Y, height);
        } else if (!windowedFullscreen) {
            PrefSetValue(PREF_VALUE_WINDOW_SIZE_X, width);
            PrefSetValue(PREF_VALUE_WINDOW_SIZE_Y, height);
        }
    }
    const bool enable = word0 && word1;
    const bool enabled = (m_render.flags & VIEW_RENDER_ENABLED) != 0;
    if (enable == enabled)
        return;
    m_render.flags |= VIEW_RENDER_CLEAR;
    if (enable) {
        m_render.flags |= VIEW_RENDER_ENABLED;
    } else {
        m_render.flags &= ~VIEW_RENDER_ENABLED;
        m_render.accumulated = 0.0f;
    }
}

void CContext::OnWindowMoved() {
    if (!m_device || m_device->GetMode() != GR_MODE_WINDOWED ||
        m_device->GetModeMetric(GR_MODE_WINDOWED, GR_MODE_METRIC_WINDOWED_FULLSCREEN))
        return;
    PrefSetValue(PREF_VALUE_WINDOW_POS_X,
                 static_cast<int32_t>(m_device->GetModeMetric(GR_MODE_WINDOWED, GR_MODE_METRIC_POS_X)));
    PrefSetValue(PREF_VALUE_WINDOW_POS_Y,
                 static_cast<int32_t>(m_device->GetModeMetric(GR_MODE_WINDOWED, GR_MODE_METRIC_POS_Y)));
}

}  // namespace View
