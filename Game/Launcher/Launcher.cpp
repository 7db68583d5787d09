// The launcher window's life: window, device and movie, the per-step
// advance that draws the movie into the layered window, and the steps the
// download splash tells the movie about.

#include "Game/Launcher/LauncherInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Dialog/MessageBox.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Game/Main/LoginRecord.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Kits/Movie/MovieKit.h"
#include "Services/Url/Url.h"

namespace {

// Registering, creating the window and unregistering must all use this same name.
constexpr char LAUNCHER_WINDOW_CLASS[] = "Launcher_Window_Class";
constexpr char LAUNCHER_WINDOW_TITLE[] = "Vessari 2";
// Four bytes for each ARGB 8888 pixel: 1136 * 976 * 4 = 4,434,944. The read-back in DrawFrame
// fills the whole buffer, so size and format must change together.
constexpr uint32_t LAUNCHER_FRAME_BYTES = LAUNCHER_MOVIE_WIDTH * LAUNCHER_MOVIE_HEIGHT * 4;
constexpr GrDevSize kLauncherMovieSize = {LAUNCHER_MOVIE_WIDTH, LAUNCHER_MOVIE_HEIGHT};
// The most arguments a step passes after its name.
constexpr uint32_t LAUNCHER_STEP_ARGS = 3;

// Set as the constructor's last step, so it stays null while the window, device and movie are
// being made.
Launcher::CLauncher* s_launcher = nullptr;
// Held while the launcher is set or cleared, and while the portal's threads
// reach it.
CCritSect s_launcherLock;

// Borrowed from LauncherSetMovieResource, not copied.
const void* s_launcherMovieData = nullptr;
uint32_t s_launcherMovieBytes = 0;

// The system cursors in index order.
constexpr uint32_t s_launcherCursorShapes[CURSORS_COUNT] = {IDC_ARROW, IDC_HAND, IDC_IBEAM, IDC_SIZEALL, IDC_WAIT};

// Creating the window already sends messages, before s_launcher is set; those get the system's
// default handling.
int64_t LauncherWndProc(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
    return s_launcher ? s_launcher->OnWindowMessage(window, message, wParam, lParam)
                      : WinDefWindowProc(window, message, wParam, lParam);
}

// The movie's handler is a plain function, so the object is reached through s_launcher. Calls made
// before the constructor ends are dropped.
void LauncherOnExternalCall(const char* method, const SfValue* args, uint32_t count) {
    if (s_launcher)
        s_launcher->RunCommand(method, args, count);
}

}  // namespace

namespace Launcher {

CLauncher::CLauncher() : m_lastAdvanceMs(TimeGetMs()) {
    ASSERT(!s_launcher);
    for (uint32_t cursor = 0; cursor < CURSORS_COUNT; ++cursor)
        m_cursors[cursor] = WinLoadCursor(s_launcherCursorShapes[cursor]);
    CreateWindow();
    CreateDevice();
    // Other threads may queue events as soon as the pointer is set, so it is published under the
    // lock and only when the object is complete.
    CCritSectScope hold(s_launcherLock);
    s_launcher = this;
}

// Takes things down in reverse order of dependence: the movie before its player, the render target
// before the device, the window before its class, which Windows will not unregister while a window
// uses it.
CLauncher::~CLauncher() {
    if (m_movie)
        m_movie->Release();
    MemFree(m_frame);
    if (m_playerStarted)
        ScaleformShutdown();
    GrTextureRelease(m_renderTarget);
    GrDevRelease(m_device);
    if (m_window)
        WinDestroyWindow(m_window);
    if (m_classRegistered)
        WinUnregisterClass(LAUNCHER_WINDOW_CLASS);
    {
        CCritSectScope hold(s_launcherLock);
        s_launcher = nullptr;
    }
    // With s_launcher cleared under the lock, LauncherQueueEvent can add nothing more, so the
    // copies of events that never ran are freed without m_eventLock.
    for (LauncherEvent& event : m_events)
        MemFree(event.data);
}

void CLauncher::CreateWindow() {
    m_classRegistered =
        WinRegisterClass({LAUNCHER_WINDOW_CLASS, CS_HREDRAW | CS_VREDRAW, LauncherWndProc, WIN_BACKGROUND_NONE});
    // A missing class or window is not fatal: m_window stays null and the code that uses it checks
    // first.
    if (!m_classRegistered)
        return;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    WinGetScreenSize(&screenWidth, &screenHeight);
    // On a 1920 x 1080 screen the corner is 960 - 459 = 501 and 540 - 420 = 120. The offsets are
    // not half the movie's size, so the window itself is not centered.
    const int32_t left = screenWidth / 2 - int32_t(LAUNCHER_OFFSET_X);
    const int32_t top = screenHeight / 2 - int32_t(LAUNCHER_OFFSET_Y);
    const WinRect rect{left, top, left + int32_t(LAUNCHER_MOVIE_WIDTH), top + int32_t(LAUNCHER_MOVIE_HEIGHT)};
    // The layered style is what lets WinUpdateLayeredWindow show the frame with its own alpha.
    m_window = WinCreateWindow(WS_EX_LAYERED, LAUNCHER_WINDOW_CLASS, LAUNCHER_WINDOW_TITLE, WS_POPUP, rect, this);
    if (!m_window)
        return;
    WinShowWindow(m_window);
    WinUpdateWindow(m_window);
}

void CLauncher::CreateDevice() {
    m_device = GrDevCreate(1, 0);
    if (!m_device)
        return;
    GrDevSetMode(GR_MODE_HIDDEN);
    GrDevFlush();
    m_renderTarget = GrTextureCreateRenderTarget({LAUNCHER_MOVIE_WIDTH, LAUNCHER_MOVIE_HEIGHT},
                                                 GR_TEXTURE_MEM_CATEGORY, GR_FORMAT_ARGB_8888, 0, false);
    // A target the device could not make shows a placeholder.
    if (!m_renderTarget || GrTextureIsPlaceholder(m_renderTarget)) {
        LogMsg(LOG_SEVERITY_ERROR, "Launcher: the graphics device cannot draw off screen");
        // Dropping the device makes this the same as having none: HasDevice is false and Advance
        // returns 0.
        GrDevRelease(m_device);
        m_device = nullptr;
        return;
    }
    // Zeroed, so GetFrame shows full transparency until the first frame is read back.
    m_frame = static_cast<uint8_t*>(MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, LAUNCHER_FRAME_BYTES, MEM_CATEGORY_UNCATEGORIZED));
    CIGrTexture* defaultTexture = GrTextureCreateDefaultDxt1();
    GrTexture2dSetDefault(defaultTexture);
    GrTextureRelease(defaultTexture);
    // Remembered because the destructor may shut down only a player that started.
    m_playerStarted = ScaleformInit(ParamGetFlag(PARAM_FLAG_NOSOUND) != 0);
    CreateMovie();
}

