#include "Game/Language/Language.h"

#include "Engine/Cinema/CinContextTestUtil.h"
#include "Tests/TestAudioContext.h"
#include "Engine/Frame/FrameSystemTestUtil.h"
#include "Game/Mission/MissionTestUtil.h"

#include "Game/Net/GcAuth.h"
#include "Game/Pref/PrefStoreTestUtil.h"
#include "Services/Url/Url.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestEnvVar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using LanguageCalls = std::vector<std::string>;

// Appends "<target> <value>[/<more>]" to the calls.
void LanguageTestAdd(LanguageCalls* calls, const char* target, uint32_t value, const std::string& more = "") {
    // LanguageTestAdd(calls, "Frame", 2, "0") appends "Frame 2/0"; with `more` empty the slash
    // goes too, as in "Text 2".
    calls->push_back(std::string(target) + " " + std::to_string(value) + (more.empty() ? "" : "/" + more));
}

// Stands in for the frame system, which also carries the text calls. Language calls are recorded
// whether or not `ready` is set; the flag only answers IsInitialized.
class CLanguageTestFrame final : public CTestFrameSystem {
public:
    explicit CLanguageTestFrame(LanguageCalls* calls) : m_calls(calls) {}
    void TextSetLanguage(uint32_t language) override { LanguageTestAdd(m_calls, "Text", language); }
    void TextSetMissingHandler(Frame::FTextMissing handler) override {
        // Only the presence of a handler is recorded, as a function's address would give no stable
        // text to compare.
        m_calls->push_back(handler ? "MissingHandler" : "MissingHandler none");
    }
    void TextLoadData(uint32_t languageMask) override { LanguageTestAdd(m_calls, "TextLoad", languageMask); }
    bool IsInitialized() override { return ready; }
    void SetLanguage(uint32_t language, uint32_t flags) override {
        // The flags follow the slash, which tells a real switch ("Frame 2/0") from a preview
        // ("Frame 2/2").
        LanguageTestAdd(m_calls, "Frame", language, std::to_string(flags));
    }

    // False by default, so a test that expects "Frame" entries must set it first.
    bool ready = false;

private:
    // Borrowed: the list belongs to CLanguageTestModules and must outlive this object.
    LanguageCalls* m_calls;
};

// Text and audio get different names in the list, so a switch sent to the wrong one of the two
// shows up in the comparison.
class CLanguageTestMission final : public CMissionTestClients {
public:
    explicit CLanguageTestMission(LanguageCalls* calls) : m_calls(calls) {}
    void SetTextLanguage(uint32_t language) override { LanguageTestAdd(m_calls, "MsCliText", language); }
    void SetAudioLanguage(uint32_t language) override { LanguageTestAdd(m_calls, "MsCliAudio", language); }

private:
    LanguageCalls* m_calls;
};

class CLanguageTestAudio final : public CTestAudioContext {
public:
    explicit CLanguageTestAudio(LanguageCalls* calls) : m_calls(calls) {}
    // The voice language is signed in this interface; the cast lets it share the helper, so -1
    // would be recorded as "Voice 4294967295".
    void SetVoiceLanguage(int32_t language) override { LanguageTestAdd(m_calls, "Voice", uint32_t(language)); }

private:
    LanguageCalls* m_calls;
};

// The cinema's own context, with its language switches recorded.
class CLanguageTestCinema final : public CCinTestContext {
public:
    explicit CLanguageTestCinema(LanguageCalls* calls) : m_calls(calls) {}
    void SetLanguage(uint32_t language) override {
        LanguageTestAdd(m_calls, "Cinema", language);
        // The base still takes the language, because the audio test reads it back from the cinema
        // context after the switch.
        CCinTestContext::SetLanguage(language);
    }

private:
    LanguageCalls* m_calls;
};

// Every module a switch tells, recording its calls in one list in order.
struct CLanguageTestModules {
    LanguageCalls calls;
    CLanguageTestFrame frame{&calls};
    CLanguageTestMission mission{&calls};
    CLanguageTestAudio audio{&calls};
    CLanguageTestCinema cinema{&calls};
    // Holds the addresses of the members above. A copy of the struct would still point at the
    // first one's members, so it is used in place.
    const Language::CModules modules{&frame, &mission, &audio, &cinema};
};

