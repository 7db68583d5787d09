#pragma once
// Text services in the shape the input-method layer uses: the thread's
// framework objects (thread manager, category manager, display-attribute
// manager, input-processor profiles), document managers and contexts,
// compartments, the candidate-list and reading-information elements, and
// the text store and sinks a program implements for them. Only the members
// the layer calls or implements are here; the ids not fixed by the framework
// are the kit's own.
//
// This system has no text services: WinTsfCreateInstance answers
// REGDB_E_CLASSNOTREG for every class, and callers take their other path.

#include "Kits/Win32/Win32.h"
#include "Kits/Win32/Win32Com.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The kit's own ids: n names the interface or class.
constexpr Guid WinTsfId(uint32_t n) {
    return {0x6B7A4C00u + n, 0x2F1E, 0x4A3D, {0x8C, 0x55, 0x1D, 0x72, 0x40, 0x0B, 0x93, 0xE6}};
}

enum : HRESULT {
    TS_S_ASYNC = 0x00040300,
    DATA_S_SAMEFORMATETC = 0x00040130,
    TS_E_INVALIDPOS = int32_t(0x80040200),
    TS_E_NOLOCK = int32_t(0x80040201),
    TS_E_NOLAYOUT = int32_t(0x80040206),
    TS_E_SYNCHRONOUS = int32_t(0x80040208),
    CONNECT_E_NOCONNECTION = int32_t(0x80040210),
    CONNECT_E_ADVISELIMIT = int32_t(0x80040211),
    OLE_E_ADVISENOTSUPPORTED = int32_t(0x80040003),
    DV_E_FORMATETC = int32_t(0x80040064),
    DV_E_LINDEX = int32_t(0x80040068),
    DV_E_TYMED = int32_t(0x80040069),
    DV_E_DVASPECT = int32_t(0x8004006B),
    STG_E_MEDIUMFULL = int32_t(0x80030070),
    REGDB_E_CLASSNOTREG = int32_t(0x80040154),
};

// Values: only 32-bit integers and booleans travel here.
enum : uint16_t {
    VT_EMPTY = 0,
    VT_I4 = 3,
    VT_BOOL = 11,
};
struct WinVariant {
    uint16_t vt;
    int32_t lVal;  // the integer, or the boolean as 0 or -1
};

// Framework ids.
inline constexpr Guid GUID_PROP_ATTRIBUTE = {
    0x34B45670, 0x7526, 0x11D2, {0xA1, 0x47, 0x00, 0x10, 0x5A, 0x27, 0x99, 0xB5}};
inline constexpr Guid GUID_TFCAT_TIP_KEYBOARD = {
    0x34745C63, 0xB2F0, 0x4784, {0x8B, 0x67, 0x5E, 0x12, 0xC8, 0x01, 0xA3, 0x1A}};
inline constexpr Guid GUID_COMPARTMENT_KEYBOARD_OPENCLOSE = {
    0x58273AAD, 0x01BB, 0x4164, {0x95, 0xC6, 0x75, 0x5B, 0xA0, 0xB5, 0x16, 0x2D}};
// Korean: whether the input method is in its native mode (1).
inline constexpr Guid GUID_COMPARTMENT_KOREAN_NATIVE_MODE = {
    0x91656349, 0x4BA9, 0x4143, {0xA1, 0xAE, 0x7F, 0xBC, 0x20, 0xB6, 0x31, 0xBC}};
inline constexpr Guid TSATTRID_Text_Orientation = WinTsfId(0x80);
inline constexpr Guid TSATTRID_Text_VerticalWriting = WinTsfId(0x81);
inline constexpr Guid CLSID_TF_ThreadMgr = WinTsfId(0x90);
inline constexpr Guid CLSID_TF_CategoryMgr = WinTsfId(0x91);
inline constexpr Guid CLSID_TF_DisplayAttributeMgr = WinTsfId(0x92);
inline constexpr Guid CLSID_TF_InputProcessorProfiles = WinTsfId(0x93);

// Creates an object of a framework class with the interface iid.
using FWinTsfCreate = HRESULT (*)(const Guid& clsid, const Guid& iid, void** object);
HRESULT WinTsfCreateInstance(const Guid& clsid, const Guid& iid, void** object);

