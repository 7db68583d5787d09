/*
 * Holds the small stateless helpers the conversation widgets build on: making and filling text
 * controls, checking and classifying server values, and stepping smoothed values and the timer.
 * Text helpers accept frame id 0 and do nothing, so the 0 that a failed creation returns can be
 * passed on unchecked. What must last between calls, the damping state and the timer's carry,
 * belongs to the caller.
 */
#include "Game/Ui/Widgets/Conversation/ConvCommon.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"

#include <cmath>

namespace {

// Characters from this one up are the words of a coded text.
constexpr char16_t CONV_CODED_TEXT_FIRST_WORD = 0x100;
// A value within this of its target snaps onto it.
constexpr float CONV_SETTLE_SNAP = 0.01f;

}  // namespace

bool ConvIsCodedText(const char16_t* text) {
    return text && text[0] > CONV_CODED_TEXT_FIRST_WORD;
}

// The texts come from the server: a coded one that is not well formed
// shows nothing.
void ConvSetText(uint32_t textFrame, const char16_t* text) {
    if (!textFrame)
        return;
    // Null counts as not coded and takes this branch, where it shows as empty.
    if (!ConvIsCodedText(text))
        CtlTextSetRawText(textFrame, text ? text : u"");
    else if (TextValidateCoded(text))
        CtlTextSetCodedText(textFrame, text);
    else
        CtlTextSetRawText(textFrame, u"");
}

uint32_t ConvCreateText(uint32_t parent, uint32_t childCode, int32_t layer, int32_t textStyle, uint32_t formatFlags,
                        uint32_t color) {
    CtlTextRecord record{};
    const uint32_t text = FrameCreate(parent, CONV_CHILD_STYLE, childCode, CtlTextFrameProc, &record);
    if (!FrameIsValid(text))
        return 0;
    FrameSetLayer(text, layer);
    CtlTextSetStyle(text, textStyle);
    // The flags travel as the pointer's own value, unlike the colour, which is sent by address.
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FLAGS, reinterpret_cast<void*>(uintptr_t(formatFlags)), nullptr);
    ConvSetTextColor(text, color);
    return text;
}

void ConvSetTextColor(uint32_t textFrame, uint32_t color) {
    if (textFrame)
        FrameSendMsg(textFrame, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
}

bool ConvIsGroupVote(uint32_t voteFlag, uint32_t responseMode) {
    return voteFlag == 1 && (responseMode == 1 || responseMode == 2);
}

uint32_t ConvPersonalityAspect(uint32_t personalityType) {
    switch (personalityType) {
        case 1:
        case 5:
        case 6:
            return 2;
        case 4:
        case 7:
        case 8:
            return 1;
        default:
            return 0;
    }
}

bool ConvCheckIcon(uint32_t icon) {
    // The none value is itself good: 24 passes, 25 asserts and answers false.
    if (icon <= CONV_ICON_NONE)
        return true;
    ASSERT_SWITCH_DEFAULT(icon);
    return false;
}

bool ConvCheckCostType(uint32_t costType) {
    if (costType <= CONV_COST_NONE)
        return true;
    ASSERT_ALWAYS("No valid case for switch variable 'info.costType'");
    return false;
}

bool ConvCheckPersonality(uint32_t personalityType) {
    if (personalityType <= CONV_PERSONALITY_NONE)
        return true;
    ASSERT_ALWAYS("No valid case for switch variable 'type'");
    return false;
}

Vec2 ConvNativeSize(uint32_t child, Vec2 max) {
    return child ? FrameGetNativeSizeFit(child, max) : Vec2{0, 0};
}

ConvSettle ConvSettleValue(MathSmoothDampState* state, float dt) {
    // A settled value takes no further step and reports neither a move nor a snap.
    if (state->value == state->target)
        return {false, false};
    const float before = state->value;
    MathSmoothDamp(state, dt);
    bool snapped = false;
    // With target 1, a step that reaches 0.995 is 0.005 away and becomes exactly 1, which the
    // equality test above needs. The velocity is cleared so that a new target starts from rest.
    if (std::fabs(state->target - state->value) < CONV_SETTLE_SNAP) {
        state->value = state->target;
        state->velocity = 0;
        snapped = true;
    }
    return {state->value != before, snapped};
}

// Steps of 0.4 ms with an empty carry give 0, 0 and then 1, leaving about 0.2 in the carry.
uint32_t ConvTimerMilliseconds(float dt, float* carry) {
    const double total = double(dt) * 1000.0 + double(*carry);
    // Written as a negation so that NaN also ends here and does not stay in the carry.
    if (!(total > 0)) {
        *carry = 0;
        return 0;
    }
    const double whole = std::floor(total);
    *carry = float(total - whole);
    // The limit is tested before the cast because converting a double beyond the range of uint32_t
    // is undefined.
    return whole >= double(UINT32_MAX) ? UINT32_MAX : uint32_t(whole);
}
