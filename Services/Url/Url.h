#pragma once
// Web pages the client opens in the user's browser: URL ids turned into
// addresses for the current text language, URL encoding of search texts,
// and handing addresses to the desktop's opener (xdg-open).

#include <cstdint>

enum : unsigned {
    URL_ID_NONE,
    URL_ID_SUPPORT_3D_INIT_FAILURE,
    URL_ID_SUPPORT_UNSUPPORTED_HARDWARE,
    URL_ID_SUPPORT_FAN_SITES,
    URL_ID_SUPPORT_GAME_HOME,
    URL_ID_SUPPORT_MANUALS,
    URL_ID_SUPPORT_GRAPHICS_DRIVER_FAILURE,
    URL_ID_SUPPORT_HARDWARE_FAILURE,
    URL_ID_SUPPORT_NETWORK_NEWS,
    URL_ID_SUPPORT_NEW_PLAYER_FAQ,
    URL_ID_SUPPORT,
    URL_ID_SUPPORT_UPDATE_NOTES,
    URL_ID_WIKI,
    URL_ID_NEWS_2,
    URL_ID_NEWS_1,
    URL_ID_NEWS_3,
    URL_ID_ACCOUNT_CREATE_CN,
    URL_ID_ACCOUNT_CREATE_JP,
    URL_ID_ACCOUNT_CREATE_KR,
    URL_ID_ACCOUNT_CREATE_PORTAL,
    URL_ID_ACCOUNT_CREATE_TW,
    URL_ID_ACCOUNT_EDIT_CN,
    URL_ID_ACCOUNT_EDIT_JP,
    URL_ID_ACCOUNT_EDIT_KR,
    URL_ID_ACCOUNT_EDIT_PORTAL,
    URL_ID_ACCOUNT_EDIT_TW,
    URL_ID_PASSWORD_CHANGE_TW,
    URL_ID_SERVICE_CENTRE_TW,
    URL_IDS
};

// Text language index: 0 English, 1 Korean, 2 French, 3 German.
constexpr int LANGUAGE_INVALID = -1;

// Results of UrlShellOpen in the shell's convention: above 32 on success.
enum : int {
    URL_SHELL_OUT_OF_RESOURCES = 0,  // no process could be made
    URL_SHELL_FILE_NOT_FOUND = 2,    // the opener program is missing
    URL_SHELL_ACCESS_DENIED = 5,     // not an http/https address, or not executable
    URL_SHELL_OK = 33,
};

// A value outside 0..3 stores 0.
void UrlSetLanguage(int language);
int UrlGetLanguage();

// Writes the address of the id into buffer (chars characters), always
// terminated; pageName is used by URL_ID_WIKI only and must be "" otherwise.
void UrlFormat(unsigned urlId, const char* pageName, unsigned chars, char* buffer);
void UrlFormatId(unsigned urlId, unsigned chars, char* buffer);
// Builds the wiki address that searches for the text.
void UrlSearchWiki(const char16_t* searchText, unsigned chars, char* buffer);

// Letters, digits and '_' stay, space becomes '+', every other byte %XX.
// Stops before an encoding that does not fit with the terminator and then
// fails; dst is always terminated.
bool UrlEncode(char* dst, const char* src, unsigned chars);
// The worst case: 3 bytes a byte, and the terminator.
unsigned UrlEncodedSize(const char* text);

// Opens the address in the user's browser. Only http and https addresses
// are started; anything else is refused and logged.
void UrlOpen(unsigned urlId);
void UrlOpenAddress(const char* url);
void UrlOpenAddressWide(const char16_t* url);
// As UrlOpenAddressWide without asserting on an empty address; answers one
// of the URL_SHELL_ results.
int UrlShellOpen(const char16_t* url);

// Whether the text is an http or https address with a host and no spaces
// or control characters.
bool UrlIsWebAddress(const char* url);

// Test support: the program started with the address as its one argument;
// null restores "xdg-open". The text must stay valid while it is used.
void UrlSetOpenProgram(const char* program);