// Global memory blocks, for data objects. Blocks never move, so a lock
// needs no unlock.
struct CWinGlobal;
using HGLOBAL = CWinGlobal*;
// A zeroed block; null when bytes is 0.
HGLOBAL WinGlobalAlloc(size_t bytes);
void* WinGlobalLock(HGLOBAL block);
size_t WinGlobalSize(HGLOBAL block);
void WinGlobalFree(HGLOBAL block);

// Data transfer.
enum : uint16_t { CF_UNICODETEXT = 13 };
enum : uint32_t {
    TYMED_HGLOBAL = 1,
    DVASPECT_CONTENT = 1,
};
struct FORMATETC {
    uint16_t cfFormat;
    void* ptd;
    uint32_t dwAspect;
    int32_t lindex;
    uint32_t tymed;
};
struct STGMEDIUM {
    uint32_t tymed;
    HGLOBAL hGlobal;
    IUnknown* pUnkForRelease;
};
// Frees the medium's block, or releases the object that owns it.
void WinReleaseStgMedium(STGMEDIUM* medium);

class IAdviseSink;
class IEnumFORMATETC;
class IEnumSTATDATA;

class IDataObject : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(1);
    virtual HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT GetDataHere(const FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT QueryGetData(const FORMATETC* format) = 0;
    virtual HRESULT GetCanonicalFormatEtc(const FORMATETC* format, FORMATETC* canonical) = 0;
    virtual HRESULT SetData(const FORMATETC* format, STGMEDIUM* medium, bool release) = 0;
    virtual HRESULT EnumFormatEtc(uint32_t direction, IEnumFORMATETC** formats) = 0;
    virtual HRESULT DAdvise(const FORMATETC* format, uint32_t flags, IAdviseSink* sink, uint32_t* cookie) = 0;
    virtual HRESULT DUnadvise(uint32_t cookie) = 0;
    virtual HRESULT EnumDAdvise(IEnumSTATDATA** advises) = 0;

protected:
    ~IDataObject() = default;
};

// Sinks are advised on a source and answer a cookie for unadvising.
class ITfSource : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(2);
    virtual HRESULT AdviseSink(const Guid& iid, IUnknown* sink, uint32_t* cookie) = 0;
    virtual HRESULT UnadviseSink(uint32_t cookie) = 0;

protected:
    ~ITfSource() = default;
};

// A range of a context in character positions.
class ITfRange : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(3);
    virtual HRESULT GetExtent(int32_t* start, int32_t* length) = 0;

protected:
    ~ITfRange() = default;
};

class IEnumTfRanges : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(4);
    // Up to count referenced ranges; S_FALSE when fewer were left.
    virtual HRESULT Next(uint32_t count, ITfRange** ranges, uint32_t* fetched) = 0;

protected:
    ~IEnumTfRanges() = default;
};

// A property of the context's text; the display attributes are VT_I4
// atoms of the category manager.
class ITfProperty : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(5);
    virtual HRESULT GetValue(uint32_t editCookie, ITfRange* range, WinVariant* value) = 0;

protected:
    ~ITfProperty() = default;
};

class ITfEditRecord : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(6);
    enum : uint32_t { TF_GTP_INCL_TEXT = 1 };
    // The ranges whose text or given properties the edit changed.
    virtual HRESULT GetTextAndPropertyUpdates(uint32_t flags, const Guid* properties, uint32_t count,
                                              IEnumTfRanges** ranges) = 0;

protected:
    ~ITfEditRecord() = default;
};

class ITfCompositionView : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(7);
    virtual HRESULT GetRange(ITfRange** range) = 0;

protected:
    ~ITfCompositionView() = default;
};

// On a context (QueryInterface): ends its composition (null: every one).
class ITfContextOwnerCompositionServices : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(8);
    virtual HRESULT TerminateComposition(ITfCompositionView* composition) = 0;

protected:
    ~ITfContextOwnerCompositionServices() = default;
};

// A document's context; its ITfSource takes the text edit sink.
class ITfContext : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(9);
    virtual HRESULT GetProperty(const Guid& property, ITfProperty** value) = 0;

