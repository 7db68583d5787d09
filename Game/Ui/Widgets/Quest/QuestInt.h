#pragma once
// What the story page's frames share: the page protocol by which a frame
// is told the page it shows and asked for it, and the text controls they
// make. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

namespace Ui::Quest {

class CQuestDataManager;

// The create record of every frame that follows the data manager.
struct QuestBookRecord {
    CQuestDataManager* book;
};
// The data manager of a create record; a missing record or manager is
// reported ("msg.createParam", "m_dataManager") and answers null.
CQuestDataManager* QuestTakeBook(const QuestBookRecord* record);

// The page protocol: 72 writes the page a frame shows to the int32_t of
// the out pointer; 73 shows the page of the int32_t the parameter points
// at.
enum : uint32_t {
    QUEST_PAGE_MSG_GET = FRAME_MSG_EX,
    QUEST_PAGE_MSG_SHOW = FRAME_MSG_EX + 1,
};

// 73 to the frame (nothing without one).
void QuestPageShow(uint32_t frameId, int32_t pageIndex);
// 72 to the frame; false (and *pageIndex untouched) when it wrote nothing.
bool QuestPageGet(uint32_t frameId, int32_t* pageIndex);

// The protocol's two messages for a frame object C with int32_t
// ShownPage() and void ShowPage(int32_t): 72 without an out pointer is
// reported ("index"). Other messages are left alone.
template <class C>
void QuestPageProtocol(C* self, const FrameMsgHdr& hdr, void* param, void* out);

// A text control (style 0x30) under the parent with the coded text in the
// text style; a colour of 0 keeps the style's. Answers the frame, 0 when
// it was refused.
uint32_t QuestTextCreate(uint32_t parentId, uint32_t childCode, const char16_t* codedText, int32_t textStyle,
                         uint32_t color);
// The text's layout flags.
void QuestTextSetFlags(uint32_t textId, uint32_t flags);

// The native size of a frame within the width, or {0, 0} without a frame.
Vec2 QuestMeasure(uint32_t frameId, float maxWidth, float maxHeight);

template <class C>
void QuestPageProtocol(C* self, const FrameMsgHdr& hdr, void* param, void* out) {
    if (hdr.msgId == QUEST_PAGE_MSG_GET) {
        ASSERTMSG(out, "index");
        if (out)
            *static_cast<int32_t*>(out) = self->ShownPage();
    } else if (hdr.msgId == QUEST_PAGE_MSG_SHOW && param) {
        self->ShowPage(*static_cast<const int32_t*>(param));
    }
}

}  // namespace Ui::Quest
