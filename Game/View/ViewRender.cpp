// The rendering side of the view: creating the display with its fall-backs,
// the graphics quality, each frame's rendering and captures, and keeping
// the display preferences in step with the window.

#include "Game/View/ViewInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Event/Evt.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Map/Map.h"
#include "Engine/PostProc/PostProc.h"
#include "Game/Agent/Agent.h"
#include "Game/Const/ConstTxtEmb.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"

#include <algorithm>

namespace {

enum : uint32_t {
    VIEW_FRAME_SYSTEM_VALUE = 3,
    VIEW_DEPTH = 24,
    VIEW_SAFE_WIDTH = 800,
    VIEW_SAFE_HEIGHT = 600,
    // Both bits must be present; AcceptDevice refuses a device that has only one of them.
    VIEW_CAPS_REQUIRED = 0x20000 | 0x4000000,
    VIEW_VIEW_TARGET = 9,
    VIEW_BLACK = 0xFF000000,
    VIEW_SMALL_ADDRESS_SPACE_MIB = 2048,
    // The quality modes as PREF_VALUE_QUALITY_MODE stores them. The custom one has no case in
    // ApplyGraphicsQuality and ends in its default, which changes nothing.
    VIEW_QUALITY_FROM_DEVICE = 0,
    VIEW_QUALITY_CUSTOM = 1,
    VIEW_QUALITY_PRESET = 2,
    VIEW_DEFAULT_REFRESH = 60,
};

// The longest step a single frame may take, in the unit of PrepareFrame's gameStep.
constexpr float kViewMaxFrameTime = 60.0f;
// For the settings that must be the same whichever mode ends up in use.
constexpr uint32_t kViewModes[] = {GR_MODE_FULLSCREEN, GR_MODE_WINDOWED};

// A refresh of 0 leaves the rate to the display.
struct ViewDisplayMode {
    uint32_t width;
    uint32_t height;
    uint32_t depth;
    uint32_t refresh;
};

// The last resorts of a display that would not start, tried in order.
constexpr ViewDisplayMode kViewFallbacks[] = {
    {1024, 768, 32, 0}, {1024, 768, 16, 0}, {800, 600, 32, 0}, {800, 600, 16, 0}, {640, 480, 16, 0},
};

// The adapter's display modes.
class CViewModeList {
public:
    // Asks for index 0, 1, 2 and so on until the device has no more. With no modes at all the list
    // stays empty, Has() is false for every size, and SetUpDisplay takes the safe one.
    CViewModeList() {
        ViewDisplayMode mode;
        for (uint32_t index = 0;
             GrDevGetDisplayMode(0, index, &mode.width, &mode.height, &mode.depth, &mode.refresh); ++index)
            m_modes.Add(mode);
    }
    bool Has(uint32_t width, uint32_t height, uint32_t depth) const {
        return std::any_of(m_modes.begin(), m_modes.end(), [&](const ViewDisplayMode& mode) {
            return mode.width == width && mode.height == height && mode.depth == depth;
        });
    }
    // For a saved refresh of 0 the answer does not matter: SetUpDisplay ends with 0 whether or not
    // the list has such a mode.
    bool HasRefresh(uint32_t width, uint32_t height, uint32_t depth, uint32_t refresh) const {
        return std::any_of(m_modes.begin(), m_modes.end(), [&](const ViewDisplayMode& mode) {
            return mode.width == width && mode.height == height && mode.depth == depth &&
                   mode.refresh == refresh;
        });
    }

private:
    TFArray<ViewDisplayMode> m_modes;
};

// Only writes the metrics of the fullscreen mode; GrDevApplySettings is what tries them, so the
// same function serves the saved size and each fall-back.
void ViewSetFullscreen(uint32_t width, uint32_t height, uint32_t depth, uint32_t refresh) {
    GrDevSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_BACK_BUFFER_CX, width);
    GrDevSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_BACK_BUFFER_CY, height);
    GrDevSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_COLOR_BITS, depth);
    GrDevSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, refresh);
}

// Positions may be negative, on a screen left of the main one. The cast keeps the bits, so -8
// travels as 4294967288 and OnWindowMoved turns it back into -8.
void ViewSetWindowed() {
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_X,
                       static_cast<uint32_t>(PrefGetValue(PREF_VALUE_WINDOW_POS_X)));
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y,
                       static_cast<uint32_t>(PrefGetValue(PREF_VALUE_WINDOW_POS_Y)));
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX,
                       static_cast<uint32_t>(PrefGetValue(PREF_VALUE_WINDOW_SIZE_X)));
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CY,
                       static_cast<uint32_t>(PrefGetValue(PREF_VALUE_WINDOW_SIZE_Y)));
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOWED_FULLSCREEN,
                       static_cast<uint32_t>(PrefGetFlag(PREF_FLAG_WINDOWED_FULLSCREEN)));
}

