/*
 * Builds a list of offered entries as row frames and turns clicks inside a row into one answer for
 * the whole dialog. Control passes through two levels: a button notifies its row, the row notifies
 * the dialog with the address of its entry's data id, and the dialog calls Join or Close from the
 * shared base. Rows are created by the dialog's OnCreate and filled through Init right after.
 * Sizes travel the same way upwards, the dialog adding up what its rows report. The chooser at the
 * end decides from the offer's flags and entry kinds whether this dialog or the dungeon one is
 * used.
 */
#include "Game/Ui/Widgets/Instance/DlgInstanceJoin.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Widgets/Instance/DlgDungeonInstanceJoin.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceJoinBase.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceShared.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace Ui::DialogInstanceJoin {

namespace {

constexpr uint32_t INSTANCE_ENTRY_STYLE = 0x30;
constexpr int32_t INSTANCE_ENTRY_NAME_STYLE = 4;
// Rows stack from the top at the full width.
constexpr uint32_t INSTANCE_JOIN_ROW_PLACE =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;
// Marks a row that Init has not filled yet.
constexpr uint32_t INSTANCE_ENTRY_NO_DATA_ID = 0xFFFFFFFF;

// Creation leaves the row empty. Its buttons, name and data id come from Init, so a frame made
// without that call has nothing to click.
class CInstanceEntryFrame final : public TFrame<CInstanceEntryFrame, IInstanceEntryFrame> {
public:
    void OnCreate(const void*) {}
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    void Init(const InstanceClient::CInstanceEntry& entry) override;

private:
    // Kept as a member because the row passes its address to the dialog, which reads the id
    // through that pointer.
    uint32_t m_instanceEntryDataId = INSTANCE_ENTRY_NO_DATA_ID;
};

void CInstanceEntryFrame::Init(const InstanceClient::CInstanceEntry& entry) {
    m_instanceEntryDataId = entry.instanceEntryDataId;
    const uint32_t self = ThisFrame();
    // Clears earlier children so that a repeated Init does not create a second set under the same
    // child codes.
    FrameDestroyChildren(self);
    DlgInstanceButtonCreate(self, INSTANCE_ENTRY_CHILD_JOIN, TextGetCoded(INSTANCE_ENTRY_TEXT_JOIN));
    DlgInstanceButtonCreate(self, INSTANCE_ENTRY_CHILD_DECLINE, TextGetCoded(INSTANCE_ENTRY_TEXT_DECLINE));
    // The name as it came from the server, never past its array.
    const std::u16string name(entry.name, std::find(entry.name, std::end(entry.name), u'\0'));
    // The string copy guarantees a terminator for the formatter even if the server's name fills
    // its array. The name goes in as a literal parameter, so it is shown as it stands and not
    // looked up as a text id. Mouse input is turned off on the label, leaving the buttons as the
    // row's clickable parts.
    if (const uint32_t text = DlgInstanceTextCreate(
            self, INSTANCE_ENTRY_CHILD_NAME,
            TextFormat(DLG_INSTANCE_TEXT_LITERAL, TEXT_PARAM_LITERAL1, name.c_str(), TEXT_PARAM_END),
            INSTANCE_ENTRY_NAME_STYLE))
        FrameEnableMouse(text, 0);
    // The children have just changed, so a size worked out earlier for this row no longer holds.
    FrameInvalidateNativeSize(self);
}

void CInstanceEntryFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (notify->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    // Both notifications carry the data id, though the dialog reads it only for a join.
    if (notify->childCode == INSTANCE_ENTRY_CHILD_JOIN)
        NotifyParent(INSTANCE_ENTRY_NOTIFY_JOIN, 0, &m_instanceEntryDataId);
    else if (notify->childCode == INSTANCE_ENTRY_CHILD_DECLINE)
        NotifyParent(INSTANCE_ENTRY_NOTIFY_DECLINE, 0, &m_instanceEntryDataId);
}

// The name on top; 5 below it the decline button at the right and the
// join button 5 left of it.
void CInstanceEntryFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The rectangle is the space still free; each placement below takes its share, so their order
    // is the layout.
    FrameRect margins = {0, 0, sized->width, sized->height};
    if (const uint32_t name = GetChildFrame(INSTANCE_ENTRY_CHILD_NAME))
        FrameSetMargins(name, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y, &margins,
                        nullptr);
    // In a row 300 wide and 60 high with a 20 high name, the name spans y 40 to 60 and this gap
    // puts the tops of the buttons at 35.
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, INSTANCE_ENTRY_GAP);
    // Uses up width but not height, so the join button lands on the same line. An 80 wide decline
    // button spans x 220 to 300, and after the next gap the join button ends at 215.
    if (const uint32_t decline = GetChildFrame(INSTANCE_ENTRY_CHILD_DECLINE))
        FrameSetMargins(decline, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_X,
                        &margins, nullptr);
    FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &margins, INSTANCE_ENTRY_GAP);
    if (const uint32_t join = GetChildFrame(INSTANCE_ENTRY_CHILD_JOIN))
        FrameSetMargins(join, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT, &margins, nullptr);
}

void CInstanceEntryFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t self = ThisFrame();
    const Vec2 join = DlgInstanceChildSize(self, INSTANCE_ENTRY_CHILD_JOIN);
    const Vec2 decline = DlgInstanceChildSize(self, INSTANCE_ENTRY_CHILD_DECLINE);
    const Vec2 name = DlgInstanceChildSize(self, INSTANCE_ENTRY_CHILD_NAME);
    // Buttons of 90 and 80 need 90 + 5 + 80 = 175, so a name 220 wide sets the width to 220. For
    // the height, a 20 high name and 25 high buttons give 20 + 25 + 5 = 50.
    msg->answer[0] = std::max(name.x, join.x + INSTANCE_ENTRY_GAP + decline.x);
    msg->answer[1] = name.y + std::max(join.y, decline.y) + INSTANCE_ENTRY_GAP;
}

class CInstanceJoinDialogFrame final
    : public DialogInstanceJoinBase::TInstanceJoinDialog<CInstanceJoinDialogFrame> {
public:
    void OnCreate(const InstanceClient::CInstanceJoinable* offer);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
};

// Begin returns true only with an offer, so the loop may read through the pointer unchecked.
void CInstanceJoinDialogFrame::OnCreate(const InstanceClient::CInstanceJoinable* offer) {
    if (!Begin(offer))
        return;
    const uint32_t self = ThisFrame();
    uint32_t code = 0;
    for (const InstanceClient::CInstanceEntry& entry : offer->validInstanceEntries) {
        // Rows take codes 0 to 99; from the 101st entry on, offered entries are not shown. The
        // other handlers walk the same range, so the limit has to stay common to them.
        if (code == INSTANCE_JOIN_ROWS_MAX)
            break;
        const uint32_t row = FrameCreate(self, INSTANCE_ENTRY_STYLE, code++, InstanceEntryFrameProc, nullptr);
        ASSERTMSG(row, "frameId");
        // The row is reached through its interface, and a row that could not be created is
        // reported and skipped while the remaining ones are still built.
        IInstanceEntryFrame* frame = row ? CtlInstanceFromFrame<IInstanceEntryFrame>(row) : nullptr;
        if (frame)
            frame->Init(entry);
    }
}

// A row's join answers with its entry; its decline closes without one.
void CInstanceJoinDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    // Child codes past the row range cannot be rows, so their notifications are ignored before the
    // id is compared.
    if (notify->childCode >= INSTANCE_JOIN_ROWS_MAX)
        return;
    // The data pointer is the row's own member. Its value is passed to Join by copy, so the id
    // does not depend on the row once Join closes the dialog.
    if (notify->notifyId == INSTANCE_ENTRY_NOTIFY_JOIN && notify->data)
        Join(*static_cast<const uint32_t*>(notify->data));
    else if (notify->notifyId == INSTANCE_ENTRY_NOTIFY_DECLINE)
        Close();
}

void CInstanceJoinDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect margins = {0, 0, sized->width, sized->height};
    // Ascending codes keep the offer's order from top to bottom, and a code without a frame takes
    // no space.
    for (uint32_t code = 0; code < INSTANCE_JOIN_ROWS_MAX; ++code) {
        if (const uint32_t row = GetChildFrame(code))
            FrameSetMargins(row, INSTANCE_JOIN_ROW_PLACE, &margins, nullptr);
    }
}

void CInstanceJoinDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float width = 0;
    float height = 0;
    // Walks all 100 codes and counts on a missing row measuring as zero. Rows of 220x50 and 175x50
    // give 220x100.
    for (uint32_t code = 0; code < INSTANCE_JOIN_ROWS_MAX; ++code) {
        const Vec2 row = DlgInstanceChildSize(ThisFrame(), code);
        width = std::max(width, row.x);
        height += row.y;
    }
    msg->answer[0] = width;
    msg->answer[1] = height;
}

}  // namespace

}  // namespace Ui::DialogInstanceJoin

void InstanceJoinDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DialogInstanceJoin::CInstanceJoinDialogFrame::FrameProc(hdr, param, out);
}

// Also the proc OnCreate passes for its rows, which is what lets it fetch IInstanceEntryFrame from
// the new frame.
void InstanceEntryFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DialogInstanceJoin::CInstanceEntryFrame::FrameProc(hdr, param, out);
}

FFrameProc InstanceJoinDialogProcFor(const InstanceClient::CInstanceJoinable* offer) {
    // A null offer gets the plain dialog, whose Begin then reports it and closes. The plain flag
    // is checked before the entries, so it wins even over a story entry.
    if (!offer || (offer->flags & InstanceClient::INSTANCE_JOINABLE_PLAIN))
        return InstanceJoinDialogProc;
    const Content::CContext* content = CnContextGet();
    for (const InstanceClient::CInstanceEntry& entry : offer->validInstanceEntries) {
        const Content::IInstanceEntryDef* def = content ? content->GetInstanceEntry(entry.instanceEntryDataId) : nullptr;
        ASSERTMSG(def, "instanceEntryDef");
        // The first story entry settles it, wherever it stands. An unknown entry is reported and
        // skipped, so an unknown id followed by a story entry still gives the dungeon dialog. The
        // test uses the same kind value as that dialog's TakeEntries, so the two agree on what
        // counts as a story entry.
        if (def && def->GetType() == Ui::DialogDungeonInstanceJoin::DUNGEON_JOIN_KIND_STORY)
            return DungeonInstanceJoinDialogProc;
    }
    // Also reached when the offer is empty or there is no content context, since no entry can then
    // be recognised as a story.
    return InstanceJoinDialogProc;
}
