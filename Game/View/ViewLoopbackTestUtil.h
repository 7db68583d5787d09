#pragma once
// Session tests against servers on loopback: what such a test changes in
// the process (the portal and authentication server addresses, the
// languages, the account, the message clock), kept at its start and put
// back at its end.

#include "Engine/Event/Evt.h"
#include "Game/Language/Language.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcTrans.h"
#include "Game/Net/GcTransInt.h"
#include "Game/Param/Param.h"
#include "Game/View/ViewSessionTestUtil.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Url/Url.h"

#include <memory>

struct ViewLoopbackSaved {
    int urlLanguage = UrlGetLanguage();
    uint32_t languages[LANGUAGE_USES] = {LanguageGet(LANGUAGE_USE_TEXT), LanguageGet(LANGUAGE_USE_AUDIO)};
    uint32_t frameRateLimit = EvtGetFrameRateLimit();
};

// Shuts the view down, destroys its context and the modules, and puts back
// what the test changed.
inline void ViewLoopbackEnd(View::CContext** view, std::unique_ptr<CViewSessionTestModules>* modules,
                            const ViewLoopbackSaved& saved) {
    if (*view)
        (*view)->Shutdown();
    ViewContextDestroy();
    *view = nullptr;
    // While the modules' event context is up: a language change stores
    // its preference, which schedules a save on it.
    for (uint32_t use = 0; use < LANGUAGE_USES; ++use)
        LanguageSet(saved.languages[use], use);
    modules->reset();
    ParamSetString(PARAM_STRING_PORTAL, u"");
    GcConnSetAuthServer(u"");
    GcAccountReset();
    GcResetServerRecordForTest();
    UrlSetLanguage(saved.urlLanguage);
    EvtSetFrameRateLimit(saved.frameRateLimit);
    MsgConnSetClock(nullptr);
}
