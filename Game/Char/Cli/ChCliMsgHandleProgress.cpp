// The controlled player's progress counters: the message names its
// progress definition and the counts, which the progress manager keeps
// under the definition's full name as the first accessor's values. An id
// that names no definition is reported and not applied.

#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliMsgTarget.h"
#include "Game/Char/Cli/ChCliPlayer.h"

#include "Game/Content/ContentContext.h"

namespace CharClient {

void MsgApplyProgress(CPlayer* player, const ChMsgProgressCounter& msg) {
    const Content::IProgressDef* progressDef;
    if (!ChCliMsgFindDef(msg.ID, msg.progressId, EMsgDefZero::MISSING, "progressDef",
                         [](const Content::CContext* cn, uint32_t id) { return cn->GetProgress(id); }, &progressDef))
        return;
    const char16_t* name = progressDef->GetFullName().GetStr();
    for (uint32_t index = 0; index < msg.values.size(); ++index)
        player->GetProgressMgr()->SetValue(name, CH_MSG_PROGRESS_COUNTER_ACCESSOR, index, msg.values[index].value);
}

}  // namespace CharClient
