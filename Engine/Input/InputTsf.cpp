// The text-services path: the framework's objects, the store's document,
// and what the sinks' callbacks do.

#include "Engine/Input/InputTsf.h"

#include "Engine/Input/InputTsfInt.h"

#include "Core/Platform/Common/Log.h"

namespace {

enum : uint32_t {
    INPUT_TSF_EDIT_RANGES_MAX = 1024,  // changed ranges read after one edit
};

// The compartments whose changes give a status.
constexpr Guid s_inputTsfCompartments[] = {GUID_COMPARTMENT_KEYBOARD_OPENCLOSE,
                                           GUID_COMPARTMENT_KOREAN_NATIVE_MODE};

// One record holds the whole path so that a single assignment in InputTsfShutdown can drop it. A
// set threadMgr means started and a set store means a window was attached; the other functions
// test these two before they touch the rest.
struct InputTsfState {
    TWinComPtr<ITfThreadMgr> threadMgr;
    TWinComPtr<ITfKeystrokeMgr> keystrokes;
    TWinComPtr<ITfMessagePump> pump;
    TWinComPtr<ITfCategoryMgr> categories;
    TWinComPtr<ITfDisplayAttributeMgr> displayAttributes;
    TWinComPtr<ITfInputProcessorProfiles> profiles;
    TWinComPtr<ITfDocumentMgr> emptyDocument;  // focused while input methods are disabled
    TWinComPtr<ITfDocumentMgr> storeDocument;
    TWinComPtr<CoTfUIElementSink> elementSink;
    TWinComPtr<CoTfInputProfActivationSink> profileSink;
    TWinComPtr<CoTextStoreACP> store;
    TWinComPtr<ITfContext> context;
    TWinComPtr<CoTfTextEditSink> editSink;
    TWinComPtr<CoTfCompartmentEventSink> compartmentSink;
    // Atom that the categories object gives for GUID_PROP_ATTRIBUTE at start; the store receives
    // it when the window is attached.
    uint32_t attributeAtom = 0;
    uint32_t clientId = 0;
    uint32_t editCookie = 0;
    // Set right after ActivateEx succeeds, so that Deactivate is called only to match it.
    bool activated = false;
    bool pushed = false;
    // Chooses which document InputTsfFocus focuses and whether compartment statuses are queued. It
    // starts false, so input methods stay disabled until IME_COMMAND_ENABLE.
    bool enabled = false;
};
InputTsfState s_inputTsf;
// Lives outside InputTsfState because shutdown resets that record. A mode set before the start is
// handed to the element sink by InputTsfStartSteps.
bool s_inputTsfGameDraws = true;  // kept across starts

template <class T>
bool InputTsfCreate(FWinTsfCreate create, const Guid& clsid, TWinComPtr<T>* object) {
    void* made = nullptr;
    // A call that reports success but gives no object counts as a failure, so callers may use the
    // pointer unchecked after true.
    if (FAILED(create(clsid, T::IID, &made)) || !made)
        return false;
    object->Reset(static_cast<T*>(made));
    return true;
}

// A profile that can't be read counts as numbered; only a successful read of
// INPUT_TSF_PROFILE_UNNUMBERED gives false.
bool InputTsfNumbered(ITfInputProcessorProfiles* profiles) {
    Guid profile = {};
    return FAILED(profiles->GetActiveProfile(GUID_TFCAT_TIP_KEYBOARD, &profile)) ||
           !WinGuidEqual(profile, INPUT_TSF_PROFILE_UNNUMBERED);
}

// The status of the input method while input methods are enabled: for
// Korean its native-mode compartment, else the open/close compartment.
void InputTsfQueueCompartmentStatus() {
    // Changes that arrive while input methods are disabled are dropped here, which is why
    // IME_COMMAND_ENABLE asks for the status again.
    InputTsfState& s = s_inputTsf;
    if (!s.enabled || !s.threadMgr)
        return;
    const uint32_t language = InputTsfCurrentLanguage(s.profiles.Get());
    const bool korean = language == IME_LANG_KOR;
    TWinComPtr<ITfCompartmentMgr> compartments;
    TWinComPtr<ITfCompartment> compartment;
    WinVariant value = {};
    if (FAILED(s.threadMgr->GetGlobalCompartment(compartments.Out())) || !compartments ||
        FAILED(compartments->GetCompartment(korean ? GUID_COMPARTMENT_KOREAN_NATIVE_MODE
                                                   : GUID_COMPARTMENT_KEYBOARD_OPENCLOSE,
                                            compartment.Out())) ||
        !compartment || FAILED(compartment->GetValue(&value)))
        return;
    // A compartment that was never set answers with S_FALSE and an empty variant, which FAILED
    // lets through, so the type is checked before lVal is read.
    if (value.vt != VT_I4) {
        LogMsg(LOG_SEVERITY_ERROR, "Text services: compartment value of type %u skipped", unsigned(value.vt));
        return;
    }
    // The two compartments are read differently: a value of 2 counts as on for open/close but as
    // off for Korean, where only 1 is native mode.
    InputTsfQueueStatus(korean ? value.lVal == 1 : value.lVal != 0, language);
}

// Removes the old registration first, so a repeated call after a profile change does not leave
// two. The caller must make sure that compartmentSink and threadMgr are set. The count passed to
// Advise must match the length of s_inputTsfCompartments.
void InputTsfAdviseCompartments() {
    InputTsfState& s = s_inputTsf;
    s.compartmentSink->Unadvise();
    TWinComPtr<ITfCompartmentMgr> compartments;
    if (SUCCEEDED(s.threadMgr->GetGlobalCompartment(compartments.Out())))
        s.compartmentSink->Advise(compartments.Get(), s_inputTsfCompartments, 2);
}

// Which compartment changed does not matter, because the status is read afresh from the one that
// fits the current language.
void InputTsfOnCompartmentChanged(const Guid&) {
    InputTsfQueueCompartmentStatus();
}

// Can run before a window is attached, since the profile sink is registered at start; hence the
// check of compartmentSink. The element sink needs none, as it is created before the profile sink.
void InputTsfOnProfileActivated(bool inputProcessor, const Guid& profile) {
    InputTsfState& s = s_inputTsf;
    if (inputProcessor)
        s.elementSink->SetNumbered(!WinGuidEqual(profile, INPUT_TSF_PROFILE_UNNUMBERED));
    InputTsfQueueCompartmentStatus();
    if (inputProcessor && s.compartmentSink)
        InputTsfAdviseCompartments();
}

// The display attribute of a range (0..5, other values 6); false when the
// range has none.
bool InputTsfRangeAttribute(ITfProperty* property, uint32_t editCookie, ITfRange* range, uint32_t* attribute) {
    // The property's value is an atom, which leads to a GUID, then to the attribute's info object,
    // then to its number. A failure at any link gives false and leaves the output alone. A found
    // value of 3 stays 3, while -1 or 9 becomes 6.
    InputTsfState& s = s_inputTsf;
    WinVariant value = {};
    Guid id = {};
    Guid owner = {};
    TWinComPtr<ITfDisplayAttributeInfo> info;
    int32_t found = 0;
    if (FAILED(property->GetValue(editCookie, range, &value)) || value.vt != VT_I4 ||
        FAILED(s.categories->GetGUID(uint32_t(value.lVal), &id)) ||
        FAILED(s.displayAttributes->GetDisplayAttributeInfo(id, info.Out(), &owner)) || !info ||
        FAILED(info->GetAttributeInfo(&found)))
        return false;
    *attribute = found >= 0 && found < int32_t(INPUT_TSF_ATTRIBUTE_OTHER) ? uint32_t(found)
                                                                          : uint32_t(INPUT_TSF_ATTRIBUTE_OTHER);
    return true;
}

// Writes the display attributes of the ranges an edit changed into the store.
void InputTsfReadDisplayAttributes(ITfContext* context, uint32_t editCookie, ITfEditRecord* record) {
    TWinComPtr<ITfProperty> property;
    TWinComPtr<IEnumTfRanges> ranges;
    if (!context || !record || FAILED(context->GetProperty(GUID_PROP_ATTRIBUTE, property.Out())) || !property ||
        FAILED(record->GetTextAndPropertyUpdates(0, &GUID_PROP_ATTRIBUTE, 1, ranges.Out())) || !ranges)
        return;
    // Ranges are fetched one at a time. The end of the list is a success code with nothing
    // fetched, so the fetched count is tested too, and the limit ends the loop even if the
    // enumerator does not.
    for (uint32_t i = 0; i < INPUT_TSF_EDIT_RANGES_MAX; ++i) {
        TWinComPtr<ITfRange> range;
        uint32_t fetched = 0;
        if (FAILED(ranges->Next(1, range.Out(), &fetched)) || fetched != 1 || !range)
            break;
        uint32_t attribute = 0;
        int32_t start = 0;
        int32_t length = 0;
        if (InputTsfRangeAttribute(property.Get(), editCookie, range.Get(), &attribute) &&
            SUCCEEDED(range->GetExtent(&start, &length)))
            s_inputTsf.store->SetAttribute(start, length, attribute);
    }
}

// The store check also covers InputTsfReadDisplayAttributes, which uses the store unchecked.
// Attributes are written before the composition is queued, so the store already holds those of
// this edit.
void InputTsfOnEndEdit(ITfContext* context, uint32_t editCookie, ITfEditRecord* record) {
    if (!s_inputTsf.store)
        return;
    InputTsfReadDisplayAttributes(context, editCookie, record);
    s_inputTsf.store->QueueComposition();
}

// The store is told to stop first, then the framework; a null view asks it to end every
// composition in the context.
void InputTsfEndComposition() {
    InputTsfState& s = s_inputTsf;
    if (s.store)
        s.store->StopComposing();
    if (TWinComPtr<ITfContextOwnerCompositionServices> services =
            WinQuery<ITfContextOwnerCompositionServices>(s.context.Get()))
        services->TerminateComposition(nullptr);
}

// Objects go straight into the shared state, so a false return can leave some of them set;
// InputTsfStart then clears them through InputTsfShutdown.
bool InputTsfStartSteps(FWinTsfCreate create) {
    InputTsfState& s = s_inputTsf;
    if (!create || !InputTsfCreate(create, CLSID_TF_ThreadMgr, &s.threadMgr) ||
        !InputTsfCreate(create, CLSID_TF_CategoryMgr, &s.categories) ||
        !InputTsfCreate(create, CLSID_TF_DisplayAttributeMgr, &s.displayAttributes) ||
        !InputTsfCreate(create, CLSID_TF_InputProcessorProfiles, &s.profiles))
        return false;
    // The key and message interfaces belong to the thread manager itself, so they are queried from
    // it and not created.
    s.keystrokes = WinQuery<ITfKeystrokeMgr>(s.threadMgr.Get());
    s.pump = WinQuery<ITfMessagePump>(s.threadMgr.Get());
    TWinComPtr<ITfUIElementMgr> elements = WinQuery<ITfUIElementMgr>(s.threadMgr.Get());
    TWinComPtr<ITfSource> source = WinQuery<ITfSource>(s.threadMgr.Get());
    if (!s.keystrokes || !s.pump || !elements || !source ||
        FAILED(s.threadMgr->CreateDocumentMgr(s.emptyDocument.Out())) || !s.emptyDocument ||
        FAILED(s.threadMgr->CreateDocumentMgr(s.storeDocument.Out())) || !s.storeDocument ||
        FAILED(s.categories->RegisterGUID(GUID_PROP_ATTRIBUTE, &s.attributeAtom)))
        return false;
    s.elementSink.Reset(new CoTfUIElementSink(elements.Get(), s.profiles.Get()));
    s.elementSink->SetGameDraws(s_inputTsfGameDraws);
    s.elementSink->SetNumbered(InputTsfNumbered(s.profiles.Get()));
    s.profileSink.Reset(new CoTfInputProfActivationSink(InputTsfOnProfileActivated));
    return s.elementSink->Advise(source.Get()) && s.profileSink->Advise(source.Get());
}

}  // namespace

