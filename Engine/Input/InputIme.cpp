// The input-method layer: its composition state mirrored from the focused
// edit, its life with the game window, and the UI's commands.

#include "Engine/Input/InputIme.h"

#include "Engine/Input/InputImeInt.h"
#include "Engine/Input/InputTsf.h"
#include "Kits/Win32/Win32Ime.h"

#include <algorithm>

namespace {

struct InputImeLayer {
    InputImeCompositionState composition;
    HWND window = nullptr;
    bool attached = false;
    bool gameDrawsUi = false;
    uint32_t language = IME_LANG_NONE;
};
InputImeLayer s_inputIme;

// Hands a message of the layer's context to the window's hook, as the
// system sends it to the window procedure.
void InputImeSend(uint32_t message, uint64_t wParam, int64_t lParam) {
    InputWndProcHook(s_inputIme.window, message, wParam, lParam);
}

}  // namespace

InputImeCompositionState& InputImeState() {
    return s_inputIme.composition;
}

const InputImeCompositionState& InputImeGetComposition() {
    return s_inputIme.composition;
}

void InputImeSetText(const char16_t* text, uint32_t length) {
    if (InputTsfIsActive()) {
        InputTsfSetText(text, length);
        return;
    }
    InputImeCompositionState& state = s_inputIme.composition;
    state.text.assign(text, text + (text ? length : 0));
    if (state.text.empty() || state.text.back() != 0)
        state.text.push_back(0);
}

void InputImeSetSelection(uint32_t caret, uint32_t start, uint32_t end) {
    if (InputTsfIsActive()) {
        InputTsfSetSelection(caret, start, end);
        return;
    }
    InputImeCompositionState& state = s_inputIme.composition;
    const uint32_t last = uint32_t(state.text.size() - 1);
    state.caret = std::min(caret, last);
    state.start = std::min({start, end, last});
    state.end = std::min(std::max(start, end), last);
}

void InputImeSetCaretRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (InputTsfIsActive()) {
        InputTsfSetCaretRect(left, top, right, bottom);
        return;
    }
    s_inputIme.composition.caretRect = {left, top, right, bottom};
    WinImeSetCandidateRect({left, top, right, bottom});
}

void InputImeInit(FWinTsfCreate createTextServices) {
    // Text services first; without them the input-method manager's path.
    InputTsfStart(createTextServices);
    s_inputIme.composition = {};
    s_inputIme.language = InputImeLanguage(WinImeGetKeyboardLayout());
}

void InputImeAttachWindow(HWND window) {
    if (InputTsfIsActive()) {
        InputTsfAttachWindow(window);
        return;
    }
    s_inputIme.window = window;
    s_inputIme.attached = true;
    WinImeAttach();
}

void InputImeShutdown() {
    InputTsfShutdown();
    if (s_inputIme.attached)
        WinImeDetach();
    s_inputIme.window = nullptr;
    s_inputIme.attached = false;
    s_inputIme.composition = {};
}

void InputImeSetUiMode(bool gameDraws) {
    s_inputIme.gameDrawsUi = gameDraws;
    InputTsfSetUiMode(gameDraws);
}

bool InputImeGameDrawsUi() {
    return s_inputIme.gameDrawsUi;
}

uint32_t InputImeGetLanguage() {
    return s_inputIme.language;
}

void InputImeCommand(uint32_t code, uint32_t value, void*) {
    if (InputTsfIsActive()) {
        InputTsfCommand(code, value);
        return;
    }
    switch (code) {
        case IME_COMMAND_DISABLE: WinImeSetContext(false); break;
        case IME_COMMAND_ENABLE:
            WinImeSetContext(true);
            // The window's context became active: the status follows.
            InputImeSend(WM_IME_SETCONTEXT, 1, 0);
            break;
        case IME_COMMAND_CANCEL_COMPOSITION:
            // The composition's end, as the input method reports a cancel.
            if (WinImeCancelComposition()) {
                InputImeSend(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
                InputImeSend(WM_IME_ENDCOMPOSITION, 0, 0);
            }
            break;
        default: break;  // no form in the window kit's input method
    }
}

// The system's input method pages its own candidate list; there is no route
// to ask it from here.
void InputImePageDown() {}
void InputImePageUp() {}
