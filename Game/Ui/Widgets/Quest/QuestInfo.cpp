/*
 * Shows a quest page as a tree of frames: the info frame holds a header and a body, and the body's
 * scroll view holds either the quest in progress or a completed quest. A page number enters at the
 * info frame, goes to both parts, and becomes a quest definition through the shared book. The
 * quest in progress is followed live: its view adds frames as goals are reached, and the goals
 * mark or rebuild their steps. Size answers and layouts count the same gaps, so the two must
 * change together. Listening frames unlist themselves when destroyed, so the book must outlive
 * them.
 */
#include "Game/Ui/Widgets/Quest/QuestInfo.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Quest/QuestInt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

#include <algorithm>
#include <vector>

namespace {

using namespace Ui::Quest;

constexpr uint32_t QUEST_INFO_PART_STYLE = FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t QUEST_INFO_CHILD_STYLE = 0x30;
constexpr uint32_t QUEST_INFO_DIALOG_STYLE = 0x1010;
constexpr uint32_t QUEST_INFO_HEADER_SHADER = 0x18;
constexpr int32_t QUEST_INFO_TITLE_TEXT_STYLE = 9;
constexpr uint32_t QUEST_INFO_TITLE_TEXT_FLAGS = 0x40;
constexpr float QUEST_INFO_BODY_MARGINS[4] = {10, 10, 10, 10};

// The placements with FRAME_MARGINS_CONSUME_Y take the placed child's height off the rectangle
// passed by address, so repeated calls with one rectangle stack children downward. The others suit
// a child that has the remaining space to itself.
constexpr uint32_t QUEST_INFO_PLACE_FILL = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;
constexpr uint32_t QUEST_INFO_PLACE_HEADER = FRAME_MARGINS_CONSUME_Y | FRAME_MARGINS_FILL_X | FRAME_MARGINS_PLACE_TOP;
constexpr uint32_t QUEST_INFO_PLACE_TITLE = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t QUEST_INFO_PLACE_STACK = FRAME_MARGINS_CONSUME_Y | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT;
constexpr uint32_t QUEST_INFO_PLACE_TROPHY =
    FRAME_MARGINS_CONSUME_Y | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT;
constexpr uint32_t QUEST_INFO_PLACE_TEXT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT;
constexpr uint32_t QUEST_INFO_PLACE_COMPLETION = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT;
constexpr uint32_t QUEST_INFO_PLACE_STEP_TEXT = FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_LEFT;

// The trophy, step and completion gaps are used twice, in a layout and in the matching size
// answer; a frame whose two sums differ gets too little or too much room.
constexpr float QUEST_INFO_TROPHY_GAP = 4;
constexpr float QUEST_INFO_STEP_GAP = 6;
constexpr float QUEST_INFO_COMPLETION_GAP = 10;
constexpr float QUEST_INFO_DIVIDER_OFFSET = 8;
constexpr float QUEST_INFO_TROPHY_ICON_INSET = 4;
// Leaves 5 units off each side of the 64 by 64 slot art, so the part used is the middle 54 by 54.
constexpr FrameRect QUEST_INFO_TROPHY_SLOT_CROP = {5, 5, 59, 59};
constexpr Vec2 QUEST_INFO_TROPHY_ART_SIZE = {64, 64};
constexpr Vec2 QUEST_INFO_CHECK_SIZE = {32, 32};
constexpr int32_t QUEST_GOAL_DESCRIPTION_TEXT_STYLE = 4;
constexpr int32_t QUEST_GOAL_COMPLETION_TEXT_STYLE = 3;
constexpr int32_t QUEST_STEP_TEXT_STYLE = 3;
constexpr uint32_t QUEST_STEP_DONE_TEXT_FLAGS = 0x80;
constexpr uint32_t QUEST_INFO_SHADER = 1;

// Gives the caller a rectangle of its own, which the layouts then shrink as they place children.
// The y axis points up: y1 is the top edge and y0 the bottom.
FrameRect QuestInfoRect(const void* param) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    return {sized->x0, sized->y0, sized->x1, sized->y1};
}

// The shown page of a frame of the info panel, or none.
int32_t QuestInfoShown(uint32_t frameId) {
    // Starts at none, so a frame that writes no answer reads as showing no page.
    int32_t page = QUEST_PAGE_NONE;
    QuestPageGet(frameId, &page);
    return page;
}

// Accepts the 0 of a frame that could not be created. Trophy slots are created without this call,
// because they open the item tooltip on mouse-over.
void QuestInfoNoMouse(uint32_t frameId) {
    if (frameId)
        FrameEnableMouse(frameId, 0);
}

// The index of the goal in the definition, or -1.
int32_t QuestInfoGoalIndex(const Content::IQuestDef* questDef, const Content::IQuestGoal* goal) {
    // Goals are compared by address, so the goal must be the definition's own object. A null goal
    // skips the loop and gives -1, the same as a goal that is not listed.
    for (uint32_t index = 0; goal && index < questDef->GetGoalCount(); ++index) {
        if (questDef->GetGoal(index) == goal)
            return int32_t(index);
    }
    return -1;
}

// The index of the step in the goal, or -1.
int32_t QuestInfoStepIndex(const Content::IQuestGoal* goal, const Content::IQuestStep* step) {
    // Same search for a step. The index matters beyond the lookup: added to
    // QUEST_GOAL_CHILD_FIRST_STEP it is the child code of the step's frame.
    for (uint32_t index = 0; step && index < goal->GetStepCount(); ++index) {
        if (goal->GetStep(index) == step)
            return int32_t(index);
    }
    return -1;
}

}  // namespace

