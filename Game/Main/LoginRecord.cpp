/*
 * Gathers the sign-in name, password, preferences and held keys into one flat record. Two tables
 * give the preference for each array slot, so their order is part of the record's layout. The
 * password is unprotected just while it is copied, and whoever holds the filled record must wipe
 * that copy. The key test is a replaceable function, kept in an atomic and never null.
 */
#include "Game/Main/LoginRecord.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Input/Input.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"

#include <atomic>

namespace {

std::atomic<FLoginKeyDown> s_loginKeyDown{InputIsKeyDownAsync};

// Entries must follow the order of the record's enums. A missing one would still compile and read
// as preference id 0.
const uint32_t s_loginEnumPrefs[LOGIN_ENUMS] = {
    PREF_ENUM_REFLECTIONS,
    PREF_ENUM_SHADOW_QUALITY,
    PREF_ENUM_TERRAIN_QUALITY,
    PREF_ENUM_DECAL_QUALITY,
};

const uint32_t s_loginValuePrefs[LOGIN_VALUES] = {
    PREF_VALUE_PROP_QUALITY,  PREF_VALUE_TEXTURE_LOD, PREF_VALUE_CINEMA_QUALITY,
    PREF_VALUE_VOL_MASTER,    PREF_VALUE_VOL_MUSIC,   PREF_VALUE_VOL_ENVIRONMENT,
    PREF_VALUE_VOL_DIALOG,    PREF_VALUE_VOL_EFFECT,  PREF_VALUE_VOL_UI,
    PREF_VALUE_SOUND_QUALITY, PREF_VALUE_SOUND_VOIP_DUCK,
};

uint32_t LoginGetSoundFlags() {
    uint32_t flags = 0;
    if (PrefGetFlag(PREF_FLAG_SOUND_EAX))
        flags |= LOGIN_SOUND_EAX;
    if (PrefGetFlag(PREF_FLAG_SOUND_HARDWARE_3D))
        flags |= LOGIN_SOUND_HARDWARE_3D;
    if (PrefGetFlag(PREF_FLAG_SOUND_GLOBAL_FOCUS))
        flags |= LOGIN_SOUND_GLOBAL_FOCUS;
    return flags;
}

}  // namespace

void LoginRecordFill(LoginRecord* record) {
    record->reserved = 0;

    const char16_t* email = ParamGetString(PARAM_STRING_EMAIL);
    // An empty parameter counts as not given, so the stored address is used.
    if (!email[0])
        email = PrefGetString(PREF_STRING_EMAIL);
    ASSERTMSG(email, "email");
    StrCopy(record->email, email ? email : u"", LOGIN_EMAIL_CHARS);

    ParamUnprotectPassword(false);
    // Nothing between the two calls may return early, or the parameter would stay unprotected.
    StrCopy(record->password, ParamGetString(PARAM_STRING_PASSWORD), LOGIN_PASSWORD_CHARS);
    ParamProtectPassword();

    for (unsigned i = 0; i < LOGIN_ENUMS; ++i)
        record->enums[i] = PrefGetEnum(s_loginEnumPrefs[i]);
    for (unsigned i = 0; i < LOGIN_VALUES; ++i)
        record->values[i] = static_cast<uint32_t>(PrefGetValue(s_loginValuePrefs[i]));
    // Loaded once so that all three keys are asked of the same function.
    const FLoginKeyDown keyDown = s_loginKeyDown.load();
    record->safeMode = keyDown(KEY_ALT) && keyDown(KEY_CTRL) && keyDown(KEY_SHIFT) ? 1 : 0;
    record->soundFlags = LoginGetSoundFlags();
}

void LoginRecordSetKeyTest(FLoginKeyDown keyDown) {
    s_loginKeyDown.store(keyDown ? keyDown : InputIsKeyDownAsync);
}

void LoginRecordWipePassword(LoginRecord* record) {
    MemSecureZero(record->password, sizeof(record->password));
}
