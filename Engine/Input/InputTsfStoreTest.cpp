// The text store through the framework's calls: locks, selection, text,
// insertion, attributes, layout, compositions and the formatted text's data
// object.

// First: it includes GoogleTest before Xlib.
#include "Kits/Win32/Win32TestDisplay.h"

#include "Engine/Input/InputTsfTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs a text store the way an input framework would and compares its answers, its sink calls and
// the messages it queues with expected values. The fixture advises a recording sink and writes
// "hello" before each test. A helper then puts a test's body into the sink and requests a lock,
// and the store calls back into the sink, where the body runs while the lock is held. Writes by
// the edit itself go straight to the store without a lock. Queued messages live outside the
// fixture, so they are taken out after each test to keep them from showing up in the next one.
class CTsfStoreSink final : public TWinObject<ITextStoreACPSink> {
public:
    HRESULT OnLockGranted(uint32_t lockFlags) override {
        // Recorded before the callback runs, so the list keeps the order of the grants even when
        // the body asks for another lock.
        m_grants.push_back(lockFlags);
        // Taking the callback out of the member makes it a one-shot: when the body asks for an
        // upgrade, the grant that follows is recorded and answered with S_OK, but does not run the
        // body again.
        std::function<HRESULT(uint32_t)> onGrant = std::move(m_onGrant);
        return onGrant ? onGrant(lockFlags) : S_OK;
    }
    HRESULT OnLayoutChange(uint32_t change, uint32_t view) override {
        m_layouts.push_back({change, view});
        return S_OK;
    }

    std::function<HRESULT(uint32_t)> m_onGrant;  // runs in the next grant
    std::vector<uint32_t> m_grants;
    std::vector<std::pair<uint32_t, uint32_t>> m_layouts;
};

class InputTsfStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputReset();
        InputTsfStopRecords(false);
        // Without an advised sink RequestLock answers E_UNEXPECTED and no body would run, so a
        // failure here has to stop the test. The mask is 0, yet the insertion test still expects
        // OnLayoutChange to arrive.
        ASSERT_EQ(m_store->AdviseSink(ITextStoreACPSink::IID, static_cast<ITextStoreACPSink*>(m_sink.Get()), 0),
                  S_OK);
        m_store->WriteText(u"hello", 5);
    }
    void TearDown() override { TsfTakeQueued(); }

    // Runs body under a granted lock; answers the request's result.
    HRESULT Locked(uint32_t flags, const std::function<void()>& body) {
        // Capturing by reference is enough because the store calls the sink before RequestLock
        // returns. The check on session below depends on that as well.
        m_sink->m_onGrant = [&](uint32_t) {
            body();
            return S_OK;
        };
        // Starts as a failure, so S_OK afterwards shows that the store wrote it.
        HRESULT session = E_FAIL;
        const HRESULT result = m_store->RequestLock(flags, &session);
        EXPECT_EQ(session, S_OK);
        return result;
    }
    // Takes its own read lock, so it must not be called from a body passed to Locked: a read
    // request while a lock is held is refused with E_FAIL.
    TS_SELECTION_ACP Selection() {
        TS_SELECTION_ACP selection = {};
        uint32_t fetched = 0;
        Locked(TS_LF_READ, [&] { EXPECT_EQ(m_store->GetSelection(0, 1, &selection, &fetched), S_OK); });
        EXPECT_EQ(fetched, 1u);
        return selection;
    }
    // Takes its own read lock too, and so belongs outside a locked body. An end of -1 means the
    // end of the text. At most 64 characters come back, so longer texts need another way of
    // checking.
    std::u16string Text() {
        char16_t text[64] = {};
        uint32_t count = 0;
        TS_RUNINFO run = {};
        uint32_t runs = 0;
        int32_t next = 0;
        Locked(TS_LF_READ, [&] { m_store->GetText(0, -1, text, 64, &count, &run, 1, &runs, &next); });
        // Built from the returned count, since the buffer has no room for a terminator once 64
        // characters are filled.
        return std::u16string(text, count);
    }
    // Changes the selection from the framework's side, which needs a read-write lock and may queue
    // a message. WriteSelection is the edit's side: it needs no lock and queues nothing.
    void SelectAsFramework(int32_t start, int32_t end, TsActiveSelEnd activeEnd, bool interim) {
        const TS_SELECTION_ACP selection = {start, end, {activeEnd, interim}};
        Locked(TS_LF_READWRITE, [&] { EXPECT_EQ(m_store->SetSelection(1, &selection), S_OK); });
    }

    // Created without a window, so GetWnd answers null and the layout calls answer TS_E_NOLAYOUT.
    // The caret test makes a store of its own for that reason.
    TWinComPtr<CoTextStoreACP> m_store{new CoTextStoreACP(nullptr, 1)};
    TWinComPtr<CTsfStoreSink> m_sink{new CTsfStoreSink};
};

}  // namespace

