// The journal's rows: a category row (name, read mark, highlight) and a
// hint entry (title, text, picture, read mark).

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Input/Input.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Hint/HintContext.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/Highlights.h"
#include "Game/Ui/Widgets/Hint/HintFrames.h"
#include "Game/Ui/Widgets/HintsDialog/HintsDialog.h"
#include "Game/Ui/Widgets/HintsDialog/HintsShared.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>
#include <array>

namespace {

// Builds, fills and lays out the journal's two kinds of row, with shared helpers for texts, read
// marks and placement. Both row classes register with the hint context when constructed and leave
// it when destroyed; they create their children in OnCreate and fill them in Refresh(), which does
// nothing until a category or a hint is set. A press on a category row only tells the context,
// whose notification then updates the highlights. Each row measures its children once for its
// native size and again to place them, so both handlers must count the same insets and gaps.
constexpr std::array<uint32_t, HINTS_CATEGORIES> HINTS_CATEGORY_NAMES = {77903, 77803, 26170, 81341, 29963,
                                                                         30490, 77929, 98795, 98796};
constexpr uint32_t HINTS_TEXT_EMPTY = 49800;

}  // namespace

// The table is indexed by category, so its order is that of the categories: 2 gives 26170. A value
// outside 0 to 8 asserts and gets the fallback id, without reading the table.
uint32_t HintsCategoryName(int32_t category) {
    const bool valid = category >= 0 && category < int32_t(HINTS_CATEGORIES);
    ASSERTMSG(valid, "No valid case for switch variable 'category'");
    return valid ? HINTS_CATEGORY_NAMES[category] : uint32_t(HINTS_TEXT_EMPTY);
}

// Stops at the first hint that is not done. A category without hints has none and counts as read,
// and so does every category when there is no context.
bool HintsCategoryIsRead(int32_t category) {
    HintClient::IContext* context = HintContextGet();
    if (!context)
        return true;
    uint32_t iterator = 0;
    while (const Content::IHintDef* hintDef = context->FindNextHint(category, &iterator)) {
        if (!context->IsHintDone(hintDef->GetDataId()))
            return false;
    }
    return true;
}

// Returns 0 when the frame cannot be created. The rows ignore the result and look the child up by
// its code when they need it, so a missing text is simply left out.
uint32_t HintsTextCreate(uint32_t parent, uint32_t childCode, int32_t layer, int32_t textStyle) {
    const uint32_t text = FrameCreate(parent, HINTS_CHILD_STYLE, childCode, CtlTextFrameProc, nullptr);
    if (!text)
        return 0;
    FrameSetLayer(text, layer);
    if (textStyle != HINTS_TEXT_STYLE_DEFAULT)
        CtlTextSetStyle(text, textStyle);
    // The text gives up the mouse, so a press on it goes to the row beneath.
    FrameEnableMouse(text, 0);
    return text;
}

// Sets up the picture and its size only; whether the mark is shown is decided by the row's
// Refresh().
uint32_t HintsReadMarkCreate(uint32_t parent, uint32_t childCode, int32_t layer) {
    const uint32_t mark = FrameCreate(parent, HINTS_CHILD_STYLE, childCode, SimpleImageFrameProc, nullptr);
    if (!mark)
        return 0;
    FrameSetLayer(mark, layer);
    const CUiArtName art(HINTS_ART_READ_MARK);
    const float size[2] = {HINTS_READ_MARK_SIZE, HINTS_READ_MARK_SIZE};
    CtlInstanceFromFrame<Ui::ISimpleImageFrame>(mark)->SetImageFull(art.Get(), size);
    FrameEnableMouse(mark, 0);
    return mark;
}

// Gives the size the child wants within max. Insets and gaps can take a limit below zero, so each
// side is raised to 1: a width of 12 less 15 is asked as 1 and not as -3. A missing child measures
// nothing and so takes no room. Whether the child is shown is not looked at; a caller that cares
// has to ask first.
Vec2 HintsChildSize(uint32_t parent, uint32_t childCode, Vec2 max) {
    const uint32_t child = FrameGetChild(parent, childCode);
    if (!child)
        return {0, 0};
    return FrameGetNativeSizeFit(child, {std::max(1.0f, max.x), std::max(1.0f, max.y)});
}