protected:
    ~ITfContext() = default;
};

class ITfDocumentMgr : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(10);
    // owner: the text store (ITextStoreACP).
    virtual HRESULT CreateContext(uint32_t clientId, uint32_t flags, IUnknown* owner, ITfContext** context,
                                  uint32_t* editCookie) = 0;
    virtual HRESULT Push(ITfContext* context) = 0;
    enum : uint32_t { TF_POPF_ALL = 1 };
    virtual HRESULT Pop(uint32_t flags) = 0;

protected:
    ~ITfDocumentMgr() = default;
};

class ITfCompartment : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(11);
    virtual HRESULT GetValue(WinVariant* value) = 0;

protected:
    ~ITfCompartment() = default;
};

class ITfCompartmentMgr : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(12);
    virtual HRESULT GetCompartment(const Guid& id, ITfCompartment** compartment) = 0;

protected:
    ~ITfCompartmentMgr() = default;
};

// User-interface elements of the input methods.
class ITfUIElement : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(13);
    virtual HRESULT GetGUID(Guid* id) = 0;

protected:
    ~ITfUIElement() = default;
};

// A candidate list with its behaviour (selection and abort).
class ITfCandidateListUIElement : public ITfUIElement {
public:
    static constexpr Guid IID = WinTsfId(14);
    enum : uint32_t { TF_CLUIE_PAGEINDEX = 0x10 };
    virtual HRESULT GetUpdatedFlags(uint32_t* flags) = 0;
    virtual HRESULT GetCount(uint32_t* count) = 0;
    virtual HRESULT GetSelection(uint32_t* index) = 0;
    virtual HRESULT GetString(uint32_t index, std::u16string* text) = 0;
    // The page starts: with null starts only the page count.
    virtual HRESULT GetPageIndex(uint32_t* starts, uint32_t size, uint32_t* pageCount) = 0;
    virtual HRESULT SetPageIndex(const uint32_t* starts, uint32_t pageCount) = 0;
    virtual HRESULT GetCurrentPage(uint32_t* page) = 0;
    virtual HRESULT SetSelection(uint32_t index) = 0;
    virtual HRESULT Abort() = 0;

protected:
    ~ITfCandidateListUIElement() = default;
};

class ITfReadingInformationUIElement : public ITfUIElement {
public:
    static constexpr Guid IID = WinTsfId(15);
    virtual HRESULT GetString(std::u16string* text) = 0;
    virtual HRESULT GetErrorIndex(uint32_t* index) = 0;
    virtual HRESULT IsVerticalOrderPreferred(bool* vertical) = 0;

protected:
    ~ITfReadingInformationUIElement() = default;
};

class ITfUIElementMgr : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(16);
    virtual HRESULT GetUIElement(uint32_t id, ITfUIElement** element) = 0;

protected:
    ~ITfUIElementMgr() = default;
};

// On the thread manager (QueryInterface): keys for the input method.
class ITfKeystrokeMgr : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(17);
    virtual HRESULT TestKeyDown(uint64_t wParam, int64_t lParam, bool* eaten) = 0;
    virtual HRESULT KeyDown(uint64_t wParam, int64_t lParam, bool* eaten) = 0;
    virtual HRESULT TestKeyUp(uint64_t wParam, int64_t lParam, bool* eaten) = 0;
    virtual HRESULT KeyUp(uint64_t wParam, int64_t lParam, bool* eaten) = 0;

protected:
    ~ITfKeystrokeMgr() = default;
};

// On the thread manager (QueryInterface): the thread's messages. *result
// tells whether a message was there (peek) or was not WM_QUIT (get).
class ITfMessagePump : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(18);
    virtual HRESULT PeekMessage(WinMsg* msg, bool remove, bool* result) = 0;
    virtual HRESULT GetMessage(WinMsg* msg, bool* result) = 0;

protected:
    ~ITfMessagePump() = default;
};

// The thread's framework; its ITfSource takes the UI element and profile
// activation sinks.
class ITfThreadMgr : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(19);
    enum : uint32_t { TF_TMAE_UIELEMENTENABLEDONLY = 4 };
    virtual HRESULT ActivateEx(uint32_t* clientId, uint32_t flags) = 0;
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT CreateDocumentMgr(ITfDocumentMgr** documentMgr) = 0;
    virtual HRESULT SetFocus(ITfDocumentMgr* documentMgr) = 0;
    virtual HRESULT GetGlobalCompartment(ITfCompartmentMgr** compartmentMgr) = 0;