TEST_F(InputTsfStoreTest, LockRequestsWhileLockedFollowTheRules) {
    // The call's return value and the session result are separate answers. An upgrade from read to
    // read-write returns S_OK with TS_S_ASYNC and is granted once the read lock ends. With
    // TS_LF_SYNC it may not wait, so the call still returns S_OK, but the session gets
    // TS_E_SYNCHRONOUS and no second grant follows.
    struct Case {
        const char* name;
        uint32_t held;
        uint32_t asked;
        HRESULT result;
        HRESULT session;
        std::vector<uint32_t> grants;
    } cases[] = {
        {"read-write while read-locked waits", TS_LF_READ, TS_LF_READWRITE, S_OK, TS_S_ASYNC,
         {TS_LF_READ, TS_LF_READWRITE}},
        {"synchronous while locked", TS_LF_READ, TS_LF_READWRITE | TS_LF_SYNC, S_OK, TS_E_SYNCHRONOUS,
         {TS_LF_READ}},
        {"read while read-locked", TS_LF_READ, TS_LF_READ, E_FAIL, E_FAIL, {TS_LF_READ}},
        {"read-write while read-write-locked", TS_LF_READWRITE, TS_LF_READWRITE, E_FAIL, E_FAIL,
         {TS_LF_READWRITE}},
    };
    for (const Case& c : cases) {
        // Grants pile up over the cases, and the comparison below is with the whole list.
        m_sink->m_grants.clear();
        HRESULT result = S_OK;
        HRESULT session = S_OK;
        // The inner request runs inside the outer grant. A waiting upgrade is granted before the
        // outer RequestLock returns, so the list is complete when it is compared.
        Locked(c.held, [&] { result = m_store->RequestLock(c.asked, &session); });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(session, c.session) << c.name;
        EXPECT_EQ(m_sink->m_grants, c.grants) << c.name;
    }
}

TEST_F(InputTsfStoreTest, OneUpgradeWaitsAndAnUnadvisedStoreRefusesLocks) {
    // Starts as S_OK, so the E_FAIL checked below must have been written by the refused request.
    HRESULT second = S_OK;
    Locked(TS_LF_READ, [&] {
        HRESULT session = S_OK;
        EXPECT_EQ(m_store->RequestLock(TS_LF_READWRITE, &session), S_OK);
        EXPECT_EQ(m_store->RequestLock(TS_LF_READWRITE, &second), E_FAIL);
    });
    EXPECT_EQ(second, E_FAIL);
    // Two upgrades were asked for but one read-write grant is recorded: the refused request leaves
    // nothing waiting behind it.
    EXPECT_EQ(m_sink->m_grants, (std::vector<uint32_t>{TS_LF_READ, TS_LF_READWRITE}));

    HRESULT session = S_OK;
    EXPECT_EQ(m_store->RequestLock(0, &session), E_INVALIDARG);
    EXPECT_EQ(m_store->RequestLock(TS_LF_READ, nullptr), E_INVALIDARG);
    // Comes after the argument checks, which need an advised sink to show that E_INVALIDARG is
    // about the arguments and not about a lost connection.
    ASSERT_EQ(m_store->UnadviseSink(static_cast<ITextStoreACPSink*>(m_sink.Get())), S_OK);
    EXPECT_EQ(m_store->RequestLock(TS_LF_READ, &session), E_UNEXPECTED);
}