void HintsPlace(uint32_t parent, uint32_t childCode, Vec2 pos, Vec2 size) {
    if (const uint32_t child = FrameGetChild(parent, childCode))
        FrameSetPosAndSize(child, pos, size);
}

namespace Ui::HintsDialog {

namespace {

constexpr uint32_t HINTS_HIGHLIGHT_STYLE = FRAME_STYLE_ROOT_CHILD;
constexpr int32_t HINTS_NAME_TEXT_STYLE = 18;
// The insets and gaps below enter both the native size and the placement of a row, so a change
// here reaches both.
constexpr float HINTS_ROW_INSET_Y = 2;
constexpr float HINTS_ROW_INSET_LEFT = 5;
constexpr float HINTS_ROW_GAP = 5;
constexpr float HINTS_ENTRY_INSET_Y = 7;
constexpr float HINTS_ENTRY_INSET_LEFT = 10;
constexpr float HINTS_ENTRY_INSET_RIGHT = 5;
constexpr float HINTS_ENTRY_GAP = 10;

// One row of the category list. Its highlight has two sources: the row's category is the chosen
// one, or the mouse is over the row.
class CCategoryFrame final : public TFrame<CCategoryFrame, ICategoryFrame>, public HintClient::IHintContextNotify {
public:
    CCategoryFrame();
    ~CCategoryFrame();
    CCategoryFrame(const CCategoryFrame&) = delete;
    CCategoryFrame& operator=(const CCategoryFrame&) = delete;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // ICategoryFrame
    int32_t GetCategory() const override { return m_category; }
    void SetCategory(int32_t category) override;

    // HintClient::IHintContextNotify
    void OnHintCategoryChanged(int32_t previousCategory) override;

private:
    bool IsSelected() const;
    void Highlight(bool on) const;
    void Refresh();

    // Stands for a row whose category has not been set yet.
    int32_t m_category = HintClient::HINT_CATEGORY_ALL;
};

CCategoryFrame::CCategoryFrame() {
    if (HintClient::IContext* context = HintContextGet())
        context->AddNotify(this);
}

CCategoryFrame::~CCategoryFrame() {
    if (HintClient::IContext* context = HintContextGet())
        context->RemoveNotify(this);
}

void CCategoryFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // The row takes the mouse itself, while its highlight, name and mark give it up.
    FrameEnableMouse(self, HINTS_MOUSE_BUTTONS);
    if (const uint32_t highlight =
            FrameCreate(self, HINTS_HIGHLIGHT_STYLE, HINTS_CATEGORY_CHILD_HIGHLIGHT, EntryHighlightProc, nullptr)) {
        // Layers 0, 1 and 2 keep the highlight behind the name and the mark.
        FrameSetLayer(highlight, 0);
        FrameEnableMouse(highlight, 0);
    }
    HintsTextCreate(self, HINTS_CATEGORY_CHILD_NAME, 1, HINTS_NAME_TEXT_STYLE);
    HintsReadMarkCreate(self, HINTS_CATEGORY_CHILD_MARK, 2);
    // The category is normally still unset here; SetCategory() makes the same two calls again once
    // it is known.
    Highlight(IsSelected());
    Refresh();
}

bool CCategoryFrame::IsSelected() const {
    HintClient::IContext* context = HintContextGet();
    return context && context->GetCategory() == m_category;
}

void CCategoryFrame::Highlight(bool on) const {
    // The message carries a pointer to a 32-bit flag, so the bool is widened into a local that
    // lives through the call.
    uint32_t flag = on;
    if (const uint32_t highlight = GetChildFrame(HINTS_CATEGORY_CHILD_HIGHLIGHT))
        FrameSendMsg(highlight, ENTRY_HIGHLIGHT_MSG_SET, &flag, nullptr);
}

// A row without its category yet shows nothing.
void CCategoryFrame::Refresh() {
    if (m_category < 0 || m_category >= int32_t(HINTS_CATEGORIES))
        return;
    if (const uint32_t name = GetChildFrame(HINTS_CATEGORY_CHILD_NAME))
        CtlTextSetCodedText(name, TextGetCoded(HintsCategoryName(m_category)));
    // The read state is taken at this moment. A hint finished later shows on the row at its next
    // Refresh().
    if (const uint32_t mark = GetChildFrame(HINTS_CATEGORY_CHILD_MARK))
        FrameShow(mark, HintsCategoryIsRead(m_category));
    // The name's length and height decide the row's size, so the list has to ask for it again.
    FrameInvalidateNativeSize(ThisFrame());
}

void CCategoryFrame::SetCategory(int32_t category) {
    const bool valid = category >= 0 && category < int32_t(HINTS_CATEGORIES);
    ASSERTMSG(valid, "No valid case for switch variable 'category'");
    // A bad value leaves the old category in place, and setting the same one again costs no
    // refresh.
    if (!valid || category == m_category)
        return;
    m_category = category;
    Highlight(IsSelected());
    Refresh();
}

// Changes nothing on the row itself. The context tells its listeners, and from there the list
// refills and the rows set their highlights.
void CCategoryFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    if (HintClient::IContext* context = HintContextGet())
        context->SetCategory(m_category);
}

void CCategoryFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // A non-null param means that the mouse came over the row, null that it left. The chosen row
    // skips both, or it would lose its highlight when the mouse leaves.
    if (!IsSelected())
        Highlight(param != nullptr);
}

void CCategoryFrame::OnHintCategoryChanged(int32_t) {
    // A row under the mouse keeps its highlight, chosen or not; the mouse-over handler settles it
    // when the mouse leaves. The row chosen before, with the mouse elsewhere, turns dark here.
    if (!FrameIsMouseOver(ThisFrame()))
        Highlight(IsSelected());
}

void CCategoryFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    const float middle = (sized->y0 + sized->y1) / 2;
    const Vec2 max = {sized->width, sized->height - 2 * HINTS_ROW_INSET_Y};
    // The mark is measured first, because its width limits the name. In a row 200 wide with a mark
    // of 16, the name starts at 5 and gets 200 - 16 - 5 - 5 = 174.
    const Vec2 mark = HintsChildSize(self, HINTS_CATEGORY_CHILD_MARK, max);
    HintsPlace(self, HINTS_CATEGORY_CHILD_MARK, {sized->x1 - mark.x, middle - mark.y / 2}, mark);
    const float left = sized->x0 + HINTS_ROW_INSET_LEFT;
    const float width = std::max(1.0f, sized->x1 - mark.x - HINTS_ROW_GAP - left);
    const Vec2 name = HintsChildSize(self, HINTS_CATEGORY_CHILD_NAME, {width, max.y});
    // The name gets the whole width left over, not just what its text needs, and is centred by its
    // own height.
    HintsPlace(self, HINTS_CATEGORY_CHILD_NAME, {left, middle - name.y / 2}, {width, name.y});
}

void CCategoryFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t self = ThisFrame();
    const Vec2 max = {msg->maxWidth, msg->maxHeight};
    const Vec2 mark = HintsChildSize(self, HINTS_CATEGORY_CHILD_MARK, max);
    const Vec2 name = HintsChildSize(self, HINTS_CATEGORY_CHILD_NAME,
                                     {max.x - mark.x - HINTS_ROW_GAP - HINTS_ROW_INSET_LEFT, max.y});
    // The same parts as in the placement, added up: a name of 80 by 14 and a mark of 16 by 16 ask
    // for 80 + 16 + 5 + 5 = 106 by 16 + 4 = 20.
    msg->answer[0] = name.x + mark.x + HINTS_ROW_GAP + HINTS_ROW_INSET_LEFT;
    msg->answer[1] = std::max(name.y, mark.y) + 2 * HINTS_ROW_INSET_Y;
}

// One hint of the list. It holds a bare pointer to the definition and does not own it, so the
// definition has to outlive the entry.
class CEntryFrame final : public TFrame<CEntryFrame, IEntryFrame>, public HintClient::IHintContextNotify {
public:
    CEntryFrame();
    ~CEntryFrame();
    CEntryFrame(const CEntryFrame&) = delete;
    CEntryFrame& operator=(const CEntryFrame&) = delete;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IEntryFrame
    void SetHint(const Content::IHintDef* hintDef) override;
    const Content::IHintDef* GetHint() const override { return m_hintDef; }

    // HintClient::IHintContextNotify
    void OnHintClosed(uint32_t hintIndex, bool dismissOnly) override;

private:
    void Refresh();
    // The sizes of the picture and the mark, and the width left for the
    // texts within the entry's width.
    struct Sizes {
        Vec2 image, mark;
        // At least 1, even when the picture and the mark use up the whole width.
        float textWidth;
    };
    Sizes Measure(Vec2 max) const;

