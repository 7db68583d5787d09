#pragma once
// The money meter: an amount of copper shown as gold, silver and copper,
// each a number followed by its coin icon (MoneyMeterIconProc), in the
// metals' colours; 100 copper make a silver, 100 silver a gold. The module
// also holds two currency count labels of the count meter family
// (CountMeterBase.h). All are driven by control messages. Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>
#include <string>

enum : uint32_t {
    MONEY_METER_MSG_SET_AMOUNT = 72,       // param const uint32_t* copper
    MONEY_METER_MSG_SET_COLOR = 73,        // param const uint32_t* ARGB, the three numbers
    MONEY_METER_MSG_SET_TEXT_STYLE = 74,   // param const int32_t*, the three numbers
    MONEY_METER_MSG_SET_TOOL_TIP = 75,     // param const char16_t* coded text, empty for none
    MONEY_METER_MSG_SET_ICON_HEIGHT = 77,  // param const float*, above 0
};

enum : uint32_t {
    MONEY_METER_STYLE_FIT = 0x100,           // the natural width of the shown parts, else three columns
    MONEY_METER_STYLE_ALL = 0x200,           // leading zeros shown
    MONEY_METER_STYLE_HIDE_ZEROS = 0x400,    // every zero hidden (a zero amount keeps its copper)
    MONEY_METER_STYLE_LARGE = 0x800,         // 32 x 32 icons, columns of 60
    MONEY_METER_STYLE_SINGLE = 0x1000,       // the whole amount in its smallest non-zero coin
};

// Children: each coin's number (2 x coin) and icon (2 x coin + 1), coins
// ordered gold, silver, copper; then the tool-tip.
enum : uint32_t {
    MONEY_METER_COIN_GOLD = 0,
    MONEY_METER_COIN_SILVER = 1,
    MONEY_METER_COIN_COPPER = 2,
    MONEY_METER_COINS = 3,
    MONEY_METER_CHILD_TOOL_TIP = 6,
};
inline constexpr uint32_t MoneyMeterNumberChild(uint32_t coin) {
    return 2 * coin;
}
inline constexpr uint32_t MoneyMeterIconChild(uint32_t coin) {
    return 2 * coin + 1;
}

inline constexpr uint32_t MONEY_METER_COLORS[MONEY_METER_COINS] = {0xFFE1BF4A, 0xFFA2A2A2, 0xFFBB6520};
// The plain-number text ("%num1%"), the numbers' text.
inline constexpr uint32_t MONEY_METER_TEXT_NUMBER = 49780;
// Between a number and its icon, and between two coins.
inline constexpr float MONEY_METER_ICON_GAP = 2;
inline constexpr float MONEY_METER_COIN_GAP = 5;
inline constexpr float MONEY_METER_COLUMN = 40;
inline constexpr float MONEY_METER_COLUMN_LARGE = 60;

// The coin icon: its type (message 73, param const uint32_t*) picks the art.
enum : uint32_t {
    MONEY_METER_ICON_COPPER = 0,
    MONEY_METER_ICON_GOLD = 1,
    MONEY_METER_ICON_SILVER = 2,
    MONEY_METER_ICON_MSG_SET_TYPE = 73,
    MONEY_METER_ICON_STYLE_LARGE = 0x100,  // 32 x 32 instead of 16 x 16
};
// The coin art (archive file ids) by icon type: small icons read the 32 x 32
// art, large ones the 64 x 64 art, each picture filling its artwork.
inline constexpr uint32_t MONEY_METER_ART_SMALL[MONEY_METER_COINS] = {158460, 158461, 158462};
inline constexpr uint32_t MONEY_METER_ART_LARGE[MONEY_METER_COINS] = {158463, 158464, 158465};
inline constexpr float MONEY_METER_ART_SMALL_SIZE = 32;
inline constexpr float MONEY_METER_ART_LARGE_SIZE = 64;
inline constexpr float MONEY_METER_ICON_SMALL = 16;
inline constexpr float MONEY_METER_ICON_LARGE = 32;

// The currency count labels' icons: label A's 32 x 32 art shows its picture
// at (4, 4) - (28, 28), label B's 64 x 64 art fills it. Label A's number is
// blue; label B takes the alternative number text ("+%num1%") with style
// 0x200.
inline constexpr uint32_t CURRENCY_LABEL_A_ART = 158466;
inline constexpr uint32_t CURRENCY_LABEL_B_ART = 158467;
inline constexpr uint32_t CURRENCY_LABEL_A_COLOR = 0xFF5FA2FF;

// What a meter shows of an amount: each coin's value and whether it is
// shown, coins ordered gold, silver, copper.
struct MoneyMeterCoins {
    uint32_t value[MONEY_METER_COINS];
    bool shown[MONEY_METER_COINS];
};
MoneyMeterCoins MoneyMeterSplit(uint32_t amount, uint32_t style);

// A 64-bit amount of copper as the meters take it: above the 32-bit
// maximum it shows the maximum, never what is left modulo 2^32.
uint32_t MoneyClampAmount(uint64_t amount);

void MoneyMeterProc(const FrameMsgHdr* hdr, void* param, void* out);
void MoneyMeterIconProc(const FrameMsgHdr* hdr, void* param, void* out);
// Messages 72 to 75 of the count meters (CountMeter.h); the tool-tip is
// child 1.
void CurrencyLabelAProc(const FrameMsgHdr* hdr, void* param, void* out);
void CurrencyLabelBProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Ui {

// A widget's coded tool-tip text: the widget takes the mouse exactly while
// the text is not empty, and opens it as a text tool-tip when the mouse
// enters.
class CMoneyToolTip {
public:
    void Set(uint32_t frameId, const char16_t* codedText);
    // FRAME_MSG_MOUSE_OVER's param: non-null on entering.
    void OnMouseOver(uint32_t frameId, uint32_t childCode, const void* entered) const;

private:
    std::u16string m_text;
};

}  // namespace Ui
