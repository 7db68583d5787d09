// The text-services path against a scripted framework: start and shut-down,
// commands, status, profile activations, the game's candidate and reading
// windows, edits with display attributes, and the key pump.

#include "Engine/Input/InputTsf.h"

#include "Engine/Input/InputTestQueue.h"
#include "Engine/Input/InputTsfTestUtil.h"
#include "Engine/Input/InputIme.h"
#include "Kits/Win32/Win32Ime.h"

#include "Core/Platform/Common/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Filled by InputTsfTestLog while that callback is registered. The list is global, so a test that
// counts lines has to clear it first.
std::vector<std::u16string> s_logLines;
void InputTsfTestLog(LogSeverity, const char16_t* text) {
    s_logLines.push_back(text);
}

// The candidate page record's header, then its strings joined by '|'.
TsfQueued TsfCandidates(uint32_t message, std::vector<uint32_t> header, std::u16string strings) {
    return {message, 0, 0, std::move(header), std::move(strings), {}};
}

// Makes one-letter strings: 3 gives "a", "b", "c". With its '|' such a string fills two 16-bit
// units, which is why the expected byte counts in the paging table are four times the number of
// strings.
std::vector<std::u16string> TsfStrings(uint32_t count) {
    std::vector<std::u16string> strings;
    for (uint32_t i = 0; i < count; ++i)
        strings.push_back(std::u16string(1, char16_t(u'a' + i)));
    return strings;
}

// Runs the text services against a fake framework. The services keep global state, so SetUp and
// TearDown bring queue and UI mode back to a known point. The fake is a member, so it exists
// before SetUp starts the services and is still alive when TearDown shuts them down.
class InputTsfTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputReset();
        InputTsfSetUiMode(true);  // kept across starts; a window test before may have left it off
        ASSERT_TRUE(InputTsfStart(CTsfFakeFramework::Create));
        InputTsfAttachWindow(nullptr);
        // Drops whatever start and attach queued, so a test sees just the records it causes
        // itself.
        TsfTakeQueued();
    }
    void TearDown() override {
        InputTsfShutdown();
        // The mode outlives the shut-down, so a test that switched it off must not hand that on to
        // the next one.
        InputTsfSetUiMode(true);
        TsfTakeQueued();
    }

    CTsfFakeThreadMgr& Thread() const { return *m_tsf.m_threadMgr.Get(); }
    CTsfFakeContext& Context() const { return *m_tsf.Context(); }
    // The store is the context's owner, and the composition sink is queried from that same object.
    // Calling it plays the framework's part in starting or updating a composition.
    TWinComPtr<ITfContextOwnerCompositionSink> Owner() const {
        return WinQuery<ITfContextOwnerCompositionSink>(Context().m_owner.Get());
    }
    // Writes the values directly without telling the advised sinks. A test that wants a reaction
    // calls Change on a compartment or causes a status report in some other way.
    void SetCompartments(WinVariant openClose, WinVariant korean) const {
        Thread().Compartment(GUID_COMPARTMENT_KEYBOARD_OPENCLOSE)->m_value = openClose;
        Thread().Compartment(GUID_COMPARTMENT_KOREAN_NATIVE_MODE)->m_value = korean;
    }
    // A candidate list taken over and updated once; answers what it queued.
    std::vector<TsfQueued> ShowCandidates(CTsfFakeCandidateList* list, uint32_t id = 1) const {
        // Begin answers whether the framework shows the element itself, so false means the game
        // has taken the list over.
        EXPECT_FALSE(Thread().Begin(id, list));
        Thread().Update(id);
        return TsfTakeQueued();
    }
    // A list shown and closed again; answers its one page record.
    TsfQueued FirstPage(CTsfFakeCandidateList* list) const {
        std::vector<TsfQueued> shown = ShowCandidates(list);
        Thread().End(1);
        // The page record was taken before End, so this discards the closing record and leaves the
        // queue empty for the caller's next case.
        TsfTakeQueued();
        EXPECT_EQ(shown.size(), 1u);
        // With no record the answer is an empty one. Callers read its header with at(), which then
        // throws and fails the test instead of reading past the end.
        return shown.empty() ? TsfQueued{} : shown[0];
    }

    CTsfFakeFramework m_tsf;
};

}  // namespace

// Starts without the fake, so the platform's own lookup is used and fails. The calls after it must
// then do nothing and queue nothing. It is a plain TEST because the fixture would already have
// started the services.
TEST(InputTsf, ThisSystemHasNoTextServices) {
    InputReset();
    EXPECT_FALSE(InputTsfStart());
    EXPECT_FALSE(InputTsfIsActive());
    InputTsfAttachWindow(nullptr);
    InputTsfSetText(u"abc", 3);
    InputTsfCommand(IME_COMMAND_ENABLE, 0);
    // Starts as true to prove that the pump writes false even when it handles no message.
    bool quit = true;
    EXPECT_FALSE(InputTsfPumpMessage(&quit));
    EXPECT_FALSE(quit);
    EXPECT_TRUE(TsfTakeQueued().empty());
}

