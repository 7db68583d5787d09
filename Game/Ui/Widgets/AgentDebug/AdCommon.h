#pragma once
// What the agent debug floater and its rows share: the refusal of a notify
// target given at creation (one Error line; the frame goes on without one),
// the text of a text child, and the "+"/"-" button.
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Logs that the frame takes no notify target.
void AgentDebugRefuseNotifyTarget(uint32_t frameId);
// A text child of the code, and its text set as it is.
uint32_t AgentDebugCreateText(uint32_t parentId, uint32_t childCode);
void AgentDebugSetText(uint32_t textId, const char16_t* text);
// The expand button of the code, reading "-" when expanded, else "+".
uint32_t AgentDebugCreateButton(uint32_t parentId, uint32_t childCode, bool expanded);
void AgentDebugLabelButton(uint32_t buttonId, bool expanded);

namespace Ui::AgentDebug {

// The control pattern of the agent debug frames: no notify target.
template <class C>
class TAgentDebugFrame : public TCtlInstance<C> {
public:
    void TakeNotifyTarget(void*) { AgentDebugRefuseNotifyTarget(this->ThisFrame()); }

protected:
    TAgentDebugFrame() = default;
    ~TAgentDebugFrame() = default;
};

}  // namespace Ui::AgentDebug
