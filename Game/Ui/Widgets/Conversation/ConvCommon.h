#pragma once
// What the conversation window's widgets share: the response record that
// travels between the window, the response list and its items, the art,
// texts and sounds they name (docs/conversation-frame.md lists them), and
// the small rules on the server's values. Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace Content {
class ISkillDef;
}

// Response values of the server. Icons 0..23 name an art, 24 none; cost
// types 0 coins, 1 karma, 2 none; personality types 0..8, 9 none;
// personality name kinds 0..9, 10 the plain text.
enum : uint32_t {
    CONV_ICON_NONE = 24,
    CONV_COST_COINS = 0,
    CONV_COST_KARMA = 1,
    CONV_COST_NONE = 2,
    CONV_PERSONALITY_NONE = 9,
    CONV_NAME_KIND_PLAIN = 10,
    // The response mode of a chosen response as the window reports it.
    CONV_RESPONSE_MODE_REPORTED = 4,
};

// One response as the window hands it to the list and the list's items
// hand it back: text (coded or literal), id, attached skill, the item's
// frame (0 until an item reports itself), icon, the state's available
// amount, the response's karma amount, personality type and name kind,
// cost amount and type, the state's vote flag and response mode.
struct ConvResponseInfo {
    const char16_t* text;
    int32_t responseId;
    const Content::ISkillDef* contentDef;
    uint32_t frameId;
    uint32_t icon;
    uint32_t availableAmount;
    uint32_t karmaAmount;
    uint32_t personalityType;
    uint32_t personalityNameKind;
    uint32_t costAmount;
    uint32_t costType;
    uint32_t voteFlag;
    uint32_t responseMode;
};

// An item's choice: its record and its vote count after the local vote.
struct ConvResponseChoice {
    ConvResponseInfo info;
    uint32_t votes;
};

// The fade pair the window keeps and its children read.
struct ConvFadePair {
    const float* fadeIn;
    const float* fadeOut;
};

// The art (archive file ids of the demonstration set's Ui.art).
enum : uint32_t {
    CONV_ART_ICON_FIRST = 161300,  // icons 0..23: CONV_ART_ICON_FIRST + icon
    CONV_ART_KARMA_BADGE = 161324,
    CONV_ART_LIST_BACKGROUND_0 = 161325,
    CONV_ART_LIST_BACKGROUND_1 = 161326,
    CONV_ART_LIST_BACKGROUND_2 = 161327,
    CONV_ART_RESPONSE_PRESSED = 161328,
    CONV_ART_RESPONSE_HIGHLIGHT = 161329,
    CONV_ART_LINE_BACKGROUND = 161330,
    CONV_ART_LINE_MASK = 161331,
    CONV_ART_LINE_ASPECT_0 = 161332,
    CONV_ART_LINE_ASPECT_1 = 161333,
    CONV_ART_LINE_ASPECT_2 = 161334,
    CONV_ART_LINE_BAR = 161335,
    CONV_ART_SPEAKER_NAME = 161336,
    CONV_ART_CLOSE = 161337,
    CONV_ART_PORTRAIT_MASK = 161338,
    CONV_ART_TIMER_BACKGROUND = 161339,
    CONV_ART_TIMER_FILL = 161340,
    CONV_ART_TIMER_CAP = 161341,
};

// The texts (ids of the client's string table); the plain string, number
// and empty texts are the interface's shared ones.
enum : uint32_t {
    CONV_TEXT_INTRO = 49787,                 // "%str1%": the state's intro
    CONV_TEXT_VOTES = 49780,                 // "%num1%"
    CONV_TEXT_EMPTY = 49789,
    CONV_TEXT_PERSONALITY_RESPONSE = 161301, // "[%str2%] %str1%": personality and response
    CONV_TEXT_MORE_NEEDED = 161303,          // "%num1% more karma needed"
    CONV_TEXT_ASPECT_FIRST = 161304,         // aspects 0..2: 161304..161306
    CONV_TEXT_ASPECT_KARMA_SUFFIX = 161307,
    CONV_TEXT_KARMA_LABEL = 161308,
    CONV_TEXT_COINS_LABEL = 161309,
    CONV_TEXT_COST_FIRST_LABEL = 161310,
    CONV_TEXT_COST_SECOND_LABEL = 161311,
    CONV_TEXT_KARMA_AVAILABLE = 161312,
};

// The UI sounds.
enum : uint32_t {
    CONV_SOUND_OPENED = 70,
    CONV_SOUND_NEXT_LINE = 71,
    CONV_SOUND_ENDED = 72,
    CONV_SOUND_HOVER = 73,
    CONV_SOUND_CHOSEN = 74,
};

// Whether a response text is coded (its first character is above 0x100)
// rather than literal; null is neither.
bool ConvIsCodedText(const char16_t* text);
// Shows a coded or literal text in a text control; a coded text that is
// not well formed shows as empty.
void ConvSetText(uint32_t textFrame, const char16_t* text);
// A text control child: style 48, the layer, text style, format flags and
// colour; its id (0 when it could not be made).
uint32_t ConvCreateText(uint32_t parent, uint32_t childCode, int32_t layer, int32_t textStyle, uint32_t formatFlags,
                        uint32_t color);
void ConvSetTextColor(uint32_t textFrame, uint32_t color);
// A child's native size within the maxima; 0 x 0 for no child.
Vec2 ConvNativeSize(uint32_t child, Vec2 max);

// Whether a state is a group vote that counts votes and keeps the window
// open: the vote flag 1 in response mode 1 or 2.
bool ConvIsGroupVote(uint32_t voteFlag, uint32_t responseMode);

// The aspect of a personality type: 1, 5 and 6 are aspect 2; 4, 7 and 8
// aspect 1; the rest aspect 0.
uint32_t ConvPersonalityAspect(uint32_t personalityType);

// Values the server may send outside their ranges: each reports the
// assertion the widgets know it by and answers whether the value is good.
bool ConvCheckIcon(uint32_t icon);
bool ConvCheckCostType(uint32_t costType);
bool ConvCheckPersonality(uint32_t personalityType);

// The widgets' child style and the style of children sized by their
// parent.
inline constexpr uint32_t CONV_CHILD_STYLE = 48;
inline constexpr uint32_t CONV_TEXT_FORMAT_FLAGS = 0x10;
inline constexpr uint32_t CONV_COLOR_WHITE = 0xFFFFFFFF;
inline constexpr uint32_t CONV_COLOR_GREY = 0xFFAAAAAA;
inline constexpr uint32_t CONV_COLOR_HOVER = 0xFFFFE696;

// A smoothed value settles: it moves by one damped step when it is off its
// target and snaps onto it once within 0.01. The answer says whether it
// moved and whether it snapped in this step.
struct ConvSettle {
    bool moved;
    bool snapped;
};
ConvSettle ConvSettleValue(MathSmoothDampState* state, float dt);

// The timer's whole milliseconds for an advance of dt seconds; the
// fraction of a millisecond left over is kept in *carry for the next
// advance, so that no frame rate stops the countdown.
uint32_t ConvTimerMilliseconds(float dt, float* carry);