// Takes away one required class at a time, then leaves the classes in place and lets the advising
// of sinks fail. Both must make the start answer false with the services inactive.
TEST(InputTsf, AnyMissingPartLeavesTheFrameworkUnavailable) {
    const Guid classes[] = {CLSID_TF_ThreadMgr, CLSID_TF_CategoryMgr, CLSID_TF_DisplayAttributeMgr,
                            CLSID_TF_InputProcessorProfiles};
    for (const Guid& missing : classes) {
        CTsfFakeFramework tsf;
        tsf.m_missing = &missing;
        EXPECT_FALSE(InputTsfStart(CTsfFakeFramework::Create)) << missing.data1;
        EXPECT_FALSE(InputTsfIsActive());
        // A start that fails halfway must not leave a sink behind on the thread manager.
        EXPECT_EQ(tsf.m_threadMgr->m_sinks.Count(), 0u);
    }
    CTsfFakeFramework tsf;
    tsf.m_threadMgr->m_sinks.m_fail = true;
    EXPECT_FALSE(InputTsfStart(CTsfFakeFramework::Create)) << "a sink that cannot be advised";
    EXPECT_FALSE(InputTsfIsActive());
}

// Checks what attaching sets up and then that shut-down takes the same things back: the
// activation, the pushed context, the text edit sink, the two thread sinks and the sink on both
// compartments.
TEST_F(InputTsfTest, AttachingMakesTheStoresDocumentAndShutDownUndoesIt) {
    EXPECT_TRUE(InputTsfIsActive());
    EXPECT_EQ(Thread().m_activateFlags, uint32_t(ITfThreadMgr::TF_TMAE_UIELEMENTENABLEDONLY));
    ASSERT_NE(m_tsf.Context(), nullptr);
    EXPECT_EQ(m_tsf.StoreDocument()->m_clientId, 7u);
    EXPECT_EQ(m_tsf.StoreDocument()->m_pushed, std::vector<ITfContext*>{m_tsf.Context()});
    EXPECT_TRUE(Context().m_owner);
    EXPECT_TRUE(Owner()) << "the store owns the compositions too";
    EXPECT_EQ(Context().m_sinks.Count(), 1u) << "the text edit sink";
    EXPECT_EQ(Thread().m_sinks.Count(), 2u) << "the element and profile sinks";
    for (const Guid& id : {GUID_COMPARTMENT_KEYBOARD_OPENCLOSE, GUID_COMPARTMENT_KOREAN_NATIVE_MODE})
        EXPECT_EQ(Thread().Compartment(id)->m_sinks.Count(), 1u);

    // Holds a reference of its own, because shut-down removes the sink from the thread manager and
    // the test still wants to call it afterwards.
    TWinComPtr<ITfUIElementSink> elements = Thread().m_sinks.Get<ITfUIElementSink>();
    InputTsfShutdown();
    EXPECT_FALSE(InputTsfIsActive());
    EXPECT_EQ(Thread().m_deactivations, 1);
    EXPECT_TRUE(m_tsf.StoreDocument()->m_pushed.empty());
    EXPECT_EQ(Context().m_sinks.Count(), 0u);
    EXPECT_EQ(Thread().m_sinks.Count(), 0u);
    for (const Guid& id : {GUID_COMPARTMENT_KEYBOARD_OPENCLOSE, GUID_COMPARTMENT_KOREAN_NATIVE_MODE})
        EXPECT_EQ(Thread().Compartment(id)->m_sinks.Count(), 0u);
    TWinComPtr<CTsfFakeReading> reading(new CTsfFakeReading);
    // The element is put straight into the thread manager's list, since no sink is left for Begin
    // to reach. It can therefore be found, and the silence that follows comes from the sink and
    // not from a missing element.
    Thread().m_elements.emplace_back(3, reading.Get());
    elements->UpdateUIElement(3);
    elements->EndUIElement(3);
    EXPECT_TRUE(TsfTakeQueued().empty()) << "nothing is queued once the shut-down began";
}

TEST_F(InputTsfTest, EnablingFocusesTheStoresDocumentAndReportsTheStatus) {
    SetCompartments({VT_I4, 1}, {VT_I4, 0});
    InputTsfCommand(IME_COMMAND_ENABLE, 0);
    EXPECT_EQ(Thread().m_focus, m_tsf.StoreDocument());
    EXPECT_EQ(TsfTakeQueued(), std::vector<TsfQueued>{TsfStatus(true, IME_LANG_JPN)});
    // Clears the focus as if something else had taken it. InputTsfFocus must choose the document
    // by the current state: the store's while enabled, the empty one while disabled.
    Thread().m_focus = nullptr;
    InputTsfFocus();
    EXPECT_EQ(Thread().m_focus, m_tsf.StoreDocument());

    InputTsfCommand(IME_COMMAND_DISABLE, 0);
    EXPECT_EQ(Thread().m_focus, Thread().m_documents[0].Get());
    Thread().m_focus = nullptr;
    InputTsfFocus();
    EXPECT_EQ(Thread().m_focus, Thread().m_documents[0].Get()) << "the empty document";
    const Guid& openClose = GUID_COMPARTMENT_KEYBOARD_OPENCLOSE;
    Thread().Compartment(openClose)->Change(openClose, {VT_I4, 0});
    EXPECT_TRUE(TsfTakeQueued().empty()) << "no status while disabled";
}

