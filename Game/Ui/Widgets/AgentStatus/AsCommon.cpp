/*
 * Small helpers over the character context, the demo parameter, the coded text tool tip and the
 * frame message range.
 */
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlTooltip.h"

CharClient::CCharacter* AgentStatusControlledCharacter() {
    CharClient::CContext* context = CharClientContext();
    return context ? context->GetControlledCharacter() : nullptr;
}

CharClient::CCharacter* AgentStatusCharacterOf(const IAgent* agent) {
    CharClient::CContext* context = CharClientContext();
    // A null context or a null agent ends in null before either is dereferenced.
    return context && agent ? context->GetCharacter(agent->GetAgentId()) : nullptr;
}

bool AgentStatusIsDemo() {
    return ParamGetFlag(PARAM_FLAG_DEMO) != 0;
}

uint32_t AgentStatusCodedToolTip(uint32_t frameId, uint32_t childCode, const char16_t* codedText) {
    CtlTextRecord record{codedText};
    // The record is a local passed by address, so the pointer to it is good only until this call
    // returns.
    return CtlDialogCreateToolTip(frameId, childCode, {0, CtlTextFrameProc, &record});
}

void AgentStatusAssertUnknownMsg(const FrameMsgHdr& hdr) {
    // FRAME_MSG_EX itself counts as a widget's own message and asserts.
    if (hdr.msgId >= FRAME_MSG_EX)
        ASSERT_ALWAYS("No valid case for switch variable 'hdr.msgId'");
}
