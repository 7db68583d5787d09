// The text store of the focused edit and the data object of its formatted
// text.

#include "Engine/Input/InputTsfInt.h"

#include <algorithm>
#include <climits>
#include <cstring>

// Presents the edit's text to the framework as a document under a lock. The framework connects a
// sink, asks for a lock with RequestLock, and reads or changes text and selection while
// OnLockGranted runs; when the lock ends, a waiting upgrade is granted and a layout change
// reported. The edit writes to the same text, selection and lock flags through the Write methods.
// Positions don't count the terminating 0, and the selection stays ordered and within the text.
// Composition callbacks track the composed part, which QueueComposition sends on with its
// attribute runs. CoDataObject hands out a copy of a range.
CoTextStoreACP::CoTextStoreACP(HWND window, uint32_t attributeAtom)
    : m_window(window),
      m_attributes{{GUID_PROP_ATTRIBUTE, {VT_I4, int32_t(attributeAtom)}, false, {}},
                   {TSATTRID_Text_Orientation, {VT_I4, 0}, false, {}},
                   {TSATTRID_Text_VerticalWriting, {VT_BOOL, 0}, false, {}}} {}

HRESULT CoTextStoreACP::AdviseSink(const Guid& iid, IUnknown* sink, uint32_t mask) {
    if (!sink || !WinGuidEqual(iid, ITextStoreACPSink::IID))
        return E_INVALIDARG;
    // COM objects are compared by their IUnknown pointer, because other interface pointers of one
    // object may differ.
    TWinComPtr<IUnknown> identity = WinQuery<IUnknown>(sink);
    if (m_sinkIdentity) {
        // There is room for one sink. The same object advising again only replaces its mask;
        // another one is refused until the first is unadvised.
        if (identity.Get() != m_sinkIdentity.Get())
            return CONNECT_E_ADVISELIMIT;
        m_sinkMask = mask;
        return S_OK;
    }
    // The interface is obtained before any member changes, so a refused sink leaves the store
    // unconnected.
    TWinComPtr<ITextStoreACPSink> storeSink = WinQuery<ITextStoreACPSink>(sink);
    if (!storeSink)
        return E_NOINTERFACE;
    m_sink = std::move(storeSink);
    m_sinkIdentity = std::move(identity);
    m_sinkMask = mask;
    return S_OK;
}

HRESULT CoTextStoreACP::UnadviseSink(IUnknown* sink) {
    TWinComPtr<IUnknown> identity = WinQuery<IUnknown>(sink);
    // The test for a connected sink comes first, so a null identity can't match an empty one.
    if (!m_sinkIdentity || identity.Get() != m_sinkIdentity.Get())
        return CONNECT_E_NOCONNECTION;
    m_sink.Reset();
    m_sinkIdentity.Reset();
    m_sinkMask = 0;
    return S_OK;
}

// Gives two answers: the return value says whether the request was dealt with, *session what
// became of the lock itself.
HRESULT CoTextStoreACP::RequestLock(uint32_t lockFlags, HRESULT* session) {
    if (!m_sink)
        return E_UNEXPECTED;
    if (!session || !(lockFlags & TS_LF_READ))
        return E_INVALIDARG;
    if (!m_lockFlags) {
        // The flags are set before the sink is called, because its reads and writes come back into
        // this store and check them. The lock lasts just as long as that call.
        Lock(lockFlags);
        *session = m_sink->OnLockGranted(lockFlags & TS_LF_READWRITE);
        Unlock();
        return S_OK;
    }
    // A lock is already held, so a caller that can't wait gets its refusal through *session while
    // the call itself succeeds.
    if (lockFlags & TS_LF_SYNC) {
        *session = TS_E_SYNCHRONOUS;
        return S_OK;
    }
    // An upgrade from a read lock waits until the read lock ends.
    if ((lockFlags & TS_LF_READWRITE) == TS_LF_READWRITE && !HasLock(TS_LF_READWRITE) && !m_queuedReadWrite) {
        // One upgrade is remembered at a time. A second one before it is granted, or a plain read
        // request under a lock, ends in E_FAIL below.
        m_queuedReadWrite = true;
        *session = TS_S_ASYNC;
        return S_OK;
    }
    *session = E_FAIL;
    return E_FAIL;
}

