// The sinks the text-services framework calls: edits of the store's
// context, the input methods' user-interface elements, profile activations
// and compartment changes.

#include "Engine/Input/InputTsfInt.h"

#include "Core/Common/Assert.h"

#include <algorithm>

// Connects the sink objects to the framework and turns its calls into callbacks or queued records.
// Every sink connects through CInputTsfAdvice, which keeps the source and cookie of one connection
// until Unadvise gives them back. The edit, profile and compartment sinks filter at most and
// forward to the function they were built with. The element sink does more: its begin call takes a
// list over, updates read the visible page and queue it, and the end call reports the close. The
// candidate id, open count and shown flag tie these calls together.
bool CInputTsfAdvice::Advise(ITfSource* source, const Guid& iid, IUnknown* sink) {
    ASSERT(!m_source);
    uint32_t cookie = 0;
    if (!source || FAILED(source->AdviseSink(iid, sink, &cookie)))
        return false;
    m_source.Hold(source);
    m_cookie = cookie;
    return true;
}

// Does nothing without a connection. Dropping the source makes a repeated call harmless and lets
// Advise, which asserts that no source is held, be used again.
void CInputTsfAdvice::Unadvise() {
    if (m_source)
        m_source->UnadviseSink(m_cookie);
    m_source.Reset();
}

CoTfTextEditSink::CoTfTextEditSink(FInputTsfEndEdit callback) : m_callback(callback) {
    ASSERT(callback);
}

HRESULT CoTfTextEditSink::OnEndEdit(ITfContext* context, uint32_t editCookie, ITfEditRecord* record) {
    if (m_callback)
        m_callback(context, editCookie, record);
    return S_OK;
}

// Edits are advised on the context's own source, so a new context needs Unadvise first and then a
// new Advise.
bool CoTfTextEditSink::Advise(ITfContext* context) {
    TWinComPtr<ITfSource> source = WinQuery<ITfSource>(context);
    return m_advice.Advise(source.Get(), ITfTextEditSink::IID, static_cast<ITfTextEditSink*>(this));
}

void CoTfTextEditSink::Unadvise() {
    m_advice.Unadvise();
}

CoTfUIElementSink::CoTfUIElementSink(ITfUIElementMgr* elements, ITfInputProcessorProfiles* profiles) {
    m_elements.Hold(elements);
    m_profiles.Hold(profiles);
}

bool CoTfUIElementSink::Advise(ITfSource* source) {
    return m_advice.Advise(source, ITfUIElementSink::IID, static_cast<ITfUIElementSink*>(this));
}

void CoTfUIElementSink::Unadvise() {
    m_advice.Unadvise();
}

// Gives an empty pointer when there is no manager or the lookup fails.
TWinComPtr<ITfUIElement> CoTfUIElementSink::Element(uint32_t id) const {
    TWinComPtr<ITfUIElement> element;
    if (m_elements && FAILED(m_elements->GetUIElement(id, element.Out())))
        element.Reset();
    return element;
}

// Looks the list up by its id for each command, so the sink holds no reference to a list between
// calls.
TWinComPtr<ITfCandidateListUIElement> CoTfUIElementSink::Candidates() const {
    return WinQuery<ITfCandidateListUIElement>(Element(m_candidateId).Get());
}

namespace {

// Chinese and Japanese lists run vertically, except one Simplified Chinese
// list.
bool InputTsfCandidatesVertical(uint32_t language, ITfUIElement* element) {
    switch (language) {
        case IME_LANG_CHT:
        case IME_LANG_JPN: return true;
        case IME_LANG_CHS: {
            // A list whose identifier can't be read counts as vertical.
            Guid id = {};
            return FAILED(element->GetGUID(&id)) || !WinGuidEqual(id, INPUT_TSF_ELEMENT_HORIZONTAL_CHS);
        }
        default: return false;
    }
}

// The list's page starts (at most one a candidate, and INPUT_TSF_PAGES_MAX).
std::vector<uint32_t> InputTsfPageStarts(ITfCandidateListUIElement* list, uint32_t count) {
    // The first call passes no buffer and only learns the number of pages; the second fills the
    // buffer made from it.
    uint32_t pages = 0;
    if (FAILED(list->GetPageIndex(nullptr, 0, &pages)))
        return {};
    // Bounds the allocation whatever the input method reports: 200 pages claimed for 30 candidates
    // give 30 entries. An empty list may still have one page.
    std::vector<uint32_t> starts(std::min({pages, std::max(count, 1u), uint32_t(INPUT_TSF_PAGES_MAX)}));
    if (FAILED(list->GetPageIndex(starts.data(), uint32_t(starts.size()), &pages)))
        return {};
    // The second call may report another number than the first, so the result is cut to what was
    // filled and never grows past the buffer.
    starts.resize(std::min(pages, uint32_t(starts.size())));
    return starts;
}

uint32_t InputTsfPageEnd(const std::vector<uint32_t>& starts, size_t page, uint32_t count) {
    // With starts 0, 9, 18 and 20 candidates, page 1 ends at 18 and the last page at 20.
    return page + 1 < starts.size() ? std::min(starts[page + 1], count) : count;
}

// Pages of 9 candidates, or of 10 when a page of the list has 10 or more.
// A list too long for that keeps its pages.
void InputTsfRepage(ITfCandidateListUIElement* list, uint32_t count) {
    if (count > INPUT_TSF_PAGES_MAX)
        return;
    const std::vector<uint32_t> starts = InputTsfPageStarts(list, count);
    // Starts at 9 and becomes 10 as soon as one page is that long. 25 candidates in pages of 5
    // become 0, 9, 18; pages already at 0, 10, 20 give the same starts again and are left alone.
    uint32_t size = INPUT_TSF_CANDIDATES_MAX - 1;
    for (size_t page = 0; page < starts.size(); ++page) {
        // A start beyond the list is capped to its end, which makes that page empty instead of
        // letting it count as a long one.
        const uint32_t start = std::min(starts[page], count);
        if (InputTsfPageEnd(starts, page, count) >= start + INPUT_TSF_CANDIDATES_MAX)
            size = INPUT_TSF_CANDIDATES_MAX;
    }
    std::vector<uint32_t> repaged;
    for (uint32_t start = 0; start < count; start += size)
        repaged.push_back(start);
    // Setting the same pages again could start another round of updates.
    if (!repaged.empty() && repaged != starts)
        list->SetPageIndex(repaged.data(), uint32_t(repaged.size()));
}

}  // namespace

