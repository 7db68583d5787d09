// The view's start and stop on the client context of the test thread: the
// modules are the session tests' fakes over the stand-ins, the preferences
// the store's test rig, and the connection layer the real one.

#include "Game/View/ViewSessionTestUtil.h"

#include "Engine/Cinema/CinContext.h"
#include "Game/Language/Language.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcTrans.h"
#include "Game/Net/GcTransInt.h"
#include "Services/Url/Url.h"

#include <gtest/gtest.h>

namespace {

// Runs the real view context over fake modules and checks what a start and a stop leave behind:
// the current view, the text language, the connection layer's context, the cinema's state and the
// frame counter. Each test creates a fresh context in SetUp and steps frames through the
// preferences rig. The languages and the account are process-wide, so the fixture saves the
// languages when it is constructed and TearDown puts them back and resets the account.
class ViewLifecycleTest : public testing::Test {
protected:
    void SetUp() override { m_view = ViewContextCreateWith(VIEW_CONTEXT_DEFAULT, m_modules.Neighbours()); }
    void TearDown() override {
        ViewContextDestroy();
        for (uint32_t use = 0; use < LANGUAGE_USES; ++use)
            LanguageSet(m_languages[use], use);
        GcAccountReset();
        UrlSetLanguage(m_urlLanguage);
    }

    // A frame of the test thread's client context; false when it failed.
    bool Frame() {
        // The result reports fatal failures raised while stepping, so that ASSERT_TRUE around the
        // call ends the test at that point.
        m_modules.prefs.Step(16);
        return !testing::Test::HasFatalFailure();
    }

    CViewSessionTestModules m_modules;
    View::IContext* m_view = nullptr;
    LoginRecord m_record{};
    // Initialised with the fixture, before SetUp and the test body can change the language.
    const int m_urlLanguage = UrlGetLanguage();
    const uint32_t m_languages[LANGUAGE_USES] = {LanguageGet(LANGUAGE_USE_TEXT), LanguageGet(LANGUAGE_USE_AUDIO)};
};

}  // namespace

TEST_F(ViewLifecycleTest, InitializeStartsTheConnectionLayerAndTheLoginAndShutdownUndoesIt) {
    ASSERT_EQ(GcConnGetContext(), nullptr);
    // Picks a language that differs from the current one, so the later check cannot pass on an
    // unchanged value: French gives German, anything else gives French.
    const uint32_t language = LanguageGet(LANGUAGE_USE_TEXT) == LANGUAGE_FRENCH ? LANGUAGE_GERMAN : LANGUAGE_FRENCH;
    PrefSetValueInternal(PREF_VALUE_LANGUAGE, int32_t(language));
    EXPECT_EQ(m_view->Initialize(nullptr, &m_record), 1u);
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
    EXPECT_EQ(LanguageGet(LANGUAGE_USE_TEXT), language) << "the text language comes from the preferences";
    EXPECT_TRUE(ViewContextGetDefault()->GetFlags() & VIEW_FLAG_INITIALIZED);
    EXPECT_EQ(GcConnGetContext(), EvtGetContext());
    EXPECT_TRUE(CinemaContextGet()->IsInitialized()) << "the cinema's own context";

    const uint32_t frames = m_view->GetFrameCount();
    ASSERT_TRUE(Frame());
    EXPECT_EQ(m_view->GetFrameCount(), frames + 1) << "the frame handler runs the view's frame step";

    // Forgets the saves heard so far, so the list compared below holds only those made by
    // Shutdown.
    m_modules.prefs.listener.heard = {};
    m_view->Shutdown();
    EXPECT_FALSE(ViewContextGetDefault()->GetFlags() & VIEW_FLAG_INITIALIZED);
    EXPECT_EQ(m_modules.prefs.listener.heard.saves, std::vector<uint32_t>{PREF_LOCATION_LOCAL})
        << "the local preferences are written at once, the view not holding them back";
    EXPECT_EQ(GcConnGetContext(), nullptr);
    EXPECT_EQ(GcConnGetQueue(), nullptr);
    EXPECT_FALSE(CinemaContextGet()->IsInitialized());
    // Steps the event context once more after the stop; a frame handler still registered would
    // raise the count to frames + 2.
    ASSERT_TRUE(Frame());
    EXPECT_EQ(m_view->GetFrameCount(), frames + 1) << "no handler of the view is left";

    // A second start after the stop works as the first.
    EXPECT_EQ(m_view->Initialize(nullptr, &m_record), 1u);
    EXPECT_EQ(GcConnGetContext(), EvtGetContext());
    m_view->Shutdown();
    EXPECT_EQ(GcConnGetContext(), nullptr);
}

TEST_F(ViewLifecycleTest, APendingLoginStartsInTheLoginWaitView) {
    // The mark is set before Initialize because the first view is chosen inside that call.
    m_view->SetLoginPending();
    EXPECT_EQ(m_view->Initialize(nullptr, &m_record), 1u);
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN_WAIT));
    EXPECT_FALSE(m_view->CanLeaveView());
    m_view->Shutdown();
    EXPECT_EQ(GcConnGetContext(), nullptr);
}