// What both modes share.
void ViewSetBothModes() {
    // Written to both modes, so that when fullscreen fails and SetUpDisplay goes on to the window,
    // the window has the same settings.
    for (uint32_t mode : kViewModes) {
        GrDevSetModeMetric(mode, GR_METRIC_PREALLOCATE_BUFFERS, 1);
        GrDevSetModeMetric(mode, GR_METRIC_GAMMA,
                           static_cast<uint32_t>(PrefGetValue(PREF_VALUE_FULLSCREEN_GAMMA)));
        GrDevSetModeMetric(mode, GR_METRIC_VSYNC, static_cast<uint32_t>(PrefGetFlag(PREF_FLAG_VERTICAL_SYNC)));
        GrDevSetModeMetric(mode, GR_METRIC_ANTIALIAS,
                           static_cast<uint32_t>(PrefGetEnum(PREF_ENUM_MULTI_SAMPLE)));
        GrDevSetModeMetric(mode, GR_METRIC_SHADER_QUALITY,
                           static_cast<uint32_t>(PrefGetEnum(PREF_ENUM_SHADER_QUALITY)));
    }
}

// A failed try leaves its mode selected, so whoever tries next has to select its own, as this
// function and ViewApplyFallbacks do.
bool ViewApplyMode(uint32_t mode) {
    GrDevSetMode(mode);
    return GrDevApplySettings();
}

// Tries the last resorts in order; true once one applies.
bool ViewApplyFallbacks() {
    // Multisampling is dropped for both modes first, so that none of the tries can fail over it.
    for (uint32_t mode : kViewModes)
        GrDevSetModeMetric(mode, GR_METRIC_ANTIALIAS, 0);
    // The last resorts are fullscreen sizes even if a window was asked for, since the window has
    // already failed by then.
    GrDevSetMode(GR_MODE_FULLSCREEN);
    for (const ViewDisplayMode& fallback : kViewFallbacks) {
        ViewSetFullscreen(fallback.width, fallback.height, fallback.depth, 0);
        if (GrDevApplySettings())
            return true;
    }
    return false;
}

// The display's refresh rate in the current mode; VIEW_DEFAULT_REFRESH when
// the mode leaves it to the display.
uint32_t ViewRefreshRate() {
    const uint32_t refresh = GrDevGetMetric(GR_METRIC_REFRESH_RATE);
    return refresh ? refresh : VIEW_DEFAULT_REFRESH;
}

}  // namespace