namespace Ui::Quest {

// A missing definition, a missing name and an empty name all give null, so callers need one test
// to choose the default art.
const char16_t* QuestInfoHeaderArt(const Content::IQuestDef* questDef) {
    const char16_t* art = questDef ? questDef->GetFileJournalBackground().GetStr() : nullptr;
    return art && *art ? art : nullptr;
}

// The index of the last goal the active view shows, or -1 when no goal was reached. With three
// goals, a complete quest gives 2, an active second goal gives 1, and no active goal with just the
// first complete gives 0.
int32_t QuestInfoLastShownGoal(CharClient::IQuest* quest) {
    const Content::IQuestDef* questDef = quest->GetQuestDef();
    const int32_t count = int32_t(questDef->GetGoalCount());
    if (quest->IsComplete())
        return count - 1;
    if (const Content::IQuestGoal* active = quest->GetActiveGoal()) {
        const int32_t index = QuestInfoGoalIndex(questDef, active);
        if (index >= 0)
            return index;
        // After the report the search goes on below, so the goals already completed still appear.
        ASSERT_ALWAYS("Unable to find goal");
    }
    // Between goals, or with an active goal the definition does not list:
    // the goals reached so far.
    int32_t last = -1;
    // Runs to the end instead of stopping at the first incomplete goal: with goals 0 and 2
    // complete the result is 2, and goal 1 between them is shown as well.
    for (int32_t index = 0; index < count; ++index) {
        const Content::IQuestGoal* goal = questDef->GetGoal(uint32_t(index));
        if (goal && quest->IsGoalComplete(goal))
            last = index;
    }
    return last;
}

// --- The header --------------------------------------------------------------

class CQuestInfoHeaderFrame final : public TCtlInstance<CQuestInfoHeaderFrame>, public IQuestDataManagerNotify {
public:
    // The book holds listeners by pointer, so a frame still listed after its end would be called
    // through a dangling one. m_book is null when OnCreate got no book and nothing was listed.
    ~CQuestInfoHeaderFrame() {
        if (m_book)
            m_book->RemoveNotify(this);
    }

    void OnCreate(const QuestBookRecord* record) {
        m_book = QuestTakeBook(record);
        if (!m_book)
            return;
        m_book->AddNotify(this);
        // The title child is created empty and kept for the frame's life. ShowPage replaces its
        // text, and TitleHeight measures it for both the size answer and the painting.
        QuestTextCreate(ThisFrame(), QUEST_HEADER_CHILD_TITLE, TextGetCoded(QUEST_INFO_TEXT_EMPTY), -1, 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        FrameRect rect = QuestInfoRect(param);
        if (const uint32_t title = GetChildFrame(QUEST_HEADER_CHILD_TITLE))
            FrameSetMargins(title, QUEST_INFO_PLACE_TITLE, &rect, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const float width = msg->maxWidth;
        const Vec2 art = ArtSize();
        msg->answer[0] = width;
        // The art spans the full width and keeps its proportions, with the title's height added.
        // For example, art of 400 by 100 in a width of 200 takes 50 below the title.
        msg->answer[1] = TitleHeight() + art.y * width / art.x;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        // Lowers the top edge by the title's height, so the art starts under the title and fills
        // the rest, matching the height answered above.
        const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1 - TitleHeight()};
        FrameContentParams params;
        params.Init();
        // A page without art of its own gets the default header. ArtSize makes the same choice, so
        // the size passed along always belongs to the art drawn.
        const char16_t* own = QuestInfoHeaderArt(PageQuestDef());
        const CUiArtName fallback(QUEST_INFO_ART_DEFAULT_HEADER);
        const CUiArtName mask(QUEST_INFO_ART_HEADER_MASK);
        UiArtDrawNamedQuad2(ThisFrame(), own ? own : fallback.Get(), mask.Get(), QUEST_INFO_HEADER_SHADER,
                            ArtSize(), params, rect, 0);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) { QuestPageProtocol(this, hdr, param, out); }

    int32_t ShownPage() const { return m_page; }
    void ShowPage(int32_t page) {
        if (page == m_page)
            return;
        // Must be set before PageQuestDef is called below, since that reads m_page and not the
        // argument.
        m_page = page;
        const uint32_t title = GetChildFrame(QUEST_HEADER_CHILD_TITLE);
        if (!title)
            return;
        ICtlText* text = CtlInstanceFromFrame<ICtlText>(title);
        // Cleared before the early returns, so a page without a quest does not keep the title of
        // the page shown before.
        text->SetCodedText(TextGetCoded(QUEST_INFO_TEXT_EMPTY));
        const Content::IQuestDef* questDef = PageQuestDef();
        if (page == QUEST_PAGE_NONE)
            return;
        ASSERTMSG(questDef, "questDef");
        if (!questDef)
            return;
        text->SetStyle(QUEST_INFO_TITLE_TEXT_STYLE);
        text->SetCodedText(Content::ContentTextGet(questDef->GetTextName()));
        text->SetTextColor(QUEST_INFO_COLOR_TITLE);
        text->SetTextFlags(QUEST_INFO_TITLE_TEXT_FLAGS);
        FrameInvalidate(ThisFrame());
    }

    void OnPositionChanged(float) override { FrameInvalidate(ThisFrame()); }

private:
    // Null for a page the book no longer has.
    const Content::IQuestDef* PageQuestDef() const {
        // The book can shrink while this page is shown, so the count is checked at each use.
        // Testing for 0 and below first keeps the none value of -1 from turning into a huge
        // unsigned index.
        if (!m_book || m_page <= QUEST_PAGE_PERSONAL_STORY || uint32_t(m_page) >= m_book->GetPageCount())
            return nullptr;
        return m_book->GetPageQuestDef(m_page);
    }
    Vec2 ArtSize() const {
        return QuestInfoHeaderArt(PageQuestDef()) ? QUEST_INFO_HEADER_SIZE : QUEST_INFO_DEFAULT_HEADER_SIZE;
    }
    float TitleHeight() const {
        const uint32_t title = GetChildFrame(QUEST_HEADER_CHILD_TITLE);
        return title ? FrameGetNativeSize(title).y : 0;
    }

    // Not owned. Null when the create record gave no book, in which case the frame has no title
    // child and ShowPage stops early.
    CQuestDataManager* m_book = nullptr;
    int32_t m_page = QUEST_PAGE_NONE;
};

// --- The body ------------------------------------------------------------------

class CQuestInfoBodyFrame final : public TCtlInstance<CQuestInfoBodyFrame>, public IQuestDataManagerNotify {
public:
    ~CQuestInfoBodyFrame() { Unregister(); }