TEST_F(InputTsfStoreTest, OneSinkIsAdvisedAtATime) {
    TWinComPtr<CTsfStoreSink> other(new CTsfStoreSink);
    IUnknown* sink = static_cast<ITextStoreACPSink*>(m_sink.Get());
    IUnknown* otherSink = static_cast<ITextStoreACPSink*>(other.Get());
    // SetUp has already advised this sink, so this is a repeated call and counts as an update, not
    // as a second connection.
    EXPECT_EQ(m_store->AdviseSink(ITextStoreACPSink::IID, sink, 7), S_OK) << "the same sink: its mask changes";
    EXPECT_EQ(m_store->AdviseSink(ITextStoreACPSink::IID, otherSink, 0), CONNECT_E_ADVISELIMIT);
    // A sink is still advised here, so E_INVALIDARG in place of CONNECT_E_ADVISELIMIT shows that
    // the arguments are checked before the limit.
    EXPECT_EQ(m_store->AdviseSink(ITfTextEditSink::IID, otherSink, 0), E_INVALIDARG);
    EXPECT_EQ(m_store->AdviseSink(ITextStoreACPSink::IID, nullptr, 0), E_INVALIDARG);
    // A failed unadvise must leave the current sink connected, which the S_OK on the next line
    // confirms.
    EXPECT_EQ(m_store->UnadviseSink(otherSink), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(m_store->UnadviseSink(sink), S_OK);
    EXPECT_EQ(m_store->AdviseSink(ITextStoreACPSink::IID, otherSink, 0), S_OK);
    EXPECT_EQ(m_store->UnadviseSink(otherSink), S_OK);
}

TEST_F(InputTsfStoreTest, CallsWithoutTheirLockAreRefused) {
    char16_t text[8];
    uint32_t count = 0;
    uint32_t runs = 0;
    int32_t position = 0;
    int32_t start = 0;
    int32_t end = 0;
    // A valid range inside "hello", so that the missing lock is the reason left for refusing it.
    TS_SELECTION_ACP selection = {0, 1, {TS_AE_END, false}};
    TS_TEXTCHANGE change = {};
    TWinComPtr<IDataObject> data;
    WinRect rect;
    bool clipped = false;
    struct Case {
        const char* name;
        uint32_t held;  // 0: no lock
        std::function<HRESULT()> call;
    } cases[] = {
        {"GetSelection", 0, [&] { return m_store->GetSelection(0, 1, &selection, &count); }},
        {"GetText", 0, [&] { return m_store->GetText(0, -1, text, 8, &count, nullptr, 0, &runs, &position); }},
        {"GetFormattedText", 0, [&] { return m_store->GetFormattedText(0, 2, data.Out()); }},
        {"GetTextExt", 0, [&] { return m_store->GetTextExt(0, 0, 1, &rect, &clipped); }},
        {"GetEndACP", 0, [&] { return m_store->GetEndACP(&position); }},
        {"query-only insertion", 0,
         [&] { return m_store->InsertTextAtSelection(TS_IAS_QUERYONLY, u"x", 1, &start, &end, &change); }},
        {"SetSelection, read lock", TS_LF_READ, [&] { return m_store->SetSelection(1, &selection); }},
        {"SetText, read lock", TS_LF_READ, [&] { return m_store->SetText(0, 0, 1, u"x", 1, &change); }},
        {"insertion, read lock", TS_LF_READ,
         [&] { return m_store->InsertTextAtSelection(0, u"x", 1, &start, &end, &change); }},
    };
    for (const Case& c : cases) {
        HRESULT result = S_OK;
        // Zero cannot go through Locked, because RequestLock refuses empty flags with
        // E_INVALIDARG. These calls are made directly.
        if (c.held)
            Locked(c.held, [&] { result = c.call(); });
        else
            result = c.call();
        EXPECT_EQ(result, TS_E_NOLOCK) << c.name;
    }
    // Refusing is not enough: the text must be unchanged and no message may have been queued by
    // the calls above.
    EXPECT_EQ(Text(), u"hello");
    EXPECT_TRUE(TsfTakeQueued().empty());
}

TEST_F(InputTsfStoreTest, PositionsOutsideTheTextAreRefused) {
    // Positions run from 0 to 5 for "hello", and 5, just behind the last character, is valid: 5..5
    // succeeds with no text and no run. Start 6, end 6, a start of -1 and the reversed pair 3..2
    // are refused. An end of -1 is the exception and stands for 5.
    struct Case {
        int32_t start;
        int32_t end;
        HRESULT result;
        std::u16string text;
        int32_t next;
    } cases[] = {
        {0, -1, S_OK, u"hello", 5}, {1, 3, S_OK, u"el", 3},      {5, 5, S_OK, u"", 5},
        {-1, 2, TS_E_INVALIDPOS, u"", 0}, {6, -1, TS_E_INVALIDPOS, u"", 0}, {3, 2, TS_E_INVALIDPOS, u"", 0},
        {0, 6, TS_E_INVALIDPOS, u"", 0},
    };
    for (const Case& c : cases) {
        char16_t text[8] = {};
        uint32_t count = 0;
        TS_RUNINFO run = {};
        uint32_t runs = 0;
        int32_t next = 0;
        TWinComPtr<IDataObject> data;
        Locked(TS_LF_READ, [&] {
            EXPECT_EQ(m_store->GetText(c.start, c.end, text, 8, &count, &run, 1, &runs, &next), c.result)
                << c.start << ".." << c.end;
            // The same range goes to both calls, since they have to agree on which positions are
            // valid.
            EXPECT_EQ(m_store->GetFormattedText(c.start, c.end, data.Out()), c.result) << c.start << ".." << c.end;
        });
        // For the refused ranges this also shows that no characters were counted.
        EXPECT_EQ(std::u16string(text, count), c.text) << c.start << ".." << c.end;
        if (c.result == S_OK) {
            EXPECT_EQ(next, c.next);
            EXPECT_EQ(runs, c.text.empty() ? 0u : 1u);
            EXPECT_TRUE(data);
        }
    }
    const Guid orientation = TSATTRID_Text_Orientation;
    // Asked without a lock, and the answer is still about the position: attribute requests need no
    // lock but keep to the same bounds.
    EXPECT_EQ(m_store->RequestAttrsAtPosition(6, 1, &orientation, 0), TS_E_INVALIDPOS);
    EXPECT_EQ(m_store->RequestAttrsAtPosition(-1, 1, &orientation, 0), TS_E_INVALIDPOS);
}

TEST_F(InputTsfStoreTest, GetTextStopsAtTheBufferAndNullOutputsAreRefused) {
    char16_t text[2] = {};
    uint32_t count = 0;
    uint32_t runs = 0;
    int32_t next = 0;
    TS_RUNINFO run = {};
    Locked(TS_LF_READ, [&] {
        // From position 1 the text is "ello", but the buffer takes two characters. The call
        // succeeds with "el", and next is 1 + 2 = 3, the place to continue from.
        EXPECT_EQ(m_store->GetText(1, -1, text, 2, &count, &run, 1, &runs, &next), S_OK);
        // The refused calls reuse the same outputs, so the checks after the lock also show that
        // they left the first result alone.
        EXPECT_EQ(m_store->GetText(0, -1, text, 2, nullptr, &run, 1, &runs, &next), E_INVALIDARG);
        EXPECT_EQ(m_store->GetText(0, -1, nullptr, 2, &count, &run, 1, &runs, &next), E_INVALIDARG);
    });
    // The full buffer has no terminator, so the length is given.
    EXPECT_EQ(std::u16string(text, 2), u"el");
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(next, 3);
    EXPECT_EQ(run.uCount, 2u);
    EXPECT_EQ(run.type, TS_RT_PLAIN);
}

TEST_F(InputTsfStoreTest, InsertionFlagsDecideWhatHappens) {
    // Each case starts from "hello" with 1..3, the "el", selected. Inserting "XYZ" replaces that
    // range: the text becomes "hXYZlo", the old end is 3 and the new end 1 + 3 = 4. Null text with
    // a count of 0 deletes the range, so the new end falls back to 1. A query answers the range
    // that would be replaced, 1..3, and leaves both text and change record as they were.
    struct Case {
        const char* name;
        uint32_t flags;
        const char16_t* text;
        uint32_t count;
        HRESULT result;
        std::u16string after;
        int32_t start, end;  // returned; -7 untouched
        TS_TEXTCHANGE change;
    } cases[] = {
        {"insertion", 0, u"XYZ", 3, S_OK, u"hXYZlo", 1, 4, {1, 3, 4}},
        {"no query", TS_IAS_NOQUERY, u"XYZ", 3, S_OK, u"hXYZlo", -7, -7, {1, 3, 4}},
        {"deletion", 0, nullptr, 0, S_OK, u"hlo", 1, 1, {1, 3, 1}},
        {"query only", TS_IAS_QUERYONLY, u"XYZ", 3, S_OK, u"hello", 1, 3, {}},
        {"query only and no query", TS_IAS_QUERYONLY | TS_IAS_NOQUERY, u"XYZ", 3, E_INVALIDARG, u"hello", -7, -7,
         {}},
        {"no query without text", TS_IAS_NOQUERY, nullptr, 0, E_INVALIDARG, u"hello", -7, -7, {}},
        {"a count without text", 0, nullptr, 2, E_INVALIDARG, u"hello", -7, -7, {}},
    };
    for (const Case& c : cases) {
        // The case before may have changed both text and selection, and the expected positions
        // hold for this starting state alone.
        m_store->WriteText(u"hello", 5);
        m_store->WriteSelection(3, 1, 3);
        int32_t start = -7;
        int32_t end = -7;
        TS_TEXTCHANGE change = {};
        HRESULT result = S_OK;
        // Cleared just before the lock, so that what is recorded afterwards belongs to this case.
        m_sink->m_layouts.clear();
        Locked(TS_LF_READWRITE,
               [&] { result = m_store->InsertTextAtSelection(c.flags, c.text, c.count, &start, &end, &change); });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(Text(), c.after) << c.name;
        EXPECT_EQ(start, c.start) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
        EXPECT_EQ(change.acpStart, c.change.acpStart) << c.name;
        EXPECT_EQ(change.acpOldEnd, c.change.acpOldEnd) << c.name;
        EXPECT_EQ(change.acpNewEnd, c.change.acpNewEnd) << c.name;
        // A successful query changes nothing, so success alone does not mean that a layout change
        // is due.
        const bool changed = c.result == S_OK && !(c.flags & TS_IAS_QUERYONLY);
        using Layouts = std::vector<std::pair<uint32_t, uint32_t>>;
        const Layouts layouts = changed ? Layouts{{TS_LC_CHANGE, 0}} : Layouts();
        // Text() has taken a read lock in the meantime, so this also shows that a lock without a
        // change sends no layout change.
        EXPECT_EQ(m_sink->m_layouts, layouts) << c.name << ": one layout change after the lock";
        if (changed) {
            const TS_SELECTION_ACP selection = Selection();
            EXPECT_EQ(selection.acpStart, c.change.acpStart) << c.name << ": the inserted text is selected";
            EXPECT_EQ(selection.acpEnd, c.change.acpNewEnd) << c.name;
        }
    }
}

TEST_F(InputTsfStoreTest, SetTextReplacesTheClampedRange) {
    TS_TEXTCHANGE change = {};
    // SetText clamps where GetText refuses: 3..99 becomes 3..5, "lo" is replaced by "p!", and the
    // new end is 3 + 2 = 5. The change record carries the clamped end, not 99.
    Locked(TS_LF_READWRITE, [&] { EXPECT_EQ(m_store->SetText(0, 3, 99, u"p!", 2, &change), S_OK); });
    EXPECT_EQ(Text(), u"help!");
    EXPECT_EQ(change.acpStart, 3);
    EXPECT_EQ(change.acpOldEnd, 5);
    EXPECT_EQ(change.acpNewEnd, 5);
}

TEST_F(InputTsfStoreTest, SelectionsAreClampedAndQueuedUnlessComposing) {
    // A queued selection lists the active end first, then start and end, so 1..3 with the active
    // end at the start gives 1, 1, 3. An interim character overrides the requested end: it reads
    // back as TS_AE_NONE and is queued with its active end at 3. While composing, the selection
    // still changes but no message is queued.
    struct Case {
        const char* name;
        int32_t start, end;
        TsActiveSelEnd activeEnd;
        bool interim;
        bool composing;
        TS_SELECTION_ACP read;  // as GetSelection answers it
        std::vector<TsfQueued> queued;
    } cases[] = {
        {"active end at the end", 1, 3, TS_AE_END, false, false, {1, 3, {TS_AE_END, false}},
         {TsfSelection(3, 1, 3)}},
        {"active end at the start", 1, 3, TS_AE_START, false, false, {1, 3, {TS_AE_START, false}},
         {TsfSelection(1, 1, 3)}},
        {"interim character", 2, 3, TS_AE_START, true, false, {2, 3, {TS_AE_NONE, true}}, {TsfSelection(3, 2, 3)}},
        {"clamped", -4, 40, TS_AE_END, false, false, {0, 5, {TS_AE_END, false}}, {TsfSelection(5, 0, 5)}},
        {"while composing", 1, 3, TS_AE_END, false, true, {1, 3, {TS_AE_END, false}}, {}},
    };
    for (const Case& c : cases) {
        bool ok = false;
        if (c.composing)
            m_store->OnStartComposition(nullptr, &ok);
        SelectAsFramework(c.start, c.end, c.activeEnd, c.interim);
        const TS_SELECTION_ACP read = Selection();
        EXPECT_EQ(read.acpStart, c.read.acpStart) << c.name;
        EXPECT_EQ(read.acpEnd, c.read.acpEnd) << c.name;
        EXPECT_EQ(read.style.ase, c.read.style.ase) << c.name;
        EXPECT_EQ(read.style.fInterimChar, c.read.style.fInterimChar) << c.name;
        // Taking the messages also empties the queue for the next case.
        EXPECT_EQ(TsfTakeQueued(), c.queued) << c.name;
        // Ends what this case started; with a composition left open, a case added after it would
        // queue nothing.
        if (c.composing)
            m_store->OnEndComposition(nullptr);
    }
}

TEST_F(InputTsfStoreTest, OnlyTheDefaultSelectionIsRead) {
    TS_SELECTION_ACP selection = {};
    // Starts at a value the store would not answer, so the 1 below must have been written.
    uint32_t fetched = 9;
    Locked(TS_LF_READ, [&] {
        EXPECT_EQ(m_store->GetSelection(TS_DEFAULT_SELECTION, 1, &selection, &fetched), S_OK);
        EXPECT_EQ(fetched, 1u);
        // The store has a single selection, so index 1 is refused, while 0 and
        // TS_DEFAULT_SELECTION both reach it.
        EXPECT_EQ(m_store->GetSelection(1, 1, &selection, &fetched), E_INVALIDARG);
        EXPECT_EQ(m_store->GetSelection(0, 1, nullptr, &fetched), E_INVALIDARG);
    });
}

TEST_F(InputTsfStoreTest, TheEdgeWritesTextAndSelectionInOrder) {
    m_store->WriteText(u"abc\0", 4);
    EXPECT_EQ(Text(), u"abc") << "the terminator passed along is dropped";
    // The ends come in reverse and are put in order, 1..3. The active position 0 is not the start,
    // so the answer is TS_AE_END.
    m_store->WriteSelection(0, 3, 1);
    TS_SELECTION_ACP selection = Selection();
    EXPECT_EQ(selection.acpStart, 1);
    EXPECT_EQ(selection.acpEnd, 3);
    EXPECT_EQ(selection.style.ase, TS_AE_END);
    // The end 9 is clamped to the length 3. The active position 1 equals the start, which gives
    // TS_AE_START.
    m_store->WriteSelection(1, 1, 9);
    selection = Selection();
    EXPECT_EQ(selection.acpEnd, 3);
    EXPECT_EQ(selection.style.ase, TS_AE_START);
    int32_t end = 0;
    Locked(TS_LF_READ, [&] { EXPECT_EQ(m_store->GetEndACP(&end), S_OK); });
    EXPECT_EQ(end, 3) << "the text's length, not the selection's end";
    // Null text empties the store whatever the count says.
    m_store->WriteText(nullptr, 4);
    EXPECT_EQ(Text(), u"");
    EXPECT_TRUE(TsfTakeQueued().empty()) << "the edit's own changes are not reported back";
}

TEST_F(InputTsfStoreTest, RequestedAttributesAreRetrievedOnce) {
    // The middle one is not an attribute the store supports. It is left out of the answer without
    // failing the request, hence two values for three names.
    const Guid asked[] = {TSATTRID_Text_VerticalWriting, WinTsfId(0x7777), GUID_PROP_ATTRIBUTE};
    TS_ATTRVAL values[4] = {};
    uint32_t fetched = 0;
    ASSERT_EQ(m_store->RequestSupportedAttrs(TS_ATTR_FIND_WANT_VALUE, 3, asked), S_OK);
    ASSERT_EQ(m_store->RetrieveRequestedAttrs(4, values, &fetched), S_OK);
    ASSERT_EQ(fetched, 2u);
    // Asked for last but answered first: the values come in the store's own order, not in the
    // order of the request.
    EXPECT_TRUE(WinGuidEqual(values[0].idAttr, GUID_PROP_ATTRIBUTE));
    EXPECT_EQ(values[0].varValue.vt, VT_I4);
    EXPECT_EQ(values[0].varValue.lVal, 1) << "the registered atom";
    EXPECT_TRUE(WinGuidEqual(values[1].idAttr, TSATTRID_Text_VerticalWriting));
    EXPECT_EQ(values[1].varValue.vt, VT_BOOL);
    ASSERT_EQ(m_store->RetrieveRequestedAttrs(4, values, &fetched), S_OK);
    EXPECT_EQ(fetched, 0u) << "retrieving clears the requests";

    ASSERT_EQ(m_store->RequestAttrsAtPosition(2, 3, asked, 0), S_OK);
    // Room for one value while two are waiting: the call hands out one and keeps the other for the
    // next call.
    ASSERT_EQ(m_store->RetrieveRequestedAttrs(1, values, &fetched), S_OK);
    ASSERT_EQ(fetched, 1u);
    // This slot held a VT_I4 from the first request, so VT_EMPTY shows that the store overwrote
    // it.
    EXPECT_EQ(values[0].varValue.vt, VT_EMPTY) << "only the names were wanted";
    ASSERT_EQ(m_store->RetrieveRequestedAttrs(4, values, &fetched), S_OK);
    EXPECT_EQ(fetched, 1u) << "the one left";
    EXPECT_EQ(m_store->RequestSupportedAttrs(0, 1, nullptr), E_INVALIDARG);
}

TEST_F(InputTsfStoreTest, TheStoreAnswersItsFixedQuestions) {
    // The outputs in this test start with values that differ from the expected ones, so an output
    // left unwritten would fail.
    TS_STATUS status = {9, 9};
    EXPECT_EQ(m_store->GetStatus(&status), S_OK);
    EXPECT_EQ(status.dwDynamicFlags, 0u);
    EXPECT_EQ(status.dwStaticFlags, 2u);
    bool insertable = true;
    EXPECT_EQ(m_store->QueryInsertEmbedded(nullptr, nullptr, &insertable), S_OK);
    EXPECT_FALSE(insertable);
    uint32_t view = 9;
    EXPECT_EQ(m_store->GetActiveView(&view), S_OK);
    EXPECT_EQ(view, 0u);
    HWND window = reinterpret_cast<HWND>(uintptr_t(1));
    EXPECT_EQ(m_store->GetWnd(0, &window), S_OK);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(m_store->FindNextAttrTransition(0, 5, 0, nullptr, 0, nullptr, nullptr, nullptr), E_NOTIMPL);
    TWinComPtr<ITfContextOwnerCompositionSink> owner = WinQuery<ITfContextOwnerCompositionSink>(
        static_cast<ITextStoreACP*>(m_store.Get()));
    // The store has several interface bases at different addresses. Comparing plain addresses
    // shows that the query answered the base that was asked for.
    EXPECT_EQ(static_cast<void*>(owner.Get()), static_cast<ITfContextOwnerCompositionSink*>(m_store.Get()));
    // The formatted text's data object is a separate object, so the store itself must not answer
    // for that interface.
    EXPECT_FALSE(WinQuery<IDataObject>(static_cast<ITextStoreACP*>(m_store.Get())));
}

TEST_F(InputTsfStoreTest, WithoutAWindowThereIsNoLayout) {
    WinRect rect = {};
    bool clipped = false;
    Locked(TS_LF_READ, [&] {
        EXPECT_EQ(m_store->GetTextExt(0, 0, 1, &rect, &clipped), TS_E_NOLAYOUT);
        // View 0 is the one GetActiveView answers. Another view is refused as an argument before
        // the missing window matters.
        EXPECT_EQ(m_store->GetTextExt(1, 0, 1, &rect, &clipped), E_INVALIDARG);
    });
    EXPECT_EQ(m_store->GetScreenExt(0, &rect), TS_E_NOLAYOUT);
}

TEST_F(InputTsfStoreTest, TheCaretRectangleIsOnTheScreenAndClippedToTheClientArea) {
    TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
    WinRegisterClass({"InputTsfStoreTest", 0, WinDefWindowProc, WIN_BACKGROUND_BLACK});
    // A popup without borders, so the client area is as large as the window: 240 - 40 = 200 wide
    // and 130 - 30 = 100 high.
    HWND window = WinCreateWindow(0, "InputTsfStoreTest", "store", WS_POPUP, {40, 30, 240, 130}, nullptr);
    ASSERT_NE(window, nullptr);
    TWinComPtr<CoTextStoreACP> store(new CoTextStoreACP(window, 1));
    ASSERT_EQ(store->AdviseSink(ITextStoreACPSink::IID, static_cast<ITextStoreACPSink*>(m_sink.Get()), 0), S_OK);
    WinRect client = {};
    ASSERT_EQ(store->GetScreenExt(0, &client), S_OK);
    EXPECT_EQ(client.right - client.left, 200);
    EXPECT_EQ(client.bottom - client.top, 100);
    // The second caret sticks out on two sides of the 200 by 100 client area: left goes from -5 to
    // 0 and bottom from 110 to 100, while top 90 and right 3 stay. Cutting anything off sets the
    // clipped flag.
    struct Case {
        WinRect caret;
        WinRect screen;  // relative to the client area's origin
        bool clipped;
    } cases[] = {
        {{10, 20, 12, 36}, {10, 20, 12, 36}, false},
        {{-5, 90, 3, 110}, {0, 90, 3, 100}, true},
    };
    for (const Case& c : cases) {
        store->WriteCaretRect(c.caret);
        WinRect rect = {};
        // Starts as the opposite of the expected answer, so the check fails if the store does not
        // write it.
        bool clipped = !c.clipped;
        // Set by hand because Locked goes to m_store, and this lock is asked of the store with the
        // window. The sink is shared by both stores.
        m_sink->m_onGrant = [&](uint32_t) { return store->GetTextExt(0, 0, 0, &rect, &clipped); };
        HRESULT session = E_FAIL;
        ASSERT_EQ(store->RequestLock(TS_LF_READ, &session), S_OK);
        EXPECT_EQ(session, S_OK);
        // Measured from the client area's own origin, so the expected numbers do not depend on
        // where the window ended up on the screen.
        EXPECT_EQ(rect.left - client.left, c.screen.left);
        EXPECT_EQ(rect.top - client.top, c.screen.top);
        EXPECT_EQ(rect.right - client.left, c.screen.right);
        EXPECT_EQ(rect.bottom - client.top, c.screen.bottom);
        EXPECT_EQ(clipped, c.clipped);
    }
    // The store holds the window's handle, so it is let go before the window is destroyed. The
    // class goes last, once no window uses it.
    store->UnadviseSink(static_cast<ITextStoreACPSink*>(m_sink.Get()));
    store.Reset();
    WinDestroyWindow(window);
    WinUnregisterClass("InputTsfStoreTest");
}

TEST_F(InputTsfStoreTest, CompositionRecordsCarryTheTextAndAttributeRuns) {
    m_store->WriteText(u"ab\u4F60\u597D\u5417", 5);
    m_store->WriteSelection(4, 4, 4);
    bool ok = false;
    ASSERT_EQ(m_store->OnStartComposition(nullptr, &ok), S_OK);
    EXPECT_TRUE(ok);
    // Start 2 and length 3, so the composition covers 2..5, the three characters after "ab".
    TWinComPtr<CTsfFakeRange> range(new CTsfFakeRange(2, 3));
    m_store->OnUpdateComposition(nullptr, range.Get());
    m_store->SetAttribute(2, 2, 1);
    m_store->SetAttribute(4, 1, 0);
    m_store->QueueComposition();
    // The last two numbers match the payload's size in bytes: five characters and a terminator
    // take 6 * 2 = 12, and the six range values take 6 * 4 = 24.
    const std::vector<uint32_t> header = {4, 4, 4, 1, 0, 2, 12, 24};
    // SetAttribute takes a start and a length, while the record holds start, end and attribute:
    // (2, 2, 1) becomes 2, 4, 1 and (4, 1, 0) becomes 4, 5, 0. One expected record means that the
    // calls before QueueComposition queued nothing themselves.
    EXPECT_EQ(TsfTakeQueued(), (std::vector<TsfQueued>{{INPUT_MSG_IME_COMPOSITION, 0, 0, header,
                                                        u"ab\u4F60\u597D\u5417", {2, 4, 1, 4, 5, 0}}}));

    TWinComPtr<CTsfFakeRange> whole(new CTsfFakeRange(2, 3));
    // The smallest view that OnEndComposition can ask for a range. It keeps the range alive for as
    // long as the view exists.
    class CView final : public TWinObject<ITfCompositionView> {
    public:
        explicit CView(ITfRange* range) { m_range.Hold(range); }
        HRESULT GetRange(ITfRange** range) override {
            *range = TsfHandOut(m_range.Get());
            return S_OK;
        }
        TWinComPtr<ITfRange> m_range;
    };
    TWinComPtr<CView> view(new CView(whole.Get()));
    // Puts the selection at the composition's start, so that the move of its active end to 2 + 3 =
    // 5 can be seen in the record.
    m_store->WriteSelection(2, 2, 2);
    m_store->OnEndComposition(view.Get());
    m_store->QueueComposition();
    EXPECT_EQ(TsfTakeQueued(), (std::vector<TsfQueued>{{INPUT_MSG_IME_COMPOSITION, 0, 0, {2, 5, 5, 0, 0, 0, 12, 0},
                                                        u"ab\u4F60\u597D\u5417", {}}}))
        << "the active end moves to the composition's end; no runs without a composition";
}

TEST_F(InputTsfStoreTest, AttributesPastTheKeptCharactersAreDropped) {
    // Longer than the 256 characters for which attributes are kept, so that a composition can
    // cross that limit.
    std::u16string text(300, u'x');
    m_store->WriteText(text.data(), uint32_t(text.size()));
    bool ok = false;
    m_store->OnStartComposition(nullptr, &ok);
    TWinComPtr<CTsfFakeRange> range(new CTsfFakeRange(250, 50));
    m_store->OnUpdateComposition(nullptr, range.Get());
    m_store->SetAttribute(250, 50, 3);
    // Ends at -18, before the text begins, so it must vanish and not be shifted to position 0.
    m_store->SetAttribute(-20, 2, 4);
    // Start plus length does not fit into an int32_t here. A wrapped sum must not turn into a run.
    m_store->SetAttribute(INT32_MAX, 5, 4);
    m_store->QueueComposition();
    const std::vector<TsfQueued> queued = TsfTakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    // The run 250..300 is cut at 256 and keeps its attribute; the two runs outside the text leave
    // no trace.
    EXPECT_EQ(queued[0].ranges, (std::vector<uint32_t>{250, 256, 3}));
}

TEST_F(InputTsfStoreTest, FormattedTextComesAsOneUnicodeBlock) {
    TWinComPtr<IDataObject> data;
    Locked(TS_LF_READ, [&] { ASSERT_EQ(m_store->GetFormattedText(1, 4, data.Out()), S_OK); });
    // The ASSERT inside the lambda leaves just the lambda, so the object is checked again before
    // it is used.
    ASSERT_TRUE(data);
    const FORMATETC text = {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    ASSERT_EQ(data->GetData(&text, &medium), S_OK);
    EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
    // Three characters and the terminator, two bytes each. The string on the next line is read up
    // to that terminator.
    ASSERT_EQ(WinGlobalSize(medium.hGlobal), 8u);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(WinGlobalLock(medium.hGlobal))), u"ell");
    WinReleaseStgMedium(&medium);

    // Here the caller brings the memory. Six bytes would hold "ell" but not its terminator, so the
    // call is refused and the block stays zeroed, without a partial copy.
    struct Case {
        const char* name;
        size_t bytes;
        HRESULT result;
    } here[] = {{"too small", 6, STG_E_MEDIUMFULL}, {"exact", 8, S_OK}, {"larger", 20, S_OK}};
    for (const Case& c : here) {
        STGMEDIUM own = {TYMED_HGLOBAL, WinGlobalAlloc(c.bytes), nullptr};
        EXPECT_EQ(data->GetDataHere(&text, &own), c.result) << c.name;
        // The length comes from the block's size, because a refused block holds no text to end at.
        const std::u16string filled(static_cast<const char16_t*>(WinGlobalLock(own.hGlobal)), c.bytes / 2);
        EXPECT_EQ(filled.substr(0, 3), c.result == S_OK ? u"ell" : std::u16string(3, 0)) << c.name;
        WinReleaseStgMedium(&own);
    }

    FORMATETC canonical = {};
    EXPECT_EQ(data->GetCanonicalFormatEtc(&text, &canonical), DATA_S_SAMEFORMATETC);
    EXPECT_EQ(canonical.cfFormat, CF_UNICODETEXT);
    EXPECT_EQ(canonical.ptd, nullptr);

    // Each refused entry differs from the accepted format in one field, so the error code tells
    // which field was turned down.
    struct Format {
        const char* name;
        FORMATETC format;
        HRESULT result;
    } formats[] = {
        {"text", text, S_OK},
        {"another format", {1, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, DV_E_FORMATETC},
        {"another medium", {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, 4}, DV_E_TYMED},
        {"another aspect", {CF_UNICODETEXT, nullptr, 2, -1, TYMED_HGLOBAL}, DV_E_DVASPECT},
        {"another index", {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, 0, TYMED_HGLOBAL}, DV_E_LINDEX},
    };
    for (const Format& f : formats) {
        EXPECT_EQ(data->QueryGetData(&f.format), f.result) << f.name;
        STGMEDIUM refused = {};
        // GetData has to give the same answer as QueryGetData, so a caller can rely on asking
        // first.
        EXPECT_EQ(data->GetData(&f.format, &refused), f.result) << f.name;
        WinReleaseStgMedium(&refused);
    }
    // The object is a read-only copy of the text: it takes no data and offers no change
    // notifications.
    EXPECT_EQ(data->SetData(&text, &medium, false), E_NOTIMPL);
    EXPECT_EQ(data->DAdvise(&text, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
}