namespace View {

// The order matters: the quality may be chosen from the device's metrics and the frame system is
// given the device, so both come after the display. The flag is set last and so stands only for a
// device that is fully set up.
uint32_t CContext::CreateDevice(uint32_t safeMode) {
    if (!CreateDisplay(safeMode))
        return 0;
    ApplyGraphicsQuality();
    m_modules.frame->Init(m_device, VIEW_FRAME_SYSTEM_VALUE);
    m_flags |= VIEW_FLAG_DEVICE;
    return 1;
}

bool CContext::CreateDisplay(uint32_t safeMode) {
    // The driver layer has to be in place before the device is created on it.
    DdiSetDriver(m_modules.grDriver);
    m_device = GrDevCreate(0, 0);
    if (!m_device || !SetUpDisplay(safeMode)) {
        GrDevRelease(m_device);
        m_device = nullptr;
        // The box is modal, so the close is posted only after the user has dismissed it. Posting
        // lets this call return normally, and CreateDevice gives 0.
        ShowDeviceMessage(VIEW_TEXT_NO_3D, URL_ID_SUPPORT_3D_INIT_FAILURE);
        EvtPostClose();
        return false;
    }
    // A refusal in there releases the device and tells the user itself, so nothing is left to undo
    // here.
    return AcceptDevice();
}

// Chooses a size the adapter really has, writes the settings of both modes, and then tries
// fullscreen, window and last resorts until one applies. False means that none did.
bool CContext::SetUpDisplay(uint32_t safeMode) {
    const CViewModeList modes;
    uint32_t width;
    uint32_t height;
    // While the flag is set there is no saved size yet: the device's own fullscreen size is taken
    // and saved. The flag is then cleared, so later starts read the preference.
    if (PrefGetFlag(PREF_FLAG_SCREEN_INIT)) {
        width = GrDevGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_BACK_BUFFER_CX);
        height = GrDevGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_BACK_BUFFER_CY);
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_X, static_cast<int32_t>(width));
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_Y, static_cast<int32_t>(height));
        PrefSetFlag(PREF_FLAG_SCREEN_INIT, 0);
    } else {
        width = static_cast<uint32_t>(PrefGetValue(PREF_VALUE_SCREEN_SIZE_X));
        height = static_cast<uint32_t>(PrefGetValue(PREF_VALUE_SCREEN_SIZE_Y));
    }
    uint32_t refresh = static_cast<uint32_t>(PrefGetValue(PREF_VALUE_REFRESH));
    // The size must be in the adapter's list at 24 bits. A saved size that is not, or safe mode,
    // gives 800 by 600 at the display's own rate. A known size with an unknown rate keeps the
    // size: 1920 by 1080 at 144, listed only at 60, becomes 1920 by 1080 at 0.
    if (!modes.Has(width, height, VIEW_DEPTH) || safeMode) {
        width = VIEW_SAFE_WIDTH;
        height = VIEW_SAFE_HEIGHT;
        refresh = 0;
    } else if (!modes.HasRefresh(width, height, VIEW_DEPTH, refresh)) {
        refresh = 0;
    }

    GrDevSetMode(PrefGetFlag(PREF_FLAG_WINDOWED) ? GR_MODE_WINDOWED : GR_MODE_FULLSCREEN);
    // Both modes are filled in whichever is wanted, because the chain below may end in the other
    // one.
    ViewSetWindowed();
    ViewSetFullscreen(width, height, VIEW_DEPTH, refresh);
    ViewSetBothModes();
    GrDevSetTitle(VIEW_PRODUCT_NAME_WIDE);

    // PARAM_FLAG_MCE overrules both the preference and the windowed parameter, so fullscreen is
    // then tried first.
    const bool windowed = !ParamGetFlag(PARAM_FLAG_MCE) &&
                          (PrefGetFlag(PREF_FLAG_WINDOWED) || ParamGetFlag(PARAM_FLAG_WINDOWED));
    // The first success ends the chain. When a window is wanted the fullscreen try is skipped, but
    // the last resorts can still lead to fullscreen.
    const bool applied =
        (!windowed && ViewApplyMode(GR_MODE_FULLSCREEN)) || ViewApplyMode(GR_MODE_WINDOWED) || ViewApplyFallbacks();
    // Only once settings have applied is there a display to set post-processing up on.
    if (applied)
        SetUpPostProcessing();
    return applied;
}

void CContext::SetUpPostProcessing() {
    Gr::IRenderer* renderer = m_modules.renderer;
    renderer->PostProcSetup();
    renderer->PostProcSetLevel(static_cast<uint32_t>(PrefGetValue(PREF_VALUE_DEPTH_EFFECT)));
    // This is the antialiasing done in post-processing. The multisampling of the device is a
    // separate preference, written in ViewSetBothModes.
    if (PrefGetValue(PREF_VALUE_ANTI_ALIAS))
        renderer->PostProcEnable(GR_POSTPROC_ANTIALIAS);
    else
        renderer->PostProcDisable(GR_POSTPROC_ANTIALIAS);
}

// The last check on a device that already shows a picture. When it returns false, m_device is null
// and the close has been posted.
bool CContext::AcceptDevice() {
    // The masked value is compared with the whole mask, not with zero, so a device with 0x20000
    // alone is refused.
    if ((GrDevGetMetric(GR_METRIC_DEVICE_CAPS) & VIEW_CAPS_REQUIRED) != VIEW_CAPS_REQUIRED) {
        GrDevMinimizeWindow();
        ShowDeviceMessage(VIEW_TEXT_UNSUPPORTED, URL_ID_SUPPORT_UNSUPPORTED_HARDWARE);
        GrDevRelease(m_device);
        m_device = nullptr;
        EvtPostClose();
        return false;
    }
    // A limit that is already set stays. Without one the display's rate is used: 144 for a display
    // at 144, and 60 when the metric is 0.
    if (!EvtGetFrameRateLimit())
        EvtSetFrameRateLimit(ViewRefreshRate());
    // Read after the default is filled in, so the saved rate is the one really in force.
    m_render.savedFps = EvtGetFrameRateLimit();
    return true;
}

