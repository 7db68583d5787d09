// The view's sign-in: the portal and account logins, the terms, the
// password change, and the records that the connection layer and the
// portal glue post to the client context (event 30).

#include "Game/View/ViewInt.h"
#include "Game/View/ViewSessionInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Install/Install.h"
#include "Game/Content/Content.h"
#include "Game/Gameplay/Gameplay.h"
#include "Game/Mission/Mission.h"
#include "Game/Net/GcPortal.h"
#include "Game/Net/GcPortalBodies.h"
#include "Game/Net/GcTrans.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Social/Social.h"
#include "Services/GameLib/EmailCheck.h"
#include "Services/PortalCli/PortalCliAuth.h"
#include "Services/Msg/MsgPackBuffer.h"

#include <cstring>

namespace {

using View::IViewContextNotify;

// Requests go out to the portal and account layer, and the records that come back turn into view
// changes and frame messages. A sign-in method broadcasts that a request was sent and makes its Gc
// call; outcomes enter through CContext::OnPostedRecord, which switches on the record's code. A
// portal game token leads to the account login, whose result sets the terms version and loads the
// content, while the signed-in record starts the account's modules. A successful character
// selection then runs through SessionCharacterSelected, which picks a map and calls JoinMap. The
// terms version and the script pointer live in the context and are shared between these steps.
enum : uint32_t {
    SESSION_EVENT_DIAGNOSTIC = 3,
    SESSION_EVENT_DIAGNOSTIC_LATE = 193,
    SESSION_SIGNED_OUT = 0,
    SESSION_SIGNED_IN = 1,
    SESSION_SIGNED_IN_AGAIN = 2,
    SESSION_TERRITORY_SIGNED_IN = 1,
    SESSION_DEMO_PASSWORD_CHARS = 64,
};

// Posted records are copied out whole, or not at all when they are short.
template <class T>
bool SessionRead(uint32_t code, const void* data, uint32_t bytes, T* record) {
    // Only a short record is refused; a longer one passes and its tail is ignored. For a uint32_t,
    // 3 bytes fail, while 8 bytes pass and the first 4 are used.
    if (bytes < sizeof(T)) {
        LogMsg(LOG_SEVERITY_ERROR, "View: record %u of %u bytes is too short", code, bytes);
        return false;
    }
    // A byte copy puts no alignment demand on the posted buffer, but T must be trivially copyable.
    memcpy(record, data, sizeof(T));
    return true;
}

// The loose e-mail rule of account names; a name with a backslash (a
// directory account) is not checked. False after telling the UI.
bool SessionCheckAccountName(Frame::ISystem* frame, const char16_t* name) {
    if (StrChr(name, u'\\'))
        return true;
    // Room for 64 characters and the terminator.
    char16_t checked[VIEW_ACCOUNT_NAME_CHARS + 1];
    const char16_t* answer = EmailCheck(checked, name, VIEW_ACCOUNT_NAME_CHARS + 1, EMAIL_CHECK_FLAG_NO_DOMAIN_DOT);
    // This compares pointers, not text: a valid name is reported by one particular address.
    if (answer == EMAIL_CHECK_VALID)
        return true;
    // Any other answer is read as four 16-bit units, the first and last reinterpreted as signed,
    // so 0xFFFF there becomes -1.
    const StsErrorPacked rule{int16_t(answer[0]), answer[1], answer[2], int16_t(answer[3])};
    // The rule's answer fills both result and nameRule. A refusal from OnPostedRecord leaves
    // nameRule zero, which is how a listener tells the two apart.
    ViewSessionSendLoginFailed(frame, ViewLoginFailedMsg{rule, rule, {}, {}});
    return false;
}

// The sign-in methods call this before their Gc call, so listeners hear of the request ahead of
// its result.
void SessionSendRequestSent(Frame::ISystem* frame) {
    frame->BroadcastMsg(VIEW_MSG_REQUEST_SENT, nullptr, 0);
}

// A stored sign-in credential is kept when the player lets the client
// remember the password.
void SessionStoreLoginKey(const void* data, uint32_t bytes) {
    // Without the preference the record is dropped unread, and a credential stored earlier stays
    // as it was.
    if (!PrefGetFlag(PREF_FLAG_PASSWORD))
        return;
    CMsgPackBuffer buffer;
    // This record arrives packed, not as a plain struct, so it is unpacked by its definition
    // instead of going through SessionRead. The buffer stays in scope for as long as key is used.
    const auto* key = static_cast<const GcPortalLoginKey*>(
        buffer.Unpack(g_gcPortalLoginKeyDef, static_cast<const uint8_t*>(data), bytes));
    if (!key) {
        LogMsg(LOG_SEVERITY_ERROR, "View: bad sign-in credential record");
        return;
    }
    PrefSetValue(PREF_VALUE_PASSWORD_HASH_VERSION, int32_t(key->srpVersion));
    // A missing credential is stored as an empty string, which replaces the older one.
    PrefSetString(PREF_STRING_LONG_TERM_LOGIN_SESSION, key->credential ? key->credential : u"");
}

// Every character of the account goes, then the demo starts afresh.
void SessionDeleteAllCharacters() {
    TFArray<GcCharacter> characters;
    GcCharacter character{};
    // The whole list is copied before the first deletion, so the walk by index does not depend on
    // what a deletion does to the list. An account without characters gives an empty array and no
    // deletions.
    for (uint32_t index = 0; GcGetCharacter(index, &character); ++index)
        characters.Add(character);
    for (GcCharacter& each : characters) {
        // The terminator is forced into the copy before the name is used as a string.
        each.name[GC_CHAR_NAME_CHARS - 1] = 0;
        GcDeleteCharacter(each.name);
    }
}


// The step after the account signed in: the account's modules start, and
// the character selection shows (or, in the demo, the account starts
// afresh).
void SessionSignedIn(View::CContext* view, View::IViewScript** script) {
    const View::CNeighbours& modules = view->Modules();
    char16_t name[GC_LOGIN_NAME_CHARS];
    GcGetLoginName(name, GC_LOGIN_NAME_CHARS);
    modules.mission->SetLoginName(name);
    ErrorSetUserName(name);
    // The reset must come before the load; the other way round it would undo what was just loaded.
    PrefResetAccount();
    PrefContextGet()->LoadAccount();
    InstallNotifyLogin();
    // Written after LoadAccount, so this value stands over a loaded one. AcceptTerms and
    // IsTermsAccepted read it to find the terms version that applies.
    PrefSetValue(PREF_VALUE_TERRITORY, SESSION_TERRITORY_SIGNED_IN);
    modules.social->StartAccount();
    if (ParamGetFlag(PARAM_FLAG_ENABLESCRIPTING)) {
        ASSERTMSG(!*script, "!m_script");
        // An existing script is kept, not replaced. ViewScriptCreate has already taken a
        // reference, so none is added here; the sign-out branch of OnPostedRecord calls
        // ReleaseScript.
        if (!*script)
            *script = View::ViewScriptCreate();
    }
    const uint32_t zero = 0;
    modules.frame->BroadcastMsg(VIEW_MSG_LOGIN_DONE, &zero, sizeof(zero));
    // Demo mode never reaches character select here: the characters are deleted and a game
    // redirect is requested at once.
    if (!ViewSessionIsDemoMode()) {
        view->SetView(VIEW_CHAR_SELECT);
        return;
    }
    SessionDeleteAllCharacters();
    view->RequestGameRedirect();
}

// The map a selected character joins: startmap unless in the demo, else
// the map of its stored data when that is a map one may start on, else the
// default map.
uint32_t SessionChooseMap(const View::CNeighbours& modules) {
    // The plain demo flag is tested, not ViewSessionIsDemoMode, so a press demo ignores startmap
    // too. A startmap of 0, or one whose type is CONTENT_MAP_TYPE_NONE, falls through to the
    // stored map.
    if (!ParamGetFlag(PARAM_FLAG_DEMO)) {
        const uint32_t startMap = ParamGetValue(PARAM_VALUE_STARTMAP);
        if (startMap && modules.content->MapGetType(startMap) != CONTENT_MAP_TYPE_NONE)
            return startMap;
    }
    const uint32_t storedMap = modules.mission->GetStoredMapId();
    if (!storedMap)
        return VIEW_MAP_DEFAULT;
    // A stored map of type 5 is returned as it is, while one of type 6 or 8 gives
    // VIEW_MAP_DEFAULT, which is 15.
    switch (modules.content->MapGetType(storedMap)) {
    case 5:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
        return storedMap;
    default:
        return VIEW_MAP_DEFAULT;
    }
}

// Handles the answer to a character selection. A refusal is only broadcast, and nothing else
// changes. On success the frame listeners hear first, then the context's listeners, then the
// script, and only then does the join begin.
void SessionCharacterSelected(View::CContext* view, const TFArray<IViewContextNotify*>& notify,
                              View::IViewScript* script, const GcCharacterSelectResult& result) {
    const View::CNeighbours& modules = view->Modules();
    Frame::ISystem* frame = modules.frame;
    if (result.error.code) {
        frame->BroadcastMsg(VIEW_MSG_SELECT_FAILED, &result, sizeof(result));
        return;
    }
    char16_t name[GC_CHAR_NAME_CHARS];
    StrCopy(name, result.name, GC_CHAR_NAME_CHARS);
    GcCharacter character{};
    GcFindCharacter(name, &character);
    // Terminated by force, because the script and the mission client both receive this name as a
    // string.
    character.name[GC_CHAR_NAME_CHARS - 1] = 0;
    frame->BroadcastMsg(VIEW_MSG_SELECT_DONE, nullptr, 0);
    ViewNotifyAll(notify, [](IViewContextNotify* listener) { listener->OnCharacterSelectDone(); });
    if (script)
        script->OnCharacterSelected(character.name);
    // A count larger than the array is cut to GC_CHAR_DATA_BYTES, so the size handed on never
    // exceeds character.data.
    const uint32_t dataBytes = character.dataBytes < GC_CHAR_DATA_BYTES ? character.dataBytes : GC_CHAR_DATA_BYTES;
    // This must come before SessionChooseMap, which asks the mission client for the map in the
    // character's stored data.
    modules.mission->SetCharacter(character.id, character.name, dataBytes, character.data);
    const uint32_t mapId = SessionChooseMap(modules);
    // Holds by construction: the start map and the stored map are returned only when non-zero, and
    // the default is 15.
    ASSERTMSG(mapId, "mapId");
    view->JoinMap(mapId);
}

}  // namespace