protected:
    ~ITfThreadMgr() = default;
};

class ITfCategoryMgr : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(20);
    virtual HRESULT RegisterGUID(const Guid& id, uint32_t* atom) = 0;
    virtual HRESULT GetGUID(uint32_t atom, Guid* id) = 0;

protected:
    ~ITfCategoryMgr() = default;
};

// Display attributes: 0 input, 1 target converted, 2 converted, 3 target
// not converted, 4 input error, 5 fixed converted, -1 other.
class ITfDisplayAttributeInfo : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(21);
    virtual HRESULT GetAttributeInfo(int32_t* attribute) = 0;

protected:
    ~ITfDisplayAttributeInfo() = default;
};

class ITfDisplayAttributeMgr : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(22);
    virtual HRESULT GetDisplayAttributeInfo(const Guid& id, ITfDisplayAttributeInfo** info, Guid* owner) = 0;

protected:
    ~ITfDisplayAttributeMgr() = default;
};

class ITfInputProcessorProfiles : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(23);
    virtual HRESULT GetCurrentLanguage(uint16_t* languageId) = 0;
    // The profile active for a category.
    virtual HRESULT GetActiveProfile(const Guid& category, Guid* profile) = 0;

protected:
    ~ITfInputProcessorProfiles() = default;
};

// What a program implements.

struct TS_STATUS {
    uint32_t dwDynamicFlags;
    uint32_t dwStaticFlags;
};
enum : uint32_t { TS_SS_REGIONS = 2 };
// The active end of a selection.
enum TsActiveSelEnd : uint32_t {
    TS_AE_NONE = 0,
    TS_AE_START = 1,
    TS_AE_END = 2,
};
struct TS_SELECTIONSTYLE {
    TsActiveSelEnd ase;
    bool fInterimChar;
};
struct TS_SELECTION_ACP {
    int32_t acpStart;
    int32_t acpEnd;
    TS_SELECTIONSTYLE style;
};
enum : uint32_t { TS_DEFAULT_SELECTION = 0xFFFFFFFF };
enum TsRunType : uint32_t {
    TS_RT_PLAIN = 0,
    TS_RT_HIDDEN = 1,
    TS_RT_OPAQUE = 2,
};
struct TS_RUNINFO {
    uint32_t uCount;
    TsRunType type;
};
struct TS_TEXTCHANGE {
    int32_t acpStart;
    int32_t acpOldEnd;
    int32_t acpNewEnd;
};
struct TS_ATTRVAL {
    Guid idAttr;
    uint32_t dwOverlapId;
    WinVariant varValue;
};
// Lock requests.
enum : uint32_t {
    TS_LF_SYNC = 1,
    TS_LF_READ = 2,
    TS_LF_READWRITE = 6,
};
// Insertion flags.
enum : uint32_t {
    TS_IAS_NOQUERY = 1,
    TS_IAS_QUERYONLY = 2,
};
enum : uint32_t { TS_ATTR_FIND_WANT_VALUE = 4 };
enum : uint32_t { TS_LC_CHANGE = 2 };

// The framework's side of a text store.
class ITextStoreACPSink : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(24);
    virtual HRESULT OnLayoutChange(uint32_t change, uint32_t view) = 0;
    virtual HRESULT OnLockGranted(uint32_t lockFlags) = 0;

protected:
    ~ITextStoreACPSink() = default;
};

