/*
 * Fakes the Windows text-services framework in plain objects, so that a test can drive the input
 * layer from the framework's side and compare what the layer queued. Create looks up the live
 * CTsfFakeFramework and hands out its managers; through these the code under test makes documents
 * and contexts and advises its sinks, which the fakes hold. A test then fills the public fields
 * and calls Begin, Update, End or Change, which call those sinks as the framework would. What the
 * layer posts in answer is collected by TsfTakeQueued and compared with TsfQueued values, some of
 * them built by TsfStatus, TsfSelection and TsfClosed. A framework object has to exist before the
 * layer asks for a class, since Create fails without one.
 */
#pragma once
// Test support for the text-services path: scripted stand-ins of the
// framework's objects, and the layer's messages read back from the input
// queue with their blocks decoded (and freed).

#include "Engine/Input/Input.h"
#include "Engine/Input/InputTsfInt.h"

#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// A queued message of the layer, its block decoded: the header words and
// the text (composition: the edit text without its terminator; candidates:
// the strings joined by '|'; reading: the cells' characters), then the
// composition's attribute ranges as words.
struct TsfQueued {
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
    std::vector<uint32_t> header;
    std::u16string text;
    std::vector<uint32_t> ranges;
    // Member-wise, so an expected value must also match in the fields its message leaves empty.
    bool operator==(const TsfQueued&) const = default;
};

// Copies count 32-bit words out of a block. It uses memcpy because the source need not be aligned:
// the ranges of a composition follow UTF-16 text and can start at an offset such as 38.
inline std::vector<uint32_t> TsfWords(const uint8_t* bytes, size_t count) {
    std::vector<uint32_t> words(count);
    if (count)
        memcpy(words.data(), bytes, count * 4);
    return words;
}

// As TsfWords, for count UTF-16 units; zero units are kept as characters of the string and do not
// end it.
inline std::u16string TsfChars(const uint8_t* bytes, size_t count) {
    std::u16string text(count, u'\0');
    if (count)
        memcpy(text.data(), bytes, count * 2);
    return text;
}

// Copies everything it needs out of the payload, so the result stays valid after the queue's
// blocks are freed. The sizes come from the block's own header and are not checked against the
// block's real length. A message without a payload keeps only its three numbers.
inline TsfQueued TsfDecode(const InputMessage& msg) {
    TsfQueued queued = {msg.message, msg.wParam, msg.lParam, {}, {}, {}};
    const uint8_t* block = reinterpret_cast<const uint8_t*>(msg.payload);
    if (!block)
        return queued;
    switch (msg.message) {
        case INPUT_MSG_IME_COMPOSITION: {
            queued.header = TsfWords(block, 8);
            // Word 6 is the text's size in bytes with its terminator, word 7 the size of the
            // ranges. For "ab" word 6 is 6: chars is 3, two characters are kept, and the ranges
            // start at byte 32 + 6 = 38. A size of 0 gives an empty text instead of wrapping round
            // to a huge count.
            const uint32_t chars = queued.header[6] / 2;
            queued.text = TsfChars(block + 32, chars ? chars - 1 : 0);
            queued.ranges = TsfWords(block + 32 + queued.header[6], queued.header[7] / 4);
            break;
        }
        case INPUT_MSG_IME_CANDIDATES:
        case INPUT_MSG_IME_CANDIDATES_OPENED: {
            queued.header = TsfWords(block, 8);
            // Word 7 is the size of the strings in bytes. They lie one after another with zero
            // units between them, and each zero becomes a '|', a final one included: the units a,
            // 0, b, 0 read as "a|b|".
            queued.text = TsfChars(block + 32, queued.header[7] / 2);
            for (char16_t& c : queued.text)
                c = c ? c : u'|';
            break;
        }
        case INPUT_MSG_IME_READING: {
            // The reading's header is only four words, so the cells start at byte 16. Word 3 is
            // their size in bytes; a cell takes four bytes, of which the low 16 bits are kept as
            // the character.
            queued.header = TsfWords(block, 4);
            for (uint32_t cell : TsfWords(block + 16, queued.header[3] / 4))
                queued.text += char16_t(cell);
            break;
        }
        default: break;
    }
    return queued;
}