// Korean reads the native-mode compartment, and the other languages in the table read the
// open-close one. For open-close a value other than zero counts as open, so 5 is open, while in
// Korean native mode 2 is not. A value that is not VT_I4 queues no status and logs one line.
TEST_F(InputTsfTest, TheStatusComesFromTheCompartmentOfTheLanguage) {
    LogAddCallback(InputTsfTestLog);
    struct Case {
        const char* name;
        uint16_t languageId;
        WinVariant openClose;
        WinVariant korean;
        std::vector<TsfQueued> queued;
        size_t logLines;
    } cases[] = {
        {"Japanese open", 0x0411, {VT_I4, 1}, {VT_I4, 0}, {TsfStatus(true, IME_LANG_JPN)}, 0},
        {"Japanese closed", 0x0411, {VT_I4, 0}, {VT_I4, 1}, {TsfStatus(false, IME_LANG_JPN)}, 0},
        {"Traditional Chinese", 0x0404, {VT_I4, 5}, {VT_I4, 0}, {TsfStatus(true, IME_LANG_CHT)}, 0},
        {"Korean native mode", 0x0412, {VT_I4, 0}, {VT_I4, 1}, {TsfStatus(true, IME_LANG_KOR)}, 0},
        {"Korean alphanumeric", 0x0412, {VT_I4, 1}, {VT_I4, 0}, {TsfStatus(false, IME_LANG_KOR)}, 0},
        {"Korean other value", 0x0412, {VT_I4, 1}, {VT_I4, 2}, {TsfStatus(false, IME_LANG_KOR)}, 0},
        {"English", 0x0409, {VT_I4, 1}, {VT_I4, 0}, {TsfStatus(true, IME_LANG_NONE)}, 0},
        {"not a 32-bit value", 0x0411, {VT_BOOL, -1}, {VT_I4, 0}, {}, 1},
        {"Korean, empty", 0x0412, {VT_I4, 1}, {VT_EMPTY, 0}, {}, 1},
    };
    InputTsfCommand(IME_COMMAND_ENABLE, 0);
    for (const Case& c : cases) {
        s_logLines.clear();
        m_tsf.m_profiles->m_languageId = c.languageId;
        SetCompartments(c.openClose, c.korean);
        TsfTakeQueued();
        const Guid& korean = GUID_COMPARTMENT_KOREAN_NATIVE_MODE;
        // The Korean compartment signals the change in every case, even for Japanese. The status
        // must therefore be read again from the compartment that belongs to the language, not from
        // the one that changed.
        Thread().Compartment(korean)->Change(korean, c.korean);
        EXPECT_EQ(TsfTakeQueued(), c.queued) << c.name;
        EXPECT_EQ(s_logLines.size(), c.logLines) << c.name;
    }
    LogRemoveCallback(InputTsfTestLog);
    // The lines are cleared before each case, so what remains is from the last one, whose empty
    // value has type 0.
    EXPECT_EQ(s_logLines, std::vector<std::u16string>{u"Text services: compartment value of type 0 skipped"});
}

