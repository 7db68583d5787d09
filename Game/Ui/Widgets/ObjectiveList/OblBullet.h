#pragma once
// The bullet point of a story quest's step line: a 24-pixel bullet at the
// left that shows the line's state (plain, new, done), and beside it either
// the objective row of the step or, for a step without a client objective,
// the manual step, a text line that waits for the quest to report the step
// complete. The bullet turns to done by itself when its child reports
// OBJECTIVE_NOTIFY_COMPLETE. Plain widgets (no public interface) driven
// by their user messages. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace CharClient {
class IQuest;
}  // namespace CharClient
namespace Content {
class IQuestStep;
}  // namespace Content
namespace ObjectiveClient {
class IObjective;
}  // namespace ObjectiveClient

namespace Ui::ObjectiveList {

// Frame styles of the bullet point.
enum : uint32_t {
    OBL_BULLET_STYLE_MANUAL = 0x100,  // child 0 is a manual quest step
    OBL_BULLET_STYLE_PLAIN_ART = 0x200,  // the plain state draws a bullet too
};

// States of the bullet point.
enum : uint32_t {
    OBL_BULLET_STATE_NEW = 0,
    OBL_BULLET_STATE_DONE = 1,
    OBL_BULLET_STATE_PLAIN = 2,
};

// User messages of the bullet point; any other user message goes on to
// child 0 unchanged.
enum : uint32_t {
    OBL_BULLET_MSG_SET_NEW = 72,
    OBL_BULLET_MSG_SET_PLAIN = 73,
    OBL_BULLET_MSG_SET_DONE = 74,
};

enum : uint32_t {
    OBL_BULLET_CHILD_CONTENT = 0,  // the objective row or the manual step
    OBL_BULLET_CHILD_ATTENTION = 1,
    OBL_MANUAL_CHILD_TEXT = 1,
};

// The manual step's create parameter.
struct OblQuestManualParams {
    CharClient::IQuest* quest;
    const Content::IQuestStep* step;
};

// The bullet point's create parameter (required): without
// OBL_BULLET_STYLE_MANUAL the objective and bar style of the hosted row,
// with it the quest and step of the manual step.
struct OblBulletPointParams {
    ObjectiveClient::IObjective* objective;
    uint32_t barStyle;
    OblQuestManualParams manual;
};

// The state's bullet art (an archive file id), 0 for none.
uint32_t OblBulletArt(uint32_t state, bool plainArt);

}  // namespace Ui::ObjectiveList

void OblBulletPointFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
// Ui::ObjectiveList::CObjectiveQuestManualFrame.
void OblQuestManualFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