void CoTextStoreACP::Unlock() {
    // The flags are cleared first so that the queued request below finds the store free and is
    // granted at once.
    m_lockFlags = 0;
    if (m_queuedReadWrite) {
        // Cleared before the request, since granting it runs Unlock again and would otherwise
        // repeat it without end.
        m_queuedReadWrite = false;
        HRESULT session = S_OK;
        RequestLock(TS_LF_READWRITE, &session);
    }
    // Comes after the queued grant. If the nested Unlock has already reported the change, the flag
    // is off and nothing is sent twice. Without a sink the change stays pending.
    if (m_layoutPending && m_sink) {
        m_layoutPending = false;
        m_sink->OnLayoutChange(TS_LC_CHANGE, 0);
    }
}

HRESULT CoTextStoreACP::GetStatus(TS_STATUS* status) {
    if (!status)
        return E_INVALIDARG;
    *status = {0, TS_SS_REGIONS};
    return S_OK;
}

HRESULT CoTextStoreACP::GetSelection(uint32_t index, uint32_t count, TS_SELECTION_ACP* selections,
                                     uint32_t* fetched) {
    if (!selections || !fetched)
        return E_INVALIDARG;
    *fetched = 0;
    if (!HasLock(TS_LF_READ))
        return TS_E_NOLOCK;
    // The store has a single selection, so index 0 and the default selection mean the same one.
    if (index != 0 && index != TS_DEFAULT_SELECTION)
        return E_INVALIDARG;
    if (!count)
        return S_OK;
    // An interim character has no active end, so none is reported for it.
    const TsActiveSelEnd activeEnd = m_interim ? TS_AE_NONE : m_activeEnd;
    selections[0] = {int32_t(m_selStart), int32_t(m_selEnd), {activeEnd, m_interim}};
    *fetched = 1;
    return S_OK;
}

HRESULT CoTextStoreACP::SetSelection(uint32_t count, const TS_SELECTION_ACP* selections) {
    if (!count || !selections)
        return E_INVALIDARG;
    if (!HasLock(TS_LF_READWRITE))
        return TS_E_NOLOCK;
    // Further selections in the array are ignored, as the store keeps one.
    const TS_SELECTION_ACP& selection = selections[0];
    Select(selection.acpStart, selection.acpEnd, selection.style.ase, selection.style.fInterimChar);
    return S_OK;
}

void CoTextStoreACP::Select(int32_t start, int32_t end, TsActiveSelEnd activeEnd, bool interim) {
    // Positions outside the text are moved to its nearest end and a reversed pair is put in order:
    // in a text of 5 characters, 9 and 2 become 2 to 5.
    const int32_t first = Clamp(start);
    const int32_t last = Clamp(end);
    m_selStart = uint32_t(std::min(first, last));
    m_selEnd = uint32_t(std::max(first, last));
    m_interim = interim;
    // Anything but a plain active start is stored as the end, so Caret() has two cases only.
    m_activeEnd = activeEnd == TS_AE_START && !interim ? TS_AE_START : TS_AE_END;
    // During a composition the selection travels in the composition record, so no separate one is
    // queued.
    if (!m_composing)
        InputTsfQueueSelection(Caret(), m_selStart, m_selEnd);
}

int32_t CoTextStoreACP::Clamp(int32_t position) const {
    return std::clamp(position, 0, int32_t(Length()));
}

bool CoTextStoreACP::ValidRange(int32_t start, int32_t end) const {
    const int32_t length = int32_t(Length());
    // An end of -1 means the end of the text. A start equal to the length is valid and gives an
    // empty range.
    return start >= 0 && start <= length && (end == -1 || (end >= start && end <= length));
}