namespace View {

// A name that breaks the rule ends here: the failure has already been broadcast, and no request
// goes out.
void CContext::Login(const char16_t* accountName, const char16_t* password, uint32_t status) {
    if (!SessionCheckAccountName(m_modules.frame, accountName))
        return;
    SessionSendRequestSent(m_modules.frame);
    GcPortalLogin(accountName, password, status);
    // Wiped only after the call, so a password argument that points into the record is still whole
    // when GcPortalLogin receives it.
    LoginRecordWipePassword(&m_loginRecord);
}

// Takes the same course as Login, with a hash version and session text in place of the password.
// The login record is left alone.
void CContext::LoginWithSession(const char16_t* accountName, uint32_t hashVersion,
                                const char16_t* sessionText, uint32_t status) {
    if (!SessionCheckAccountName(m_modules.frame, accountName))
        return;
    SessionSendRequestSent(m_modules.frame);
    GcPortalLoginWithKey(accountName, hashVersion, sessionText, status);
}

// No account name is involved, so the name rule is not applied.
void CContext::LoginWithToken(const char16_t* userId, const char16_t* token, const char16_t* tokenPassword,
                              uint32_t kind) {
    SessionSendRequestSent(m_modules.frame);
    GcPortalLoginWithToken(userId, token, tokenPassword, kind);
}

// The outcome comes back as GC_PORTAL_EVENT_PASSWORD, which OnPostedRecord turns into a done or
// failed message.
void CContext::ChangePassword(const char16_t* oldPassword, const char16_t* newPassword) {
    m_modules.frame->BroadcastMsg(VIEW_MSG_PASSWORD_REQUESTED, nullptr, 0);
    GcPortalChangePassword(oldPassword, newPassword);
}

void CContext::DemoLogin() {
    if (!ViewSessionIsDemoMode())
        return;
    const bool email = !ParamIsStringEmpty(PARAM_STRING_EMAIL);
    ASSERTMSG(email, "email");
    if (!email)
        return;
    char16_t password[SESSION_DEMO_PASSWORD_CHARS];
    EnvGetVariable(u"KX_DEMO_PASSWORD", SESSION_DEMO_PASSWORD_CHARS, password);
    Login(m_loginRecord.email, password, PORTAL_CLI_LOGIN_ONLINE);
    // An ordinary memset of a local about to go out of scope may be optimised away, hence the
    // dedicated call. sizeof covers all 64 characters, 128 bytes.
    MemSecureZero(password, sizeof(password));
}

void CContext::AcceptTerms() {
    // The version is recorded at once, so IsTermsAccepted turns true without waiting for a reply.
    m_termsVersion = m_modules.gameplay->AccountTermsVersion(uint32_t(PrefGetValue(PREF_VALUE_TERRITORY)));
    // The version travels in one byte, so it must stay at 255 or below to arrive unchanged.
    GcSendAcceptedTerms(uint8_t(m_termsVersion));
}

// The required version is looked up anew on each call, so a change of the territory preference can
// change the answer.
uint32_t CContext::IsTermsAccepted() const {
    return m_termsVersion == m_modules.gameplay->AccountTermsVersion(uint32_t(PrefGetValue(PREF_VALUE_TERRITORY)));
}

void CContext::StartLoginNotification() {
    GcPortalListGameAccounts(GcPortalGetUserId());
}

// Fixed-size records go through SessionRead, and a short one is logged and dropped with no change
// of state. Codes without a case of their own are ignored.
void CContext::OnPostedRecord(uint32_t code, const void* data, uint32_t bytes) {
    switch (code) {
    case GC_EVENT_LOGIN: {
        GcLoginResult result;
        if (!SessionRead(code, data, bytes, &result))
            break;
        if (result.error.code) {
            // The view returns to login before the failure is broadcast, so listeners hear it with
            // that view already requested.
            SetView(VIEW_LOGIN);
            ViewSessionSendLoginFailed(m_modules.frame,
                                       ViewLoginFailedMsg{result.error, {}, result.serverAddress,
                                                          {result.extraValues[0], result.extraValues[1]}});
            break;
        }
        m_termsVersion = result.termsVersion;
        // The packs open under the content key; a failed load is logged
        // by the loader and leaves character select without content.
        m_modules.content->LoadContent(result.serverData, sizeof(result.serverData));
        // Character select is shown from here only while a login is pending, and only after the
        // content load was called.
        if (m_loginPending)
            SetView(VIEW_CHAR_SELECT);
        break;
    }
    case GC_PORTAL_EVENT_PASSWORD: {
        StsErrorPacked result;
        if (!SessionRead(code, data, bytes, &result))
            break;
        if (result.code)
            m_modules.frame->BroadcastMsg(VIEW_MSG_PASSWORD_FAILED, &result, sizeof(result));
        else
            m_modules.frame->BroadcastMsg(VIEW_MSG_PASSWORD_DONE, nullptr, 0);
        break;
    }
    case GC_EVENT_CHARACTER_DELETE: {
        GcCharacterDeleteResult result;
        if (!SessionRead(code, data, bytes, &result))
            break;
        // A failure carries the whole result as payload; success carries none.
        if (result.error.code)
            m_modules.frame->BroadcastMsg(VIEW_MSG_DELETE_FAILED, &result, sizeof(result));
        else
            m_modules.frame->BroadcastMsg(VIEW_MSG_DELETE_DONE, nullptr, 0);
        break;
    }
    case GC_EVENT_CHARACTER_SELECT: {
        GcCharacterSelectResult result;
        if (SessionRead(code, data, bytes, &result))
            SessionCharacterSelected(this, m_notify, m_script, result);
        break;
    }
    case GC_EVENT_SIGNED_IN: {
        uint32_t value = 0;
        if (!SessionRead(code, data, bytes, &value))
            break;
        if (value == SESSION_SIGNED_OUT) {
            m_modules.social->StopAccount();
            PrefContextGet()->CloseAccount();
            // On a map, only the leave is started here, and the disconnect and logout are left to
            // OnGameLeave. Off a map no leave is started, so both are done at once.
            if (!ViewSessionLeaveMapIfOnOne(m_modules)) {
                DisconnectGameModules();
                ViewSessionLogOutToLogin(this);
            }
            // Released last, because DisconnectGameModules still calls the script's
            // OnDisconnected.
            ReleaseScript();
        } else if (value == SESSION_SIGNED_IN) {
            SessionSignedIn(this, &m_script);
        } else if (value == SESSION_SIGNED_IN_AGAIN)
            m_modules.social->PortalRefreshSignIn();
        break;
    }
    case GC_PORTAL_EVENT_GAME_TOKEN: {
        GcPortalGameTokenRecord token;
        if (!SessionRead(code, data, bytes, &token))
            break;
        if (token.error.code) {
            SetView(VIEW_LOGIN);
            ViewSessionSendLoginFailed(m_modules.frame, ViewLoginFailedMsg{token.error, {}, {}, {}});
            break;
        }
        token.loginName[GC_PORTAL_LOGIN_NAME_CHARS - 1] = 0;
        // The second half of a portal sign-in: the token is traded for an account login, whose
        // result comes back as GC_EVENT_LOGIN.
        GcAccountLogin(token.portalUserId, token.gameToken, token.loginName, token.datacenterBits);
        break;
    }
    case GC_PORTAL_EVENT_LOGIN_KEY:
        SessionStoreLoginKey(data, bytes);
        break;
    case GC_EVENT_SHARD: {
        GcShardResult result;
        if (!SessionRead(code, data, bytes, &result))
            break;
        // Listeners receive failed shard results as well as good ones.
        ViewNotifyAll(m_notify, [&](IViewContextNotify* notify) { notify->OnShardChanged(result); });
        // Only codes of 1 or more are shown as errors, whereas the other cases treat any non-zero
        // code as a failure.
        if (result.error.code >= 1)
            ViewSessionSendError(m_modules.frame, result.error, 0, u"");
        break;
    }
    case SESSION_EVENT_DIAGNOSTIC:
    case SESSION_EVENT_DIAGNOSTIC_LATE:
    default:
        break;
    }
}

}  // namespace View