// An activation counts when its flag is set and its category is the keyboard one. Such an input
// processor reports the status, decides the numbering and has the compartment sinks advised again.
// A keyboard layout just reports the status, and the other activations change nothing.
TEST_F(InputTsfTest, ProfileActivationsReportTheStatusAndRenumber) {
    using Sink = ITfInputProcessorProfileActivationSink;
    struct Case {
        const char* name;
        uint32_t type;
        Guid category;
        uint32_t flags;
        Guid profile;
        bool status;
        uint32_t numbered;  // the next candidate page's flag
        int advised;        // compartment sinks advised since
    } cases[] = {
        {"input processor", Sink::TF_PROFILETYPE_INPUTPROCESSOR, GUID_TFCAT_TIP_KEYBOARD,
         Sink::TF_IPSINK_FLAG_ACTIVE, INPUT_TSF_PROFILE_UNNUMBERED, true, 0, 1},
        {"another input processor", Sink::TF_PROFILETYPE_INPUTPROCESSOR, GUID_TFCAT_TIP_KEYBOARD,
         Sink::TF_IPSINK_FLAG_ACTIVE, WinTsfId(0x4444), true, 1, 1},
        {"keyboard layout", Sink::TF_PROFILETYPE_KEYBOARDLAYOUT, GUID_TFCAT_TIP_KEYBOARD,
         Sink::TF_IPSINK_FLAG_ACTIVE, INPUT_TSF_PROFILE_UNNUMBERED, true, 1, 0},
        {"deactivated", Sink::TF_PROFILETYPE_INPUTPROCESSOR, GUID_TFCAT_TIP_KEYBOARD, 0,
         INPUT_TSF_PROFILE_UNNUMBERED, false, 1, 0},
        {"another category", Sink::TF_PROFILETYPE_INPUTPROCESSOR, WinTsfId(0x4445), Sink::TF_IPSINK_FLAG_ACTIVE,
         INPUT_TSF_PROFILE_UNNUMBERED, false, 1, 0},
    };
    SetCompartments({VT_I4, 1}, {VT_I4, 0});
    InputTsfCommand(IME_COMMAND_ENABLE, 0);
    TWinComPtr<CTsfFakeCandidateList> list(new CTsfFakeCandidateList);
    list->m_strings = TsfStrings(3);
    list->m_starts = {0};
    CTsfFakeCompartment* openClose = Thread().Compartment(GUID_COMPARTMENT_KEYBOARD_OPENCLOSE);
    for (const Case& c : cases) {
        // Each case starts from a numbering input processor.
        Thread().m_sinks.Get<Sink>()->OnActivated(Sink::TF_PROFILETYPE_INPUTPROCESSOR, 0x0411, {},
                                                  GUID_TFCAT_TIP_KEYBOARD, WinTsfId(0x4444), 0,
                                                  Sink::TF_IPSINK_FLAG_ACTIVE);
        TsfTakeQueued();
        // The fake's counter keeps growing, so a case is judged by the difference from here and
        // not by the total.
        const int advised = openClose->m_sinks.m_advised;
        Thread().m_sinks.Get<Sink>()->OnActivated(c.type, 0x0411, {}, c.category, c.profile, 0, c.flags);
        EXPECT_EQ(TsfTakeQueued(), c.status ? std::vector<TsfQueued>{TsfStatus(true, IME_LANG_JPN)}
                                            : std::vector<TsfQueued>{})
            << c.name;
        EXPECT_EQ(openClose->m_sinks.m_advised - advised, c.advised) << c.name;
        // Advising again has to release the earlier sink. A second one left in place would report
        // one change twice.
        EXPECT_EQ(openClose->m_sinks.Count(), 1u) << c.name << ": advised once";
        EXPECT_EQ(FirstPage(list.Get()).header.at(2), c.numbered) << c.name;
    }
}

// Starts again with the unnumbered profile already current and sends no activation, so the flag of
// 0 can come from nothing but the profile read during the start. No window is attached, since
// candidate lists arrive through the thread manager's sinks.
TEST_F(InputTsfTest, TheStartingProfileDecidesTheNumbering) {
    InputTsfShutdown();
    m_tsf.m_profiles->m_profile = INPUT_TSF_PROFILE_UNNUMBERED;
    ASSERT_TRUE(InputTsfStart(CTsfFakeFramework::Create));
    TWinComPtr<CTsfFakeCandidateList> list(new CTsfFakeCandidateList);
    list->m_strings = TsfStrings(2);
    list->m_starts = {0};
    EXPECT_EQ(FirstPage(list.Get()).header.at(2), 0u);
}

// The list is repaged when its flags say that the page index changed; otherwise its own starts are
// kept. The size in the header follows the page shown, held between 9 and 10. With 25 entries in
// pages of 10, the last page starts at 20 and has 5 strings, yet reports size 9.
TEST_F(InputTsfTest, CandidateListsAreRepagedIntoNinesOrTens) {
    struct Case {
        const char* name;
        uint32_t count;
        std::vector<uint32_t> starts;
        uint32_t flags;
        uint32_t page;
        std::vector<uint32_t> repaged;
        // In "a page beyond the last", page 7 falls back to the last start, 18, which leaves 20 -
        // 18 = 2 strings and 8 bytes. In "starts past the count", the start 30 is cut to the count
        // of 4, so the page is empty.
        std::vector<uint32_t> header;  // vertical, count, numbered, selection, start, size, strings, bytes
    } cases[] = {
        {"pages of 8 become pages of 9", 20, {0, 8, 16}, ITfCandidateListUIElement::TF_CLUIE_PAGEINDEX, 0,
         {0, 9, 18}, {1, 20, 1, 4, 0, 9, 9, 36}},
        {"a 12-entry page makes pages of 10", 25, {0, 12, 24}, ITfCandidateListUIElement::TF_CLUIE_PAGEINDEX, 1,
         {0, 10, 20}, {1, 25, 1, 4, 10, 10, 10, 40}},
        {"the last page is short", 25, {0, 12, 24}, ITfCandidateListUIElement::TF_CLUIE_PAGEINDEX, 2,
         {0, 10, 20}, {1, 25, 1, 4, 20, 9, 5, 20}},
        {"pages kept when their index did not change", 25, {0, 12, 24}, 0, 0, {0, 12, 24},
         {1, 25, 1, 4, 0, 10, 10, 40}},
        {"a page beyond the last", 20, {0, 9, 18}, ITfCandidateListUIElement::TF_CLUIE_PAGEINDEX, 7, {0, 9, 18},
         {1, 20, 1, 4, 18, 9, 2, 8}},
        {"no pages", 3, {}, ITfCandidateListUIElement::TF_CLUIE_PAGEINDEX, 0, {0}, {1, 3, 1, 4, 0, 9, 3, 12}},
        {"starts past the count", 4, {0, 30}, 0, 1, {0, 30}, {1, 4, 1, 4, 4, 9, 0, 0}},
    };
    for (const Case& c : cases) {
        TWinComPtr<CTsfFakeCandidateList> list(new CTsfFakeCandidateList);
        list->m_strings = TsfStrings(c.count);
        list->m_starts = c.starts;
        list->m_flags = c.flags;
        list->m_page = c.page;
        // The selection is passed on as the list gives it: neither made relative to the page nor
        // checked against the count. It stays 4 on the page that starts at 20 and also for the
        // list of 3.
        list->m_selection = 4;
        const TsfQueued shown = FirstPage(list.Get());
        EXPECT_EQ(list->m_starts, c.repaged) << c.name;
        EXPECT_EQ(shown.message, uint32_t(INPUT_MSG_IME_CANDIDATES_OPENED)) << c.name;
        EXPECT_EQ(shown.header, c.header) << c.name;
        std::u16string strings;
        // Rebuilds the expected text from the start and the string count in the header, so the
        // strings must come from the page shown and not from the front of the list.
        for (uint32_t i = c.header[4]; i < c.header[4] + c.header[6]; ++i)
            strings += list->m_strings[i] + u"|";
        EXPECT_EQ(shown.text, strings) << c.name;
    }
}