// The preference store live, the switches recorded, both languages English
// without an override, and the locale chosen by the test.
class LanguageTest : public CPrefStoreTestFixture {
protected:
    void SetUp() override {
        CPrefStoreTestFixture::SetUp();
        // Set before the first switch below, so that the setup's own calls go to the recorders.
        LanguageSetModules(&m_modules.modules);
        for (uint32_t use = 0; use < LANGUAGE_USES; ++use) {
            m_found[use] = LanguageGet(use);
            // Setting the current language does nothing, so the detour through French makes the
            // step to English a real switch whatever was found, and English reaches the
            // preferences too.
            LanguageSet(LANGUAGE_FRENCH, use);
            LanguageSet(LANGUAGE_ENGLISH, use);
        }
        // Drops what the setup itself caused; without it each exact comparison would start with
        // those entries.
        Forget();
    }
    void TearDown() override {
        // The next test of the process finds the languages this one found.
        for (uint32_t use = 0; use < LANGUAGE_USES; ++use)
            LanguageSet(m_found[use], use);
        // Comes after the languages are restored, since those switches still call the modules, and
        // before the fixture's members are destroyed.
        LanguageSetModules(nullptr);
        // Restored separately, because a text switch changes the URL language as well.
        UrlSetLanguage(m_urlLanguage);
        // The authentication connection keeps the language for the next login.
        GcSetLanguage(LANGUAGE_ENGLISH);
        CPrefStoreTestFixture::TearDown();
    }
    // LC_ALL and LC_MESSAGES outrank LANG in a POSIX locale lookup, which is why the fixture
    // overrides both with null.
    void Locale(const char* lang) { setenv("LANG", lang, 1); }
    void Forget() {
        m_modules.calls.clear();
        Heard().values.clear();
    }
    // Pairs of preference value and stored number, in the order heard; a copy, so a later Forget
    // leaves it alone.
    std::vector<std::pair<uint32_t, int32_t>> Stored() { return Heard().values; }

    CLanguageTestModules m_modules;
    CTestEnvVar m_all{"LC_ALL", nullptr};
    CTestEnvVar m_messages{"LC_MESSAGES", nullptr};
    CTestEnvVar m_lang{"LANG", "C"};
    // Read while the fixture is constructed, before SetUp switches the text language.
    const int m_urlLanguage = UrlGetLanguage();
    uint32_t m_found[LANGUAGE_USES] = {};
};

// The refused rows are Korean for both uses, use 2 (one past audio), language 4 (one past German)
// and the largest unsigned value.
TEST_F(LanguageTest, OnlyEnglishFrenchAndGermanArePermittedForTextAndAudio) {
    struct Case {
        uint32_t language;
        uint32_t use;
        bool permitted;
    };
    const Case cases[] = {
        {0, 0, true}, {2, 0, true}, {3, 0, true}, {0, 1, true}, {2, 1, true}, {3, 1, true},
        {1, 0, false}, {1, 1, false}, {0, 2, false}, {4, 0, false}, {0xFFFFFFFF, 1, false},
    };
    for (const Case& c : cases) {
        // Starts at a value the rule never writes, so a permitted language that left it untouched
        // would fail the check for 0.
        uint32_t error = 99;
        EXPECT_EQ(LanguageIsPermitted(c.language, c.use, &error), c.permitted) << c.language << "/" << c.use;
        EXPECT_EQ(error, c.permitted ? 0u : uint32_t(LANGUAGE_ERROR_NOT_PERMITTED)) << c.language;
        EXPECT_EQ(LanguageIsPermitted(c.language, c.use, nullptr), c.permitted);
    }
}

TEST_F(LanguageTest, ACheckedSetRefusesKoreanAndChangesNothing) {
    uint32_t error = 0;
    EXPECT_FALSE(LanguageSetChecked(LANGUAGE_KOREAN, LANGUAGE_USE_TEXT, &error));
    EXPECT_EQ(error, uint32_t(LANGUAGE_ERROR_NOT_PERMITTED));
    EXPECT_EQ(LanguageGet(LANGUAGE_USE_TEXT), uint32_t(LANGUAGE_ENGLISH));
    EXPECT_TRUE(m_modules.calls.empty());

    // `error` still holds the refusal from above, so the check for 0 proves that a success
    // overwrites it.
    EXPECT_TRUE(LanguageSetChecked(LANGUAGE_GERMAN, LANGUAGE_USE_AUDIO, &error));
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(LanguageGet(LANGUAGE_USE_AUDIO), uint32_t(LANGUAGE_GERMAN));
}

TEST_F(LanguageTest, NamesAndOutOfRangeArguments) {
    // In the order of the language values: English, Korean, French, German. Korean has a name
    // although it may not be chosen.
    const uint32_t names[] = {48848, 46731, 46746, 47403};
    for (uint32_t language = 0; language < LANGUAGES; ++language)
        EXPECT_EQ(LanguageGetNameTextId(language), names[language]);
    // Each of the four calls below breaks one argument rule, and the caught texts must come in the
    // same order. LanguageSet(2, 2) passes a permitted language, so it is the use that is refused.
    CAssertCatcher catcher;
    LanguageGetNameTextId(4);
    LanguageGet(2);
    LanguageSet(4, LANGUAGE_USE_TEXT);
    LanguageSet(2, 2);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"language < arrsize(s_langDesc)",
                                                         "(unsigned)use < LANGUAGE_USES",
                                                         "ValidateLanguage(language)",
                                                         "(unsigned)use < LANGUAGE_USES"}));
    // A refused call must leave before it tells a module or stores a preference.
    EXPECT_TRUE(m_modules.calls.empty());
    EXPECT_TRUE(Stored().empty());
}