HRESULT CoTextStoreACP::CheckRead(int32_t start, int32_t end, uint32_t* last) const {
    // The lock is checked before the range, so a caller without one learns nothing about the
    // text's length.
    if (!HasLock(TS_LF_READ))
        return TS_E_NOLOCK;
    if (!ValidRange(start, end))
        return TS_E_INVALIDPOS;
    *last = end == -1 ? Length() : uint32_t(end);
    return S_OK;
}

HRESULT CoTextStoreACP::GetText(int32_t start, int32_t end, char16_t* text, uint32_t textSize,
                                uint32_t* textCount, TS_RUNINFO* runs, uint32_t runSize, uint32_t* runCount,
                                int32_t* next) {
    if (!textCount || !runCount || !next || (textSize && !text) || (runSize && !runs))
        return E_INVALIDARG;
    uint32_t last = 0;
    const HRESULT readable = CheckRead(start, end, &last);
    if (FAILED(readable))
        return readable;
    // A small buffer is no error: reading all of 10 characters into room for 4 returns 4 and sets
    // *next to 4, where the caller goes on.
    const uint32_t count = std::min(last - uint32_t(start), textSize);
    std::copy_n(m_text.data() + start, count, text);
    *textCount = count;
    *runCount = 0;
    // All text is plain, so one run covers whatever was copied; an empty read reports no run.
    if (runSize && count) {
        runs[0] = {count, TS_RT_PLAIN};
        *runCount = 1;
    }
    *next = start + int32_t(count);
    return S_OK;
}

HRESULT CoTextStoreACP::SetText(uint32_t, int32_t start, int32_t end, const char16_t* text, uint32_t count,
                                TS_TEXTCHANGE* change) {
    if (!HasLock(TS_LF_READWRITE))
        return TS_E_NOLOCK;
    // Replacing is selecting the range and inserting over it. The range is clamped here, not
    // refused, and outside a composition the selection record goes out before the text changes.
    Select(start, end, TS_AE_END, false);
    int32_t insertedStart = 0;
    int32_t insertedEnd = 0;
    // Flags of 0 make the insertion demand both position pointers, hence the two locals whose
    // values are dropped.
    return InsertTextAtSelection(0, text, count, &insertedStart, &insertedEnd, change);
}

HRESULT CoTextStoreACP::GetFormattedText(int32_t start, int32_t end, IDataObject** data) {
    if (!data)
        return E_INVALIDARG;
    *data = nullptr;
    uint32_t last = 0;
    const HRESULT readable = CheckRead(start, end, &last);
    if (FAILED(readable))
        return readable;
    *data = new CoDataObject(m_text.data() + start, last - uint32_t(start));
    return S_OK;
}

HRESULT CoTextStoreACP::QueryInsertEmbedded(const Guid*, const FORMATETC*, bool* insertable) {
    if (!insertable)
        return E_INVALIDARG;
    *insertable = false;
    return S_OK;
}

