#pragma once
// The rows of an agent debug floater, each a frame class of its own given
// its subject with message 72: the character's and the gadget's health
// bars, the gadget's attitude, the character's animation and AI status,
// the agent's auto-selection score and the selection brackets around the
// agent. Every class is bound through the control pattern alone: a notify
// target given at creation is refused with an Error line. The texts and
// bars are built by the free functions below, which the tests read.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>
#include <string>
#include <vector>

enum : uint32_t {
    // Every row's subject, null clearing it: the agent's visual (IAvAgent*:
    // its character or gadget view), the character's health object, the
    // gadget or the agent, by row.
    AGENT_DEBUG_ROW_MSG_SET_SUBJECT = 72,
    // A row's children.
    AGENT_DEBUG_ROW_CHILD_BUTTON = 0,
    AGENT_DEBUG_ROW_CHILD_TEXT = 1,
    // The gadget health row tells its floater of a health change.
    AGENT_DEBUG_NOTIFY_HEALTH_CHANGED = 3,
    // The selection score's refresh timer.
    AGENT_DEBUG_SCORE_TIMER = 0,
    // The score's texts: a literal (parameter 7), and the empty text.
    AGENT_DEBUG_TEXT_LITERAL = 49787,
    AGENT_DEBUG_TEXT_EMPTY = 49800,
};
inline constexpr float AGENT_DEBUG_BUTTON_SIZE = 18.0f;
inline constexpr float AGENT_DEBUG_SCORE_SECONDS = 0.25f;
inline constexpr float AGENT_DEBUG_HEALTH_SMOOTH_SECONDS = 0.25f;
inline constexpr Vec2 AGENT_DEBUG_HEALTH_BAR_SIZE = {100, 6};
// The backdrop of the floater's button and body, and of a bar without its
// subject.
inline constexpr uint32_t AGENT_DEBUG_BACKDROP_COLOR = 0xC0404040;
// A hate value of none.
inline constexpr int32_t AGENT_DEBUG_NO_HATE = int32_t(0x80000000u);

// One stretch of a health bar, as fractions of its width, in its colour.
struct AgentDebugBarSegment {
    float from, to;
    uint32_t color;
};
// The bar of current and maximum health with the smoothed value: red up to
// the health, the fall (yellow) or the rise (cyan) to the smoothed value,
// dark to the end; without a maximum one dark stretch. minWidth drops the
// stretches narrower than it (as a fraction; 0 keeps all).
std::vector<AgentDebugBarSegment> AgentDebugHealthSegments(float current, float maximum, float smoothed,
                                                           float minWidth);

// " Attitude: Friendly" ... after the gadget's name; attitudes 0 friendly,
// 1 hostile, 2 indifferent, 3 neutral (any other: neutral).
std::u16string AgentDebugAttitudeText(const char16_t* name, uint32_t attitude);
// "Distance: %.1f", expanded followed by the hate line.
std::u16string AgentDebugAiText(float distance, bool expanded, int32_t hate);
// "A.S. Score: %0.3f".
std::u16string AgentDebugScoreText(float score);

// The selection brackets around the agent's screen rectangle: the hover
// brackets (red when the hovered agent is also the auto-selected one,
// yellow otherwise), and the selected target's white ones inset by 3 when
// the hover brackets show. Each corner is two quads 6 long and 3 thick.
struct AgentDebugQuad {
    FrameRect rect;
    uint32_t color;
};
std::vector<AgentDebugQuad> AgentDebugBrackets(const FrameRect& rect, bool hovered, bool autoSelected, bool selected);

// The row procedures.
void AgentDebugCharHealthProc(const FrameMsgHdr* hdr, void* param, void* out);     // CharClient::CHealth*
void AgentDebugGadgetHealthProc(const FrameMsgHdr* hdr, void* param, void* out);   // GadgetClient::IHealth*
void AgentDebugGadgetAttitudeProc(const FrameMsgHdr* hdr, void* param, void* out); // IAvAgent* (a gadget view)
void AgentDebugCharAnimationProc(const FrameMsgHdr* hdr, void* param, void* out);  // IAvAgent* (a character view)
void AgentDebugCharAiProc(const FrameMsgHdr* hdr, void* param, void* out);         // IAvAgent* (a character view)
void AgentDebugSelectionScoreProc(const FrameMsgHdr* hdr, void* param, void* out); // IAgent*
void AgentDebugSelectionStatusProc(const FrameMsgHdr* hdr, void* param, void* out);// IAgent*
