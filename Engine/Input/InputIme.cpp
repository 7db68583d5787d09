// The input-method layer's composition state, mirrored from the focused edit.

#include "Engine/Input/InputIme.h"

#include <algorithm>

namespace {

InputImeCompositionState s_inputImeComposition;

}  // namespace

const InputImeCompositionState& InputImeGetComposition() {
    return s_inputImeComposition;
}

void InputImeSetText(const char16_t* text, uint32_t length) {
    InputImeCompositionState& state = s_inputImeComposition;
    state.text.assign(text, text + (text ? length : 0));
    if (state.text.empty() || state.text.back() != 0)
        state.text.push_back(0);
}

void InputImeSetSelection(uint32_t caret, uint32_t start, uint32_t end) {
    InputImeCompositionState& state = s_inputImeComposition;
    const uint32_t last = uint32_t(state.text.size() - 1);
    state.caret = std::min(caret, last);
    state.start = std::min({start, end, last});
    state.end = std::min(std::max(start, end), last);
}

void InputImeSetCaretRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    s_inputImeComposition.caretRect = {left, top, right, bottom};
}

// The system's input method pages its own candidate list; there is no route
// to ask it from here.
void InputImePageDown() {}
void InputImePageUp() {}
