/*
 * Builds the story page's frames: a page frame that owns the book, a button list at the left and a
 * holder that wraps the carousel at the right. The children receive a pointer to that one book in
 * their create records, so the selected page is shared state and lives nowhere else. A click on a
 * button calls SetPage on the book, and the book's listeners answer through OnPageChanged: buttons
 * update their highlight and the page frame plays the sound. Size messages flow down from the page
 * frame, which also feeds elapsed time to the book.
 */
#include "Game/Ui/Widgets/Quest/QuestPage.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Widgets/Common/Highlights.h"
#include "Game/Ui/Widgets/Quest/QuestInt.h"

#include <algorithm>

namespace {

using namespace Ui::Quest;

constexpr uint32_t QUEST_PAGE_LIST_DIALOG_STYLE = 0x5010;
constexpr uint32_t QUEST_PAGE_CHILD_STYLE = 0x30;
constexpr uint32_t QUEST_BUTTON_HIGHLIGHT_STYLE = FRAME_STYLE_ROOT_CHILD;
constexpr uint32_t QUEST_BUTTON_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER;
constexpr int32_t QUEST_BUTTON_TEXT_STYLE = 4;
constexpr float QUEST_BUTTON_INSET = 4;
constexpr float QUEST_BUTTON_MIN_HEIGHT = 32;
constexpr float QUEST_PAGE_LIST_MARGINS[4] = {0, 0, -10, 0};
constexpr uint32_t QUEST_PAGE_PLACE_FILL = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;
constexpr uint32_t QUEST_BUTTON_PLACE_TEXT = FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_LEFT;

FrameRect QuestPageRect(const void* param) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    return {sized->x0, sized->y0, sized->x1, sized->y1};
}

// Claims the whole offered size, so the frame's parent decides how large it gets.
void QuestPageAnswerOffered(void* param) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = msg->maxHeight;
}

}  // namespace

namespace Ui::Quest {

// Quests are compared by definition pointer, so a page counts as active when it shares the active
// quest's definition. The personal story and negative indices leave before the unsigned range
// check. With a personal story, one completed quest and one in progress, page 1 gives 0 and page 2
// gives QUEST_BUTTON_COLOR_ACTIVE.
uint32_t QuestButtonCaptionColor(const CQuestDataManager& book, int32_t pageIndex) {
    if (pageIndex <= QUEST_PAGE_PERSONAL_STORY || uint32_t(pageIndex) >= book.GetPageCount())
        return 0;
    CharClient::IQuest* active = book.GetActiveQuest();
    const Content::IQuestDef* questDef = book.GetPageQuestDef(pageIndex);
    return active && questDef && active->GetQuestDef() == questDef ? QUEST_BUTTON_COLOR_ACTIVE : 0;
}

// --- A list button -----------------------------------------------------------------

class CQuestButtonFrame final : public TCtlInstance<CQuestButtonFrame>, public IQuestDataManagerNotify {
public:
    // The book must still be alive when a button dies. A button created without a book never
    // registered and has nothing to undo.
    ~CQuestButtonFrame() {
        if (m_book)
            m_book->RemoveNotify(this);
    }

