#pragma once
// The client's start-up parameters: flags, strings and numbers taken once
// from the process command line, or from the query of a link of the
// program's own scheme ("Kx2://..."), and read everywhere afterwards.
//
// The password is masked with asterisks in the process command line (and in
// the program's argument memory, which process listings show) as soon as it
// is protected, and kept scrambled in memory, out of core dumps, except
// while the login record copies it.

#include <cstdint>

// Parameter ids. Ids without a name (0, 16, 24, 35, 39) are never given.
enum : unsigned {
    PARAM_FLAG_FIRST = 0,
    PARAM_FLAG_AUTOLOGIN = 1,
    PARAM_FLAG_BMP = 2,
    PARAM_FLAG_COPYDAT = 3,
    PARAM_FLAG_CUDA = 4,
    PARAM_FLAG_DEMO = 5,
    PARAM_FLAG_PRESSDEMO = 6,
    PARAM_FLAG_PVPDEMO = 7,
    PARAM_FLAG_NODEMOTIMER = 8,
    PARAM_FLAG_DIAG = 9,
    PARAM_FLAG_ENABLECOMMERCE = 10,
    PARAM_FLAG_ENABLEDEVICE = 11,
    PARAM_FLAG_ENABLESCRIPTING = 12,
    PARAM_FLAG_EXIT = 13,
    PARAM_FLAG_IMAGE = 14,
    PARAM_FLAG_LOCALDAT = 15,
    PARAM_FLAG_MULTI = 17,
    PARAM_FLAG_NODELTA = 18,
    PARAM_FLAG_NOMUSIC = 19,
    PARAM_FLAG_NOPATCH = 20,
    PARAM_FLAG_NOPATCHUI = 21,
    PARAM_FLAG_NOSOUND = 22,
    PARAM_FLAG_NOUI = 23,
    PARAM_FLAG_PERF = 25,
    PARAM_FLAG_MCE = 26,
    PARAM_FLAG_REPAIR = 27,
    PARAM_FLAG_SHAREARCHIVE = 28,
    PARAM_FLAG_NOTEXLOD = 29,
    PARAM_FLAG_UNINSTALL = 30,
    PARAM_FLAG_UPDATE = 31,
    PARAM_FLAG_USENEWLAUNCHER = 32,
    PARAM_FLAG_USEOLDLAUNCHER = 33,
    PARAM_FLAG_WINDOWED = 34,
    PARAM_FLAG_TERM = 36,

    PARAM_STRING_FIRST = 36,
    PARAM_STRING_ASSETSRV = 36,
    PARAM_STRING_AUDIO = 37,
    PARAM_STRING_AUTHSRV = 38,
    PARAM_STRING_DEFAULTCHARNAME = 40,
    PARAM_STRING_CINEMA = 41,
    PARAM_STRING_FILESRV = 42,
    PARAM_STRING_COMBATLOG = 43,
    PARAM_STRING_DAT = 44,
    PARAM_STRING_DEMOLANG = 45,
    PARAM_STRING_EMAIL = 46,
    PARAM_STRING_MAP = 47,
    PARAM_STRING_DEMOUNSET = 48,
    PARAM_STRING_PASSWORD = 49,
    PARAM_STRING_PORTAL = 50,
    PARAM_STRING_PORTALALIAS = 51,
    PARAM_STRING_TOKEN = 52,
    PARAM_STRING_TOKENPASSWORD = 53,
    PARAM_STRING_USERID = 54,
    PARAM_STRING_TERM = 55,

    PARAM_VALUE_FIRST = 55,
    PARAM_VALUE_FPS = 55,
    PARAM_VALUE_STARTMAP = 56,
    PARAM_VALUE_TERM = 57,
};

// Units of each string's storage, terminator included.
enum : unsigned { PARAM_STRING_CHARS = 256 };

// The program entry hands its arguments (UTF-8, program path first) over
// before ParamInit: they become the UTF-16 process command line of
// Services/Cmd (CmdSetProcessCommandLine), one argument a token; an
// argument with blanks, or an empty one, is enclosed in double quotes, and
// double quotes inside an argument are dropped (the command-line syntax
// has no escape for them). argv must stay valid for the process's life:
// ParamProtectPassword masks the password in it too.
void ParamSetProcessArgs(int argc, char** argv);

// Parses once; later calls do nothing.
void ParamInit();

// Each id must lie in its kind's range (asserted); an id outside it reads 0
// or the empty text and is not written.
uint32_t ParamGetFlag(unsigned paramFlag);
const char16_t* ParamGetString(unsigned paramString);
bool ParamIsStringEmpty(unsigned paramString);
// Copies at most PARAM_STRING_CHARS - 1 units.
void ParamSetString(unsigned paramString, const char16_t* text);
// The storage of PARAM_STRING_CHARS units.
char16_t* ParamGetStringPtr(unsigned paramString);
uint32_t ParamGetValue(unsigned paramValue);

// Masks the password in the process command line and scrambles its storage;
// nothing when the password is empty.
void ParamProtectPassword();
// Unscrambles the password's storage. With restoreCommandLine (before the
// program restarts itself with its own command line) the password is NOT
// written back: the password option is removed from the process command
// line instead, so that a restarted process never carries the password.
void ParamUnprotectPassword(bool restoreCommandLine);
// Whether the password's storage is scrambled now.
bool ParamIsPasswordProtected();

// Wipes every stored parameter and forgets the parse, the protection and
// the arguments, so that ParamInit parses again (tests; the shut-down).
void ParamReset();
