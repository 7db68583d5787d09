#pragma once
// What the character-select panels share for their texts: a text control
// in a text style and colour, and a literal as a coded text. Client
// context thread only.

#include "Engine/Controls/CtlText.h"

#include <cstdint>

namespace Ui {

// The style of the panels' text children: notify target, sized to the
// parent and from its content.
inline constexpr uint32_t CHAR_SELECT_TEXT_STYLE = 0xB0;
// The text that shows its literal parameter.
inline constexpr uint32_t CHAR_SELECT_TEXT_LITERAL = 49787;

// The panels' text listener: they leave every operation empty.
class CCharSelectTextListener : public ICtlTextNotify {
public:
    void OnTextMouse(uint32_t, const CtlTextMouseMsg&) override {}
    void OnTextHover(uint32_t, const CtlTextHoverMsg&) override {}
    void OnTextEdited(uint32_t, TFArray<char16_t>*) override {}
    void OnTextReplaced(uint32_t, uint32_t) override {}

protected:
    ~CCharSelectTextListener() = default;
};

// Colour bytes (R, G, B, A) as the text control's ARGB colour.
constexpr uint32_t CharSelectColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// A text control child of the code with that notify target, text style and
// colour; its frame id.
uint32_t CharSelectTextCreate(uint32_t parent, uint32_t frameStyle, uint32_t childCode, ICtlTextNotify* notify,
                              int32_t textStyle, uint32_t color);
// The literal as a coded text.
const char16_t* CharSelectLiteralText(const char16_t* literal);

}  // namespace Ui