// Everything queued since the last call, decoded; the queue is emptied (the
// reset frees the unread blocks).
inline std::vector<TsfQueued> TsfTakeQueued() {
    std::vector<TsfQueued> queued;
    // All messages are decoded before the reset, because the payload pointers are of no use after
    // it.
    for (const InputMessage& msg : InputQueuedMessages())
        queued.push_back(TsfDecode(msg));
    InputReset();
    return queued;
}

// The status message to expect: the open flag in the low half of lParam, the language in the high
// half. Open with language 0x0411 gives 0x41100000001.
inline TsfQueued TsfStatus(bool open, uint32_t language) {
    return {INPUT_MSG_IME_STATUS, 1, int64_t(uint64_t(open) | uint64_t(language) << 32), {}, {}, {}};
}

// The selection message to expect: the caret in wParam, start in the low and end in the high 32
// bits of lParam. Start 1 and end 4 give 0x400000001.
inline TsfQueued TsfSelection(uint32_t caret, uint32_t start, uint32_t end) {
    return {INPUT_MSG_IME_SELECTION, caret, int64_t(uint64_t(start) | uint64_t(end) << 32), {}, {}, {}};
}

// A message that carries nothing but its number, with no block and both parameters 0.
inline TsfQueued TsfClosed(uint32_t message) {
    return {message, 0, 0, {}, {}, {}};
}

// Prints a message for reading in test output. Header words are shown signed, so that 0xFFFFFFFF
// reads as -1, while ranges stay unsigned. Characters from 128 up become '?', so two texts that
// print alike can still differ.
inline std::ostream& operator<<(std::ostream& out, const TsfQueued& q) {
    out << "{0x" << std::hex << q.message << std::dec << ", " << q.wParam << ", 0x" << std::hex << q.lParam
        << std::dec << ", [";
    for (uint32_t word : q.header)
        out << int32_t(word) << " ";
    out << "], \"";
    for (char16_t c : q.text)
        out << (c < 128 ? char(c) : '?');
    out << "\", [";
    for (uint32_t word : q.ranges)
        out << word << " ";
    return out << "]}";
}

// Sinks advised on a stand-in source, by interface id.
class CTsfFakeSinks {
public:
    HRESULT Advise(const Guid& iid, IUnknown* sink, uint32_t* cookie) {
        if (!sink || !cookie)
            return E_INVALIDARG;
        // Checked after the arguments, so a scripted failure does not hide a null sink or cookie.
        // Nothing is stored and m_advised does not move.
        if (m_fail)
            return E_FAIL;
        // The sink is kept by its IUnknown together with the id it was advised for. Cookies count
        // up from 1 and are not used again after Unadvise, so a stale cookie finds no entry.
        m_sinks.push_back({iid, WinQuery<IUnknown>(sink), ++m_lastCookie});
        *cookie = m_lastCookie;
        ++m_advised;
        return S_OK;
    }
    HRESULT Unadvise(uint32_t cookie) {
        for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
            if (it->cookie == cookie) {
                // The erase invalidates the iterator, so the method returns at once; a cookie
                // stands in one entry only.
                m_sinks.erase(it);
                return S_OK;
            }
        }
        return CONNECT_E_NOCONNECTION;
    }
    // The first sink advised for T's id, asked for T again because only its IUnknown was kept;
    // null when there is none. Later sinks of the same id are not reached.
    template <class T>
    TWinComPtr<T> Get() const {
        for (const Entry& entry : m_sinks) {
            if (WinGuidEqual(entry.iid, T::IID))
                return WinQuery<T>(entry.sink.Get());
        }
        return TWinComPtr<T>();
    }
    size_t Count() const { return m_sinks.size(); }

    // While set, each otherwise valid Advise fails with E_FAIL.
    bool m_fail = false;
    // Successful Advise calls in total. Unadvise does not lower it, so it differs from Count,
    // which tells how many sinks are advised now.
    int m_advised = 0;

private:
    struct Entry {
        Guid iid;
        TWinComPtr<IUnknown> sink;
        uint32_t cookie;
    };
    std::vector<Entry> m_sinks;
    uint32_t m_lastCookie = 0;
};

// COM's rule for out parameters: the receiver gets a reference of its own and releases it. Used
// for objects that a fake goes on holding; object must not be null. Naming T explicitly also picks
// the interface where a class has several.
template <class T>
T* TsfHandOut(T* object) {
    object->AddRef();
    return object;
}