// The largest 32-bit number as a count must neither cause a walk over all entries nor wrap the
// page's end. From UINT32_MAX - 5 a full page of 9 would pass the top, so 5 strings are sent. The
// fake holds no strings here, so an entry adds just its '|', 2 bytes: 10 entries make 20.
TEST_F(InputTsfTest, AnEndlessCandidateCountShowsOnePageAndKeepsItsPages) {
    struct Case {
        const char* name;
        std::vector<uint32_t> starts;
        uint32_t page;
        std::vector<uint32_t> header;
    } cases[] = {
        {"the first page", {0, 12}, 0, {1, UINT32_MAX, 1, 4, 0, 10, 10, 20}},
        {"a page at the end", {0, UINT32_MAX - 5}, 1, {1, UINT32_MAX, 1, 4, UINT32_MAX - 5, 9, 5, 10}},
    };
    for (const Case& c : cases) {
        TWinComPtr<CTsfFakeCandidateList> list(new CTsfFakeCandidateList);
        list->m_reportedCount = UINT32_MAX;
        list->m_starts = c.starts;
        list->m_page = c.page;
        list->m_selection = 4;
        EXPECT_EQ(FirstPage(list.Get()).header, c.header) << c.name;
        EXPECT_EQ(list->m_repagings, 0) << c.name;
    }
}

// The first update of a list sends the opened message and later ones the plain one. The closed
// message waits until the last open list has ended, and an End without an open list is ignored.
TEST_F(InputTsfTest, CandidatesOpenChangeAndCloseWithTheLastList) {
    TWinComPtr<CTsfFakeCandidateList> list(new CTsfFakeCandidateList);
    list->m_strings = {u"\u4F60\u597D there", u"tab\there", std::u16string(300, u'x'), u"ok"};
    list->m_starts = {0};
    list->m_selectionFails = true;
    // A string is cut at its first space or tab, or after 255 characters. With the bars that makes
    // 3 + 4 + 256 + 3 = 266 characters, so 532 bytes. The failing selection query shows in the
    // header as -1.
    const std::u16string kept = u"\u4F60\u597D|tab|" + std::u16string(255, u'x') + u"|ok|";
    const uint32_t bytes = uint32_t(kept.size() * 2);
    EXPECT_EQ(ShowCandidates(list.Get()),
              std::vector<TsfQueued>{TsfCandidates(INPUT_MSG_IME_CANDIDATES_OPENED,
                                                   {1, 4, 1, uint32_t(-1), 0, 9, 4, bytes}, kept)});
    Thread().Update(1);
    EXPECT_EQ(TsfTakeQueued(), std::vector<TsfQueued>{TsfCandidates(INPUT_MSG_IME_CANDIDATES,
                                                                    {1, 4, 1, uint32_t(-1), 0, 9, 4, bytes},
                                                                    kept)});
    // The second list is begun but not updated, so it has queued nothing when it ends. It serves
    // to prove that open lists are counted.
    TWinComPtr<CTsfFakeCandidateList> second(new CTsfFakeCandidateList);
    EXPECT_FALSE(Thread().Begin(2, second.Get()));
    Thread().End(2);
    EXPECT_TRUE(TsfTakeQueued().empty()) << "one list is still open";
    Thread().End(1);
    EXPECT_EQ(TsfTakeQueued(), std::vector<TsfQueued>{TsfClosed(INPUT_MSG_IME_CANDIDATES_CLOSED)});
    Thread().End(1);
    EXPECT_TRUE(TsfTakeQueued().empty()) << "no list is open";
}