HRESULT CoTfUIElementSink::BeginUIElement(uint32_t id, bool* show) {
    if (!show)
        return E_INVALIDARG;
    *show = true;
    // With show left true the input method draws the element itself, and nothing is remembered
    // about it here.
    if (!m_gameDraws)
        return S_OK;
    TWinComPtr<ITfUIElement> element = Element(id);
    if (WinQuery<ITfCandidateListUIElement>(element.Get())) {
        *show = false;
        m_candidateId = id;
        // A count and not a flag, because a second list may begin before the first one ends; the
        // close is reported when the last one ends.
        ++m_openCandidates;
        // Beginning queues nothing. The first update that follows goes out as the opened message,
        // since only then is there a page to show.
        m_candidatesShown = false;
        // The direction is settled once here and reused by each update of the list.
        m_vertical = InputTsfCandidatesVertical(InputTsfCurrentLanguage(m_profiles.Get()), element.Get());
    } else if (WinQuery<ITfReadingInformationUIElement>(element.Get())) {
        *show = false;
    }
    return S_OK;
}

HRESULT CoTfUIElementSink::UpdateUIElement(uint32_t id) {
    if (!m_gameDraws)
        return S_OK;
    TWinComPtr<ITfUIElement> element = Element(id);
    if (TWinComPtr<ITfCandidateListUIElement> list = WinQuery<ITfCandidateListUIElement>(element.Get())) {
        // With no list counted as open, as when it began while the input method was drawing,
        // updates are ignored.
        if (m_openCandidates)
            UpdateCandidates(list.Get());
    } else if (TWinComPtr<ITfReadingInformationUIElement> reading =
                   WinQuery<ITfReadingInformationUIElement>(element.Get())) {
        UpdateReading(reading.Get());
    }
    return S_OK;
}

void CoTfUIElementSink::UpdateCandidates(ITfCandidateListUIElement* list) {
    uint32_t count = 0;
    if (FAILED(list->GetCount(&count)))
        return;
    uint32_t flags = 0;
    // Repaging comes before the page starts are read below, so the record already describes the
    // new pages.
    if (SUCCEEDED(list->GetUpdatedFlags(&flags)) && (flags & ITfCandidateListUIElement::TF_CLUIE_PAGEINDEX))
        InputTsfRepage(list, count);
    InputTsfCandidatePage page = {m_vertical, count, m_numbered, 0, 0, {}};
    if (FAILED(list->GetSelection(&page.selection)))
        page.selection = uint32_t(-1);
    const std::vector<uint32_t> starts = InputTsfPageStarts(list, count);
    uint32_t current = 0;
    if (FAILED(list->GetCurrentPage(&current)))
        current = 0;
    uint32_t end = count;
    // Without page starts the list is read as a single page from candidate 0, cut to ten below.
    if (!starts.empty()) {
        current = std::min(current, uint32_t(starts.size() - 1));
        page.pageStart = std::min(starts[current], count);
        end = InputTsfPageEnd(starts, current, count);
    }
    // The page start is at most count, so the subtraction can't wrap, and comparing first keeps
    // the addition from overflowing. For 25 candidates a page at 0 is limited to 10, a page at 20
    // to 25.
    const uint32_t limit =
        count - page.pageStart > INPUT_TSF_CANDIDATES_MAX ? page.pageStart + INPUT_TSF_CANDIDATES_MAX : count;
    // Page starts that run backwards would put the end before the start; the clamp turns that into
    // an empty page.
    end = std::clamp(end, page.pageStart, limit);
    for (uint32_t i = page.pageStart; i < end; ++i) {
        std::u16string text;
        // An unreadable candidate stays as an empty string, so the n-th string still belongs to
        // candidate pageStart + n.
        if (FAILED(list->GetString(i, &text)))
            text.clear();
        page.strings.push_back(std::move(text));
    }
    InputTsfQueueCandidates(m_candidatesShown ? INPUT_MSG_IME_CANDIDATES : INPUT_MSG_IME_CANDIDATES_OPENED, page);
    m_candidatesShown = true;
}