    void OnCreate(const QuestButtonRecord* record) {
        ASSERTMSG(record, "msg.createParam");
        m_book = record ? record->book : nullptr;
        ASSERTMSG(m_book, "m_dataManager");
        if (!m_book)
            return;
        // Set before AddNotify, because OnPageChanged compares against m_page.
        m_page = record->pageIndex;
        m_book->AddNotify(this);
        const uint32_t self = ThisFrame();
        FrameEnableMouse(self, QUEST_BUTTON_MOUSE);
        // The highlight and the caption take no mouse input, which leaves the button itself as the
        // target for hover and clicks.
        if (const uint32_t highlight = FrameCreate(self, QUEST_BUTTON_HIGHLIGHT_STYLE, QUEST_BUTTON_CHILD_HIGHLIGHT,
                                                   EntryHighlightProc, nullptr))
            FrameEnableMouse(highlight, 0);
        // Needs the highlight child to exist already, since Highlight looks it up by child code.
        Highlight(m_page == m_book->GetPageIndex());
        const char16_t* caption = nullptr;
        uint32_t color = 0;
        if (QuestPageKind(m_page) == QUEST_PAGE_KIND_PERSONAL_STORY) {
            caption = TextGetCoded(QUEST_PAGE_TEXT_PERSONAL_STORY);
        } else if (const Content::IQuestDef* questDef = PageQuestDef()) {
            caption = Content::ContentTextGet(questDef->GetTextName());
            color = QuestButtonCaptionColor(*m_book, m_page);
        }
        // A page with neither the personal story's kind nor a quest definition keeps its button,
        // but without a text child.
        if (!caption)
            return;
        const uint32_t text = QuestTextCreate(self, QUEST_BUTTON_CHILD_TEXT, caption, QUEST_BUTTON_TEXT_STYLE, color);
        FrameSetLayer(text, 1);
        FrameEnableMouse(text, 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        // Only mouse button 0 selects, and a button still at QUEST_PAGE_NONE does nothing. The
        // highlight is not touched here; that is left to OnPageChanged.
        if (m_book && mouse && mouse->button == 0 && m_page >= 0)
            m_book->SetPage(m_page);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // A non-null param means the pointer came in, null that it left. The selected page's
        // button ignores both, so it stays lit when the pointer leaves.
        if (m_book && m_page != m_book->GetPageIndex())
            Highlight(param != nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        FrameRect rect = QuestPageRect(param);
        // The highlight takes the full rectangle, so it has to be placed before the insets narrow
        // the rectangle for the text.
        if (const uint32_t highlight = GetChildFrame(QUEST_BUTTON_CHILD_HIGHLIGHT))
            FrameSetRect(highlight, rect);
        rect.x0 += QUEST_BUTTON_INSET;
        rect.x1 -= QUEST_BUTTON_INSET;
        if (const uint32_t text = GetChildFrame(QUEST_BUTTON_CHILD_TEXT))
            FrameSetMargins(text, QUEST_BUTTON_PLACE_TEXT, &rect, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Measures the caption at the width it will really get, offered width less both insets,
        // and never below 1. With 250 offered it measures at 242; a caption 40 high then asks for
        // 42, while one 20 high gets the minimum of 32.
        const Vec2 text = QuestMeasure(GetChildFrame(QUEST_BUTTON_CHILD_TEXT),
                                       std::max(msg->maxWidth - 2 * QUEST_BUTTON_INSET, 1.0f), 0);
        msg->answer[0] = msg->maxWidth;
        msg->answer[1] = std::max(text.y + 2, QUEST_BUTTON_MIN_HEIGHT);
    }

    void OnPageChanged(int32_t) override {
        // The button under the pointer keeps its hover highlight. If its page is not the selected
        // one, the highlight goes out when the pointer leaves. m_book needs no check, as only a
        // button with a book registers.
        if (!FrameIsMouseOver(ThisFrame()))
            Highlight(m_page == m_book->GetPageIndex());
    }

private:
    const Content::IQuestDef* PageQuestDef() const {
        // Same range rule as QuestButtonCaptionColor: the personal story has no quest definition.
        if (m_page <= QUEST_PAGE_PERSONAL_STORY || uint32_t(m_page) >= m_book->GetPageCount())
            return nullptr;
        return m_book->GetPageQuestDef(m_page);
    }
    void Highlight(bool on) const {
        if (const uint32_t highlight = GetChildFrame(QUEST_BUTTON_CHILD_HIGHLIGHT))
            CtlInstanceFromFrame<IEntryHighlight>(highlight)->SetHighlighted(on);
    }

    CQuestDataManager* m_book = nullptr;
    int32_t m_page = QUEST_PAGE_NONE;
};

// --- The content holder ------------------------------------------------------------

class CQuestContentHolder final : public TCtlInstance<CQuestContentHolder> {
public:
    void OnCreate(const QuestBookRecord* record) {
        CQuestDataManager* book = QuestTakeBook(record);
        if (!book)
            return;
        // This record lives on the stack, so the content has to take the book pointer out of it
        // during creation.
        QuestBookRecord child{book};
        const uint32_t content =
            FrameCreate(ThisFrame(), QUEST_PAGE_CHILD_STYLE, QUEST_HOLDER_CHILD_CONTENT, QuestContentProc, &child);
        if (content)
            FrameEnableMouse(content, 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        FrameRect rect = QuestPageRect(param);
        if (const uint32_t content = GetChildFrame(QUEST_HOLDER_CHILD_CONTENT))
            FrameSetMargins(content, QUEST_PAGE_PLACE_FILL, &rect, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        QuestPageAnswerOffered(param);
    }
};

// --- The page frame ----------------------------------------------------------------

class CQuestPageFrame final : public TCtlInstance<CQuestPageFrame>, public IQuestDataManagerNotify {
public:
    // Runs before m_book's own destructor, so the book is still valid here.
    ~CQuestPageFrame() { m_book.RemoveNotify(this); }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        CtlViewFrameRecord list{0, CtlStripedListProc, nullptr};
        // If the dialog cannot be created the page goes on without a list; the holder below is
        // made either way.
        if (const uint32_t dialog = CtlDialogCreate(self, QUEST_PAGE_LIST_DIALOG_STYLE, QUEST_PAGE_CHILD_LIST, 0,
                                                    CtlScrollViewProc, &list)) {
            CtlDialogSetMargins(dialog, QUEST_PAGE_LIST_MARGINS);
            FrameSetLayer(dialog, 1);
            AddButtons(CtlDialogGetPage(dialog));
        }
        QuestBookRecord record{&m_book};
        FrameCreate(self, QUEST_PAGE_CHILD_STYLE, QUEST_PAGE_CHILD_HOLDER, QuestContentHolderProc, &record);
        FrameSetLayer(GetChildFrame(QUEST_PAGE_CHILD_HOLDER), 0);
        m_book.AddNotify(this);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const FrameRect rect = QuestPageRect(param);
        // For a page 960 wide starting at 0, the list spans 0 to 250 and the content 265 to 960,
        // leaving a gap of 15.
        FrameRect list = {rect.x0, rect.y0, rect.x0 + QUEST_PAGE_LIST_WIDTH, rect.y1};
        FrameRect content = {rect.x0 + QUEST_PAGE_CONTENT_LEFT, rect.y0, rect.x1, rect.y1};
        if (const uint32_t dialog = GetChildFrame(QUEST_PAGE_CHILD_LIST))
            FrameSetMargins(dialog, QUEST_PAGE_PLACE_FILL, &list, nullptr);
        if (const uint32_t holder = GetChildFrame(QUEST_PAGE_CHILD_HOLDER))
            FrameSetMargins(holder, QUEST_PAGE_PLACE_FILL, &content, nullptr);
        // Comes after the margins are set, because the scroll range depends on the list's size.
        ScrollListToEnd();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        QuestPageAnswerOffered(param);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        // The book is a plain member and not a frame, so it gets its time from this frame's
        // advance message.
        if (const auto* advance = static_cast<const FrameAdvanceMsg*>(param))
            m_book.Advance(advance->elapsed);
    }

    // Played here and not in the buttons, which are told of the same change and would each repeat
    // it.
    void OnPageChanged(int32_t) override { AuPlayUiSound(QUEST_PAGE_SOUND_PAGE); }

    CQuestDataManager& Book() { return m_book; }

private:
    // One button per page of the book as it is now.
    void AddButtons(uint32_t view) {
        const uint32_t list = view ? CtlViewGetContentFrameId(view) : 0;
        if (!list)
            return;
        // The page index doubles as the item code, so item 2 of the list is page 2 of the book.
        // Pages that the book gains later get no button.
        for (uint32_t page = 0; page < m_book.GetPageCount(); ++page) {
            // Reused stack storage is enough, since the button copies both fields in its OnCreate.
            QuestButtonRecord record{&m_book, int32_t(page)};
            CtlFrameListAddItem(list, QUEST_PAGE_CHILD_STYLE, page, QuestButtonProc, &record);
        }
    }
    // The newest pages in view, once the list has its size.
    void ScrollListToEnd() {
        // Scrolls once only, so a later resize does not pull the list away from where the player
        // scrolled it.
        if (m_scrolled)
            return;
        const uint32_t dialog = GetChildFrame(QUEST_PAGE_CHILD_LIST);
        const uint32_t view = dialog ? CtlDialogGetPage(dialog) : 0;
        if (!view)
            return;
        const CtlViewScrollInfo info = CtlViewGetScrollInfo(view);
        // Without scroll info m_scrolled stays false, and the next size message tries again.
        if (!info.present)
            return;
        CtlViewScrollVerticalTo(view, info.max, true);
        m_scrolled = true;
    }

    // Buttons and content point at this object, so it must keep its address and outlive them.
    CQuestDataManager m_book;
    bool m_scrolled = false;
};

}  // namespace Ui::Quest

// This proc and the two below are the plain functions that FrameCreate and CtlFrameListAddItem
// take; each passes its messages on to the FrameProc of its class.
void QuestPageFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Quest::CQuestPageFrame::FrameProc(hdr, param, out);
}
void QuestContentHolderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Quest::CQuestContentHolder::FrameProc(hdr, param, out);
}
void QuestButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Quest::CQuestButtonFrame::FrameProc(hdr, param, out);
}
