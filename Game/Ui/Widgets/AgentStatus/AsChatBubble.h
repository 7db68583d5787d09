#pragma once
// A speech bubble over an agent: the line it says in a bubble-shaped
// background with a tail, wiping in (0.25 s), staying for the time given
// less the two wipes, wiping out (0.25 s) and then destroying its frame.
// The floating info bar of the speaking agent creates it and sends it the
// line; the party member frames do the same. The text and the background
// fade with the agent's depth. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

class IAgent;

enum : uint32_t {
    // The bubble's message.
    AGENT_STATUS_CHAT_BUBBLE_MSG_SHOW = 72,  // const ChatBubbleParams*
    AGENT_STATUS_CHAT_BUBBLE_CHILD_TEXT = 0,
    // Kinds with their own look; every other kind looks like kind 5.
    AGENT_STATUS_CHAT_BUBBLE_KIND_DEFAULT = 2,
    AGENT_STATUS_CHAT_BUBBLE_KIND_LIGHT_TEXT = 4,
    AGENT_STATUS_CHAT_BUBBLE_KIND_DARK_TEXT = 5,
    // The background's textures (archive file ids).
    AGENT_STATUS_CHAT_BUBBLE_FILE_BODY_DARK = 156156,
    AGENT_STATUS_CHAT_BUBBLE_FILE_BODY = 156155,
    AGENT_STATUS_CHAT_BUBBLE_FILE_TOP = 156158,
    AGENT_STATUS_CHAT_BUBBLE_FILE_RIGHT = 156157,
    AGENT_STATUS_CHAT_BUBBLE_FILE_TAIL = 155974,
    AGENT_STATUS_CHAT_BUBBLE_SHADER = 15,
    AGENT_STATUS_CHAT_BUBBLE_TEXT_SHADER = 4,
    AGENT_STATUS_CHAT_BUBBLE_TEXT_STYLE = 4,
    AGENT_STATUS_CHAT_BUBBLE_TEXTURES = 4,
};

inline constexpr float AGENT_STATUS_CHAT_BUBBLE_WIPE_SECONDS = 0.25f;
// The text is measured within at most this width.
inline constexpr float AGENT_STATUS_CHAT_BUBBLE_MAX_TEXT_WIDTH = 200;
// The bubble around its text: this much wider and taller; the text's
// insets (left, right, bottom: the tail, top).
inline constexpr Vec2 AGENT_STATUS_CHAT_BUBBLE_PADDING = {40, 50};
inline constexpr float AGENT_STATUS_CHAT_BUBBLE_INSET_LEFT = 30, AGENT_STATUS_CHAT_BUBBLE_INSET_RIGHT = 10,
                       AGENT_STATUS_CHAT_BUBBLE_INSET_BOTTOM = 40, AGENT_STATUS_CHAT_BUBBLE_INSET_TOP = 10;

struct ChatBubbleParams {
    float duration;  // seconds, the wipes included
    const char16_t* codedText;
    uint32_t kind;
    IAgent* agent;  // the speaker, may be null
};

// A kind's text colour (ARGB) and first background texture.
struct ChatBubbleLook {
    uint32_t textColor;
    uint32_t bodyFile;
};
ChatBubbleLook AgentStatusChatBubbleLook(uint32_t kind);
// The shown time of a duration: the duration less both wipes (0 or less:
// the bubble goes straight from wiping in to wiping out).
float AgentStatusChatBubbleShownSeconds(float duration);
// The width to measure the text within, for a maximum width.
float AgentStatusChatBubbleTextWidth(float maxWidth);
// The bubble's size around a measured text.
Vec2 AgentStatusChatBubbleSize(Vec2 textSize);
// The text's rectangle in a bubble rectangle.
FrameRect AgentStatusChatBubbleTextRect(const FrameRect& bubble);
// The texture rectangles (y upward) of the background's four textures over
// a bubble of the size, one texel per unit: the body and the tail from the
// lower left corner, the top edge's strip centred on the top edge, the
// right edge's centred on the right edge.
void AgentStatusChatBubbleTextureRects(Vec2 size, FrameRect (&rects)[AGENT_STATUS_CHAT_BUBBLE_TEXTURES]);

void AgentStatusChatBubbleProc(const FrameMsgHdr* hdr, void* param, void* out);
