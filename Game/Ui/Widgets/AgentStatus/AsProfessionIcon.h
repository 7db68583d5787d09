#pragma once
// The profession icon: the profession symbol of a character, drawn from its
// core stats' profession (24 x 24). The target character frame creates it
// and gives it its agent with control message 72; it follows the core
// stats' profession changes and lets the character go when they go away.
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

class IAgent;

enum : uint32_t {
    AGENT_STATUS_PROFESSION_ICON_MSG_SET_AGENT = 72,  // param IAgent* (null: none)
    AGENT_STATUS_PROFESSION_ICON_SHADER = 1,
    // The symbols' art files, 32 x 32 each, by profession 1 to 8.
    AGENT_STATUS_PROFESSION_ICON_ART_1 = 156634,
    AGENT_STATUS_PROFESSION_ICON_ART_2 = 156643,
    AGENT_STATUS_PROFESSION_ICON_ART_3 = 156632,
    AGENT_STATUS_PROFESSION_ICON_ART_4 = 156640,
    AGENT_STATUS_PROFESSION_ICON_ART_5 = 156641,
    AGENT_STATUS_PROFESSION_ICON_ART_6 = 156630,
    AGENT_STATUS_PROFESSION_ICON_ART_7 = 156636,
    AGENT_STATUS_PROFESSION_ICON_ART_8 = 156638,
    AGENT_STATUS_PROFESSION_ICON_PROFESSIONS = 8,
};
inline constexpr float AGENT_STATUS_PROFESSION_ICON_SIZE = 24;
inline constexpr Vec2 AGENT_STATUS_PROFESSION_ICON_ART = {32, 32};
// The part of the art the icon shows.
inline constexpr FrameRect AGENT_STATUS_PROFESSION_ICON_IN_ART = {4, 4, 28, 28};

// The symbol's art file of a profession; 0 for a value outside 1 to 8.
uint32_t AgentStatusProfessionIconFile(uint32_t profession);

namespace Ui {

// What an owner or a test may ask of an icon (CtlInstanceFromFrame).
class IAgentStatusProfessionIcon {
public:
    // The art file the paint draws; 0 when it draws nothing.
    virtual uint32_t GetShownFile() const = 0;
    // Whether the icon holds a character (and listens to its core stats).
    virtual bool HoldsCharacter() const = 0;

protected:
    ~IAgentStatusProfessionIcon() = default;
};

}  // namespace Ui

void AgentStatusProfessionIconProc(const FrameMsgHdr* hdr, void* param, void* out);
