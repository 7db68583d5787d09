#pragma once
// The small parts of the gameplay scene that each keep a block of the
// scene's child codes and layers: the announcement queue, the conversation
// window, the tool-tip docks, the skill-bar keys, the world trimming and
// the reward manager (and the service dialogs, which keep none). The scene
// makes them with itself, creates them from its create handler, hands
// them its messages from 72 up, its child notifications and its layout,
// and lets them go with itself. Client context thread only.

#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Scenes/Gameplay/GpAnnouncement.h"
#include "Game/Ui/Scenes/Gameplay/GpConversation.h"
#include "Game/Ui/Scenes/Gameplay/GpReward.h"
#include "Game/Ui/Scenes/Gameplay/GpServiceDialogs.h"
#include "Game/Ui/Scenes/Gameplay/GpSkillbar.h"
#include "Game/Ui/Scenes/Gameplay/GpToolTip.h"
#include "Game/Ui/Scenes/Gameplay/GpWorldTrimming.h"

#include <cstdint>

// The parts' blocks: child codes first and term, layers first and term.
enum : uint32_t {
    GAMEPLAY_ANNOUNCEMENT_CHILD_FIRST = 200029,
    GAMEPLAY_ANNOUNCEMENT_CHILD_TERM = 300029,
    GAMEPLAY_ANNOUNCEMENT_LAYER_FIRST = 800037,
    GAMEPLAY_ANNOUNCEMENT_LAYER_TERM = 900037,
    GAMEPLAY_CONVERSATION_CHILD = 9,
    GAMEPLAY_CONVERSATION_LAYER = 300011,
    GAMEPLAY_REWARD_CHILD = 21,
    GAMEPLAY_REWARD_LAYER = 600027,
    GAMEPLAY_TOOL_TIP_CHILD_FIRST = 700034,
    GAMEPLAY_TOOL_TIP_CHILD_TERM = 800034,
    GAMEPLAY_TOOL_TIP_LAYER_FIRST = 400019,
    GAMEPLAY_TOOL_TIP_LAYER_TERM = 500019,
    // Dock 3 lies above the others.
    GAMEPLAY_TOOL_TIP_RAISED_DOCK = 3,
    GAMEPLAY_TOOL_TIP_RAISED_LAYER = 800030,
    GAMEPLAY_WORLD_TRIMMING_CHILD_FIRST = 900036,
    GAMEPLAY_WORLD_TRIMMING_CHILD_TERM = 1000036,
    GAMEPLAY_WORLD_TRIMMING_LAYER_FIRST = 200003,
    GAMEPLAY_WORLD_TRIMMING_LAYER_TERM = 300003,
};

namespace Ui::Gameplay {

class CGpSceneParts {
public:
    void OnCreate(uint32_t sceneFrameId);
    void OnDestroy();
    // Answers whether a part took the message.
    bool OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
    bool OnChildNotify(const FrameNotifyMsg& notify);
    // The scene's rectangle; the world trimming spans it too.
    void Layout(const FrameRect& rect);

    CAnnouncementQueue announcements;
    CConversation conversation;
    CToolTipDocks toolTipDocks;
    CSkillbarKeys skillbarKeys;
    CWorldTrimmingPart worldTrimming;
    CRewardManager rewards;
    CServiceDialogs serviceDialogs;
};

}  // namespace Ui::Gameplay