HRESULT CoTextStoreACP::InsertTextAtSelection(uint32_t flags, const char16_t* text, uint32_t count,
                                              int32_t* start, int32_t* end, TS_TEXTCHANGE* change) {
    const bool queryOnly = flags & TS_IAS_QUERYONLY;
    const bool noQuery = flags & TS_IAS_NOQUERY;
    // Without the no-query flag both positions must have somewhere to go. With it, text is
    // required and the query-only flag is a contradiction.
    if ((noQuery && (queryOnly || !text)) || (count && !text) || (!noQuery && (!start || !end)))
        return E_INVALIDARG;
    // A query reports the selection that an insertion would replace and changes nothing, so a read
    // lock is enough.
    if (queryOnly) {
        if (!HasLock(TS_LF_READ))
            return TS_E_NOLOCK;
        *start = int32_t(m_selStart);
        *end = int32_t(m_selEnd);
        return S_OK;
    }
    if (!change)
        return E_INVALIDARG;
    if (!HasLock(TS_LF_READWRITE))
        return TS_E_NOLOCK;
    // Positions stay 32-bit.
    if (uint64_t(Length()) - (m_selEnd - m_selStart) + count > uint64_t(INT32_MAX))
        return E_INVALIDARG;
    // The old range is kept because the change record needs it after the text is altered.
    // Inserting "abc" over 1 to 3 of "hello" gives "habclo", a selection of 1 to 4 and the change
    // 1, 3, 4.
    const uint32_t first = m_selStart;
    const uint32_t oldEnd = m_selEnd;
    m_text.erase(m_text.begin() + first, m_text.begin() + oldEnd);
    m_text.insert(m_text.begin() + first, text, text + count);
    m_selEnd = first + count;
    m_activeEnd = TS_AE_END;
    m_interim = false;
    *change = {int32_t(first), int32_t(oldEnd), int32_t(m_selEnd)};
    if (!noQuery) {
        *start = int32_t(first);
        *end = int32_t(m_selEnd);
    }
    // Only noted here, as the lock is still held; Unlock tells the sink.
    m_layoutPending = true;
    return S_OK;
}

// Marks the attributes the store knows and passes over the rest. Unless the flags ask for values,
// an empty variant is stored, so RetrieveRequestedAttrs needs no flags of its own.
void CoTextStoreACP::MarkRequested(uint32_t flags, uint32_t count, const Guid* attributes) {
    for (uint32_t i = 0; i < count; ++i) {
        for (Attribute& attribute : m_attributes) {
            if (!WinGuidEqual(attributes[i], attribute.id))
                continue;
            attribute.requested = true;
            attribute.requestedValue = (flags & TS_ATTR_FIND_WANT_VALUE) ? attribute.value : WinVariant{};
        }
    }
}

HRESULT CoTextStoreACP::RequestSupportedAttrs(uint32_t flags, uint32_t count, const Guid* attributes) {
    if (count && !attributes)
        return E_INVALIDARG;
    MarkRequested(flags, count, attributes);
    return S_OK;
}

HRESULT CoTextStoreACP::RequestAttrsAtPosition(int32_t position, uint32_t count, const Guid* attributes,
                                               uint32_t flags) {
    if (count && !attributes)
        return E_INVALIDARG;
    // The position just after the last character is accepted; -1 is not, since it fails as a
    // start.
    if (!ValidRange(position, position))
        return TS_E_INVALIDPOS;
    MarkRequested(flags, count, attributes);
    return S_OK;
}

HRESULT CoTextStoreACP::FindNextAttrTransition(int32_t, int32_t, uint32_t, const Guid*, uint32_t, int32_t*,
                                               bool*, int32_t*) {
    return E_NOTIMPL;
}

HRESULT CoTextStoreACP::RetrieveRequestedAttrs(uint32_t count, TS_ATTRVAL* values, uint32_t* fetched) {
    if (!fetched || (count && !values))
        return E_INVALIDARG;
    uint32_t taken = 0;
    for (Attribute& attribute : m_attributes) {
        // What doesn't fit stays requested for the next call: with three marked and room for two,
        // the calls give two and then one.
        if (taken == count)
            break;
        if (!attribute.requested)
            continue;
        values[taken++] = {attribute.id, 0, attribute.requestedValue};
        // Each request is answered once; a further answer needs a new request.
        attribute.requested = false;
    }
    *fetched = taken;
    return S_OK;
}

// The length of the text, as the contract has it.
HRESULT CoTextStoreACP::GetEndACP(int32_t* end) {
    if (!end)
        return E_INVALIDARG;
    if (!HasLock(TS_LF_READ))
        return TS_E_NOLOCK;
    *end = int32_t(Length());
    return S_OK;
}

HRESULT CoTextStoreACP::GetActiveView(uint32_t* view) {
    if (!view)
        return E_INVALIDARG;
    *view = 0;
    return S_OK;
}

