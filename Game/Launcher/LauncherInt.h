#pragma once
// Inside the launcher window: the launcher object, its sign-in events and
// the seams the tests replace.

#include "Game/Launcher/Launcher.h"
#include "Game/Launcher/Scaleform.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Kits/Win32/Win32.h"

#include <cstdint>

class IPortalCliLoginNotify;

enum : uint32_t {
    LAUNCHER_MOVIE_WIDTH = 1136,
    LAUNCHER_MOVIE_HEIGHT = 976,
    LAUNCHER_OFFSET_X = 459,  // left of the window: half the screen width less this
    LAUNCHER_OFFSET_Y = 420,
    // UTF-16 storage of the sign-in's e-mail and password: longer texts
    // reach the portal cut but still too long, and it refuses them.
    LAUNCHER_EMAIL_CHARS = 256,
    LAUNCHER_PASSWORD_CHARS = 128,
};

// Cursor indexes.
enum : uint32_t {
    LAUNCHER_CURSOR_ARROW = 0,
    LAUNCHER_CURSOR_HAND = 1,
    LAUNCHER_CURSOR_IBEAM = 2,
    LAUNCHER_CURSOR_MOVE = 3,
    LAUNCHER_CURSOR_WAIT = 4,
    CURSORS_COUNT = 5,
};

// Sign-in events, queued on the portal's threads and run by Advance.
enum : uint32_t {
    LAUNCHER_EVENT_SIGNED_IN = 1,   // data: the user id (Guid)
    LAUNCHER_EVENT_SIGN_IN_FAILED = 2,  // data: the result record (StsErrorPacked)
};

struct LauncherEvent {
    uint32_t kind;
    void* data;
};

namespace Launcher {

class CLauncher final : public ILauncher {
public:
    CLauncher();
    ~CLauncher() override;
    CLauncher(const CLauncher&) = delete;
    CLauncher& operator=(const CLauncher&) = delete;

    int Advance(uint64_t bytes, uint32_t files) override;
    void BeginDownloading(uint32_t kind) override;
    void ShowLoading() override {}
    void ShowDownloadFailed() override;
    void ShowUnableToConnect() override {}
    void DownloadComplete() override;
    int IsPlayRequested() override { return m_playRequested ? 1 : 0; }

    // Sends the start record's e-mail and password and the remember flags.
    void SendPreferences(const LoginRecord* loginRecord);
    // Copies the event's data; any thread (see LauncherQueueEvent).
    void QueueEvent(uint32_t kind, const void* data, uint32_t bytes);
    // The movie's calls.
    void RunCommand(const char* name, const SfValue* args, uint32_t count);
    int64_t OnWindowMessage(HWND window, uint32_t message, uint64_t wParam, int64_t lParam);

    bool HasDevice() const { return m_device != nullptr; }
    uint32_t GetCursor() const { return m_cursor; }
    bool IsDraggable() const { return m_draggable; }
    HWND GetWindow() const { return m_window; }
    // The last frame read back: ARGB 8888, the movie's size; null without
    // a device.
    const uint8_t* GetFrame() const { return m_frame; }

private:
    // The commands.
    void AttemptLogin(const SfValue* args, uint32_t count);
    void Close(const SfValue* args, uint32_t count);
    void Minimize(const SfValue* args, uint32_t count);
    void PlayGame(const SfValue* args, uint32_t count);
    void RememberEmail(const SfValue* args, uint32_t count);
    void RememberPassword(const SfValue* args, uint32_t count);
    void SetAutoPlay(const SfValue* args, uint32_t count);
    void SetCursor(const SfValue* args, uint32_t count);
    void SetDraggable(const SfValue* args, uint32_t count);
    void Test(const SfValue* args, uint32_t count);
    void OpenUrl(const SfValue* args, uint32_t count);

    using FCommand = void (CLauncher::*)(const SfValue* args, uint32_t count);
    struct Command {
        const char* name;
        FCommand handler;
    };
    static const Command s_commands[];

    // Calls the movie's "invoke" with the step's name first.
    void InvokeStep(const char* step, const SfValue* args, uint32_t count);
    void CreateWindow();
    void CreateDevice();
    void Drag(HWND window, uint32_t message, uint64_t wParam, SfPoint point);
    void CreateMovie();
    void RunEvents();
    void ShowLoginResult(bool success);
    void DrawFrame(float seconds, uint64_t bytes, uint32_t files);
    void SignIn(const char* email, const char* password);

    bool m_close = false;
    uint32_t m_cursor = LAUNCHER_CURSOR_ARROW;
    HCURSOR m_cursors[CURSORS_COUNT] = {};
    CIGrDevice* m_device = nullptr;
    bool m_draggable = false;
    uint32_t m_lastAdvanceMs;
    bool m_classRegistered = false;
    HWND m_window = nullptr;
    IScaleformMovie* m_movie = nullptr;
    bool m_playerStarted = false;
    // Dragging: the cursor's and the window's screen positions when the
    // button went down.
    bool m_dragging = false;
    SfPoint m_dragCursorStart = {};
    SfPoint m_dragWindowStart = {};
    bool m_playRequested = false;
    uint8_t* m_frame = nullptr;
    CIGrTexture* m_renderTarget = nullptr;
    // The password while the sign-in call takes it; wiped after.
    char16_t m_password[LAUNCHER_PASSWORD_CHARS] = {};
    CCritSect m_eventLock;
    TFArray<LauncherEvent> m_events;
};

}  // namespace Launcher

// The launcher, or null.
Launcher::CLauncher* LauncherGet();
// Queues a copy of the event's data on the launcher, if there is one; any
// thread.
void LauncherQueueEvent(uint32_t kind, const void* data, uint32_t bytes);

// The sign-in calls of "attemptLogin" (the portal client's by default).
struct LauncherSignIn {
    void (*login)(const char16_t* userName, const char16_t* password, unsigned status,
                  IPortalCliLoginNotify* notify);
    void (*loginWithKey)(const char16_t* userName, unsigned srpVersion, const uint8_t* credential,
                         unsigned credentialBytes, unsigned status, IPortalCliLoginNotify* notify);
};
// Tests: null restores the portal client's.
void LauncherSetSignIn(const LauncherSignIn* signIn);
// A new login notify that queues its outcome on the launcher.
IPortalCliLoginNotify* LauncherNewLoginNotify();

// The executable's embedded movie (none in this build); it must stay valid
// while a launcher exists. Null removes it.
void LauncherSetMovieResource(const void* data, uint32_t bytes);