    void OnCreate(const QuestBookRecord* record) { m_book = QuestTakeBook(record); }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        FrameRect rect = QuestInfoRect(param);
        if (const uint32_t dialog = GetChildFrame(QUEST_BODY_CHILD_DIALOG))
            FrameSetMargins(dialog, QUEST_INFO_PLACE_FILL, &rect, nullptr);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) { QuestPageProtocol(this, hdr, param, out); }

    int32_t ShownPage() const { return m_page; }
    void ShowPage(int32_t page) {
        // Showing the same page again keeps the children, so an open page is not torn down by a
        // repeated message.
        if (page == m_page)
            return;
        m_page = page;
        FrameDestroyChildren(ThisFrame());
        if (page != QUEST_PAGE_NONE)
            Build();
    }

    void OnActiveQuestChanged(CharClient::IQuest*) override {
        // The old view goes first because it may still follow the former quest; its destructor
        // takes it off that quest's list.
        FrameDestroyChildren(ThisFrame());
        // The frame can still be listed while it shows no page, or a page the change has just
        // removed from the book. Both leave the body empty.
        if (m_book && m_page >= 0 && uint32_t(m_page) < m_book->GetPageCount())
            Build();
    }

private:
    // Fills an empty body with a scroll view for m_page. Callers destroy the old children first,
    // since the dialog uses a fixed child code. The personal story has no quest and builds nothing
    // here.
    void Build() {
        if (!m_book || m_page <= QUEST_PAGE_PERSONAL_STORY || uint32_t(m_page) >= m_book->GetPageCount())
            return;
        const Content::IQuestDef* questDef = m_book->GetPageQuestDef(m_page);
        ASSERTMSG(questDef, "questDef");
        if (!questDef)
            return;
        const uint32_t dialog = CtlDialogCreate(ThisFrame(), QUEST_INFO_DIALOG_STYLE, QUEST_BODY_CHILD_DIALOG, 0,
                                                CtlScrollViewProc, nullptr);
        if (!dialog)
            return;
        CtlDialogSetMargins(dialog, QUEST_INFO_BODY_MARGINS);
        const uint32_t view = CtlDialogGetPage(dialog);
        CharClient::IQuest* active = m_book->GetActiveQuest();
        // The live view needs the running quest itself, so it is used just when this page's
        // definition belongs to the active quest and that quest is not complete. Any other quest
        // page is built from its definition alone.
        if (active && active->GetQuestDef() == questDef && !active->IsComplete()) {
            CtlViewSetContent(view, 0, QuestActiveProc, active);
            // Changing between two pages of the running quest, or a rebuild, can come here while
            // already listed, and listing a listener twice is reported.
            if (!m_registered)
                m_book->AddNotify(this);
            m_registered = true;
            return;
        }
        CtlViewSetContent(view, 0, QuestCompletedProc, nullptr);
        // The completed view is created without a parameter and gets its quest through the
        // interface afterwards.
        if (const uint32_t content = CtlViewGetContentFrameId(view))
            CtlInstanceFromFrame<IQuestCompletedFrame>(content)->SetQuest(questDef);
        // A completed quest's page does not depend on the active quest, so it needs no further
        // news. This may run inside the book's own broadcast, which allows a listener to leave.
        Unregister();
    }
    // Can be called repeatedly: the flag makes sure the frame is taken off the list just when it
    // is on it, as removing an unlisted listener is reported.
    void Unregister() {
        if (m_registered && m_book)
            m_book->RemoveNotify(this);
        m_registered = false;
    }