    const Content::IHintDef* m_hintDef = nullptr;
};

CEntryFrame::CEntryFrame() {
    if (HintClient::IContext* context = HintContextGet())
        context->AddNotify(this);
}

CEntryFrame::~CEntryFrame() {
    if (HintClient::IContext* context = HintContextGet())
        context->RemoveNotify(this);
}

void CEntryFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    HintsTextCreate(self, HINTS_ENTRY_CHILD_TITLE, 0, HINTS_NAME_TEXT_STYLE);
    HintsTextCreate(self, HINTS_ENTRY_CHILD_BODY, 0, HINTS_TEXT_STYLE_DEFAULT);
    if (const uint32_t image = FrameCreate(self, HINTS_CHILD_STYLE, HINTS_ENTRY_CHILD_IMAGE, HintImageFrameProc, nullptr))
        FrameSetLayer(image, 1);
    HintsReadMarkCreate(self, HINTS_ENTRY_CHILD_MARK, 1);
    // Without a definition this returns at once; the list calls SetHint() right after it has
    // created the entry, and that fills it.
    Refresh();
}

void CEntryFrame::SetHint(const Content::IHintDef* hintDef) {
    ASSERTMSG(hintDef, "hintDef");
    // Null is asserted and then ignored, so an entry never goes back to having no hint.
    if (!hintDef || hintDef == m_hintDef)
        return;
    m_hintDef = hintDef;
    Refresh();
}

// Each entry hears of every closed hint and answers only to its own id. The flag for a mere
// dismissal does not matter, since Refresh() asks the context whether the hint is done.
void CEntryFrame::OnHintClosed(uint32_t hintIndex, bool) {
    if (m_hintDef && hintIndex == m_hintDef->GetDataId())
        Refresh();
}

void CEntryFrame::Refresh() {
    if (!m_hintDef)
        return;
    const uint32_t self = ThisFrame();
    if (const uint32_t title = GetChildFrame(HINTS_ENTRY_CHILD_TITLE))
        CtlTextSetCodedText(title, TextGetCoded(m_hintDef->GetTextSubject()));
    if (const uint32_t body = GetChildFrame(HINTS_ENTRY_CHILD_BODY))
        CtlTextSetCodedText(body, HintBodyText(*m_hintDef));
    if (const uint32_t image = GetChildFrame(HINTS_ENTRY_CHILD_IMAGE)) {
        const char16_t* picture = m_hintDef->GetFileImage().m_str;
        // A null file name and an empty one both mean that the hint has no picture.
        const bool shown = picture && *picture;
        FrameShow(image, shown);
        auto* frame = CtlInstanceFromFrame<IHintImageFrame>(image);
        frame->SetImage(picture);
        // The key label needs both a picture and the hint's flag. Otherwise KEY_NONE is set, so a
        // label from an earlier hint does not stay.
        frame->SetKey(shown && (m_hintDef->GetFlags() & HINT_FLAG_SHOW_KEY) ? HintGameKey(*m_hintDef)
                                                                           : uint32_t(KEY_NONE));
    }
    if (const uint32_t mark = GetChildFrame(HINTS_ENTRY_CHILD_MARK)) {
        HintClient::IContext* context = HintContextGet();
        // Without a context the mark is hidden, unlike HintsCategoryIsRead(), which then answers
        // true.
        FrameShow(mark, context && context->IsHintDone(m_hintDef->GetDataId()));
    }
    // New texts can change the height the entry asks for. The layout is invalidated as well,
    // because the children must be placed anew even if the entry keeps its size.
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

// Shared by the native size and the placement, so both wrap the texts at the same width. With 400
// to fill, a picture of 64 and a mark of 16, the inner width is 400 - 10 - 5 = 385, and the texts
// get 385 - 74 - 26 = 285.
CEntryFrame::Sizes CEntryFrame::Measure(Vec2 max) const {
    const uint32_t self = ThisFrame();
    const Vec2 inner = {max.x - HINTS_ENTRY_INSET_LEFT - HINTS_ENTRY_INSET_RIGHT, max.y - 2 * HINTS_ENTRY_INSET_Y};
    Sizes sizes{};
    const uint32_t image = GetChildFrame(HINTS_ENTRY_CHILD_IMAGE);
    // A hidden picture keeps its zero size from the initializer, so the texts get its room.
    if (image && FrameIsShown(image))
        sizes.image = HintsChildSize(self, HINTS_ENTRY_CHILD_IMAGE, inner);
    sizes.mark = HintsChildSize(self, HINTS_ENTRY_CHILD_MARK, inner);
    // The gap belongs to the part beside it and falls away when that part has no width.
    const float imageWidth = sizes.image.x > 0 ? sizes.image.x + HINTS_ENTRY_GAP : 0;
    const float markWidth = sizes.mark.x > 0 ? sizes.mark.x + HINTS_ENTRY_GAP : 0;
    sizes.textWidth = std::max(1.0f, inner.x - imageWidth - markWidth);
    return sizes;
}

void CEntryFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    const Sizes sizes = Measure({sized->width, sized->height});
    // The y axis points up: y0 is the lower edge, and positions name a child's lower left corner.
    const float bottom = sized->y0 + HINTS_ENTRY_INSET_Y;
    const float top = sized->y1 - HINTS_ENTRY_INSET_Y;
    const float middle = (bottom + top) / 2;
    const float left = sized->x0 + HINTS_ENTRY_INSET_LEFT;
    HintsPlace(self, HINTS_ENTRY_CHILD_IMAGE,
               {sized->x1 - HINTS_ENTRY_INSET_RIGHT - sizes.image.x, middle - sizes.image.y / 2}, sizes.image);
    HintsPlace(self, HINTS_ENTRY_CHILD_MARK, {left, middle - sizes.mark.y / 2}, sizes.mark);
    // The texts start at the left inset when there is no mark, and otherwise after the mark and
    // its gap.
    const float textLeft = sizes.mark.x > 0 ? left + sizes.mark.x + HINTS_ENTRY_GAP : left;
    const Vec2 title = HintsChildSize(self, HINTS_ENTRY_CHILD_TITLE, {sizes.textWidth, top - bottom});
    HintsPlace(self, HINTS_ENTRY_CHILD_TITLE, {textLeft, top - title.y}, {sizes.textWidth, title.y});
    // The title is measured before the body, because the body is centred in what remains under it.
    // From 0 to 100 the inner range is 7 to 93; a title 20 high sits at 73, and a body 30 high is
    // centred on (7 + 73) / 2 = 40, from 25 to 55.
    const float below = top - title.y;
    const Vec2 body = HintsChildSize(self, HINTS_ENTRY_CHILD_BODY, {sizes.textWidth, below - bottom});
    HintsPlace(self, HINTS_ENTRY_CHILD_BODY, {textLeft, (bottom + below) / 2 - body.y / 2},
               {sizes.textWidth, body.y});
}