// The direction depends on the full language id, not just on the primary language: 0x0C04 is
// Chinese too but runs horizontally. The horizontal element turns the direction for Simplified
// Chinese and has no effect under Japanese.
TEST_F(InputTsfTest, CandidateListsRunVerticallyForChineseAndJapanese) {
    struct Case {
        const char* name;
        uint16_t languageId;
        Guid element;
        uint32_t vertical;
    } cases[] = {
        {"Traditional Chinese", 0x0404, {}, 1},
        {"Japanese", 0x0411, {}, 1},
        {"Simplified Chinese", 0x0804, {}, 1},
        {"Simplified Chinese, horizontal list", 0x0804, INPUT_TSF_ELEMENT_HORIZONTAL_CHS, 0},
        {"Japanese, that element", 0x0411, INPUT_TSF_ELEMENT_HORIZONTAL_CHS, 1},
        {"Korean", 0x0412, {}, 0},
        {"English", 0x0409, {}, 0},
        {"Chinese, another region", 0x0C04, {}, 0},
    };
    for (const Case& c : cases) {
        m_tsf.m_profiles->m_languageId = c.languageId;
        TWinComPtr<CTsfFakeCandidateList> list(new CTsfFakeCandidateList);
        list->m_guid = c.element;
        list->m_strings = TsfStrings(1);
        list->m_starts = {0};
        EXPECT_EQ(FirstPage(list.Get()).header.at(0), c.vertical) << c.name;
    }
}

TEST_F(InputTsfTest, ReadingStringsAreShownAndClosed) {
    TWinComPtr<CTsfFakeReading> reading(new CTsfFakeReading);
    reading->m_text = u"ni\u3105";
    reading->m_error = 2;
    EXPECT_FALSE(Thread().Begin(5, reading.Get()));
    Thread().Update(5);
    // Setting this turns the first header number from 1 to 0. The failing error query then gives
    // -1 in place of the 2 seen before. Both updates use the same message, as a reading window has
    // no separate one for opening.
    reading->m_vertical = true;
    reading->m_errorFails = true;
    Thread().Update(5);
    Thread().End(5);
    EXPECT_EQ(TsfTakeQueued(), (std::vector<TsfQueued>{
                                   {INPUT_MSG_IME_READING, 0, 0, {1, 3, 2, 12}, u"ni\u3105", {}},
                                   {INPUT_MSG_IME_READING, 0, 0, {0, 3, uint32_t(-1), 12}, u"ni\u3105", {}},
                                   TsfClosed(INPUT_MSG_IME_READING_CLOSED),
                               }));
}

// With UI mode off, Begin answers true for both kinds of element, and their updates and ends queue
// nothing. The list must also keep its own pages, as the input method's window is the one that
// shows them.
TEST_F(InputTsfTest, WithTheInputMethodsOwnWindowsNothingIsTakenOver) {
    TWinComPtr<CTsfFakeCandidateList> list(new CTsfFakeCandidateList);
    list->m_strings = TsfStrings(3);
    list->m_starts = {0};
    TWinComPtr<CTsfFakeReading> reading(new CTsfFakeReading);
    reading->m_text = u"x";
    InputTsfSetUiMode(false);
    EXPECT_EQ(Context().m_terminations, 1) << "the mode change ends the composition";
    // Setting the mode it already has must not end the composition a second time.
    InputTsfSetUiMode(false);
    EXPECT_EQ(Context().m_terminations, 1);
    EXPECT_TRUE(Thread().Begin(1, list.Get())) << "the framework shows it";
    EXPECT_TRUE(Thread().Begin(2, reading.Get()));
    Thread().Update(1);
    Thread().Update(2);
    Thread().End(1);
    Thread().End(2);
    EXPECT_TRUE(TsfTakeQueued().empty());
    EXPECT_EQ(list->m_repagings, 0);

    InputTsfSetUiMode(true);
    EXPECT_EQ(Context().m_terminations, 2);
    EXPECT_EQ(ShowCandidates(list.Get()).size(), 1u);
}

// Candidate indices count through the whole list: 10 lies on the second page, which starts at 9,
// and still arrives as 10. The list has id 4, so the commands cannot depend on the id 1 used
// elsewhere.
TEST_F(InputTsfTest, CandidateCommandsReachTheListTakenOver) {
    TWinComPtr<CTsfFakeCandidateList> list(new CTsfFakeCandidateList);
    list->m_strings = TsfStrings(12);
    list->m_starts = {0, 9};
    ShowCandidates(list.Get(), 4);
    InputTsfCommand(IME_COMMAND_SELECT_CANDIDATE, 3);
    InputTsfCommand(IME_COMMAND_SELECT_AND_PAGE, 10);
    InputTsfCommand(IME_COMMAND_CLOSE_CANDIDATES, 0);
    EXPECT_EQ(list->m_selected, (std::vector<uint32_t>{3, 10}));
    EXPECT_EQ(list->m_aborts, 1);
}

