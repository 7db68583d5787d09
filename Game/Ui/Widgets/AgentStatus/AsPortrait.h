#pragma once
// The target portrait: a character's portrait, rendered by the portrait
// manager and drawn through a UI shader (optionally masked, or with the
// downed look), or a prop boss's fixed portrait picture. The target frames
// create it and give it its agent with control message 73; message 72 asks
// for a freshly drawn portrait. The frame style picks the shader, the
// portrait's size and the manager's framing. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

class IAgent;

namespace Ui {
class IPortraitManager;
}

enum : uint32_t {
    AGENT_STATUS_PORTRAIT_MSG_REFRESH = 72,    // no parameters
    AGENT_STATUS_PORTRAIT_MSG_SET_AGENT = 73,  // param IAgent* (null: none)
    // Styles.
    AGENT_STATUS_PORTRAIT_STYLE_FLAG_OFF = 0x100,
    AGENT_STATUS_PORTRAIT_STYLE_FLAG = 0x200,  // the close framing, unless FLAG_OFF
    AGENT_STATUS_PORTRAIT_STYLE_SIZE_64 = 0x400,
    AGENT_STATUS_PORTRAIT_STYLE_SIZE_128 = 0x800,
    AGENT_STATUS_PORTRAIT_STYLE_SIZE_32 = 0x1000,
    AGENT_STATUS_PORTRAIT_STYLE_MASKED = 0x2000,
    AGENT_STATUS_PORTRAIT_STYLE_DOWNED = 0x4000,
    // Shaders: masked (two textures), downed (its parameter 1 while the
    // character is in mode 1), plain.
    AGENT_STATUS_PORTRAIT_SHADER_MASKED = 24,
    AGENT_STATUS_PORTRAIT_SHADER_DOWNED = 13,
    AGENT_STATUS_PORTRAIT_SHADER_PLAIN = 1,
    // The mask picture (128 x 128).
    AGENT_STATUS_PORTRAIT_ART_MASK = 156548,
};
inline constexpr Vec2 AGENT_STATUS_PORTRAIT_MASK_ART = {128, 128};

// What a style asks for: the shader, how many textures it takes, the
// portrait's side and whether the manager's close framing is asked for.
struct PortraitLook {
    uint32_t shader;
    uint32_t textures;
    uint32_t side;
    bool closeFraming;
};
PortraitLook AgentStatusPortraitLook(uint32_t style);

namespace Ui {

// What tests may ask of a portrait (CtlInstanceFromFrame).
class IAgentStatusPortrait {
public:
    // Whether the frame holds a portrait of the manager.
    virtual bool HoldsPortrait() const = 0;
    // The textures the last character paint drew with (0 before one).
    virtual uint32_t GetDrawnTextureCount() const = 0;

protected:
    ~IAgentStatusPortrait() = default;
};

}  // namespace Ui

// The portrait manager the portraits ask; tests set their own, null puts
// the process's back.
void AgentStatusPortraitSetManager(Ui::IPortraitManager* manager);

void AgentStatusPortraitProc(const FrameMsgHdr* hdr, void* param, void* out);
