#pragma once
// The constants of the world's incidental speech: line types and the
// chances of chatter by chatter type.

#include <cstdint>

enum : uint32_t {
    // Line types: 0 to 3 may show in the chat; 4 and 5 are chatter.
    SCENE_LINE_TYPE_SAY = 0,
    SCENE_LINE_TYPE_POSITIONED = 1,  // a voice at a place when nobody speaks it
    SCENE_LINE_TYPE_2 = 2,
    SCENE_LINE_TYPE_PLAIN = 3,       // a voice without a place when nobody speaks it
    SCENE_LINE_TYPE_CHATTER = 4,
    SCENE_LINE_TYPE_CHATTER_5 = 5,
    SCENE_LINE_TYPES = 6,
    // Line flags.
    SCENE_LINE_FLAG_CHAT = 0x4,      // shown in the chat
    // Chatter types 0..170 (Content::CHATTER_LINE_TYPES).
    SCENE_CHATTER_TYPES = 171,
    // Below this type chatter waits for the cooldowns.
    SCENE_CHATTER_TYPE_RATIONED_END = 92,
    SCENE_CHATTER_TYPE_QUICK = 7,
};

// The two chances of a chatter type: when the controlled character speaks,
// and when another does.
struct SceneChatterChance {
    float player;
    float other;
};

// False for a type of 171 or more (reported), with no chance at all.
bool SceneConstGetChatterChance(uint32_t chatterType, SceneChatterChance* chance);
// Whether a line of the type may show in the chat: types 0 to 3 (false for
// chatter; a type of 6 or more is reported and answers false).
bool SceneConstIsChatLine(uint32_t lineType);
// Whether the line is chatter: types 4 and 5.
bool SceneConstIsChatter(uint32_t lineType);