HRESULT CoTextStoreACP::GetTextExt(uint32_t view, int32_t start, int32_t end, WinRect* rect, bool* clipped) {
    if (view != 0 || !rect || !clipped)
        return E_INVALIDARG;
    uint32_t last = 0;
    // The range is checked but doesn't shape the result: the caret's rectangle answers for any
    // valid range.
    const HRESULT readable = CheckRead(start, end, &last);
    if (FAILED(readable))
        return readable;
    WinRect client;
    if (FAILED(GetScreenExt(view, &client)))
        return TS_E_NOLAYOUT;
    // The caret is kept in client pixels and moved by the client area's screen origin. With the
    // area at 100, 50 a caret at 10, 20 is reported at 110, 70, then cut to the area, with
    // *clipped telling whether that changed it.
    const WinRect caret = {m_caretRect.left + client.left, m_caretRect.top + client.top,
                           m_caretRect.right + client.left, m_caretRect.bottom + client.top};
    *rect = {std::max(caret.left, client.left), std::max(caret.top, client.top),
             std::min(caret.right, client.right), std::min(caret.bottom, client.bottom)};
    *clipped = rect->left != caret.left || rect->top != caret.top || rect->right != caret.right ||
               rect->bottom != caret.bottom;
    return S_OK;
}

// The window kit's window rectangle is its client area on the screen.
HRESULT CoTextStoreACP::GetScreenExt(uint32_t view, WinRect* rect) {
    if (view != 0 || !rect)
        return E_INVALIDARG;
    if (!m_window || !WinGetWindowRect(m_window, rect))
        return TS_E_NOLAYOUT;
    return S_OK;
}

HRESULT CoTextStoreACP::GetWnd(uint32_t view, HWND* window) {
    if (view != 0 || !window)
        return E_INVALIDARG;
    *window = m_window;
    return S_OK;
}

HRESULT CoTextStoreACP::OnStartComposition(ITfCompositionView*, bool* ok) {
    if (!ok)
        return E_INVALIDARG;
    *ok = true;
    m_composing = true;
    // Attributes of the previous composition must not colour this one; until SetAttribute is
    // called, records carry no runs.
    m_charAttributesPresent = false;
    std::fill(std::begin(m_charAttributes), std::end(m_charAttributes), uint8_t(0));
    return S_OK;
}

namespace {

// The extent of a composition's range (or of the range given), clamped to
// the text; false when there is none.
bool InputTsfCompositionExtent(ITfCompositionView* composition, ITfRange* range, uint32_t textLength,
                               uint32_t* start, uint32_t* end) {
    // Owns the range fetched below, which the plain pointer only borrows, so it has to live to the
    // end of the function.
    TWinComPtr<ITfRange> own;
    if (!range && composition && SUCCEEDED(composition->GetRange(own.Out())))
        range = own.Get();
    int32_t first = 0;
    int32_t length = 0;
    if (!range || FAILED(range->GetExtent(&first, &length)))
        return false;
    // Added in 64 bits so that a large start and length can't overflow; a negative length counts
    // as 0. Start 3 with length 10 in a text of 8 becomes 3 to 8.
    const int64_t last = int64_t(first) + std::max(length, 0);
    *start = uint32_t(std::clamp<int64_t>(first, 0, textLength));
    *end = uint32_t(std::clamp<int64_t>(last, *start, textLength));
    return true;
}

}  // namespace

HRESULT CoTextStoreACP::OnUpdateComposition(ITfCompositionView* composition, ITfRange* range) {
    uint32_t start = 0;
    uint32_t end = 0;
    // When no extent can be had, the last known one stays.
    if (InputTsfCompositionExtent(composition, range, Length(), &start, &end)) {
        m_compositionStart = start;
        m_compositionLength = end - start;
    }
    return S_OK;
}