class CTsfFakeRange final : public TWinObject<ITfRange> {
public:
    CTsfFakeRange(int32_t start, int32_t length) : m_start(start), m_length(length) {}
    HRESULT GetExtent(int32_t* start, int32_t* length) override {
        *start = m_start;
        *length = m_length;
        return S_OK;
    }
    int32_t m_start;
    int32_t m_length;
};

class CTsfFakeRanges final : public TWinObject<IEnumTfRanges> {
public:
    explicit CTsfFakeRanges(std::vector<std::pair<int32_t, int32_t>> extents) : m_extents(std::move(extents)) {}
    HRESULT Next(uint32_t count, ITfRange** ranges, uint32_t* fetched) override {
        *fetched = 0;
        // Hands out what is left, up to count, and goes on from there at the next call. With three
        // extents and count 2, the first call gives two and S_OK, the second gives one and
        // S_FALSE. fetched is written without a check, so it must be given even for a single
        // range.
        while (*fetched < count && m_next < m_extents.size()) {
            ranges[(*fetched)++] = new CTsfFakeRange(m_extents[m_next].first, m_extents[m_next].second);
            ++m_next;
        }
        return *fetched == count ? S_OK : S_FALSE;
    }

private:
    std::vector<std::pair<int32_t, int32_t>> m_extents;
    size_t m_next = 0;
};

class CTsfFakeEditRecord final : public TWinObject<ITfEditRecord> {
public:
    explicit CTsfFakeEditRecord(std::vector<std::pair<int32_t, int32_t>> extents)
        : m_extents(std::move(extents)) {}
    HRESULT GetTextAndPropertyUpdates(uint32_t, const Guid* properties, uint32_t count,
                                      IEnumTfRanges** ranges) override {
        // Only a query for exactly the display-attribute property is accepted. An accepted one
        // gets a fresh enumerator over a copy of the extents, so that repeated queries start from
        // the first range again.
        if (count != 1 || !WinGuidEqual(properties[0], GUID_PROP_ATTRIBUTE))
            return E_INVALIDARG;
        *ranges = new CTsfFakeRanges(m_extents);
        return S_OK;
    }

private:
    std::vector<std::pair<int32_t, int32_t>> m_extents;
};

// The display-attribute property: the atom of the range starting at a
// position (VT_EMPTY for the others); values of another type where asked.
class CTsfFakeProperty final : public TWinObject<ITfProperty> {
public:
    HRESULT GetValue(uint32_t, ITfRange* range, WinVariant* value) override {
        int32_t start = 0;
        int32_t length = 0;
        range->GetExtent(&start, &length);
        *value = {};
        // Only the range's start is compared; its length plays no part. The loop does not stop at
        // a match, so of two values for one position the later one wins.
        for (const auto& [position, variant] : m_values) {
            if (position == start)
                *value = variant;
        }
        return S_OK;
    }
    std::vector<std::pair<int32_t, WinVariant>> m_values;
};

class CTsfFakeContext final
    : public TWinObject<ITfContext, ITfSource, ITfContextOwnerCompositionServices> {
public:
    HRESULT GetProperty(const Guid& property, ITfProperty** value) override {
        if (!WinGuidEqual(property, GUID_PROP_ATTRIBUTE))
            return E_INVALIDARG;
        *value = TsfHandOut(m_property.Get());
        return S_OK;
    }
    HRESULT AdviseSink(const Guid& iid, IUnknown* sink, uint32_t* cookie) override {
        return m_sinks.Advise(iid, sink, cookie);
    }
    HRESULT UnadviseSink(uint32_t cookie) override { return m_sinks.Unadvise(cookie); }
    // Only counted: the composition's sink is not told, so a test that wants the composition to
    // end must report that itself.
    HRESULT TerminateComposition(ITfCompositionView*) override {
        ++m_terminations;
        return S_OK;
    }

    // The text store given to CreateContext, through which a test can act as the framework and
    // call the store.
    TWinComPtr<ITextStoreACP> m_owner;
    TWinComPtr<CTsfFakeProperty> m_property{new CTsfFakeProperty};
    CTsfFakeSinks m_sinks;
    int m_terminations = 0;
};

