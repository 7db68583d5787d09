/*
 * Wraps the page messages, the create record's check and the making, flagging and measuring of
 * text controls. It keeps no state, and the page, flag and measuring helpers accept a frame id of
 * 0 and then send or change nothing.
 */
#include "Game/Ui/Widgets/Quest/QuestInt.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"

#include <climits>

namespace Ui::Quest {

namespace {
constexpr uint32_t QUEST_TEXT_STYLE = 0x30;
}  // namespace

CQuestDataManager* QuestTakeBook(const QuestBookRecord* record) {
    ASSERTMSG(record, "msg.createParam");
    CQuestDataManager* book = record ? record->book : nullptr;
    ASSERTMSG(book, "m_dataManager");
    return book;
}

void QuestPageShow(uint32_t frameId, int32_t pageIndex) {
    if (frameId)
        FrameSendMsg(frameId, QUEST_PAGE_MSG_SHOW, &pageIndex, nullptr);
}

bool QuestPageGet(uint32_t frameId, int32_t* pageIndex) {
    // A value no frame shows tells whether the frame wrote one.
    int32_t answer = INT32_MIN;
    if (frameId)
        FrameSendMsg(frameId, QUEST_PAGE_MSG_GET, nullptr, &answer);
    // A frame that ignores the message leaves INT32_MIN here, while an answer of 0 or -1 still
    // counts as a page.
    if (answer == INT32_MIN)
        return false;
    *pageIndex = answer;
    return true;
}

uint32_t QuestTextCreate(uint32_t parentId, uint32_t childCode, const char16_t* codedText, int32_t textStyle,
                         uint32_t color) {
    CtlTextRecord record;
    record.codedText = codedText;
    const uint32_t text = FrameCreate(parentId, QUEST_TEXT_STYLE, childCode, CtlTextFrameProc, &record);
    if (!text)
        return 0;
    ICtlText* control = CtlInstanceFromFrame<ICtlText>(text);
    control->SetStyle(textStyle);
    // As 0 means no override, fully transparent black cannot be requested.
    if (color)
        control->SetTextColor(color);
    return text;
}

void QuestTextSetFlags(uint32_t textId, uint32_t flags) {
    if (textId)
        CtlInstanceFromFrame<ICtlText>(textId)->SetTextFlags(flags);
}

Vec2 QuestMeasure(uint32_t frameId, float maxWidth, float maxHeight) {
    // With {0, 0}, a frame that does not exist adds nothing to a sum of sizes.
    return frameId ? FrameGetNativeSizeFit(frameId, {maxWidth, maxHeight}) : Vec2{0, 0};
}

}  // namespace Ui::Quest