// While a composition runs the store holds back its selection records. Both commands must end the
// composition in the context and also clear that state in the store, which the test proves by
// making a selection and finding its record.
TEST_F(InputTsfTest, EndingTheCompositionClearsTheStoresComposingFlag) {
    for (uint32_t command : {IME_COMMAND_CANCEL_COMPOSITION, IME_COMMAND_COMPLETE_COMPOSITION}) {
        const int terminations = Context().m_terminations;
        bool ok = false;
        Owner()->OnStartComposition(nullptr, &ok);
        InputTsfCommand(command, 0);
        EXPECT_EQ(Context().m_terminations, terminations + 1) << command;
        // The store reports selections again.
        HRESULT session = S_OK;
        // The store is changed under a lock, so the selection is set from inside the callback that
        // grants it.
        class CSink final : public TWinObject<ITextStoreACPSink> {
        public:
            explicit CSink(ITextStoreACP* store) : m_store(store) {}
            HRESULT OnLayoutChange(uint32_t, uint32_t) override { return S_OK; }
            HRESULT OnLockGranted(uint32_t) override {
                const TS_SELECTION_ACP selection = {0, 0, {TS_AE_END, false}};
                return m_store->SetSelection(1, &selection);
            }
            // Not an owning pointer. The context keeps the store alive, and the sink is unadvised
            // before the end of the pass.
            ITextStoreACP* m_store;
        };
        ITextStoreACP* store = Context().m_owner.Get();
        TWinComPtr<CSink> sink(new CSink(store));
        ASSERT_EQ(store->AdviseSink(ITextStoreACPSink::IID, static_cast<ITextStoreACPSink*>(sink.Get()), 0), S_OK);
        // The record is expected right after this call, so the lock has to be granted before the
        // call returns.
        store->RequestLock(TS_LF_READWRITE, &session);
        // The next pass advises a new sink on the same store, so this one has to leave first.
        store->UnadviseSink(static_cast<ITextStoreACPSink*>(sink.Get()));
        EXPECT_EQ(TsfTakeQueued(), std::vector<TsfQueued>{TsfSelection(0, 0, 0)}) << command;
    }
}

// A range's attribute is looked up through its atom and becomes a run of start, end and attribute.
// The edits share one composition over 2 to 5, so what an earlier edit set stays until a later one
// covers it.
TEST_F(InputTsfTest, EditsGiveCompositionRecordsWithTheirDisplayAttributes) {
    InputTsfSetText(u"ab\u4F60\u597D\u5417", 5);
    InputTsfSetSelection(5, 5, 5);
    InputTsfSetCaretRect(1, 2, 3, 4);
    bool ok = false;
    Owner()->OnStartComposition(nullptr, &ok);
    TWinComPtr<CTsfFakeRange> composition(new CTsfFakeRange(2, 3));
    Owner()->OnUpdateComposition(nullptr, composition.Get());
    TWinComPtr<ITfTextEditSink> sink = Context().m_sinks.Get<ITfTextEditSink>();
    ASSERT_TRUE(sink);
    // Atom 100 + n: attribute n - 1, so 100 is "other" and 108 out of range.
    struct Edit {
        std::vector<std::pair<int32_t, WinVariant>> atoms;  // by range start
        std::vector<std::pair<int32_t, int32_t>> ranges;
        // Three numbers per run. The first edit gives 2-4 attribute 1 and 4-5 attribute 3, and its
        // VT_BOOL value gives no run. The second changes just 4-5, to "other", written as 6, and
        // keeps 2-4. In the third, 2-4 becomes 6 as well, so the equal neighbours join into one
        // run, 2-5.
        std::vector<uint32_t> runs;
    } edits[] = {
        {{{2, {VT_I4, 102}}, {4, {VT_I4, 104}}, {0, {VT_BOOL, 1}}}, {{0, 2}, {2, 2}, {4, 1}}, {2, 4, 1, 4, 5, 3}},
        {{{4, {VT_I4, 100}}}, {{4, 1}}, {2, 4, 1, 4, 5, 6}},
        {{{2, {VT_I4, 108}}, {3, {VT_I4, 7}}}, {{2, 2}, {3, 1}}, {2, 5, 6}},
    };
    for (const Edit& edit : edits) {
        Context().m_property->m_values = edit.atoms;
        TWinComPtr<CTsfFakeEditRecord> record(new CTsfFakeEditRecord(edit.ranges));
        sink->OnEndEdit(m_tsf.Context(), 0x55, record.Get());
        // The number of runs and their bytes follow from the list: 6 numbers are 2 runs and 24
        // bytes.
        const std::vector<uint32_t> header = {5, 5, 5, 1, 0, uint32_t(edit.runs.size() / 3), 12,
                                              uint32_t(edit.runs.size() * 4)};
        EXPECT_EQ(TsfTakeQueued(), (std::vector<TsfQueued>{{INPUT_MSG_IME_COMPOSITION, 0, 0, header,
                                                            u"ab\u4F60\u597D\u5417", edit.runs}}));
    }
}

