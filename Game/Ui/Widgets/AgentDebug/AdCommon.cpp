/*
 * Builds the text and button children of the agent debug frames from the engine's text controls,
 * and logs a refused notify target. The two setters do nothing for frame id 0, so callers pass the
 * result of a child lookup straight in.
 */
#include "Game/Ui/Widgets/AgentDebug/AdCommon.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextBtn.h"

namespace {

// Either label is one character and its terminator.
constexpr uint32_t AGENT_DEBUG_BUTTON_CHARS = 2;

}  // namespace

void AgentDebugRefuseNotifyTarget(uint32_t frameId) {
    LogMsg(LOG_SEVERITY_ERROR, "Agent debug frame %u takes no notify target; the one given is ignored", frameId);
}

uint32_t AgentDebugCreateText(uint32_t parentId, uint32_t childCode) {
    return FrameCreate(parentId, 0, childCode, CtlTextFrameProc, nullptr);
}

void AgentDebugSetText(uint32_t textId, const char16_t* text) {
    if (textId)
        CtlTextSetRawText(textId, text);
}

uint32_t AgentDebugCreateButton(uint32_t parentId, uint32_t childCode, bool expanded) {
    const uint32_t button = FrameCreate(parentId, 0, childCode, CtlTextBtnFrameProc, nullptr);
    AgentDebugLabelButton(button, expanded);
    return button;
}

void AgentDebugLabelButton(uint32_t buttonId, bool expanded) {
    if (buttonId)
        CtlTextBtnSetText(buttonId, expanded ? u"-" : u"+", AGENT_DEBUG_BUTTON_CHARS);
}