HRESULT CoTextStoreACP::OnEndComposition(ITfCompositionView* composition) {
    m_composing = false;
    m_compositionStart = 0;
    m_compositionLength = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    // The extent is asked from the composition itself, as the stored one has just been cleared.
    // The caret goes to its end, and the selection's start is pulled back if it lies beyond, which
    // keeps the pair in order.
    if (InputTsfCompositionExtent(composition, nullptr, Length(), &start, &end)) {
        m_selEnd = end;
        m_selStart = std::min(m_selStart, end);
        m_activeEnd = TS_AE_END;
    }
    return S_OK;
}

// The edit's writes hold the write lock; a write while the framework holds
// a lock leaves that lock alone.
template <class TChange>
void CoTextStoreACP::WriteLocked(const TChange& change) {
    // The framework may be inside its own lock when the edit writes. Its flags are put back then,
    // and queued work waits for that lock's end; Unlock runs here only if no lock was held.
    const uint32_t held = m_lockFlags;
    m_lockFlags = TS_LF_READWRITE;
    change();
    if (held)
        m_lockFlags = held;
    else
        Unlock();
}

void CoTextStoreACP::WriteText(const char16_t* text, uint32_t length) {
    if (!text)
        length = 0;
    // The edit may pass the terminator along.
    if (length && text[length - 1] == 0)
        --length;
    WriteLocked([&] {
        m_text.assign(text, text + length);
        m_text.push_back(0);
        // Selection and composition are cut to the new length so that no position points past the
        // text. With 7 characters, a selection of 4 to 9 becomes 4 to 7, and a composition of 5
        // from 6 keeps 1. The composition's start is cut first because the next line subtracts it.
        m_selStart = std::min(m_selStart, length);
        m_selEnd = std::min(m_selEnd, length);
        m_compositionStart = std::min(m_compositionStart, length);
        m_compositionLength = std::min(m_compositionLength, length - m_compositionStart);
    });
}

void CoTextStoreACP::WriteSelection(uint32_t caret, uint32_t start, uint32_t end) {
    WriteLocked([&] {
        m_selStart = std::min({start, end, Length()});
        m_selEnd = std::min(std::max(start, end), Length());
        // The caret only decides the active end: caret 2 with 6 and 2 gives the range 2 to 6 with
        // its start active. An empty selection has its end active. Unlike Select, this queues no
        // record, as the news comes from the edit.
        m_activeEnd = caret == m_selStart && m_selStart != m_selEnd ? TS_AE_START : TS_AE_END;
        m_interim = false;
    });
}

void CoTextStoreACP::WriteCaretRect(const WinRect& rect) {
    // Kept in client pixels; GetTextExt adds the window's place on each request, so moving the
    // window needs no new write.
    WriteLocked([&] { m_caretRect = rect; });
}

void CoTextStoreACP::SetAttribute(int32_t start, int32_t length, uint32_t attribute) {
    // Positions count from the start of the text. Those outside the kept array are dropped: start
    // 250 with length 10 marks 250 to 255, start -2 with length 5 marks 0 to 2.
    const int64_t first = std::clamp<int64_t>(start, 0, INPUT_TSF_ATTRIBUTE_CHARS);
    const int64_t last = std::clamp<int64_t>(int64_t(start) + length, first, INPUT_TSF_ATTRIBUTE_CHARS);
    std::fill(m_charAttributes + first, m_charAttributes + last, uint8_t(attribute));
    m_charAttributesPresent = true;
}

// Runs of equal display attributes over the composition's characters.
std::vector<InputImeAttributeRange> CoTextStoreACP::AttributeRuns() const {
    std::vector<InputImeAttributeRange> runs;
    if (!m_charAttributesPresent)
        return runs;
    // Characters past the kept array get no run, and a composition that starts beyond it yields
    // none.
    const uint32_t end = std::min(m_compositionStart + m_compositionLength, uint32_t(INPUT_TSF_ATTRIBUTE_CHARS));
    for (uint32_t i = m_compositionStart; i < end; ++i) {
        // A run grows while the attribute stays the same. A composition at 2 with attributes 1, 1,
        // 2 gives the runs 2 to 4 with 1 and 4 to 5 with 2, each end exclusive.
        if (runs.empty() || runs.back().attribute != m_charAttributes[i])
            runs.push_back({i, i + 1, m_charAttributes[i]});
        else
            runs.back().end = i + 1;
    }
    return runs;
}