TEST_F(LanguageTest, ATextSwitchTellsEveryoneInOrder) {
    m_modules.frame.ready = true;
    LanguageSet(LANGUAGE_FRENCH, LANGUAGE_USE_TEXT);
    EXPECT_EQ(m_modules.calls, (LanguageCalls{"Text 2", "MsCliText 2", "Frame 2/0"}));
    // One switch stores one value; a second pair here would mean a double store or a touched audio
    // preference.
    EXPECT_EQ(Stored(), (std::vector<std::pair<uint32_t, int32_t>>{{PREF_VALUE_LANGUAGE, 2}}));
    EXPECT_EQ(PrefGetValue(PREF_VALUE_LANGUAGE), 2);
    EXPECT_EQ(UrlGetLanguage(), 2);
    EXPECT_EQ(LanguageGet(LANGUAGE_USE_TEXT), uint32_t(LANGUAGE_FRENCH));
    EXPECT_EQ(LanguageGet(LANGUAGE_USE_AUDIO), uint32_t(LANGUAGE_ENGLISH));

    // Before the frame system exists it is not told.
    m_modules.frame.ready = false;
    // Clears the French switch, so the next list holds the German one alone.
    Forget();
    LanguageSet(LANGUAGE_GERMAN, LANGUAGE_USE_TEXT);
    EXPECT_EQ(m_modules.calls, (LanguageCalls{"Text 3", "MsCliText 3"}));
}

TEST_F(LanguageTest, AnAudioSwitchTellsTheMissionClientThenStoresThenVoices) {
    LanguageSet(LANGUAGE_GERMAN, LANGUAGE_USE_AUDIO);
    // The voices and the cinema follow the audio language, and the text modules hear nothing.
    EXPECT_EQ(m_modules.calls, (LanguageCalls{"MsCliAudio 3", "Voice 3", "Cinema 3"}));
    EXPECT_EQ(Stored(), (std::vector<std::pair<uint32_t, int32_t>>{{PREF_VALUE_LANGUAGE_AUDIO, 3}}));
    EXPECT_EQ(CinemaContextGet()->GetLanguage(), uint32_t(LANGUAGE_GERMAN)) << "the cinema's own context";
    EXPECT_EQ(LanguageGet(LANGUAGE_USE_TEXT), uint32_t(LANGUAGE_ENGLISH));
}

TEST_F(LanguageTest, SettingTheCurrentLanguageSendsAndStoresNothing) {
    // Ready, so that an unwanted call to the frame system would be recorded too.
    m_modules.frame.ready = true;
    const int url = UrlGetLanguage();
    for (uint32_t use = 0; use < LANGUAGE_USES; ++use)
        LanguageSet(LANGUAGE_ENGLISH, use);
    EXPECT_TRUE(m_modules.calls.empty());
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(UrlGetLanguage(), url);
}

TEST_F(LanguageTest, TheDefaultIsTheLocalesLanguageElseEnglish) {
    struct Case {
        const char* lang;
        uint32_t language;
    };
    // Korean is a known locale language but not permitted, so it ends at 0 like "C".
    const Case cases[] = {{"de_DE.UTF-8", 3}, {"fr_FR.UTF-8", 2}, {"ko_KR.UTF-8", 0}, {"en_GB", 0}, {"C", 0}};
    for (const Case& c : cases) {
        Locale(c.lang);
        EXPECT_EQ(LanguageGetDefault(LANGUAGE_USE_TEXT), c.language) << c.lang;
        EXPECT_EQ(LanguageGetDefault(LANGUAGE_USE_AUDIO), c.language) << c.lang;
    }
}