    CQuestDataManager* m_book = nullptr;
    bool m_registered = false;
    int32_t m_page = QUEST_PAGE_NONE;
};

// --- The info frame ------------------------------------------------------------

class CQuestInfoFrame final : public TCtlInstance<CQuestInfoFrame> {
public:
    void OnCreate(const QuestBookRecord* record) {
        CQuestDataManager* book = QuestTakeBook(record);
        if (!book)
            return;
        // Lives on the stack for the two create calls; header and body keep the book pointer, not
        // the record.
        QuestBookRecord child{book};
        const uint32_t header =
            FrameCreate(ThisFrame(), QUEST_INFO_PART_STYLE, QUEST_INFO_CHILD_HEADER, QuestInfoHeaderProc, &child);
        QuestInfoNoMouse(header);
        FrameSetLayer(header, 0);
        const uint32_t body =
            FrameCreate(ThisFrame(), QUEST_INFO_PART_STYLE, QUEST_INFO_CHILD_BODY, QuestInfoBodyProc, &child);
        QuestInfoNoMouse(body);
        FrameSetLayer(body, 1);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        FrameRect rect = QuestInfoRect(param);
        // The header must be placed first: its placement consumes its height, and the body then
        // fills what is left.
        if (const uint32_t header = GetChildFrame(QUEST_INFO_CHILD_HEADER))
            FrameSetMargins(header, QUEST_INFO_PLACE_HEADER, &rect, nullptr);
        if (const uint32_t body = GetChildFrame(QUEST_INFO_CHILD_BODY))
            FrameSetMargins(body, QUEST_INFO_PLACE_FILL, &rect, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 header = QuestMeasure(GetChildFrame(QUEST_INFO_CHILD_HEADER), msg->maxWidth, msg->maxHeight);
        // The body is measured in the height the header leaves, held at 0 when the header alone is
        // taller. With 300 available and a header of 120, the body gets 180.
        const Vec2 body = QuestMeasure(GetChildFrame(QUEST_INFO_CHILD_BODY), msg->maxWidth,
                                       std::max(msg->maxHeight - header.y, 0.0f));
        msg->answer[0] = std::max(header.x, body.x);
        // Claims the full height offered whatever the parts need, as the body scrolls its content.
        msg->answer[1] = msg->maxHeight;
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) { QuestPageProtocol(this, hdr, param, out); }

    // Both parts show the same page.
    int32_t ShownPage() const {
        // The header's answer counts for both. ShowPage below sends the page to the two parts
        // together, and the check catches one being changed alone.
        const int32_t page = QuestInfoShown(GetChildFrame(QUEST_INFO_CHILD_HEADER));
        ASSERTMSG(page == QuestInfoShown(GetChildFrame(QUEST_INFO_CHILD_BODY)), "tempIndex == *index");
        return page;
    }
    void ShowPage(int32_t page) {
        QuestPageShow(GetChildFrame(QUEST_INFO_CHILD_HEADER), page);
        QuestPageShow(GetChildFrame(QUEST_INFO_CHILD_BODY), page);
    }
};

// --- The completed view ----------------------------------------------------------

class CQuestCompletedFrame final : public TFrame<CQuestCompletedFrame, IQuestCompletedFrame> {
public:
    void SetQuest(const Content::IQuestDef* questDef) override {
        // A repeated quest keeps its frames. As m_questDef starts null, a first call with null
        // does nothing either.
        if (questDef == m_questDef)
            return;
        m_questDef = questDef;
        FrameDestroyChildren(ThisFrame());
        // The slots were destroyed with the other children, so the count restarts and the new
        // slots take codes from 1 again.
        m_trophies = 0;
        if (!questDef)
            return;
        const char16_t* text = TextGetCoded(QUEST_INFO_TEXT_EMPTY);
        // Joins the completion texts of the goals into one coded text, in the definition's order,
        // with the gap text put in front of each goal after index 0.
        for (uint32_t index = 0; index < questDef->GetGoalCount(); ++index) {
            const Content::IQuestGoal* goal = questDef->GetGoal(index);
            ASSERTMSG(goal, "goal");
            if (!goal)
                continue;
            if (index)
                text = TextConcatId(text, QUEST_INFO_TEXT_GOAL_GAP);
            text = TextConcatCoded(text, Content::ContentTextGet(goal->GetTextComplete()));
        }
        QuestTextCreate(ThisFrame(), QUEST_COMPLETED_CHILD_TEXT, text, -1, 0);
        for (uint32_t index = 0; index < questDef->GetItemRewardCount(); ++index) {
            const Content::IQuestItemReward* reward = questDef->GetItemReward(index);
            const Content::IItemDef* item = reward ? reward->GetItem() : nullptr;
            if (!item)
                continue;
            // The count rises just for rewards with an item, so skipped rewards leave no hole in
            // the codes: rewards with an item, none, and an item get slots 1 and 2.
            const uint32_t slot =
                FrameCreate(ThisFrame(), QUEST_INFO_CHILD_STYLE, ++m_trophies, QuestTrophySlotProc, nullptr);
            if (slot)
                CtlInstanceFromFrame<ITrophySlotFrame>(slot)->SetItem(item);
        }
        FrameInvalidateLayout(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const FrameRect full = QuestInfoRect(param);
        // The trophies consume a copy of the rectangle, so the text beside them still starts at
        // the full top.
        FrameRect column = full;
        for (uint32_t code = 1; code <= m_trophies; ++code) {
            if (const uint32_t slot = GetChildFrame(code)) {
                FrameSetMargins(slot, QUEST_INFO_PLACE_TROPHY, &column, nullptr);
                FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &column, QUEST_INFO_TROPHY_GAP);
            }
        }
        FrameRect text = full;
        // Reserves the trophy column at the right even when the quest has no item rewards. The
        // size answer narrows the text by the same amount, which keeps its line breaks, and so its
        // height, the same.
        text.x1 -= QUEST_INFO_TROPHY_COLUMN;
        if (const uint32_t child = GetChildFrame(QUEST_COMPLETED_CHILD_TEXT))
            FrameSetMargins(child, QUEST_INFO_PLACE_TEXT, &text, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const float width = msg->maxWidth;
        float trophies = 0;
        for (uint32_t code = 1; code <= m_trophies; ++code) {
            if (const uint32_t slot = GetChildFrame(code))
                trophies += FrameGetNativeSize(slot).y + QUEST_INFO_TROPHY_GAP;
        }
        // Measured at no less than width 1, so a frame narrower than the trophy column does not
        // ask for a zero or negative width.
        const Vec2 text = QuestMeasure(GetChildFrame(QUEST_COMPLETED_CHILD_TEXT),
                                       std::max(width - QUEST_INFO_TROPHY_COLUMN, 1.0f), 0);
        msg->answer[0] = width;
        // Text and trophies stand side by side, so the taller decides: a text of 150 beside
        // trophies of 200 gives 200.
        msg->answer[1] = std::max(text.y, trophies);
    }

private:
    const Content::IQuestDef* m_questDef = nullptr;
    uint32_t m_trophies = 0;
};

// --- The active view -------------------------------------------------------------

class CQuestActiveFrame final : public TCtlInstance<CQuestActiveFrame>, public CharClient::IQuestNotify {
public:
    ~CQuestActiveFrame() {
        // Null once OnQuestDestroyed has run, so a quest that is gone is not touched.
        if (m_quest)
            m_quest->RemoveNotify(this);
    }