bool InputTsfStart(FWinTsfCreate create) {
    // A second start changes nothing and reports success.
    if (s_inputTsf.threadMgr)
        return true;
    if (!InputTsfStartSteps(create)) {
        InputTsfShutdown();
        return false;
    }
    // Undoes the InputTsfStopRecords(true) of an earlier shutdown, and only once each step has
    // succeeded.
    InputTsfStopRecords(false);
    return true;
}

bool InputTsfIsActive() {
    return bool(s_inputTsf.threadMgr);
}

// Needs a successful start. Only the first window counts until the next shutdown, because a set
// store turns later calls away. Focus is not moved here; InputTsfFocus does that.
void InputTsfAttachWindow(HWND window) {
    InputTsfState& s = s_inputTsf;
    if (!s.threadMgr || s.store)
        return;
    // The flag keeps out text services that are not marked as able to leave the drawing of their
    // UI elements to the application.
    if (FAILED(s.threadMgr->ActivateEx(&s.clientId, ITfThreadMgr::TF_TMAE_UIELEMENTENABLEDONLY)))
        return;
    s.activated = true;
    s.store.Reset(new CoTextStoreACP(window, s.attributeAtom));
    if (FAILED(s.storeDocument->CreateContext(s.clientId, 0, static_cast<ITextStoreACP*>(s.store.Get()),
                                              s.context.Out(), &s.editCookie)) ||
        !s.context || FAILED(s.storeDocument->Push(s.context.Get())))
        return;
    s.pushed = true;
    s.editSink.Reset(new CoTfTextEditSink(InputTsfOnEndEdit));
    s.editSink->Advise(s.context.Get());
    // The sink must exist before InputTsfAdviseCompartments, which uses it unchecked.
    s.compartmentSink.Reset(new CoTfCompartmentEventSink(InputTsfOnCompartmentChanged));
    InputTsfAdviseCompartments();
}

