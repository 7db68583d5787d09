/*
 * Keeps one current language per use, text or audio, and passes each change on to the preferences
 * and the modules that depend on it. Loading, resetting and checked switching all go through
 * LanguageSet, which drops repeats, records the new value and then calls the teller for that use.
 * The text preview goes round that path: it sets only an override and the frame system, so the
 * current language and the stored preference stay as they were.
 */
#include "Game/Language/Language.h"

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinContextOverride.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Mission/Mission.h"
#include "Game/Net/GcAuth.h"
#include "Game/Pref/Pref.h"
#include "Services/Url/Url.h"

namespace {

// Lies outside the language indexes, which start at 0, so it cannot be mistaken for a language.
constexpr int32_t s_langNoOverride = -1;

struct LangDesc {
    uint32_t nameTextId;
};

constexpr LangDesc s_langDesc[LANGUAGES] = {{48848}, {46731}, {46746}, {47403}};

// Starts at zero, so until another language has been set, LanguageSet with language 0 counts as no
// change and tells nobody.
uint32_t s_langCurrent[LANGUAGE_USES];
// A new use needs its own initialiser here; an entry left out would start at 0, which is a
// language, not the absence of an override.
int32_t s_langOverride[LANGUAGE_USES] = {s_langNoOverride, s_langNoOverride};
// Borrowed, not owned: the struct must outlive its use here, or be replaced by null first.
const Language::CModules* s_langModules;

Language::CModules LangModules() {
    if (s_langModules)
        return *s_langModules;
    return {FrameSystemGet(), MissionClientsGet(), AudioContext(), CinemaContextInUse()};
}

bool ValidateLanguage(uint32_t language) {
    return language < LANGUAGES;
}

// A stored or default language, or the default when it is not permitted.
uint32_t LangSanitise(int32_t language, uint32_t use) {
    // A negative preference wraps in the cast, so -1 is put to the permission test as 4294967295.
    return LanguageIsPermitted(uint32_t(language), use, nullptr) ? uint32_t(language) : LanguageGetDefault(use);
}

void LangTellText(uint32_t language) {
    const Language::CModules modules = LangModules();
    PrefSetValue(PREF_VALUE_LANGUAGE, int32_t(language));
    modules.frame->TextSetLanguage(language);
    GcSetLanguage(language);
    UrlSetLanguage(int(language));
    modules.mission->SetTextLanguage(language);
    // The text service is told above in either case; the frame system's own switch waits until it
    // is initialised.
    if (modules.frame->IsInitialized())
        modules.frame->SetLanguage(language, 0);
}

void LangTellAudio(uint32_t language) {
    const Language::CModules modules = LangModules();
    modules.mission->SetAudioLanguage(language);
    PrefSetValue(PREF_VALUE_LANGUAGE_AUDIO, int32_t(language));
    modules.audio->SetVoiceLanguage(int32_t(language));
    modules.cinema->SetLanguage(language);
}

void LangIgnoreMissingText(uint32_t) {}

}  // namespace

void LanguageSetModules(const Language::CModules* modules) {
    s_langModules = modules;
}

uint32_t LanguageGetNameTextId(uint32_t language) {
    ASSERTMSG(language < arrsize(s_langDesc), "language < arrsize(s_langDesc)");
    // Repeats the asserted range so that execution continuing past the assert yields 0 and not a
    // read beyond the table.
    return language < arrsize(s_langDesc) ? s_langDesc[language].nameTextId : 0;
}

uint32_t LanguageGet(uint32_t use) {
    ASSERTMSG(use < LANGUAGE_USES, "(unsigned)use < LANGUAGE_USES");
    return use < LANGUAGE_USES ? s_langCurrent[use] : LANGUAGE_ENGLISH;
}

bool LanguageSetChecked(uint32_t language, uint32_t use, uint32_t* outError) {
    if (!LanguageIsPermitted(language, use, outError))
        return false;
    LanguageSet(language, use);
    return true;
}

void LanguageSet(uint32_t language, uint32_t use) {
    ASSERT(ValidateLanguage(language));
    ASSERTMSG(use < LANGUAGE_USES, "(unsigned)use < LANGUAGE_USES");
    if (!ValidateLanguage(language) || use >= LANGUAGE_USES || language == s_langCurrent[use])
        return;
    // Recorded before the modules are told, so a LanguageGet made during those calls already
    // returns the new language.
    s_langCurrent[use] = language;
    // A real switch ends any preview of this use.
    s_langOverride[use] = s_langNoOverride;
    if (use == LANGUAGE_USE_TEXT)
        LangTellText(language);
    else
        LangTellAudio(language);
}

void LanguageLoadFromPrefs() {
    const int32_t stored = PrefGetValue(PREF_VALUE_LANGUAGE);
    LanguageSet(LangSanitise(stored, LANGUAGE_USE_TEXT), LANGUAGE_USE_TEXT);
    const int32_t audio =
        PrefGetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT) ? stored : PrefGetValue(PREF_VALUE_LANGUAGE_AUDIO);
    // Audio that follows the text takes the raw value read above, not the sanitised text language,
    // and is then tested against the audio rule with the audio default as its fallback.
    LanguageSet(LangSanitise(audio, LANGUAGE_USE_AUDIO), LANGUAGE_USE_AUDIO);
    LanguageApplyTextMask();
}

void LanguageResetToDefault() {
    LanguageSet(LanguageGetDefault(LANGUAGE_USE_TEXT), LANGUAGE_USE_TEXT);
    LanguageSet(LanguageGetDefault(LANGUAGE_USE_AUDIO), LANGUAGE_USE_AUDIO);
}

void LanguageToggleTextPreview() {
    const uint32_t locale = LanguageGetDefault(LANGUAGE_USE_TEXT);
    const int32_t override = s_langOverride[LANGUAGE_USE_TEXT];
    const uint32_t effective = override == s_langNoOverride ? s_langCurrent[LANGUAGE_USE_TEXT] : uint32_t(override);
    // The way back from English leads to the locale's language, not the current one. With French
    // current and a German locale, the calls show English, German, English; with an English
    // locale, the first shows English and later ones return below.
    const uint32_t target = effective == LANGUAGE_ENGLISH ? locale : LANGUAGE_ENGLISH;
    if (target == effective)
        return;
    Frame::ISystem* frame = LangModules().frame;
    s_langOverride[LANGUAGE_USE_TEXT] = int32_t(target);
    frame->TextSetLanguage(target);
    if (!frame->IsInitialized())
        return;
    if (target == LANGUAGE_ENGLISH)
        frame->SetLanguage(LANGUAGE_ENGLISH, FRAME_LANG_KEEP_LAYOUT | FRAME_LANG_FORWARD);
    else
        frame->SetLanguage(target, FRAME_LANG_FORWARD);
}

void LanguageApplyTextMask() {
    Frame::ISystem* frame = LangModules().frame;
    // Installed before the load so that it is already in place while the data is read.
    frame->TextSetMissingHandler(LangIgnoreMissingText);
    frame->TextLoadData(LANGUAGE_TEXT_MASK);
}