    void OnCreate(const CharClient::IQuest* quest) {
        ASSERTMSG(quest, "msg.createParam");
        // The view follows the quest, which the data manager owns no more
        // than the view does.
        m_quest = const_cast<CharClient::IQuest*>(quest);
        ASSERTMSG(m_quest, "m_quest");
        if (!m_quest)
            return;
        // Listed before the goal frames are made; OnActiveGoalChanged then adds the later ones.
        m_quest->AddNotify(this);
        AddGoalFrames();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        FrameRect rect = QuestInfoRect(param);
        m_goalTops.clear();
        for (uint32_t code = 0; code < m_goalFrames; ++code) {
            const uint32_t goal = GetChildFrame(code);
            if (!goal)
                continue;
            // Noted before the placement below consumes the goal's height, while y1 is still this
            // goal's top.
            m_goalTops.push_back(rect.y1);
            FrameSetMargins(goal, QUEST_INFO_PLACE_STACK, &rect, nullptr);
            FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &rect, QUEST_INFO_GOAL_GAP);
        }
        m_left = rect.x0;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        float width = 0;
        float height = 0;
        uint32_t shown = 0;
        // Missing frames are left out of both the height and the number of gaps, as the layout
        // skips them too.
        for (uint32_t code = 0; code < m_goalFrames; ++code) {
            if (const uint32_t goal = GetChildFrame(code)) {
                const Vec2 size = QuestMeasure(goal, msg->maxWidth, 0);
                width = std::max(width, size.x);
                height += size.y;
                ++shown;
            }
        }
        msg->answer[0] = width;
        // There is one gap fewer than there are goals: three goals of 50 take 150 plus two gaps.
        // The test for none matters because the count is unsigned, and 0 - 1 would wrap to a huge
        // number.
        msg->answer[1] = height + (shown ? float(shown - 1) * QUEST_INFO_GOAL_GAP : 0);
    }

    // A divider in each gap, 8 above the goal after it.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        // Starts at 1, as the first goal has no gap above it. A goal whose top is at 100 gets its
        // divider from 108 upward by the divider's height.
        for (size_t index = 1; index < m_goalTops.size(); ++index) {
            const float bottom = m_goalTops[index] + QUEST_INFO_DIVIDER_OFFSET;
            const FrameRect rect = {m_left, bottom, paint->x1, bottom + QUEST_INFO_DIVIDER_SIZE.y};
            UiArtDrawQuad(ThisFrame(), QUEST_INFO_ART_DIVIDER, QUEST_INFO_SHADER, QUEST_INFO_DIVIDER_SIZE, params,
                          rect, 0);
        }
    }

    void OnActiveGoalChanged(CharClient::IQuest* quest, const Content::IQuestGoal*) override {
        ASSERTMSG(quest == m_quest, "quest == m_quest");
        if (quest == m_quest)
            AddGoalFrames();
    }
    void OnQuestDestroyed(CharClient::IQuest* quest) override {
        ASSERTMSG(quest == m_quest, "quest == m_quest");
        if (quest != m_quest)
            return;
        // Leaves the list while the pointer is still valid, then forgets the quest so the
        // destructor does not use it.
        m_quest->RemoveNotify(this);
        m_quest = nullptr;
    }

private:
    // A goal frame for each goal reached that has none yet.
    void AddGoalFrames() {
        // Needs m_quest; both callers have checked it. Existing goal frames stay as they are and
        // update themselves through their own subscription.
        const Content::IQuestDef* questDef = m_quest->GetQuestDef();
        const int32_t last = QuestInfoLastShownGoal(m_quest);
        // With one frame present and a last index of 2 this creates frames 1 and 2. The cast keeps
        // the comparison signed: against an unsigned count, a last index of -1 would count as the
        // largest value and the loop would run past the goals.
        for (; int32_t(m_goalFrames) <= last; ++m_goalFrames) {
            // A local is enough, because the goal frame copies both pointers while it is being
            // created.
            QuestGoalRecord record{m_quest, questDef->GetGoal(m_goalFrames)};
            QuestInfoNoMouse(FrameCreate(ThisFrame(), QUEST_INFO_CHILD_STYLE, m_goalFrames, QuestGoalProc, &record));
        }
        FrameInvalidateLayout(ThisFrame());
    }