// As wide as it may be; as high as its tallest part.
void CEntryFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t self = ThisFrame();
    const Sizes sizes = Measure({msg->maxWidth, msg->maxHeight});
    const Vec2 title = HintsChildSize(self, HINTS_ENTRY_CHILD_TITLE, {sizes.textWidth, msg->maxHeight});
    const Vec2 body = HintsChildSize(self, HINTS_ENTRY_CHILD_BODY, {sizes.textWidth, msg->maxHeight});
    const float imageWidth = sizes.image.x > 0 ? sizes.image.x + HINTS_ENTRY_GAP : 0;
    const float markWidth = sizes.mark.x > 0 ? sizes.mark.x + HINTS_ENTRY_GAP : 0;
    // Adds back what Measure() took off for the insets, the mark and the picture. A mark of 16,
    // texts 200 and 250 wide and a picture of 64 make 10 + 26 + 250 + 74 + 5 = 365.
    msg->answer[0] = HINTS_ENTRY_INSET_LEFT + markWidth + std::max(title.x, body.x) + imageWidth +
                     HINTS_ENTRY_INSET_RIGHT;
    // Title and body stand one above the other and count together, while picture and mark stand
    // beside them: heights 64, 16 and 20 + 30 give 64 + 14 = 78.
    msg->answer[1] = std::max({sizes.image.y, sizes.mark.y, title.y + body.y}) + 2 * HINTS_ENTRY_INSET_Y;
}

}  // namespace

}  // namespace Ui::HintsDialog

void HintsCategoryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::HintsDialog::CCategoryFrame::FrameProc(hdr, param, out);
}

// The list passes this procedure for each entry it adds and then reaches the object behind the
// frame as an IEntryFrame.
void HintsEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::HintsDialog::CEntryFrame::FrameProc(hdr, param, out);
}