// Only the text is essential: without it no record is queued. An unknown direction counts as
// horizontal, and an unknown error index is sent as -1.
void CoTfUIElementSink::UpdateReading(ITfReadingInformationUIElement* reading) {
    std::u16string text;
    if (FAILED(reading->GetString(&text)))
        return;
    bool vertical = false;
    if (FAILED(reading->IsVerticalOrderPreferred(&vertical)))
        vertical = false;
    uint32_t error = 0;
    if (FAILED(reading->GetErrorIndex(&error)))
        error = uint32_t(-1);
    InputTsfQueueReading(!vertical, text, error);
}

HRESULT CoTfUIElementSink::EndUIElement(uint32_t id) {
    if (!m_gameDraws)
        return S_OK;
    TWinComPtr<ITfUIElement> element = Element(id);
    if (WinQuery<ITfCandidateListUIElement>(element.Get())) {
        // The zero test comes first so that an end without a counted begin can't wrap the count
        // below zero.
        if (m_openCandidates && !--m_openCandidates)
            InputTsfQueueClosed(INPUT_MSG_IME_CANDIDATES_CLOSED);
    } else if (WinQuery<ITfReadingInformationUIElement>(element.Get())) {
        InputTsfQueueClosed(INPUT_MSG_IME_READING_CLOSED);
    }
    return S_OK;
}

void CoTfUIElementSink::AbortCandidates() {
    if (TWinComPtr<ITfCandidateListUIElement> list = Candidates())
        list->Abort();
}

// The index goes to the list unchanged; the start of the visible page is not added.
void CoTfUIElementSink::SelectCandidate(uint32_t index) {
    if (TWinComPtr<ITfCandidateListUIElement> list = Candidates())
        list->SetSelection(index);
}

CoTfInputProfActivationSink::CoTfInputProfActivationSink(FInputTsfProfileActivated callback)
    : m_callback(callback) {
    ASSERT(callback);
}

HRESULT CoTfInputProfActivationSink::OnActivated(uint32_t profileType, uint16_t, const Guid&, const Guid& category,
                                                 const Guid& profile, uintptr_t, uint32_t flags) {
    // Deactivations and profiles of other categories than keyboards are dropped, so the callback
    // hears only of what has just become active.
    if (!m_callback || !(flags & TF_IPSINK_FLAG_ACTIVE) || !WinGuidEqual(category, GUID_TFCAT_TIP_KEYBOARD))
        return S_OK;
    // The callback's first argument tells the two kinds apart: true for an input processor, false
    // for a keyboard layout.
    if (profileType == TF_PROFILETYPE_INPUTPROCESSOR || profileType == TF_PROFILETYPE_KEYBOARDLAYOUT)
        m_callback(profileType == TF_PROFILETYPE_INPUTPROCESSOR, profile);
    return S_OK;
}

bool CoTfInputProfActivationSink::Advise(ITfSource* source) {
    return m_advice.Advise(source, ITfInputProcessorProfileActivationSink::IID,
                           static_cast<ITfInputProcessorProfileActivationSink*>(this));
}

void CoTfInputProfActivationSink::Unadvise() {
    m_advice.Unadvise();
}

CoTfCompartmentEventSink::CoTfCompartmentEventSink(FInputTsfCompartmentChanged callback) : m_callback(callback) {
    ASSERT(callback);
}

HRESULT CoTfCompartmentEventSink::OnChange(const Guid& compartment) {
    if (m_callback)
        m_callback(compartment);
    return S_OK;
}

// Adds to the connections already kept; a null manager adds none.
void CoTfCompartmentEventSink::Advise(ITfCompartmentMgr* compartments, const Guid* ids, uint32_t count) {
    for (uint32_t i = 0; compartments && i < count; ++i) {
        TWinComPtr<ITfCompartment> compartment;
        if (FAILED(compartments->GetCompartment(ids[i], compartment.Out())))
            continue;
        TWinComPtr<ITfSource> source = WinQuery<ITfSource>(compartment.Get());
        CInputTsfAdvice advice;
        // Only a connection that was made is kept. Moving it carries the source and cookie along,
        // so Unadvise later has both.
        if (advice.Advise(source.Get(), ITfCompartmentEventSink::IID, static_cast<ITfCompartmentEventSink*>(this)))
            m_watched.push_back(std::move(advice));
    }
}

// Clears the list after disconnecting, so the next Advise starts with none.
void CoTfCompartmentEventSink::Unadvise() {
    for (CInputTsfAdvice& advice : m_watched)
        advice.Unadvise();
    m_watched.clear();
}