// Also cleans up after a start that stopped halfway, so each part is tested first. Sinks are
// removed before the context is popped and the thread manager deactivated, so those steps do not
// call back into state that is being taken down.
void InputTsfShutdown() {
    InputTsfState& s = s_inputTsf;
    InputTsfStopRecords(true);
    if (s.elementSink)
        s.elementSink->Unadvise();
    if (s.profileSink)
        s.profileSink->Unadvise();
    if (s.editSink)
        s.editSink->Unadvise();
    if (s.compartmentSink)
        s.compartmentSink->Unadvise();
    if (s.pushed)
        s.storeDocument->Pop(ITfDocumentMgr::TF_POPF_ALL);
    if (s.activated)
        s.threadMgr->Deactivate();
    // Releases the objects and clears the flags and ids together, so the next start begins from
    // the defaults with input methods disabled.
    s = InputTsfState();
}

// Text given before a window is attached is dropped, not kept for later; the same holds for the
// selection and the caret rectangle below.
void InputTsfSetText(const char16_t* text, uint32_t length) {
    if (s_inputTsf.store)
        s_inputTsf.store->WriteText(text, length);
}

void InputTsfSetSelection(uint32_t caret, uint32_t start, uint32_t end) {
    if (s_inputTsf.store)
        s_inputTsf.store->WriteSelection(caret, start, end);
}

void InputTsfSetCaretRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (s_inputTsf.store)
        s_inputTsf.store->WriteCaretRect({left, top, right, bottom});
}

void InputTsfCommand(uint32_t code, uint32_t value) {
    InputTsfState& s = s_inputTsf;
    if (!s.threadMgr)
        return;
    switch (code) {
        case IME_COMMAND_DISABLE:
            // The flag must change before InputTsfFocus, which picks the document from it;
            // enabling also needs it set before the status is queued.
            s.enabled = false;
            InputTsfFocus();
            break;
        case IME_COMMAND_ENABLE:
            s.enabled = true;
            InputTsfFocus();
            InputTsfQueueCompartmentStatus();
            break;
        case IME_COMMAND_CLOSE_CANDIDATES: s.elementSink->AbortCandidates(); break;
        // The framework pages the list after its selection itself.
        case IME_COMMAND_SELECT_CANDIDATE:
        case IME_COMMAND_SELECT_AND_PAGE: s.elementSink->SelectCandidate(value); break;
        // Cancel and complete take the same path: both just end the composition.
        case IME_COMMAND_CANCEL_COMPOSITION:
        case IME_COMMAND_COMPLETE_COMPOSITION: InputTsfEndComposition(); break;
        default: break;
    }
}

void InputTsfSetUiMode(bool gameDraws) {
    if (gameDraws == s_inputTsfGameDraws)
        return;
    // A running composition is ended while the old mode still holds, so none carries over from one
    // way of drawing to the other.
    InputTsfEndComposition();
    s_inputTsfGameDraws = gameDraws;
    if (s_inputTsf.elementSink)
        s_inputTsf.elementSink->SetGameDraws(gameDraws);
}