void CContext::ShowDeviceMessage(uint32_t textEmb, unsigned urlId) {
    m_modules.messageBox(ConstTxtEmbGetWide(VIEW_TEXT_TITLE), ConstTxtEmbGetWide(textEmb),
                         ConstTxtEmbGetWide(VIEW_TEXT_OK), urlId);
}

// Turns the chosen quality mode into single preferences. It overwrites what the user had there, so
// it must leave them alone in any mode but the two handled.
void CContext::ApplyGraphicsQuality() {
    PrefGraphics graphics = {};
    switch (PrefGetValue(PREF_VALUE_QUALITY_MODE)) {
    case VIEW_QUALITY_FROM_DEVICE:
        // The shift divides the video memory by 1048576: 536870912 becomes 512.
        PrefKeysGetGraphicsForDevice(GrDevGetMetric(GR_METRIC_TUNING_A), GrDevGetMetric(GR_METRIC_TUNING_B),
                                     GrDevGetMetric(GR_METRIC_VIDEO_MEMORY) >> 20,
                                     &graphics);
        break;
    case VIEW_QUALITY_PRESET:
        // A preset is not a fixed set of values; the amount of virtual memory has a say in it too.
        PrefKeysGetGraphicsPreset(PrefGetValue(PREF_VALUE_GRAPHICS_PRESET),
                                  static_cast<uint32_t>(PerfGet(PERF_VIRTUAL_MEMORY_TOTAL_MB)),
                                  &graphics);
        break;
    // The custom mode, and any unknown value, keeps the preferences as the user set them.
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

// Hands the login screen's settings straight to the map, the cinema and the device. Nothing is
// written to the preferences, so the player's own choice is still there afterwards.
void CContext::ApplyLoginGraphics() {
    const ViewLoginGraphics login = GetLoginGraphics();
    Map::IService* map = m_modules.map;
    map->SetPref(MAP_PREF_REFLECTIONS, login.reflections);
    map->SetPref(MAP_PREF_SHADOWS, login.shadowQuality);
    map->SetPref(MAP_PREF_TERRAIN, login.terrainQuality);
    map->SetPref(MAP_PREF_DECALS, login.decalQuality);
    map->SetPref(MAP_PREF_PROPS, static_cast<int32_t>(login.propQuality));
    // After all the values, so that the map takes them over together.
    map->ApplyPrefs();
    // The cinema knows only two modes here: a quality of 2 counts the same as 1.
    m_modules.cinema->SetQualityMode(login.cinemaQuality != 0 ? 1 : 0);
    uint32_t textureLod = login.textureLod;
    // A higher number means coarser textures, so the cap is a minimum: 0 becomes 1, and 2 stays 2.
    // Exactly 2048 still counts as small.
    if (static_cast<uint32_t>(PerfGet(PERF_VIRTUAL_MEMORY_TOTAL_MB)) <= VIEW_SMALL_ADDRESS_SPACE_MIB) {
        LogMsg(LOG_SEVERITY_PERF, "Texture Lod Capped at Medium due to Memory Constraints.");
        textureLod = std::max(textureLod, 1u);
    }
    // This can run while there is no device; the map and cinema settings above do not need one.
    if (m_device) {
        for (uint32_t mode : kViewModes)
            GrDevSetModeMetric(mode, GR_METRIC_TEXTURE_QUALITY, textureLod);
    }
}

// Asks for the next drawn frame to go to the callback instead of the screen. RenderCapture drops
// the callback after that one frame, so each capture needs its own call.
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

// Runs before RenderFrame, which draws with the frameTime set here. The game's time is summed up
// first, so steps that draw nothing are not lost to the next frame that does.
void CContext::PrepareFrame(float gameStep) {
    m_render.accumulated += gameStep;
    if (!(m_render.flags & VIEW_RENDER_ENABLED))
        return;
    // Time goes on adding up while the window is hidden. After 90 the next frame steps by 60, and
    // the other 30 are dropped because the sum is cleared.
    m_render.frameTime = std::min(m_render.accumulated, kViewMaxFrameTime);
    m_render.accumulated = 0.0f;
    // The camera moves by the same time the scene is then drawn with, so the two stay in step.
    m_modules.worldView->CameraStep(m_render.frameTime);
    m_modules.frame->SetViewTarget(m_modules.renderer->PostProcGetRenderTarget(VIEW_VIEW_TARGET),
                                   GrDevGetStereoScale());
}

// Draws the scene, the cinema's interface on top, and presents. Without any time to show, without
// a device or with rendering off it does nothing, and a wanted clear stays pending.
void CContext::RenderFrame() {
    if (!(m_render.flags & VIEW_RENDER_ENABLED) || m_render.frameTime <= 0.0f || !m_device)
        return;
    if (m_render.flags & VIEW_RENDER_CLEAR) {
        ClearTarget();
        m_render.flags &= ~VIEW_RENDER_CLEAR;
    }
    // A captured frame is not presented from here and does not count in the number LogFrameCount
    // reports.
    if (m_render.callback) {
        RenderCapture();
        return;
    }
    RenderScene(m_render.frameTime, 0);
    m_modules.cinema->Render(Cinema::CIN_PASS_INTERFACE);
    GrDevFlush();
    GrDevPresent();
    ++m_render.presented;
}

// With the setting KX_FRAME_LOG, a line each second with the count of the
// frames presented so far and the clock, for measuring the frame rate from
// outside (scripts/client-cost).
void CContext::LogFrameCount() {
    if (!m_render.logFrames)
        return;
    // The difference is taken as signed, so the clock may wrap: with the line due at 0x100 and the
    // clock at 0xFFFFFF00 it is -512, and the line waits.
    const uint32_t now = m_modules.clock();
    if (static_cast<int32_t>(now - m_render.frameLogDue) < 0)
        return;
    // Counted from now and not from the last due time, so a long stall gives one late line and not
    // a burst of them.
    m_render.frameLogDue = now + VIEW_FRAME_LOG_MS;
    LogMsg(LOG_SEVERITY_PERF, "View: %u frames presented by %u ms", m_render.presented, now);
}

// Post-processing's work surface carries the last frame into the next (the
// back buffer is cleared when there is none).
void CContext::ClearTarget() {
    PostProcBindAndClear(POST_SURFACE_WORK, GR_CLEAR_COLOR, VIEW_BLACK);
    // The clear leaves the work surface bound, so the back buffer is bound again for the drawing
    // that follows.
    PostProcBindSurface(POST_SURFACE_BACK_BUFFER, POST_SURFACE_COUNT);
    GrDevFlush();
}

// Pass 0 is the ordinary whole scene; 1 and 2 are the passes of a two-pass capture. The interface
// is drawn over the world in each of them.
void CContext::RenderScene(float frameTime, uint32_t pass) {
    m_modules.worldView->Render(frameTime, pass);
    InZone("ViewUi", [this] { m_modules.frame->RenderUi(); });
}

void CContext::RenderCapture() {
    // The member is cleared only at the end, after the callback has run. A callback that asks for
    // another capture from inside loses that request.
    const FViewRendered callback = m_render.callback;
    const bool noCache = (m_render.flags & VIEW_RENDER_NO_CACHE) != 0;
    // The interface cache is off only for this capture and is switched on again below, on every
    // path.
    if (noCache)
        m_modules.frame->SetCacheEnabled(false);
    if (m_render.flags & VIEW_RENDER_TWO_PASS) {
        // The first pass takes the frame's time and the second takes 0, so the world moves on once
        // and both passes show the same moment.
        RenderScene(m_render.frameTime, 1);
        callback(1, 1, 1);
        RenderScene(0.0f, 2);
        callback(2, 0, 1);
    } else if (m_render.flags & VIEW_RENDER_TILED) {
        // Reached only without the two-pass flag: when both are set, two passes win.
        RenderTiles(callback);
    } else {
        RenderScene(m_render.frameTime, 0);
        m_modules.cinema->Render(Cinema::CIN_PASS_INTERFACE);
        // The drawing has to be flushed before the callback looks at the picture.
        GrDevFlush();
        callback(0, 0, 1);
    }
    if (noCache)
        m_modules.frame->SetCacheEnabled(true);
    m_render.callback = nullptr;
    m_render.flags &= ~(VIEW_RENDER_NO_CACHE | VIEW_RENDER_TWO_PASS);
}

// Draws the view as a square of tiles, each filling the whole target, which together give a
// picture larger than the screen. Tiles run row by row from the top left, and the callback gets
// the tile's index and the count along one side.
void CContext::RenderTiles(FViewRendered callback) {
    const uint32_t tiles = m_modules.agents->GetCaptureTiles();
    // The full view is 2 wide, from -1 to 1. With 0 tiles the division is avoided and the loop
    // below does not run, so the callback is not called.
    const float size = tiles ? 2.0f / static_cast<float>(tiles) : 0.0f;
    for (uint32_t tile = 0; tile < tiles * tiles; ++tile) {
        const auto column = static_cast<float>(tile % tiles);
        const auto row = static_cast<float>(tile / tiles);
        // Left, bottom, right, top. With 2 tiles a side the size is 1: tile 1 is column 1, row 0
        // and gets 0, 0, 1, 1, the top right quarter; tile 2 gets -1, -1, 0, 0, the bottom left
        // one.
        m_modules.worldView->SetProjectionWindow(size * column - 1.0f, 1.0f - size * (row + 1.0f),
                                                 size * (column + 1.0f) - 1.0f,
                                                 1.0f - size * row);
        RenderScene(m_render.frameTime, 0);
        callback(0, tile, tiles);
    }
    // Back to the whole view, or the next ordinary frame would show only the last tile.
    m_modules.worldView->SetProjectionWindow(-1.0f, -1.0f, 1.0f, 1.0f);
}

// Saves the new mode and size as preferences, then switches drawing on or off. Drawing is on only
// while both words are nonzero.
void CContext::OnDisplayChanged(uint32_t word0, uint32_t word1) {
    if (m_device) {
        const uint32_t mode = GrDevGetMode();
        const uint32_t windowedFullscreen = GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOWED_FULLSCREEN);
        PrefSetFlag(PREF_FLAG_WINDOWED, mode == GR_MODE_WINDOWED);
        PrefSetFlag(PREF_FLAG_WINDOWED_FULLSCREEN, windowedFullscreen != 0);
        const auto width = static_cast<int32_t>(GrDevGetModeMetric(mode, GR_METRIC_BACK_BUFFER_CX));
        const auto height = static_cast<int32_t>(GrDevGetModeMetric(mode, GR_METRIC_BACK_BUFFER_CY));
        // The two sizes are kept apart, so going fullscreen does not lose the window's size. A
        // window that fills the screen saves neither, because its size is not one the user gave
        // the window.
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
    // A mere change of size ends here, with the preferences already saved; the rest is for a
    // switch between shown and hidden.
    if (enable == enabled)
        return;
    // Only noted here; the next RenderFrame that really draws does the clearing.
    m_render.flags |= VIEW_RENDER_CLEAR;
    if (enable) {
        m_render.flags |= VIEW_RENDER_ENABLED;
    } else {
        m_render.flags &= ~VIEW_RENDER_ENABLED;
        m_render.accumulated = 0.0f;
    }
    // Applies the hidden or the full rate at once.
    UpdateIdleRate();
}

// The event loop's idle limit under the client's cap: a window that shows
// nothing draws nothing, and its steps (the game, the network) need no more
// than a few a second; a front-end screen without the user's input for a
// while changes little (a caret's blink, a scene's slow idle), and half the
// display's usual rate draws it. Any input brings the full rate back at the
// next frame.
void CContext::UpdateIdleRate() {
    const uint32_t now = m_modules.clock();
    const uint32_t inputs = EvtGetInputCount();
    // Compared for a difference and not for more, so the counter may wrap.
    if (inputs != m_render.inputsSeen) {
        m_render.inputsSeen = inputs;
        m_render.lastInput = now;
    }
    // 0 means no idle limit. It is passed on as well, and that is what lifts an earlier limit. A
    // hidden window is checked first and so gets its own rate even on a still screen.
    uint32_t idle = 0;
    if (!(m_render.flags & VIEW_RENDER_ENABLED))
        idle = VIEW_HIDDEN_FPS;
    else if (ViewIsStillScreen(m_view) && now - m_render.lastInput >= VIEW_STILL_AFTER_MS)
        idle = VIEW_STILL_FPS;
    EvtSetIdleFrameRateLimit(idle);
}

// Only a real window has a position worth keeping. In fullscreen, or in a window that fills the
// screen, the saved one stays for the return to an ordinary window.
void CContext::OnWindowMoved() {
    if (!m_device || GrDevGetMode() != GR_MODE_WINDOWED ||
        GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOWED_FULLSCREEN))
        return;
    PrefSetValue(PREF_VALUE_WINDOW_POS_X, static_cast<int32_t>(GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_X)));
    PrefSetValue(PREF_VALUE_WINDOW_POS_Y, static_cast<int32_t>(GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y)));
}

}  // namespace View
