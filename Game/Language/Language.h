#pragma once
// The language table: the text language (interface and texts) and the
// audio language (voices), which languages may be chosen, the defaults of
// the user's locale, and the one switch that tells every interested part
// of the client. Everything runs on the client context thread.

#include "Game/Language/LanguageRule.h"

#include <cstdint>

namespace Audio {
class IContext;
}
namespace Cinema {
class IContext;
}
namespace Frame {
class ISystem;
}
namespace Mission {
class IClients;
}

namespace Language {

// Who a language switch tells beyond the preferences, the authentication
// connection and the web links: the coded-text service and the frame
// system, the mission client, the sound engine's voices and the
// cinema context.
struct CModules {
    Frame::ISystem* frame;
    Mission::IClients* mission;
    Audio::IContext* audio;
    Cinema::IContext* cinema;
};

}  // namespace Language

// Tests: the modules the switches tell (null: the process's).
void LanguageSetModules(const Language::CModules* modules);

// The text id of the language's name (asserts "language < arrsize(s_langDesc)").
uint32_t LanguageGetNameTextId(uint32_t language);
// The current language of a use (asserts "(unsigned)use < LANGUAGE_USES").
uint32_t LanguageGet(uint32_t use);
// LanguageSet when permitted.
bool LanguageSetChecked(uint32_t language, uint32_t use, uint32_t* outError);
// Switches a use's language and tells everyone concerned; nothing happens
// when it is the current one.
void LanguageSet(uint32_t language, uint32_t use);
// Both languages from the preferences, at start-up; then the text mask.
void LanguageLoadFromPrefs();
// Both languages to the locale's.
void LanguageResetToDefault();
// Shows the texts in English or the locale's language in turn, without
// storing a preference.
void LanguageToggleTextPreview();
// The text system's data files and the mask of permitted text languages.
void LanguageApplyTextMask();