    // Both the number of goal frames and the child code of the next one. It does not go down, so
    // goals once shown remain for the life of the view.
    uint32_t m_goalFrames = 0;
    CharClient::IQuest* m_quest = nullptr;
    // Where the last layout put each goal frame's top, and their left edge.
    std::vector<float> m_goalTops;
    float m_left = 0;
};

// --- A goal ------------------------------------------------------------------------

class CQuestGoalFrame final : public TCtlInstance<CQuestGoalFrame>, public CharClient::IQuestNotify {
public:
    ~CQuestGoalFrame() { Unsubscribe(); }

    void OnCreate(const QuestGoalRecord* record) {
        ASSERTMSG(record, "msg.createParam");
        m_quest = record ? record->quest : nullptr;
        m_goal = record ? record->goal : nullptr;
        ASSERTMSG(m_quest, "m_quest");
        ASSERTMSG(m_goal, "m_questGoal");
        if (!m_quest || !m_goal)
            return;
        // A goal that is already over when its frame is made has no steps to follow, so it does
        // not listen. One that was active stays listed after it ends, until the frame or the quest
        // goes.
        if (m_quest->GetActiveGoal() == m_goal) {
            m_quest->AddNotify(this);
            m_subscribed = true;
        }
        Build();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        FrameRect rect = QuestInfoRect(param);
        if (const uint32_t description = GetChildFrame(QUEST_GOAL_CHILD_DESCRIPTION))
            FrameSetMargins(description, QUEST_INFO_PLACE_STACK, &rect, nullptr);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &rect, QUEST_INFO_STEP_GAP);
        // The steps consume the rectangle one after another, each placed below the last.
        ForEachStep([&](uint32_t step) { FrameSetMargins(step, QUEST_INFO_PLACE_STACK, &rect, nullptr); });
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &rect, QUEST_INFO_COMPLETION_GAP);
        // Placed from the bottom edge, so it sits at the foot of the goal whatever the steps above
        // took.
        if (const uint32_t completion = GetChildFrame(QUEST_GOAL_CHILD_COMPLETION))
            FrameSetMargins(completion, QUEST_INFO_PLACE_COMPLETION, &rect, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const float maxWidth = msg->maxWidth;
        const Vec2 description = QuestMeasure(GetChildFrame(QUEST_GOAL_CHILD_DESCRIPTION), maxWidth, 0);
        float width = description.x;
        // A description of 40, two steps of 32 and a completion text of 20 give 40 + 6 + 64 + 20 +
        // 10 = 140. Without the completion text its gap is dropped too, giving 110.
        float height = description.y + QUEST_INFO_STEP_GAP;
        ForEachStep([&](uint32_t step) {
            const Vec2 size = QuestMeasure(step, maxWidth, 0);
            width = std::max(width, size.x);
            height += size.y;
        });
        if (const uint32_t completion = GetChildFrame(QUEST_GOAL_CHILD_COMPLETION)) {
            const Vec2 size = QuestMeasure(completion, maxWidth, 0);
            width = std::max(width, size.x);
            height += size.y + QUEST_INFO_COMPLETION_GAP;
        }
        msg->answer[0] = width;
        msg->answer[1] = height;
    }