// With both flags set the answer is false: a press demo signs in like the normal game and gets
// character select.
bool ViewSessionIsDemoMode() {
    return ParamGetFlag(PARAM_FLAG_DEMO) && !ParamGetFlag(PARAM_FLAG_PRESSDEMO);
}

void ViewSessionSendLoginFailed(Frame::ISystem* frame, const ViewLoginFailedMsg& msg) {
    frame->BroadcastMsg(VIEW_MSG_LOGIN_FAILED, &msg, sizeof(msg));
}

void ViewSessionSendError(Frame::ISystem* frame, const StsErrorPacked& result, uint32_t messageId,
                          const char16_t* text) {
    // The text starts zeroed, so the unused tail of the fixed-size payload does not carry stack
    // contents.
    ViewErrorMsg msg{result, messageId, {}};
    StrCopy(msg.text, text ? text : u"", VIEW_ERROR_TEXT_CHARS);
    frame->BroadcastMsg(VIEW_MSG_ERROR, &msg, sizeof(msg));
}

// True means that a leave was started and the caller must not log out itself; false means that no
// map is joined and the caller finishes the logout.
bool ViewSessionLeaveMapIfOnOne(const View::CNeighbours& modules) {
    if (!modules.mission->IsPlayerConnected())
        return false;
    modules.mission->LeaveMap();
    return true;
}

// Callers run DisconnectGameModules first, so the modules hear of the disconnect before the logout
// and the resets.
void ViewSessionLogOutToLogin(View::CContext* view) {
    GcLogout();
    view->Modules().gameplay->AlertReset();
    view->Modules().gameplay->LootReset();
    view->SetView(VIEW_LOGIN);
}
