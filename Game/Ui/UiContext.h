#pragma once
// The UI manager: the game UI's single entry point for the view. At start
// it starts the shared UI services, sets up the frame toolkit's global
// state that the game UI relies on (layout scale, key map, text styles,
// message-box images, cursors) and creates the root frame; afterwards it
// tells the services when the game is entered and left. One object for
// the process (UiContextGet); client context thread only.

#include "Game/Ui/Ui.h"
#include "Services/Token/Token.h"

#include <cstdint>

struct ConstTextStyle;

// The font kinds of the text styles (0 to 13), each with its font name.
enum : uint32_t { UI_FONT_KINDS = 14 };

// The broadcast of OnUiEvent; its argument is the label.
inline constexpr uint32_t UI_MSG_UI_EVENT = 0x1000002F;

namespace Ui {

class CContext final : public IUiManager {
public:
    void Advance(float scaledSeconds, float unscaledFrameTime) override;
    void OnUiEvent(const char16_t* label) override;
    void EnterGame() override;
    int32_t OnGameConnected() override;
    void LeaveGame() override;
    uint32_t Init() override;
    void Shutdown() override;

    bool HasEnteredGame() const { return m_hasEnteredGame; }

private:
    bool m_hasEnteredGame = false;
};

}  // namespace Ui

// The font name of a font kind; TOKEN64_INVALID for a kind the table
// does not hold.
Token64 UiFontKindGetName(uint32_t fontKind);

// What a row of the constant text-style table registers with the frame
// text system: the font is named by its kind's font name (its two words
// are the font manager's key), the colour is opaque ARGB. A font kind the
// table does not hold asserts "false" and names no font.
struct UiTextStyle {
    uint32_t styleId;
    uint32_t flags;
    Token64 fontName;
    uint32_t color;
};
UiTextStyle UiTextStyleFromRow(const ConstTextStyle& row);

// The demonstration language of the command-line string demoLang: 3
// "german", 2 "french" (case ignored), 1 "korean", else 0 (also without
// the string). UiGetDemoLanguage reads the string once and keeps the answer.
int32_t UiDemoLanguageOf(const char16_t* text);
int32_t UiGetDemoLanguage();
// Forgets the answer, so that the next call reads the string again (tests).
void UiForgetDemoLanguage();