class CTsfFakeDocumentMgr final : public TWinObject<ITfDocumentMgr> {
public:
    HRESULT CreateContext(uint32_t clientId, uint32_t, IUnknown* owner, ITfContext** context,
                          uint32_t* editCookie) override {
        m_clientId = clientId;
        // Only the newest context is kept here; a second call replaces the first one.
        m_context.Reset(new CTsfFakeContext);
        m_context->m_owner = WinQuery<ITextStoreACP>(owner);
        *context = TsfHandOut<ITfContext>(m_context.Get());
        *editCookie = 0x55;
        return S_OK;
    }
    HRESULT Push(ITfContext* context) override {
        m_pushed.push_back(context);
        return S_OK;
    }
    HRESULT Pop(uint32_t) override {
        // Empties the whole stack whatever the flags say.
        m_pushed.clear();
        return S_OK;
    }

    uint32_t m_clientId = 0;
    TWinComPtr<CTsfFakeContext> m_context;
    // Plain pointers without references, good for comparing while the contexts live.
    std::vector<ITfContext*> m_pushed;
};

class CTsfFakeCompartment final : public TWinObject<ITfCompartment, ITfSource> {
public:
    HRESULT GetValue(WinVariant* value) override {
        *value = m_value;
        return S_OK;
    }
    HRESULT AdviseSink(const Guid& iid, IUnknown* sink, uint32_t* cookie) override {
        return m_sinks.Advise(iid, sink, cookie);
    }
    HRESULT UnadviseSink(uint32_t cookie) override { return m_sinks.Unadvise(cookie); }
    // The value changes and the watchers hear of it.
    void Change(const Guid& id, WinVariant value) {
        // The value is set before the call, since a sink may read it back through GetValue while
        // it is being told. The compartment does not know its own id, so the caller passes the one
        // it stands under.
        m_value = value;
        if (TWinComPtr<ITfCompartmentEventSink> sink = m_sinks.Get<ITfCompartmentEventSink>())
            sink->OnChange(id);
    }

    WinVariant m_value = {VT_I4, 0};
    CTsfFakeSinks m_sinks;
};

class CTsfFakeCandidateList final : public TWinObject<ITfCandidateListUIElement> {
public:
    HRESULT GetGUID(Guid* id) override {
        *id = m_guid;
        return S_OK;
    }
    HRESULT GetUpdatedFlags(uint32_t* flags) override {
        *flags = m_flags;
        return S_OK;
    }
    HRESULT GetCount(uint32_t* count) override {
        *count = m_reportedCount ? m_reportedCount : uint32_t(m_strings.size());
        return S_OK;
    }
    HRESULT GetSelection(uint32_t* index) override {
        *index = m_selection;
        // The index is written even when the call fails, so a caller that ignores the result would
        // pick up m_selection.
        return m_selectionFails ? E_FAIL : S_OK;
    }
    HRESULT GetString(uint32_t index, std::u16string* text) override {
        // With m_reportedCount above the number of strings, GetCount promises entries that fail
        // here: a count of 5 over three strings fails for 3 and 4.
        if (index >= m_strings.size())
            return E_INVALIDARG;
        *text = m_strings[index];
        return S_OK;
    }
    HRESULT GetPageIndex(uint32_t* starts, uint32_t size, uint32_t* pageCount) override {
        *pageCount = uint32_t(m_starts.size());
        // Null starts ask for the number of pages only. Otherwise at most size entries are copied,
        // while pageCount still tells the full number: for starts 0, 9, 18 and size 2, the caller
        // gets 0 and 9 and a count of 3.
        if (starts)
            std::copy_n(m_starts.begin(), std::min<size_t>(size, m_starts.size()), starts);
        return S_OK;
    }
    HRESULT SetPageIndex(const uint32_t* starts, uint32_t pageCount) override {
        // The new pages replace the scripted ones, so a later GetPageIndex answers with what the
        // layer set; m_repagings shows that it did.
        m_starts.assign(starts, starts + pageCount);
        ++m_repagings;
        return S_OK;
    }
    HRESULT GetCurrentPage(uint32_t* page) override {
        *page = m_page;
        return S_OK;
    }
    HRESULT SetSelection(uint32_t index) override {
        // Recorded only: m_selection keeps its value, so GetSelection does not follow the choice
        // unless the test changes it.
        m_selected.push_back(index);
        return S_OK;
    }
    HRESULT Abort() override {
        ++m_aborts;
        return S_OK;
    }