// The pump first asks whether the input method wants a key and passes it on just when it does. A
// key that is not wanted is translated even though the fake would have eaten it. Messages other
// than keys do not reach the input method.
TEST_F(InputTsfTest, KeysTheInputMethodEatsAreNeitherTranslatedNorDispatched) {
    // Translation is judged by what is found in the message queue, so leftovers from earlier tests
    // would spoil the first case.
    InputTestDrainMessages();
    struct Case {
        const char* name;
        WinMsg msg;
        bool wanted;
        bool eats;
        std::vector<std::string> calls;
        bool translated;
    } cases[] = {
        {"eaten key", {nullptr, WM_KEYDOWN, 'A', 0, 'a'}, true, true, {"TestKeyDown A", "KeyDown A"}, false},
        {"wanted, not eaten", {nullptr, WM_KEYDOWN, 'B', 0, 'b'}, true, false, {"TestKeyDown B", "KeyDown B"},
         true},
        {"not wanted", {nullptr, WM_KEYDOWN, 'C', 0, 'c'}, false, true, {"TestKeyDown C"}, true},
        {"key up", {nullptr, WM_KEYUP, 'D', 0, 0}, true, true, {"TestKeyUp D", "KeyUp D"}, false},
        {"another message", {nullptr, WM_TIMER, 'E', 0, 0}, true, true, {}, false},
    };
    for (const Case& c : cases) {
        Thread().m_keyCalls.clear();
        Thread().m_wanted = c.wanted ? std::set<uint64_t>{c.msg.wParam} : std::set<uint64_t>{};
        Thread().m_eats = c.eats ? std::set<uint64_t>{c.msg.wParam} : std::set<uint64_t>{};
        Thread().m_messages = {c.msg};
        bool quit = true;
        EXPECT_TRUE(InputTsfPumpMessage(&quit)) << c.name;
        EXPECT_FALSE(quit) << c.name;
        EXPECT_EQ(Thread().m_keyCalls, c.calls) << c.name;
        WinMsg posted = {};
        // Takes the message out of the queue as well, so a translated character does not show up
        // in the next case.
        const bool translated = WinPeekMessage(&posted, true);
        EXPECT_EQ(translated, c.translated) << c.name;
        if (translated) {
            EXPECT_EQ(posted.wParam, c.msg.character) << c.name;
        }
    }
    bool quit = false;
    EXPECT_FALSE(InputTsfPumpMessage(&quit)) << "nothing waits";
    // A quit message counts as handled, so the pump answers true and reports the end through the
    // flag. With nothing waiting it answers false.
    Thread().m_messages = {{nullptr, WM_QUIT, 0, 0, 0}};
    EXPECT_TRUE(InputTsfPumpMessage(&quit));
    EXPECT_TRUE(quit);
}

// The input-method layer's entry points serve the text-services path while
// it runs: the edit's mirror and the UI's commands reach the store, the
// pump is the framework's and the window's messages are not pre-processed.
TEST(InputTsf, TheInputMethodLayerTakesThePathWhenTheFrameworkStarts) {
    InputReset();
    CTsfFakeFramework tsf;
    InputImeInit(CTsfFakeFramework::Create);
    ASSERT_TRUE(InputTsfIsActive());
    InputImeAttachWindow(nullptr);
    ASSERT_NE(tsf.StoreDocument(), nullptr);
    InputImeCommand(IME_COMMAND_ENABLE, 0, nullptr);
    EXPECT_EQ(tsf.m_threadMgr->m_focus, tsf.StoreDocument());
    InputImeCommand(IME_COMMAND_DISABLE, 0, nullptr);
    EXPECT_NE(tsf.m_threadMgr->m_focus, tsf.StoreDocument());

    InputImeSetText(u"abc", 4);
    InputImeSetSelection(1, 1, 2);
    // Just the terminating zero is there, so the text set above went to the store and not into
    // this layer's own composition.
    EXPECT_EQ(InputImeGetComposition().text, std::vector<char16_t>{0}) << "the other path's state stays empty";
    EXPECT_FALSE(InputWndProcHook(nullptr, WM_IME_STARTCOMPOSITION, 0, 0)) << "not pre-processed";
    tsf.m_threadMgr->m_messages = {{nullptr, WM_TIMER, 0, 0, 0}};
    bool quit = true;
    EXPECT_TRUE(InputPumpMessages(&quit));
    EXPECT_TRUE(tsf.m_threadMgr->m_messages.empty()) << "taken through the framework's pump";

    InputImeShutdown();
    EXPECT_FALSE(InputTsfIsActive());
    // Without the fake's creator the start fails, and initialising again must not bring back the
    // services that were just shut down.
    InputImeInit();
    EXPECT_FALSE(InputTsfIsActive()) << "this system has none";
    // No fixture cleans up here, so the test itself resets the input state and empties the queue
    // for whatever runs next.
    InputReset();
    TsfTakeQueued();
}