// Nothing pushes a context onto the empty document, so while it has the focus an input method has
// no text to work on. Call this again whenever enabled changes.
void InputTsfFocus() {
    InputTsfState& s = s_inputTsf;
    if (s.threadMgr)
        s.threadMgr->SetFocus(s.enabled ? s.storeDocument.Get() : s.emptyDocument.Get());
}

namespace {

// A key message the input method wants is handed to it; true when it ate
// the key.
bool InputTsfKeyEaten(const WinMsg& msg) {
    using FKey = HRESULT (ITfKeystrokeMgr::*)(uint64_t, int64_t, bool*);
    // Only WM_KEYDOWN and WM_KEYUP are offered to the input method; any other message,
    // WM_SYSKEYDOWN included, returns false and is dispatched as usual.
    FKey test = nullptr;
    FKey take = nullptr;
    if (msg.message == WM_KEYDOWN) {
        test = &ITfKeystrokeMgr::TestKeyDown;
        take = &ITfKeystrokeMgr::KeyDown;
    } else if (msg.message == WM_KEYUP) {
        test = &ITfKeystrokeMgr::TestKeyUp;
        take = &ITfKeystrokeMgr::KeyUp;
    } else {
        return false;
    }
    ITfKeystrokeMgr* keystrokes = s_inputTsf.keystrokes.Get();
    bool wanted = false;
    bool eaten = false;
    // The test call only asks whether the key is wanted; the second call hands it over and runs
    // only after a yes. A failure of either counts as not eaten, so the key still reaches the
    // window.
    return SUCCEEDED((keystrokes->*test)(msg.wParam, msg.lParam, &wanted)) && wanted &&
           SUCCEEDED((keystrokes->*take)(msg.wParam, msg.lParam, &eaten)) && eaten;
}

}  // namespace

bool InputTsfPumpMessage(bool* quit) {
    *quit = false;
    ITfMessagePump* pump = s_inputTsf.pump.Get();
    WinMsg msg = {};
    bool waiting = false;
    bool notQuit = true;
    // GetMessage waits when the queue is empty, so it is reached only after the peek has found a
    // message. False therefore means that nothing was taken.
    if (!pump || FAILED(pump->PeekMessage(&msg, false, &waiting)) || !waiting ||
        FAILED(pump->GetMessage(&msg, &notQuit)))
        return false;
    // The quit message counts as taken, so the result is true, but it is not dispatched; the
    // caller learns of it through quit.
    if (!notQuit) {
        *quit = true;
        return true;
    }
    // An eaten key is neither translated nor dispatched, so it yields no character message and the
    // window does not see it. The result is still true, as a message left the queue.
    if (!InputTsfKeyEaten(msg)) {
        WinTranslateMessage(msg);
        WinDispatchMessage(msg);
    }
    return true;
}
