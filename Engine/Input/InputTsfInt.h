#pragma once
// The text-services path's objects: the text store of the focused edit, the
// sinks the framework calls, the data object of formatted text, and the
// records they queue for the input layer.

#include "Engine/Input/InputIme.h"
#include "Kits/Win32/Win32Tsf.h"

#include <string>
#include <vector>

enum : uint32_t {
    INPUT_TSF_ATTRIBUTE_CHARS = 256,   // characters with display attributes kept
    INPUT_TSF_CANDIDATES_MAX = 10,     // candidates of a page shown
    INPUT_TSF_CANDIDATE_CHARS = 255,   // characters of a candidate kept
    INPUT_TSF_ATTRIBUTE_OTHER = 6,     // display attributes beyond 0..5
    INPUT_TSF_PAGES_MAX = 65536,       // candidate pages read; longer lists keep their pages
};

// An input method that numbers no candidates.
inline constexpr Guid INPUT_TSF_PROFILE_UNNUMBERED = {
    0x037B2C25, 0x480C, 0x4D7F, {0xB0, 0x27, 0xD6, 0xCA, 0x6B, 0x69, 0x78, 0x8A}};
// A Simplified Chinese candidate list that is laid out horizontally.
inline constexpr Guid INPUT_TSF_ELEMENT_HORIZONTAL_CHS = {
    0x414AC301, 0x8D95, 0x43C8, {0x99, 0xD0, 0x3F, 0x25, 0xE4, 0x07, 0x69, 0x45}};

// The language of the profiles' current language identifier.
uint32_t InputTsfCurrentLanguage(ITfInputProcessorProfiles* profiles);

// Records for the input layer, queued as the layer's own messages. Nothing
// is queued while the records are stopped (from the framework's shut-down
// until its next start).
void InputTsfStopRecords(bool stopped);
void InputTsfQueueStatus(bool open, uint32_t language);
void InputTsfQueueSelection(uint32_t caret, uint32_t start, uint32_t end);
// INPUT_MSG_IME_CANDIDATES_CLOSED or INPUT_MSG_IME_READING_CLOSED.
void InputTsfQueueClosed(uint32_t message);
struct InputTsfCompositionHeader {
    uint32_t start;
    uint32_t end;
    uint32_t caret;
    bool composing;
    bool interim;
};
// text: length characters and their terminator.
void InputTsfQueueComposition(const InputTsfCompositionHeader& header, const char16_t* text, uint32_t length,
                              const std::vector<InputImeAttributeRange>& ranges);
struct InputTsfCandidatePage {
    bool vertical;
    uint32_t count;
    bool numbered;
    uint32_t selection;  // -1 when unknown
    uint32_t pageStart;
    std::vector<std::u16string> strings;  // as the input method gave them
};
// INPUT_MSG_IME_CANDIDATES_OPENED or INPUT_MSG_IME_CANDIDATES.
void InputTsfQueueCandidates(uint32_t message, const InputTsfCandidatePage& page);
void InputTsfQueueReading(bool horizontal, const std::u16string& text, uint32_t errorIndex);

// The text store: the edit's text (always ending with 0), its selection and
// caret rectangle, the lock, the composition and its display attributes.
// The edit writes through Write*, the framework through ITextStoreACP.
class CoTextStoreACP final : public TWinObject<ITextStoreACP, ITfContextOwnerCompositionSink> {
public:
    // attributeAtom: the display-attribute property's atom, the value of the
    // first supported attribute.
    CoTextStoreACP(HWND window, uint32_t attributeAtom);