    void OnActiveGoalChanged(CharClient::IQuest* quest, const Content::IQuestGoal*) override {
        ASSERTMSG(quest == m_quest, "m_quest == quest");
        // When this goal stops being the active one, the rebuild drops its steps and, if it is
        // complete, adds its completion text.
        Build();
    }
    void OnStepCompleted(CharClient::IQuest* quest, const Content::IQuestStep* stepDef) override {
        ASSERTMSG(quest == m_quest, "m_quest == quest");
        // Step frames are built just for the active goal, so there is nothing to mark otherwise.
        if (!m_quest || m_quest->GetActiveGoal() != m_goal)
            return;
        const int32_t index = QuestInfoStepIndex(m_goal, stepDef);
        if (index < 0)
            return;
        // Marks the one frame in place without rebuilding the goal. A hidden step has no frame
        // here and is passed over; if it is revealed later, AddSteps marks it.
        if (const uint32_t step = GetChildFrame(QUEST_GOAL_CHILD_FIRST_STEP + uint32_t(index)))
            FrameSendMsg(step, QUEST_STEP_MSG_DONE, nullptr, nullptr);
    }
    void OnStepRevealed(CharClient::IQuest* quest, const Content::IQuestStep*) override {
        ASSERTMSG(quest == m_quest, "m_quest == quest");
        // Rebuilds the whole goal, so the revealed step lands at its place in the goal's order and
        // finished steps are marked anew.
        Build();
    }
    // A step the server suppressed or gave back.
    void OnStepVisibilityChanged(CharClient::IQuest* quest, const Content::IQuestStep*) override {
        ASSERTMSG(quest == m_quest, "m_quest == quest");
        Build();
    }
    void OnQuestDestroyed(CharClient::IQuest* quest) override {
        ASSERTMSG(quest == m_quest, "quest == m_quest");
        // Must come before the pointer is cleared: Unsubscribe needs m_quest to leave the list,
        // and the destructor's later call then does nothing.
        Unsubscribe();
        m_quest = nullptr;
    }

private:
    void Build() {
        // Rebuilding from nothing lets the fixed child codes be used again. Once the quest is
        // destroyed, a rebuild leaves the frame empty.
        FrameDestroyChildren(ThisFrame());
        if (!m_quest)
            return;
        const uint32_t self = ThisFrame();
        QuestTextCreate(self, QUEST_GOAL_CHILD_DESCRIPTION, Content::ContentTextGet(m_goal->GetTextActive()),
                        QUEST_GOAL_DESCRIPTION_TEXT_STYLE, QUEST_INFO_COLOR_DESCRIPTION);
        // Steps belong to the active goal, while the completion text depends on completion alone,
        // so a finished goal shows its two texts without steps.
        if (m_quest->GetActiveGoal() == m_goal)
            AddSteps();
        if (m_quest->IsGoalComplete(m_goal))
            QuestTextCreate(self, QUEST_GOAL_CHILD_COMPLETION, Content::ContentTextGet(m_goal->GetTextComplete()),
                            QUEST_GOAL_COMPLETION_TEXT_STYLE, QUEST_INFO_COLOR_COMPLETION);
        FrameInvalidateLayout(self);
    }
    void AddSteps() {
        for (uint32_t index = 0; index < m_goal->GetStepCount(); ++index) {
            const Content::IQuestStep* step = m_goal->GetStep(index);
            // Asks the quest for its step at the same index as the definition's, which holds just
            // while m_goal is the active goal; Build checks that first.
            CharClient::IQuestStep* state = m_quest->GetQuestStep(index);
            if (!step || !state || state->IsNoUi() || state->IsHidden())
                continue;
            ASSERTMSG(state->GetStep() == step, "charStep->GetStep() == step");
            // The code uses the goal's own step index, so hidden steps leave holes: with step 1
            // hidden, steps 0 and 2 keep offsets 0 and 2. OnStepCompleted relies on this to find
            // the frame.
            const uint32_t frame = FrameCreate(ThisFrame(), QUEST_INFO_CHILD_STYLE, QUEST_GOAL_CHILD_FIRST_STEP + index,
                                               QuestStepProc, const_cast<Content::IQuestStep*>(step));
            QuestInfoNoMouse(frame);
            // A step finished before this build gets no completion event again, so its state is
            // applied here.
            if (frame && state->IsComplete())
                FrameSendMsg(frame, QUEST_STEP_MSG_DONE, nullptr, nullptr);
        }
    }
    // The step frames in the order of the goal's steps.
    template <class F>
    void ForEachStep(F f) const {
        // Walks the definition's indices and skips codes without a frame, so layout and measuring
        // see the same steps in the same order.
        for (uint32_t index = 0; index < m_goal->GetStepCount(); ++index) {
            if (const uint32_t step = GetChildFrame(QUEST_GOAL_CHILD_FIRST_STEP + index))
                f(step);
        }
    }
    void Unsubscribe() {
        if (m_subscribed && m_quest)
            m_quest->RemoveNotify(this);
        m_subscribed = false;
    }

    // Tells whether this frame is on the quest's list, since a goal created after its time is not.
    bool m_subscribed = false;
    CharClient::IQuest* m_quest = nullptr;
    const Content::IQuestGoal* m_goal = nullptr;
};

// --- A step ------------------------------------------------------------------------