// Needs the player and the movie data. Without a movie the launcher goes on: steps are dropped and
// Advance pumps messages and events but draws nothing.
void CLauncher::CreateMovie() {
    ASSERT(s_launcherMovieData);
    if (m_playerStarted && s_launcherMovieData)
        m_movie = ScaleformCreateMovie(s_launcherMovieData, s_launcherMovieBytes);
    ASSERTMSG(m_movie, "m_launcherMovie");
    if (!m_movie)
        return;
    m_movie->SetViewport({0, 0}, {int32_t(LAUNCHER_MOVIE_WIDTH), int32_t(LAUNCHER_MOVIE_HEIGHT)}, true);
    m_movie->SetExternalInterfaceHandler(LauncherOnExternalCall);
}

void CLauncher::SendPreferences(const LoginRecord* loginRecord) {
    // Play counts as requested from the start; the movie can withdraw it with "setAutoPlay" false.
    m_playRequested = true;
    // Declared outside the branch below, so the texts the values are made from stay in scope until
    // InvokeStep has returned.
    char email[LOGIN_EMAIL_CHARS] = {};
    char password[LOGIN_PASSWORD_CHARS] = {};
    SfValue preferences = SfValueObject();
    SfValueSetMember(&preferences, "autoPlay", SfValueBool(true));
    // Without a record the two members are left out, not sent as empty texts.
    if (loginRecord) {
        StrUnicodeToUtf8(email, loginRecord->email, sizeof(email), LOGIN_EMAIL_CHARS);
        StrUnicodeToUtf8(password, loginRecord->password, sizeof(password), LOGIN_PASSWORD_CHARS);
        SfValueSetMember(&preferences, "email", SfValueString(email));
        SfValueSetMember(&preferences, "password", SfValueString(password));
    }
    SfValueSetMember(&preferences, "saveEmail", SfValueBool(PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS) != 0));
    SfValueSetMember(&preferences, "savePassword", SfValueBool(PrefGetFlag(PREF_FLAG_PASSWORD) != 0));
    SfValueSetMember(&preferences, "useLogin", SfValueBool(false));
    InvokeStep("setPreferences", &preferences, 1);
    SfValueClear(&preferences);
    // Last, because the value sent to the movie was made from this buffer.
    MemSecureZero(password, sizeof(password));
}

// The step's name takes the first slot and the arguments move up by one: "setProgress" with 3
// arguments sends 4 values.
void CLauncher::InvokeStep(const char* step, const SfValue* args, uint32_t count) {
    ASSERT(count <= LAUNCHER_STEP_ARGS);
    // Checks the count again after the assert, as `values` has room for just three arguments.
    if (!m_movie || count > LAUNCHER_STEP_ARGS)
        return;
    SfValue values[1 + LAUNCHER_STEP_ARGS];
    values[0] = SfValueString(step);
    for (uint32_t i = 0; i < count; ++i)
        values[1 + i] = args[i];
    m_movie->Invoke("invoke", nullptr, values, 1 + count);
}