    Guid m_guid = {};
    uint32_t m_flags = TF_CLUIE_PAGEINDEX;
    std::vector<std::u16string> m_strings;
    uint32_t m_reportedCount = 0;  // 0: the strings' count
    std::vector<uint32_t> m_starts;
    uint32_t m_page = 0;
    uint32_t m_selection = 0;
    bool m_selectionFails = false;
    int m_repagings = 0;
    std::vector<uint32_t> m_selected;
    int m_aborts = 0;
};

class CTsfFakeReading final : public TWinObject<ITfReadingInformationUIElement> {
public:
    HRESULT GetGUID(Guid* id) override {
        *id = {};
        return S_OK;
    }
    HRESULT GetString(std::u16string* text) override {
        *text = m_text;
        return S_OK;
    }
    HRESULT GetErrorIndex(uint32_t* index) override {
        *index = m_error;
        // As with the candidates' selection, the index is written before the failure is reported.
        return m_errorFails ? E_FAIL : S_OK;
    }
    HRESULT IsVerticalOrderPreferred(bool* vertical) override {
        *vertical = m_vertical;
        return S_OK;
    }

    std::u16string m_text;
    uint32_t m_error = 0;
    bool m_errorFails = false;
    bool m_vertical = false;
};

class CTsfFakeThreadMgr final : public TWinObject<ITfThreadMgr, ITfSource, ITfKeystrokeMgr, ITfMessagePump,
                                                  ITfUIElementMgr, ITfCompartmentMgr> {
public:
    CTsfFakeThreadMgr() {
        // Only these two compartments exist, and both live as long as the manager. Compartment
        // answers null for another id.
        for (const Guid& id : {GUID_COMPARTMENT_KEYBOARD_OPENCLOSE, GUID_COMPARTMENT_KOREAN_NATIVE_MODE})
            m_compartments.emplace_back(id, TWinComPtr<CTsfFakeCompartment>(new CTsfFakeCompartment));
    }

    HRESULT ActivateEx(uint32_t* clientId, uint32_t flags) override {
        m_activateFlags = flags;
        *clientId = 7;
        return S_OK;
    }
    HRESULT Deactivate() override {
        ++m_deactivations;
        return S_OK;
    }
    HRESULT CreateDocumentMgr(ITfDocumentMgr** documentMgr) override {
        // The order of creation matters: StoreDocument takes the second document made as the text
        // store's.
        m_documents.emplace_back(new CTsfFakeDocumentMgr);
        *documentMgr = TsfHandOut<ITfDocumentMgr>(m_documents.back().Get());
        return S_OK;
    }
    HRESULT SetFocus(ITfDocumentMgr* documentMgr) override {
        // Kept without a reference, for comparison only.
        m_focus = documentMgr;
        return S_OK;
    }
    HRESULT GetGlobalCompartment(ITfCompartmentMgr** compartmentMgr) override {
        *compartmentMgr = TsfHandOut<ITfCompartmentMgr>(this);
        return S_OK;
    }

    HRESULT AdviseSink(const Guid& iid, IUnknown* sink, uint32_t* cookie) override {
        return m_sinks.Advise(iid, sink, cookie);
    }
    HRESULT UnadviseSink(uint32_t cookie) override { return m_sinks.Unadvise(cookie); }

    // The test calls answer from m_wanted and the real ones from m_eats, so a key can be claimed
    // in the test and then not eaten, or the reverse.
    HRESULT TestKeyDown(uint64_t wParam, int64_t, bool* eaten) override {
        return Key("TestKeyDown", wParam, m_wanted, eaten);
    }
    HRESULT KeyDown(uint64_t wParam, int64_t, bool* eaten) override { return Key("KeyDown", wParam, m_eats, eaten); }
    HRESULT TestKeyUp(uint64_t wParam, int64_t, bool* eaten) override {
        return Key("TestKeyUp", wParam, m_wanted, eaten);
    }
    HRESULT KeyUp(uint64_t wParam, int64_t, bool* eaten) override { return Key("KeyUp", wParam, m_eats, eaten); }

    HRESULT PeekMessage(WinMsg* msg, bool remove, bool* result) override {
        *result = !m_messages.empty();
        if (*result)
            *msg = m_messages.front();
        if (*result && remove)
            m_messages.pop_front();
        return S_OK;
    }
    HRESULT GetMessage(WinMsg* msg, bool* result) override {
        // The real call would wait for a message; here an empty queue fails at once, so a test
        // cannot hang.
        if (m_messages.empty())
            return E_FAIL;
        *msg = m_messages.front();
        m_messages.pop_front();
        *result = msg->message != WM_QUIT;
        return S_OK;
    }

    HRESULT GetUIElement(uint32_t id, ITfUIElement** element) override {
        for (const auto& [elementId, object] : m_elements) {
            if (elementId == id) {
                *element = TsfHandOut(object);
                return S_OK;
            }
        }
        *element = nullptr;
        return E_INVALIDARG;
    }

    HRESULT GetCompartment(const Guid& id, ITfCompartment** compartment) override {
        *compartment = TsfHandOut<ITfCompartment>(Compartment(id));
        return S_OK;
    }
    CTsfFakeCompartment* Compartment(const Guid& id) const {
        for (const auto& [compartmentId, object] : m_compartments) {
            if (WinGuidEqual(compartmentId, id))
                return object.Get();
        }
        return nullptr;
    }

    // An element of the input method appears; answers whether the framework
    // shows it.
    bool Begin(uint32_t id, ITfUIElement* element) {
        // The element is entered before the sink is called, because the sink may fetch it by its
        // id from within BeginUIElement. The layer must have advised its ITfUIElementSink first,
        // as the pointer is used unchecked. show starts as false, which is also the answer if the
        // sink leaves it alone.
        m_elements.emplace_back(id, element);
        bool show = false;
        m_sinks.Get<ITfUIElementSink>()->BeginUIElement(id, &show);
        return show;
    }
    void Update(uint32_t id) { m_sinks.Get<ITfUIElementSink>()->UpdateUIElement(id); }
    // The element stays in m_elements after its end and can still be fetched. A later Begin with
    // the same id would find the older element first, so use a new id for another element.
    void End(uint32_t id) { m_sinks.Get<ITfUIElementSink>()->EndUIElement(id); }

    uint32_t m_activateFlags = 0;
    int m_deactivations = 0;
    std::vector<TWinComPtr<CTsfFakeDocumentMgr>> m_documents;  // empty, then the store's
    ITfDocumentMgr* m_focus = nullptr;
    CTsfFakeSinks m_sinks;
    // Keys, by virtual key code, that TestKeyDown and TestKeyUp claim.
    std::set<uint64_t> m_wanted;
    // Keys that KeyDown and KeyUp report as eaten.
    std::set<uint64_t> m_eats;
    std::vector<std::string> m_keyCalls;
    std::deque<WinMsg> m_messages;
    std::vector<std::pair<uint32_t, ITfUIElement*>> m_elements;  // owned by the test
    std::vector<std::pair<Guid, TWinComPtr<CTsfFakeCompartment>>> m_compartments;

private:
    HRESULT Key(const char* call, uint64_t wParam, const std::set<uint64_t>& keys, bool* eaten) {
        // The log keeps the order of the calls, with the key code as a character: KeyDown for 0x41
        // is entered as "KeyDown A".
        m_keyCalls.push_back(std::string(call) + " " + char(wParam));
        *eaten = keys.count(wParam) != 0;
        return S_OK;
    }
};

