/*
 * Passes the gameplay scene's create, destroy, message, notification and layout calls on to its
 * parts. OnCreate comes first, as it gives the parts their child codes and layers under the scene
 * frame.
 */
#include "Game/Ui/Scenes/Gameplay/GpSceneParts.h"

namespace Ui::Gameplay {

void CGpSceneParts::OnCreate(uint32_t sceneFrameId) {
    announcements.OnCreate(sceneFrameId, GAMEPLAY_ANNOUNCEMENT_CHILD_FIRST, GAMEPLAY_ANNOUNCEMENT_CHILD_TERM,
                           GAMEPLAY_ANNOUNCEMENT_LAYER_FIRST, GAMEPLAY_ANNOUNCEMENT_LAYER_TERM);
    rewards.OnCreate(sceneFrameId, GAMEPLAY_REWARD_CHILD, GAMEPLAY_REWARD_LAYER);
    conversation.OnCreate(sceneFrameId, GAMEPLAY_CONVERSATION_CHILD, GAMEPLAY_CONVERSATION_LAYER);
    skillbarKeys.OnCreate(sceneFrameId);
    toolTipDocks.OnCreate(sceneFrameId, GAMEPLAY_TOOL_TIP_CHILD_FIRST, GAMEPLAY_TOOL_TIP_CHILD_TERM,
                          GAMEPLAY_TOOL_TIP_LAYER_FIRST, GAMEPLAY_TOOL_TIP_LAYER_TERM);
    // Follows the docks' creation, which gives them layers from their own block; dock 3 then gets
    // 800030, outside 400019 to 500019.
    toolTipDocks.SetDockLayer(GAMEPLAY_TOOL_TIP_RAISED_DOCK, GAMEPLAY_TOOL_TIP_RAISED_LAYER);
    worldTrimming.OnCreate(sceneFrameId, GAMEPLAY_WORLD_TRIMMING_CHILD_FIRST, GAMEPLAY_WORLD_TRIMMING_CHILD_TERM,
                           GAMEPLAY_WORLD_TRIMMING_LAYER_FIRST, GAMEPLAY_WORLD_TRIMMING_LAYER_TERM);
    // The keys are registered after the part has received the scene frame in its OnCreate.
    skillbarKeys.RegisterKeys();
    serviceDialogs.OnCreate();
}

void CGpSceneParts::OnDestroy() {
    announcements.OnDestroy();
    toolTipDocks.OnDestroy();
}

bool CGpSceneParts::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    // The first part that takes the message ends the chain, so later parts do not see it.
    return announcements.OnControlMsg(hdr, param, out) || toolTipDocks.OnControlMsg(hdr, param, out) ||
           conversation.OnControlMsg(hdr, param);
}

bool CGpSceneParts::OnChildNotify(const FrameNotifyMsg& notify) {
    return announcements.OnChildNotify(notify);
}

void CGpSceneParts::Layout(const FrameRect& rect) {
    announcements.Layout(rect);
    rewards.Layout(rect);
    conversation.Layout(rect);
    toolTipDocks.Layout(rect);
    worldTrimming.Layout(rect);
}

}  // namespace Ui::Gameplay