// Order of a step: window messages, queued sign-in results, then the frame, so a result already
// shows in the frame of the same step. m_close is read last, so a close asked for during the step
// ends it at once.
int CLauncher::Advance(uint64_t bytes, uint32_t files) {
    CTelemetryZone zone("CLauncher::Advance");
    WinMsg msg;
    while (WinPeekMessage(&msg, true)) {
        if (msg.message == WM_QUIT)
            return 0;
        WinTranslateMessage(msg);
        WinDispatchMessage(msg);
    }
    // Tested after the pump, so pending messages are handled even on the step that reports the
    // end.
    if (!m_device)
        return 0;
    RunEvents();
    if (m_movie) {
        const uint32_t now = TimeGetMs();
        // The unsigned difference survives the counter's wrap: from 0xFFFFFFFB to 5 gives 10 ms.
        const float elapsed = float(now - m_lastAdvanceMs) / 1000.0f;
        // After a stall of 3 seconds the movie moves on by 1, and the rest is dropped because
        // m_lastAdvanceMs takes the real time.
        DrawFrame(elapsed < 1.0f ? elapsed : 1.0f, bytes, files);
        m_lastAdvanceMs = now;
    }
    return m_close ? 0 : 1;
}

// Needs both device and movie, which Advance has checked. The progress goes to the movie before it
// advances, so this frame already shows it.
void CLauncher::DrawFrame(float seconds, uint64_t bytes, uint32_t files) {
    const SfValue progress[] = {SfValueNumber(seconds), SfValueNumber(double(bytes)), SfValueNumber(double(files))};
    InvokeStep("setProgress", progress, 3);
    m_movie->Advance(seconds, 2);
    GrDevSetRenderTarget(m_renderTarget, false);
    GrDevFlush();
    // Zero alpha as well as zero color: where the movie paints nothing, the desktop shows through.
    const uint32_t transparent = 0;
    GrDevClear(GR_CLEAR_COLOR, &transparent);
    m_movie->Display();
    GrDevFlush();
    // The layered window takes its pixels from memory, so the finished target is read back after
    // the flush.
    GrDevReadPixels(GR_FORMAT_ARGB_8888, kLauncherMovieSize, m_frame);
    if (m_window)
        WinUpdateLayeredWindow(m_window, m_frame, LAUNCHER_MOVIE_WIDTH, LAUNCHER_MOVIE_HEIGHT);
}

void CLauncher::BeginDownloading(uint32_t kind) {
    if (!m_movie)
        return;
    const SfValue step = SfValueNumber(kind);
    InvokeStep("beginDownloading", &step, 1);
    if (kind == 2)
        m_playRequested = true;
}

void CLauncher::ShowDownloadFailed() {
    InvokeStep("showDownloadFailed", nullptr, 0);
}

void CLauncher::DownloadComplete() {
    InvokeStep("downloadComplete", nullptr, 0);
}

// The launcher owns the copy, so the caller may free its data on return.
void CLauncher::QueueEvent(uint32_t kind, const void* data, uint32_t bytes) {
    CCritSectScope hold(m_eventLock);
    m_events.Add({kind, MemDup(MEM_ARENA_DEFAULT, data, bytes, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, 0)});
}

}  // namespace Launcher

// Takes no lock, so it suits the thread that owns the launcher; others go through
// LauncherQueueEvent.
Launcher::CLauncher* LauncherGet() {
    return s_launcher;
}

void LauncherQueueEvent(uint32_t kind, const void* data, uint32_t bytes) {
    // Held until the event is queued, so the destructor cannot get past clearing s_launcher
    // meanwhile. This lock is taken before m_eventLock; keep that order.
    CCritSectScope hold(s_launcherLock);
    if (s_launcher)
        s_launcher->QueueEvent(kind, data, bytes);
}

void LauncherSetMovieResource(const void* data, uint32_t bytes) {
    s_launcherMovieData = data;
    // Null data forces the size to 0, whatever was passed.
    s_launcherMovieBytes = data ? bytes : 0;
}

// Null means no launcher at all. A failed device still returns an object, which the caller must
// destroy.
Launcher::ILauncher* LauncherCreate(const LoginRecord* loginRecord) {
    if (!MovieKitLoad() || !s_launcherMovieData) {
        LogMsg(LOG_SEVERITY_DEBUG, "Launcher: no movie player; the plain splash is shown");
        return nullptr;
    }
    auto* launcher = new Launcher::CLauncher;
    if (launcher->HasDevice())
        launcher->SendPreferences(loginRecord);
    else
        ShowErrorMessageBox("Initialization Error",
                            "The graphics system failed to initialize. Please restart your client.", "OK",
                            URL_ID_NONE);
    return launcher;
}

void LauncherDestroy(Launcher::ILauncher* launcher) {
    delete launcher;
}
