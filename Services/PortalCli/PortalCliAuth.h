#pragma once
// Signing in to the portal service: the connection's first request starts
// TLS, the TLS client authenticates (SRP with the password or a remembered
// credential, a directory sign-in, or a session ticket after a dropped
// connection), and "LoginFinish" gives the account's user id. Outcomes
// reach the caller's login notify on Socket pool threads: exactly one
// failure (OnTransResult) or success, then OnTransFinished.

#include "Services/PortalCli/PortalCliNotify.h"

#include <cstdint>

enum : uint32_t {
    // Module of the sign-in's own result records (server PORTAL_CLI_SERVER).
    PORTAL_CLI_AUTH_MODULE = 7006,
    // Storage of the user name and the password in characters, terminator
    // included. Longer texts are refused.
    PORTAL_CLI_AUTH_NAME_CHARS = 64,
    PORTAL_CLI_AUTH_PASSWORD_CHARS = 64,
};

// Codes and lines of the sign-in's own result records.
enum : int32_t {
    // The caller cancelled the sign-in: the code the connection layer gives
    // a cancel too, which the login screen shows no error for.
    PORTAL_CLI_AUTH_ERR_CANCELLED = 1,
    PORTAL_CLI_AUTH_ERR_BAD_REPLY = 4,
    PORTAL_CLI_AUTH_ERR_CLOSED = 7,
    PORTAL_CLI_AUTH_ERR_UNSUPPORTED = 51,
    // The fatal alerts the service ends a handshake with.
    PORTAL_CLI_AUTH_ERR_BAD_RECORD_MAC = 11,
    PORTAL_CLI_AUTH_ERR_UNKNOWN_USER = 3002,
    PORTAL_CLI_AUTH_ERR_ACCESS_DENIED = 3039,
    PORTAL_CLI_AUTH_ERR_ALERT = 48,

    PORTAL_CLI_AUTH_LINE_REFUSED = 100,         // an argument the protocol does not allow (code 87)
    PORTAL_CLI_AUTH_LINE_NO_PACKAGE = 334,      // the directory package could not be set up
    PORTAL_CLI_AUTH_LINE_CREDENTIALS = 347,     // the package refused the credentials
    PORTAL_CLI_AUTH_LINE_FIRST_TOKEN = 360,     // the package gave no first token
    PORTAL_CLI_AUTH_LINE_UNKNOWN_FACTOR = 414,  // an "AuthType" of no known kind
    PORTAL_CLI_AUTH_LINE_NO_REQUEST_ID = 421,   // "Smartphone" without "RequestId"
    PORTAL_CLI_AUTH_LINE_NO_ANSWER = 425,       // a second factor this client cannot answer
    PORTAL_CLI_AUTH_LINE_NO_USER_ID = 448,      // a "LoginFinish" reply without a user id
    PORTAL_CLI_AUTH_LINE_BAD_RECORD_MAC = 526,
    PORTAL_CLI_AUTH_LINE_UNKNOWN_USER = 527,
    PORTAL_CLI_AUTH_LINE_ACCESS_DENIED = 528,
    PORTAL_CLI_AUTH_LINE_ALERT = 529,
    PORTAL_CLI_AUTH_LINE_CLOSED = 618,          // the connection closed during a sign-in
    PORTAL_CLI_AUTH_LINE_SERVER_TOKEN = 633,    // the package refused the service's token
    PORTAL_CLI_AUTH_LINE_SESSION_KEY = 635,     // the package gave no session key
    PORTAL_CLI_AUTH_LINE_UNSUPPORTED = 748,     // the token sign-in
    PORTAL_CLI_AUTH_LINE_NOT_SIGNED_IN = 796,   // logout with nothing signed in
    PORTAL_CLI_AUTH_LINE_CANCELLED = 802,       // PortalCliCancelLogin
};

// The presence status the sign-in announces.
enum EPortalCliLoginStatus : unsigned {
    PORTAL_CLI_LOGIN_ONLINE = 0,
    PORTAL_CLI_LOGIN_OFFLINE = 1,
    PORTAL_CLI_LOGIN_AWAY = 2,
    PORTAL_CLI_LOGIN_NONE = 3,  // no status is sent
};

// The second factors the service may ask for.
enum EPortalCliSecondFactor : unsigned {
    PORTAL_CLI_2F_NONE = 0,
    PORTAL_CLI_2F_SMS = 1,
    PORTAL_CLI_2F_SMARTPHONE = 2,
    PORTAL_CLI_2F_VASCO = 3,
    PORTAL_CLI_2F_UNKNOWN = 4,
};

class IPortalCliLoginNotify : public IPortalCliTransNotify {
public:
    virtual void OnLoginSucceeded(const Guid& userId) = 0;
    // A credential (srpVersion an ETlsSrpVersion) with which the same user
    // can sign in later without the password; empty when there is none.
    virtual void OnLoginKey(unsigned srpVersion, const uint8_t* credential, unsigned credentialBytes) = 0;
    virtual void OnLoginChallenge(unsigned secondFactor) = 0;
};

// userName and password are UTF-16; status an EPortalCliLoginStatus.
void PortalCliLogin(const char16_t* userName, const char16_t* password, unsigned status,
                    IPortalCliLoginNotify* notify);
void PortalCliLoginWithKey(const char16_t* userName, unsigned srpVersion, const uint8_t* credential,
                           unsigned credentialBytes, unsigned status, IPortalCliLoginNotify* notify);
// The token sign-in (user id, token, token password, kind), which this
// client does not support: fails at once.
void PortalCliLoginUnsupported(const char16_t* userId, const char16_t* token, const char16_t* tokenPassword,
                               unsigned kind, IPortalCliLoginNotify* notify);
void PortalCliLogout(IPortalCliTransNotify* notify);
// Ends the sign-in under way, whichever step it is at (StartTls, the TLS
// handshake, LoginFinish, a second factor): its notify hears
// {PORTAL_CLI_AUTH_ERR_CANCELLED, PORTAL_CLI_SERVER, PORTAL_CLI_AUTH_MODULE,
// PORTAL_CLI_AUTH_LINE_CANCELLED} and OnTransFinished before this returns,
// and the connection closes, which ends the TLS client with it. Nothing
// more of that sign-in is sent. A signed-in session, or none, is left as
// it is.
void PortalCliCancelLogin();
// After a dropped connection: resumes with the stored session ticket.
void PortalCliReauthenticate();
