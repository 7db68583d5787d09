#pragma once
// The language table: the text language (interface and texts) and the
// audio language (voices), which languages may be chosen, the defaults of
// the user's locale, and the one switch that tells every interested part
// of the client. Everything runs on the client context thread.

#include <cstdint>

enum : uint32_t {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_KOREAN = 1,  // in every table, never permitted
    LANGUAGE_FRENCH = 2,
    LANGUAGE_GERMAN = 3,
    LANGUAGES = 4,
};

enum : uint32_t {
    LANGUAGE_USE_TEXT = 0,
    LANGUAGE_USE_AUDIO = 1,
    LANGUAGE_USES = 2,
};

enum : uint32_t {
    LANGUAGE_ERROR_NOT_PERMITTED = 2,
    // The text languages the text system may load: English, French, German.
    LANGUAGE_TEXT_MASK = 1u << LANGUAGE_ENGLISH | 1u << LANGUAGE_FRENCH | 1u << LANGUAGE_GERMAN,
};

// Flags of ITargets::FrameSetLanguage.
enum : uint32_t {
    LANGUAGE_FRAME_NO_RELOAD = 1,
    LANGUAGE_FRAME_PREVIEW = 2,
};

namespace Language {

// The text system's handler of a text missing in the current language.
using FTextMissing = void (*)(uint32_t textId);

// What a language switch tells beyond the preferences, the authentication
// connection and the web links.
class ITargets {
public:
    // The coded-text service.
    virtual void TextSetLanguage(uint32_t language) = 0;
    virtual void TextSetMissingHandler(FTextMissing handler) = 0;
    // Loads the text system's own three data files once and sets the mask
    // of permitted text languages.
    virtual void TextLoadData(uint32_t languageMask) = 0;
    // The frame system: reloads (unless LANGUAGE_FRAME_NO_RELOAD) and
    // rebroadcasts the interface texts.
    virtual bool FrameIsInitialized() = 0;
    virtual void FrameSetLanguage(uint32_t language, uint32_t flags) = 0;
    // The mission client: game messages 118 and 119 while connected.
    virtual void MsCliSetTextLanguage(uint32_t language) = 0;
    virtual void MsCliSetAudioLanguage(uint32_t language) = 0;
    // The sound engine's voices and the cinematics player.
    virtual void AudioSetVoiceLanguage(uint32_t language) = 0;
    virtual void CinemaSetLanguage(uint32_t language) = 0;

protected:
    ~ITargets() = default;
};

}  // namespace Language

// The process's modules.
Language::ITargets* LanguageGetProcessTargets();

// Tests: the targets of the switches (null: the process's modules).
void LanguageSetTargets(Language::ITargets* targets);

// The text id of the language's name (asserts "language < arrsize(s_langDesc)").
uint32_t LanguageGetNameTextId(uint32_t language);
// The current language of a use (asserts "(unsigned)use < LANGUAGE_USES").
uint32_t LanguageGet(uint32_t use);
// Whether the language may be chosen for the use; *outError (optional)
// becomes 0, or LANGUAGE_ERROR_NOT_PERMITTED when it may not.
bool LanguageIsPermitted(uint32_t language, uint32_t use, uint32_t* outError);
// LanguageSet when permitted.
bool LanguageSetChecked(uint32_t language, uint32_t use, uint32_t* outError);
// Switches a use's language and tells everyone concerned; nothing happens
// when it is the current one.
void LanguageSet(uint32_t language, uint32_t use);
// The locale's language (German, French, else English).
uint32_t LanguageGetDefault(uint32_t use);
// Both languages from the preferences, at start-up; then the text mask.
void LanguageLoadFromPrefs();
// Both languages to the locale's.
void LanguageResetToDefault();
// Shows the texts in English or the locale's language in turn, without
// storing a preference.
void LanguageToggleTextPreview();
// The text system's data files and the mask of permitted text languages.
void LanguageApplyTextMask();