// Atoms 1 (the display-attribute property) and 100 + n (display attribute
// n's id, n >= 0).
inline constexpr Guid TsfAttributeId(uint32_t n) {
    return WinTsfId(0x1000 + n);
}

class CTsfFakeCategoryMgr final : public TWinObject<ITfCategoryMgr> {
public:
    HRESULT RegisterGUID(const Guid& id, uint32_t* atom) override {
        *atom = WinGuidEqual(id, GUID_PROP_ATTRIBUTE) ? 1 : 2;
        return S_OK;
    }
    HRESULT GetGUID(uint32_t atom, Guid* id) override {
        // Atoms below 100 name no display attribute, so a lookup of the property's own atom fails
        // too.
        if (atom < 100)
            return E_INVALIDARG;
        *id = TsfAttributeId(atom - 100);
        return S_OK;
    }
};

// The display attribute of TsfAttributeId(n) is n - 1 (n = 0: -1, other).
class CTsfFakeDisplayAttributeInfo final : public TWinObject<ITfDisplayAttributeInfo> {
public:
    explicit CTsfFakeDisplayAttributeInfo(int32_t attribute) : m_attribute(attribute) {}
    HRESULT GetAttributeInfo(int32_t* attribute) override {
        *attribute = m_attribute;
        return S_OK;
    }
    int32_t m_attribute;
};