// Row five traced: the text preference 1 is Korean and gives way to the German locale, 3. The
// audio preference 0 would be permitted, but the match flag makes it follow the text, so it ends
// at 3 as well. In row three, 7 is no language at all and the Korean locale cannot replace it,
// which leaves English.
TEST_F(LanguageTest, StartUpTakesThePreferencesAndReplacesWhatIsNotPermitted) {
    struct Case {
        const char* lang;
        int32_t text;
        int32_t audio;
        bool matchText;
        uint32_t wantText;
        uint32_t wantAudio;
    };
    const Case cases[] = {
        {"fr_FR", 3, 2, false, 3, 2},
        {"de_DE", 1, 1, false, 3, 3},   // Korean: the locale's
        {"ko_KR", 1, 7, false, 0, 0},   // Korean locale: English
        {"en_US", 2, 3, true, 2, 2},    // the audio follows the text
        {"de_DE", 1, 0, true, 3, 3},
    };
    for (const Case& c : cases) {
        // Undoes the row before. It must precede the preference writes below, as a switch stores
        // its language and would overwrite them.
        LanguageSet(LANGUAGE_ENGLISH, LANGUAGE_USE_TEXT);
        LanguageSet(LANGUAGE_ENGLISH, LANGUAGE_USE_AUDIO);
        Locale(c.lang);
        // As a stored blob holds them, unchecked.
        PrefSetValueInternal(PREF_VALUE_LANGUAGE, c.text);
        PrefSetValueInternal(PREF_VALUE_LANGUAGE_AUDIO, c.audio);
        PrefSetFlagInternal(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT, c.matchText);
        Forget();
        LanguageLoadFromPrefs();
        EXPECT_EQ(LanguageGet(LANGUAGE_USE_TEXT), c.wantText) << c.lang << " " << c.text;
        EXPECT_EQ(LanguageGet(LANGUAGE_USE_AUDIO), c.wantAudio) << c.lang << " " << c.audio;
        // Stops the test here if the list is too short, since `end() - 2` below would then point
        // before its start.
        ASSERT_GE(m_modules.calls.size(), 2u);
        // Only the last two calls are compared, because the switches before them differ by row.
        // The mask 13 is 1 + 4 + 8: English, French and German.
        EXPECT_EQ(LanguageCalls(m_modules.calls.end() - 2, m_modules.calls.end()),
                  (LanguageCalls{"MissingHandler", "TextLoad 13"}));
    }
}

// The preferences match the current languages, so no switch happens, yet the handler and the text
// load are still needed.
TEST_F(LanguageTest, StartUpWithTheCurrentLanguagesOnlyLoadsTheTexts) {
    PrefSetValueInternal(PREF_VALUE_LANGUAGE, 0);
    PrefSetValueInternal(PREF_VALUE_LANGUAGE_AUDIO, 0);
    LanguageLoadFromPrefs();
    EXPECT_EQ(m_modules.calls, (LanguageCalls{"MissingHandler", "TextLoad 13"}));
    EXPECT_TRUE(Stored().empty());
}

TEST_F(LanguageTest, ResetTakesTheLocalesLanguageForBoth) {
    Locale("de_DE.UTF-8");
    LanguageResetToDefault();
    EXPECT_EQ(LanguageGet(LANGUAGE_USE_TEXT), uint32_t(LANGUAGE_GERMAN));
    EXPECT_EQ(LanguageGet(LANGUAGE_USE_AUDIO), uint32_t(LANGUAGE_GERMAN));
    // The text switch is complete before the audio switch begins. The frame system is not ready
    // here and so is missing from the list.
    EXPECT_EQ(m_modules.calls, (LanguageCalls{"Text 3", "MsCliText 3", "MsCliAudio 3", "Voice 3", "Cinema 3"}));
}

// The toggles go French, English, French while LanguageGet keeps answering English: a preview
// changes what is shown, not what is chosen.
TEST_F(LanguageTest, ThePreviewTogglesEnglishAndTheLocaleWithoutStoring) {
    Locale("fr_FR.UTF-8");
    m_modules.frame.ready = true;
    LanguageToggleTextPreview();
    LanguageToggleTextPreview();
    LanguageToggleTextPreview();
    EXPECT_EQ(m_modules.calls, (LanguageCalls{"Text 2", "Frame 2/2", "Text 0", "Frame 0/3", "Text 2", "Frame 2/2"}));
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(LanguageGet(LANGUAGE_USE_TEXT), uint32_t(LANGUAGE_ENGLISH));

    // A real switch ends the preview.
    Forget();
    LanguageSet(LANGUAGE_GERMAN, LANGUAGE_USE_TEXT);
    LanguageToggleTextPreview();
    // The real switch records calls of its own, so only the toggle's two are compared: from German
    // it goes to English.
    EXPECT_EQ(LanguageCalls(m_modules.calls.end() - 2, m_modules.calls.end()),
              (LanguageCalls{"Text 0", "Frame 0/3"}));
}

// The locale's language and the current one are the same, so there is nothing to toggle to.
TEST_F(LanguageTest, ThePreviewInAnEnglishLocaleChangesNothing) {
    Locale("en_US.UTF-8");
    LanguageToggleTextPreview();
    EXPECT_TRUE(m_modules.calls.empty());
}

}  // namespace