// A document's text in character positions (ACP).
class ITextStoreACP : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(25);
    virtual HRESULT AdviseSink(const Guid& iid, IUnknown* sink, uint32_t mask) = 0;
    virtual HRESULT UnadviseSink(IUnknown* sink) = 0;
    virtual HRESULT RequestLock(uint32_t lockFlags, HRESULT* session) = 0;
    virtual HRESULT GetStatus(TS_STATUS* status) = 0;
    virtual HRESULT GetSelection(uint32_t index, uint32_t count, TS_SELECTION_ACP* selections,
                                 uint32_t* fetched) = 0;
    virtual HRESULT SetSelection(uint32_t count, const TS_SELECTION_ACP* selections) = 0;
    // end -1: to the end of the text.
    virtual HRESULT GetText(int32_t start, int32_t end, char16_t* text, uint32_t textSize, uint32_t* textCount,
                            TS_RUNINFO* runs, uint32_t runSize, uint32_t* runCount, int32_t* next) = 0;
    virtual HRESULT SetText(uint32_t flags, int32_t start, int32_t end, const char16_t* text, uint32_t count,
                            TS_TEXTCHANGE* change) = 0;
    virtual HRESULT GetFormattedText(int32_t start, int32_t end, IDataObject** data) = 0;
    virtual HRESULT QueryInsertEmbedded(const Guid* service, const FORMATETC* format, bool* insertable) = 0;
    virtual HRESULT InsertTextAtSelection(uint32_t flags, const char16_t* text, uint32_t count, int32_t* start,
                                          int32_t* end, TS_TEXTCHANGE* change) = 0;
    virtual HRESULT RequestSupportedAttrs(uint32_t flags, uint32_t count, const Guid* attributes) = 0;
    virtual HRESULT RequestAttrsAtPosition(int32_t position, uint32_t count, const Guid* attributes,
                                           uint32_t flags) = 0;
    virtual HRESULT FindNextAttrTransition(int32_t start, int32_t halt, uint32_t count, const Guid* attributes,
                                           uint32_t flags, int32_t* next, bool* found, int32_t* foundOffset) = 0;
    virtual HRESULT RetrieveRequestedAttrs(uint32_t count, TS_ATTRVAL* values, uint32_t* fetched) = 0;
    virtual HRESULT GetEndACP(int32_t* end) = 0;
    virtual HRESULT GetActiveView(uint32_t* view) = 0;
    virtual HRESULT GetTextExt(uint32_t view, int32_t start, int32_t end, WinRect* rect, bool* clipped) = 0;
    virtual HRESULT GetScreenExt(uint32_t view, WinRect* rect) = 0;
    virtual HRESULT GetWnd(uint32_t view, HWND* window) = 0;

protected:
    ~ITextStoreACP() = default;
};

// The text store's second interface: compositions of its document.
class ITfContextOwnerCompositionSink : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(26);
    virtual HRESULT OnStartComposition(ITfCompositionView* composition, bool* ok) = 0;
    virtual HRESULT OnUpdateComposition(ITfCompositionView* composition, ITfRange* range) = 0;
    virtual HRESULT OnEndComposition(ITfCompositionView* composition) = 0;

protected:
    ~ITfContextOwnerCompositionSink() = default;
};

class ITfTextEditSink : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(27);
    virtual HRESULT OnEndEdit(ITfContext* context, uint32_t editCookie, ITfEditRecord* record) = 0;

protected:
    ~ITfTextEditSink() = default;
};

class ITfUIElementSink : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(28);
    // *show: whether the framework shows the element itself.
    virtual HRESULT BeginUIElement(uint32_t id, bool* show) = 0;
    virtual HRESULT UpdateUIElement(uint32_t id) = 0;
    virtual HRESULT EndUIElement(uint32_t id) = 0;

protected:
    ~ITfUIElementSink() = default;
};

class ITfInputProcessorProfileActivationSink : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(29);
    enum : uint32_t {
        TF_PROFILETYPE_INPUTPROCESSOR = 1,
        TF_PROFILETYPE_KEYBOARDLAYOUT = 2,
        TF_IPSINK_FLAG_ACTIVE = 1,
    };
    virtual HRESULT OnActivated(uint32_t profileType, uint16_t languageId, const Guid& clsid, const Guid& category,
                                const Guid& profile, uintptr_t layout, uint32_t flags) = 0;

protected:
    ~ITfInputProcessorProfileActivationSink() = default;
};

class ITfCompartmentEventSink : public IUnknown {
public:
    static constexpr Guid IID = WinTsfId(30);
    virtual HRESULT OnChange(const Guid& compartment) = 0;

protected:
    ~ITfCompartmentEventSink() = default;
};