class CTsfFakeDisplayAttributeMgr final : public TWinObject<ITfDisplayAttributeMgr> {
public:
    HRESULT GetDisplayAttributeInfo(const Guid& id, ITfDisplayAttributeInfo** info, Guid* owner) override {
        *owner = {};
        *info = new CTsfFakeDisplayAttributeInfo(int32_t(id.data1 - TsfAttributeId(0).data1) - 1);
        return S_OK;
    }
};

class CTsfFakeProfiles final : public TWinObject<ITfInputProcessorProfiles> {
public:
    HRESULT GetCurrentLanguage(uint16_t* languageId) override {
        *languageId = m_languageId;
        return S_OK;
    }
    // The same profile whatever category is asked for.
    HRESULT GetActiveProfile(const Guid&, Guid* profile) override {
        *profile = m_profile;
        return S_OK;
    }
    uint16_t m_languageId = 0x0411;
    Guid m_profile = {};
};

// The framework: FakeCreate hands out the objects of the current one; a
// class named in m_missing is not there.
class CTsfFakeFramework {
public:
    // The newest framework becomes the current one, and the destructor clears the pointer
    // whichever was current. Tests should therefore keep only one alive at a time.
    CTsfFakeFramework() { s_current = this; }
    ~CTsfFakeFramework() { s_current = nullptr; }
    CTsfFakeFramework(const CTsfFakeFramework&) = delete;
    CTsfFakeFramework& operator=(const CTsfFakeFramework&) = delete;

    static HRESULT Create(const Guid& clsid, const Guid& iid, void** object) {
        *object = nullptr;
        CTsfFakeFramework* framework = s_current;
        if (!framework || (framework->m_missing && WinGuidEqual(*framework->m_missing, clsid)))
            return REGDB_E_CLASSNOTREG;
        IUnknown* made = nullptr;
        // The cast picks one base, because the thread manager inherits IUnknown through several
        // interfaces and the plain conversion would be ambiguous.
        if (WinGuidEqual(clsid, CLSID_TF_ThreadMgr))
            made = static_cast<ITfThreadMgr*>(framework->m_threadMgr.Get());
        else if (WinGuidEqual(clsid, CLSID_TF_CategoryMgr))
            made = framework->m_categories.Get();
        else if (WinGuidEqual(clsid, CLSID_TF_DisplayAttributeMgr))
            made = framework->m_displayAttributes.Get();
        else if (WinGuidEqual(clsid, CLSID_TF_InputProcessorProfiles))
            made = framework->m_profiles.Get();
        // QueryInterface adds the caller's reference and fails for an interface that the object
        // lacks; the framework keeps its own reference.
        return made ? made->QueryInterface(iid, object) : REGDB_E_CLASSNOTREG;
    }

    CTsfFakeDocumentMgr* StoreDocument() const {
        // The second document, null until it has been created; Context is likewise null until that
        // document has a context.
        return m_threadMgr->m_documents.size() > 1 ? m_threadMgr->m_documents[1].Get() : nullptr;
    }
    CTsfFakeContext* Context() const { return StoreDocument() ? StoreDocument()->m_context.Get() : nullptr; }

    TWinComPtr<CTsfFakeThreadMgr> m_threadMgr{new CTsfFakeThreadMgr};
    TWinComPtr<CTsfFakeCategoryMgr> m_categories{new CTsfFakeCategoryMgr};
    TWinComPtr<CTsfFakeDisplayAttributeMgr> m_displayAttributes{new CTsfFakeDisplayAttributeMgr};
    TWinComPtr<CTsfFakeProfiles> m_profiles{new CTsfFakeProfiles};
    // Points at the caller's Guid, which must outlive its use here; null means that all four
    // classes are there.
    const Guid* m_missing = nullptr;

private:
    static inline CTsfFakeFramework* s_current = nullptr;
};