    HRESULT AdviseSink(const Guid& iid, IUnknown* sink, uint32_t mask) override;
    HRESULT UnadviseSink(IUnknown* sink) override;
    HRESULT RequestLock(uint32_t lockFlags, HRESULT* session) override;
    HRESULT GetStatus(TS_STATUS* status) override;
    HRESULT GetSelection(uint32_t index, uint32_t count, TS_SELECTION_ACP* selections, uint32_t* fetched) override;
    HRESULT SetSelection(uint32_t count, const TS_SELECTION_ACP* selections) override;
    HRESULT GetText(int32_t start, int32_t end, char16_t* text, uint32_t textSize, uint32_t* textCount,
                    TS_RUNINFO* runs, uint32_t runSize, uint32_t* runCount, int32_t* next) override;
    HRESULT SetText(uint32_t flags, int32_t start, int32_t end, const char16_t* text, uint32_t count,
                    TS_TEXTCHANGE* change) override;
    HRESULT GetFormattedText(int32_t start, int32_t end, IDataObject** data) override;
    HRESULT QueryInsertEmbedded(const Guid* service, const FORMATETC* format, bool* insertable) override;
    HRESULT InsertTextAtSelection(uint32_t flags, const char16_t* text, uint32_t count, int32_t* start,
                                  int32_t* end, TS_TEXTCHANGE* change) override;
    HRESULT RequestSupportedAttrs(uint32_t flags, uint32_t count, const Guid* attributes) override;
    HRESULT RequestAttrsAtPosition(int32_t position, uint32_t count, const Guid* attributes,
                                   uint32_t flags) override;
    HRESULT FindNextAttrTransition(int32_t start, int32_t halt, uint32_t count, const Guid* attributes,
                                   uint32_t flags, int32_t* next, bool* found, int32_t* foundOffset) override;
    HRESULT RetrieveRequestedAttrs(uint32_t count, TS_ATTRVAL* values, uint32_t* fetched) override;
    HRESULT GetEndACP(int32_t* end) override;
    HRESULT GetActiveView(uint32_t* view) override;
    HRESULT GetTextExt(uint32_t view, int32_t start, int32_t end, WinRect* rect, bool* clipped) override;
    HRESULT GetScreenExt(uint32_t view, WinRect* rect) override;
    HRESULT GetWnd(uint32_t view, HWND* window) override;

    HRESULT OnStartComposition(ITfCompositionView* composition, bool* ok) override;
    HRESULT OnUpdateComposition(ITfCompositionView* composition, ITfRange* range) override;
    HRESULT OnEndComposition(ITfCompositionView* composition) override;

    // The edit's side: each write holds the write lock, then grants a
    // queued request and reports a pending layout change.
    void WriteText(const char16_t* text, uint32_t length);
    void WriteSelection(uint32_t caret, uint32_t start, uint32_t end);
    void WriteCaretRect(const WinRect& rect);
    // The composition ends without the framework (the UI's commands).
    void StopComposing() { m_composing = false; }
    // Display attribute of the characters [start, start + length).
    void SetAttribute(int32_t start, int32_t length, uint32_t attribute);
    // Queues the composition record of the current state.
    void QueueComposition() const;

private:
    struct Attribute {
        Guid id;
        WinVariant value;
        bool requested;
        WinVariant requestedValue;
    };

    uint32_t Length() const { return uint32_t(m_text.size() - 1); }
    bool HasLock(uint32_t lock) const { return (m_lockFlags & lock) == lock; }
    bool ValidRange(int32_t start, int32_t end) const;
    // A range to read under the read lock; *last is its end (-1 resolved).
    HRESULT CheckRead(int32_t start, int32_t end, uint32_t* last) const;
    int32_t Clamp(int32_t position) const;
    uint32_t Caret() const { return m_activeEnd == TS_AE_START ? m_selStart : m_selEnd; }
    void Lock(uint32_t lockFlags) { m_lockFlags = lockFlags & TS_LF_READWRITE; }
    void Unlock();
    template <class TChange>
    void WriteLocked(const TChange& change);
    void Select(int32_t start, int32_t end, TsActiveSelEnd activeEnd, bool interim);
    void MarkRequested(uint32_t flags, uint32_t count, const Guid* attributes);
    std::vector<InputImeAttributeRange> AttributeRuns() const;

    HWND m_window;
    TWinComPtr<ITextStoreACPSink> m_sink;
    TWinComPtr<IUnknown> m_sinkIdentity;
    uint32_t m_sinkMask = 0;
    uint32_t m_lockFlags = 0;
    bool m_queuedReadWrite = false;
    bool m_layoutPending = false;
    std::vector<char16_t> m_text = {0};
    uint32_t m_selStart = 0;
    uint32_t m_selEnd = 0;
    TsActiveSelEnd m_activeEnd = TS_AE_END;
    bool m_interim = false;
    WinRect m_caretRect = {};
    Attribute m_attributes[3];
    bool m_composing = false;
    uint32_t m_compositionStart = 0;
    uint32_t m_compositionLength = 0;
    uint8_t m_charAttributes[INPUT_TSF_ATTRIBUTE_CHARS] = {};
    bool m_charAttributesPresent = false;
};

// The data object of formatted text: the text in one format only
// (CF_UNICODETEXT in a global block, content aspect, index -1).
class CoDataObject final : public TWinObject<IDataObject> {
public:
    CoDataObject(const char16_t* text, uint32_t length);

    HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT GetDataHere(const FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT QueryGetData(const FORMATETC* format) override;
    HRESULT GetCanonicalFormatEtc(const FORMATETC* format, FORMATETC* canonical) override;
    HRESULT SetData(const FORMATETC* format, STGMEDIUM* medium, bool release) override;
    HRESULT EnumFormatEtc(uint32_t direction, IEnumFORMATETC** formats) override;
    HRESULT DAdvise(const FORMATETC* format, uint32_t flags, IAdviseSink* sink, uint32_t* cookie) override;
    HRESULT DUnadvise(uint32_t cookie) override;
    HRESULT EnumDAdvise(IEnumSTATDATA** advises) override;

private:
    void Fill(HGLOBAL block) const;

    std::vector<char16_t> m_text;  // with its terminator
};

// One sink advised on one source.
class CInputTsfAdvice {
public:
    bool Advise(ITfSource* source, const Guid& iid, IUnknown* sink);
    void Unadvise();

private:
    TWinComPtr<ITfSource> m_source;
    uint32_t m_cookie = 0;
};

// Calls back after every edit of the context it is advised on.
using FInputTsfEndEdit = void (*)(ITfContext* context, uint32_t editCookie, ITfEditRecord* record);
class CoTfTextEditSink final : public TWinObject<ITfTextEditSink> {
public:
    explicit CoTfTextEditSink(FInputTsfEndEdit callback);

    HRESULT OnEndEdit(ITfContext* context, uint32_t editCookie, ITfEditRecord* record) override;

    bool Advise(ITfContext* context);
    void Unadvise();

private:
    FInputTsfEndEdit m_callback;
    CInputTsfAdvice m_advice;
};

// Takes the candidate-list and reading elements over while the game draws
// them; leaves every element to the input method otherwise.
class CoTfUIElementSink final : public TWinObject<ITfUIElementSink> {
public:
    CoTfUIElementSink(ITfUIElementMgr* elements, ITfInputProcessorProfiles* profiles);

    HRESULT BeginUIElement(uint32_t id, bool* show) override;
    HRESULT UpdateUIElement(uint32_t id) override;
    HRESULT EndUIElement(uint32_t id) override;

    bool Advise(ITfSource* source);
    void Unadvise();
    void SetGameDraws(bool gameDraws) { m_gameDraws = gameDraws; }
    void SetNumbered(bool numbered) { m_numbered = numbered; }
    // The UI's commands on the candidate list taken over last.
    void AbortCandidates();
    void SelectCandidate(uint32_t index);

private:
    TWinComPtr<ITfUIElement> Element(uint32_t id) const;
    TWinComPtr<ITfCandidateListUIElement> Candidates() const;
    void UpdateCandidates(ITfCandidateListUIElement* list);
    void UpdateReading(ITfReadingInformationUIElement* reading);

    TWinComPtr<ITfUIElementMgr> m_elements;
    TWinComPtr<ITfInputProcessorProfiles> m_profiles;
    CInputTsfAdvice m_advice;
    bool m_gameDraws = true;
    bool m_numbered = true;
    uint32_t m_candidateId = 0;
    uint32_t m_openCandidates = 0;
    bool m_candidatesShown = false;  // a page was queued since the list began
    bool m_vertical = false;
};

// Calls back when an input processor or a keyboard layout becomes active
// for the keyboard.
using FInputTsfProfileActivated = void (*)(bool inputProcessor, const Guid& profile);
class CoTfInputProfActivationSink final : public TWinObject<ITfInputProcessorProfileActivationSink> {
public:
    explicit CoTfInputProfActivationSink(FInputTsfProfileActivated callback);

    HRESULT OnActivated(uint32_t profileType, uint16_t languageId, const Guid& clsid, const Guid& category,
                        const Guid& profile, uintptr_t layout, uint32_t flags) override;

    bool Advise(ITfSource* source);
    void Unadvise();

private:
    FInputTsfProfileActivated m_callback;
    CInputTsfAdvice m_advice;
};

// Calls back when one of the compartments it watches changes.
using FInputTsfCompartmentChanged = void (*)(const Guid& compartment);
class CoTfCompartmentEventSink final : public TWinObject<ITfCompartmentEventSink> {
public:
    explicit CoTfCompartmentEventSink(FInputTsfCompartmentChanged callback);

    HRESULT OnChange(const Guid& compartment) override;

    // Watches the compartments of a manager; the ones that cannot be
    // watched are skipped.
    void Advise(ITfCompartmentMgr* compartments, const Guid* ids, uint32_t count);
    void Unadvise();

private:
    FInputTsfCompartmentChanged m_callback;
    std::vector<CInputTsfAdvice> m_watched;
};