void CoTextStoreACP::QueueComposition() const {
    // Sends the whole text, not only the composed part. The record copies one character more than
    // Length(), which is the 0 that m_text always ends with.
    InputTsfQueueComposition({m_selStart, m_selEnd, Caret(), m_composing, m_interim}, m_text.data(), Length(),
                             AttributeRuns());
}

// Copies the characters, so later edits of the store don't reach a data object already handed out.
CoDataObject::CoDataObject(const char16_t* text, uint32_t length) : m_text(text, text + length) {
    m_text.push_back(0);
}

HRESULT CoDataObject::QueryGetData(const FORMATETC* format) {
    if (!format)
        return E_INVALIDARG;
    // Each test has its own error code, so the caller learns the first thing that doesn't fit. The
    // medium is a set of bits: a request that allows others besides global memory passes.
    if (format->cfFormat != CF_UNICODETEXT)
        return DV_E_FORMATETC;
    if (!(format->tymed & TYMED_HGLOBAL))
        return DV_E_TYMED;
    if (format->dwAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (format->lindex != -1)
        return DV_E_LINDEX;
    return S_OK;
}

void CoDataObject::Fill(HGLOBAL block) const {
    memcpy(WinGlobalLock(block), m_text.data(), m_text.size() * sizeof(char16_t));
}

HRESULT CoDataObject::GetData(const FORMATETC* format, STGMEDIUM* medium) {
    if (!medium)
        return E_INVALIDARG;
    const HRESULT supported = QueryGetData(format);
    if (FAILED(supported))
        return supported;
    // Sized with the terminator, so 3 characters take 8 bytes. The null release object in the
    // medium leaves freeing the block to the caller.
    HGLOBAL block = WinGlobalAlloc(m_text.size() * sizeof(char16_t));
    Fill(block);
    *medium = {TYMED_HGLOBAL, block, nullptr};
    return S_OK;
}

HRESULT CoDataObject::GetDataHere(const FORMATETC* format, STGMEDIUM* medium) {
    if (!medium)
        return E_INVALIDARG;
    const HRESULT supported = QueryGetData(format);
    if (FAILED(supported))
        return supported;
    // Here the caller brings the block, so the medium must already name one in global memory; it
    // is filled and not replaced.
    if (medium->tymed != TYMED_HGLOBAL || !medium->hGlobal)
        return DV_E_TYMED;
    // Too small a block is refused before anything is written, as Fill copies the whole text with
    // its terminator.
    if (WinGlobalSize(medium->hGlobal) < m_text.size() * sizeof(char16_t))
        return STG_E_MEDIUMFULL;
    Fill(medium->hGlobal);
    return S_OK;
}

HRESULT CoDataObject::GetCanonicalFormatEtc(const FORMATETC* format, FORMATETC* canonical) {
    if (!format || !canonical)
        return E_INVALIDARG;
    *canonical = *format;
    // The text doesn't depend on a target device, so that field is dropped and the result says
    // both formats give the same data.
    canonical->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT CoDataObject::SetData(const FORMATETC*, STGMEDIUM*, bool) {
    return E_NOTIMPL;
}

HRESULT CoDataObject::EnumFormatEtc(uint32_t, IEnumFORMATETC**) {
    return E_NOTIMPL;
}

HRESULT CoDataObject::DAdvise(const FORMATETC*, uint32_t, IAdviseSink*, uint32_t*) {
    // The text is fixed at construction and SetData is not supported, so there is no change to
    // notify anyone of.
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT CoDataObject::DUnadvise(uint32_t) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT CoDataObject::EnumDAdvise(IEnumSTATDATA**) {
    return OLE_E_ADVISENOTSUPPORTED;
}