class CQuestStepFrame final : public TCtlInstance<CQuestStepFrame> {
public:
    void OnCreate(const Content::IQuestStep* step) {
        ASSERTMSG(step, "msg.createParam");
        ASSERTMSG(!step || !(step->GetFlags() & Content::QUEST_STEP_FLAG_NO_UI),
                  "!IS_TRUE(step->GetFlags() & Content::QUEST_STEP_FLAG_NO_UI)");
        if (!step || (step->GetFlags() & Content::QUEST_STEP_FLAG_NO_UI))
            return;
        QuestTextCreate(ThisFrame(), QUEST_STEP_CHILD_TEXT, Content::ContentTextGet(step->GetTextName()),
                        QUEST_STEP_TEXT_STYLE, QUEST_INFO_COLOR_STEP);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        FrameRect rect = QuestInfoRect(param);
        if (const uint32_t check = GetChildFrame(QUEST_STEP_CHILD_CHECK)) {
            // The check mark is a square with the indent as its side, centered on the row's
            // height: in a row from 0 to 60 it reaches half an indent to either side of 30.
            const float middle = (rect.y0 + rect.y1) / 2;
            FrameSetRect(check, {rect.x0, middle - QUEST_INFO_STEP_INDENT / 2, rect.x0 + QUEST_INFO_STEP_INDENT,
                                 middle + QUEST_INFO_STEP_INDENT / 2});
        }
        // Moves the text past the check mark's square even before the step is done, so the text
        // does not shift when the mark appears.
        rect.x0 += QUEST_INFO_STEP_INDENT;
        if (const uint32_t text = GetChildFrame(QUEST_STEP_CHILD_TEXT))
            FrameSetMargins(text, QUEST_INFO_PLACE_STEP_TEXT, &rect, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // The text wraps in the width left beside the indent, held at 1 or more, and the indent is
        // added back to the answer.
        const Vec2 text = QuestMeasure(GetChildFrame(QUEST_STEP_CHILD_TEXT),
                                       std::max(msg->maxWidth - QUEST_INFO_STEP_INDENT, 1.0f), 0);
        msg->answer[0] = text.x + QUEST_INFO_STEP_INDENT;
        // A row is at least as high as the check mark's square, so a short text leaves room for
        // it.
        msg->answer[1] = std::max(QUEST_INFO_STEP_INDENT, text.y);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void*, void*) {
        if (hdr.msgId == QUEST_STEP_MSG_DONE)
            MarkDone();
    }

private:
    void MarkDone() {
        // The check mark's frame itself records that the step is done, so a second message changes
        // nothing.
        if (GetChildFrame(QUEST_STEP_CHILD_CHECK))
            return;
        const uint32_t check =
            FrameCreate(ThisFrame(), QUEST_INFO_CHILD_STYLE, QUEST_STEP_CHILD_CHECK, SimpleImageFrameProc, nullptr);
        if (check) {
            const CUiArtName art(QUEST_INFO_ART_CHECK);
            const float size[2] = {QUEST_INFO_CHECK_SIZE.x, QUEST_INFO_CHECK_SIZE.y};
            CtlInstanceFromFrame<ISimpleImageFrame>(check)->SetImageFull(art.Get(), size);
            QuestInfoNoMouse(check);
        }
        // Applied even if the check mark could not be created, so the text still shows the step as
        // done.
        QuestTextSetFlags(GetChildFrame(QUEST_STEP_CHILD_TEXT), QUEST_STEP_DONE_TEXT_FLAGS);
    }
};

// --- A trophy slot -----------------------------------------------------------------

class CTrophySlotFrame final : public TFrame<CTrophySlotFrame, ITrophySlotFrame> {
public:
    void SetItem(const Content::IItemDef* itemDef) override {
        if (itemDef == m_item)
            return;
        m_item = itemDef;
        // The slot's size does not depend on its item, so a repaint is enough and no new layout is
        // needed.
        FrameInvalidate(ThisFrame());
    }
    const Content::IItemDef* GetItem() const { return m_item; }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        FrameContentParams params;
        params.Init();
        // The slot is drawn before the test for an icon, so an empty slot or an item without one
        // still shows its background.
        UiArtDrawQuad(ThisFrame(), QUEST_INFO_ART_TROPHY_SLOT, QUEST_INFO_SHADER, QUEST_INFO_TROPHY_ART_SIZE, params,
                      UiImageRectForSubRect(rect, QUEST_INFO_TROPHY_ART_SIZE, QUEST_INFO_TROPHY_SLOT_CROP), 0);
        const char16_t* icon = m_item ? m_item->GetFileIcon().GetStr() : nullptr;
        if (!icon || !*icon)
            return;
        // Keeps the icon 4 units inside the slot on each side: a slot from 10 to 74 draws its icon
        // from 14 to 70.
        const FrameRect inner = {rect.x0 + QUEST_INFO_TROPHY_ICON_INSET, rect.y0 + QUEST_INFO_TROPHY_ICON_INSET,
                                 rect.x1 - QUEST_INFO_TROPHY_ICON_INSET, rect.y1 - QUEST_INFO_TROPHY_ICON_INSET};
        UiArtDrawNamedQuad(ThisFrame(), icon, QUEST_INFO_SHADER, QUEST_INFO_TROPHY_ART_SIZE, params, inner, 1);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // A message without a param opens nothing, and neither does a slot without an item.
        if (!param || !m_item)
            return;
        Ui::ToolTip::ItemToolTipData data;
        Ui::ToolTip::ItemToolTipDataInit(&data, m_item, nullptr, 0);
        Ui::ToolTip::ItemToolTipOpen(ThisFrame(), 0, data, false);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = QUEST_INFO_TROPHY_SIZE;
        msg->answer[1] = QUEST_INFO_TROPHY_SIZE;
    }

private:
    const Content::IItemDef* m_item = nullptr;
};

}  // namespace Ui::Quest

// The frame procedures are plain functions, so they can be passed to FrameCreate and
// CtlViewSetContent while the classes stay private to this source. Each forwards its message
// unchanged to its class's FrameProc.
void QuestInfoFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Quest::CQuestInfoFrame::FrameProc(hdr, param, out);
}
void QuestInfoHeaderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Quest::CQuestInfoHeaderFrame::FrameProc(hdr, param, out);
}
void QuestInfoBodyProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Quest::CQuestInfoBodyFrame::FrameProc(hdr, param, out);
}
void QuestCompletedProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Quest::CQuestCompletedFrame::FrameProc(hdr, param, out);
}
void QuestActiveProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Quest::CQuestActiveFrame::FrameProc(hdr, param, out);
}
void QuestGoalProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Quest::CQuestGoalFrame::FrameProc(hdr, param, out);
}
void QuestStepProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Quest::CQuestStepFrame::FrameProc(hdr, param, out);
}
void QuestTrophySlotProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Quest::CTrophySlotFrame::FrameProc(hdr, param, out);
}
