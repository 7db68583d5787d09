// Signing in from the launcher: "attemptLogin" starts the portal sign-in,
// whose outcome comes back on the portal's threads as a queued event that
// the next Advance shows in the movie.

#include "Game/Launcher/LauncherInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Pref/Pref.h"
#include "Game/View/ViewContext.h"
#include "Services/Base64/Base64.h"
#include "Services/PortalCli/PortalCliAuth.h"

namespace {

// The portal's own pair of calls, in force until LauncherSetSignIn puts another table in its
// place. Passing null there brings this one back.
constexpr LauncherSignIn s_launcherPortalSignIn = {PortalCliLogin, PortalCliLoginWithKey};
const LauncherSignIn* s_launcherSignIn = &s_launcherPortalSignIn;

// Carries the portal's answer over to the launcher's queue. The callbacks run on the portal's
// threads, so they only queue an event and leave the movie to RunEvents.
class CLauncherLoginNotify final : public IPortalCliLoginNotify {
public:
    void OnTransResult(const StsErrorPacked& result) override {
        LauncherQueueEvent(LAUNCHER_EVENT_SIGN_IN_FAILED, &result, sizeof(result));
    }
    void OnLoginSucceeded(const Guid& userId) override {
        LauncherQueueEvent(LAUNCHER_EVENT_SIGNED_IN, &userId, sizeof(userId));
    }
    void OnLoginKey(unsigned, const uint8_t*, unsigned) override {}
    void OnLoginChallenge(unsigned) override {}
};

}  // namespace

void LauncherSetSignIn(const LauncherSignIn* signIn) {
    s_launcherSignIn = signIn ? signIn : &s_launcherPortalSignIn;
}

IPortalCliLoginNotify* LauncherNewLoginNotify() {
    return new CLauncherLoginNotify;
}

namespace Launcher {

void CLauncher::SignIn(const char* email, const char* password) {
    char16_t userName[LAUNCHER_EMAIL_CHARS];
    // The destination size is counted in char16_t units, not bytes, so it must stay the length of
    // the array being filled.
    StrUtf8ToUnicode(userName, email, LAUNCHER_EMAIL_CHARS);
    StrUtf8ToUnicode(m_password, password, LAUNCHER_PASSWORD_CHARS);
    const char16_t* session = PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION);
    // The remembered session stands in only for an empty password, and only with the remember flag
    // set and a session stored. A typed password wins even when a session exists.
    if (!m_password[0] && PrefGetFlag(PREF_FLAG_PASSWORD) && session && session[0]) {
        TFArray<uint8_t> credential;
        Base64DecodeWToArray(session, int(StrLen(session)), &credential);
        s_launcherSignIn->loginWithKey(userName, unsigned(PrefGetValue(PREF_VALUE_PASSWORD_HASH_VERSION)),
                                       credential.Ptr(), credential.Count(), PORTAL_CLI_LOGIN_NONE,
                                       LauncherNewLoginNotify());
        // Wiped before the array gives its memory back, so loginWithKey must have taken what it
        // needs by the time it returns.
        MemSecureZero(credential.Ptr(), credential.Count());
    } else {
        s_launcherSignIn->login(userName, m_password, PORTAL_CLI_LOGIN_NONE, LauncherNewLoginNotify());
    }
    // Runs after either branch, so the plain text does not outlive the call in this member. The
    // login call must not keep the pointer.
    MemSecureZero(m_password, sizeof(m_password));
}

void CLauncher::RunEvents() {
    TFArray<LauncherEvent> events;
    {
        // The lock covers the swap alone. m_events is left empty, so events queued from now on
        // wait for the next run.
        CCritSectScope hold(m_eventLock);
        events.Swap(m_events);
    }
    // Run outside the lock: the movie may sign in again from inside, and a
    // sign-in that fails at once queues its event on this thread.
    for (LauncherEvent& event : events) {
        const uint32_t kind = event.kind;
        switch (kind) {
            case LAUNCHER_EVENT_SIGNED_IN:
                ShowLoginResult(true);
                if (View::IContext* context = ViewContextGet())
                    context->SetLoginPending();
                break;
            case LAUNCHER_EVENT_SIGN_IN_FAILED:
                ShowLoginResult(false);
                break;
            default:
                ASSERT_SWITCH_DEFAULT(kind);
                break;
        }
        // The event's bytes belong to this loop once swapped out. They are freed for unknown kinds
        // too, and neither known kind reads them.
        MemFree(event.data);
    }
}

void CLauncher::ShowLoginResult(bool success) {
    // The movie gets the step name first, then these two values, so a failure arrives as
    // "loginResult", false and an empty string.
    const SfValue result[] = {SfValueBool(success), SfValueString("")};
    InvokeStep("loginResult", result, 2);
}

}  // namespace Launcher
