/*
 * Provides the contents of two dialogs about the player's world, and the lookup of a world's
 * display name. Each page styles the dialog that encloses it, creates its texts and buttons in
 * OnCreate, and places them when it is sized. Placement works on a rectangle that shrinks as
 * children take their share, so the order of the calls is the order on screen. The first-choice
 * page also handles its logout button.
 */
#include "Game/Ui/Widgets/ShardSelectDialog/ShardSelectDialog.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentShard.h"
#include "Game/Content/ContentValue.h"
#include "Game/Net/GcTrans.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/View/ViewContext.h"

namespace Ui::ShardSelectDialog {

namespace {

constexpr uint32_t SHARD_SELECT_CONTROL_STYLE = 0x30;
constexpr uint32_t SHARD_SELECT_DIALOG_BACKGROUND = 5;
constexpr uint32_t SHARD_SELECT_DIALOG_CORNER_ICON = 18;
constexpr int32_t SHARD_SELECT_CURRENT_STYLE = 11;
constexpr int32_t SHARD_SELECT_NOTE_STYLE = 5;
constexpr float SHARD_SELECT_BUTTON_GAP = 8;
constexpr float SHARD_SELECT_TOP_GAP = 16;

// The enclosing dialog's look: title, background, corner icon, margins.
void ShardSelectStyleDialog(uint32_t page, uint32_t titleTextId, const float margins[4]) {
    // The look belongs to the parent frame, not to the page. A page without a parent is left
    // unstyled but still works.
    const uint32_t dialog = FrameGetParent(page);
    if (!dialog)
        return;
    CtlDialogSetMargins(dialog, margins);
    CtlDialogSetTitle(dialog, TextGetCoded(titleTextId), CTL_DIALOG_KEY_NONE);
    CtlDialogSetBackground(dialog, SHARD_SELECT_DIALOG_BACKGROUND);
    CtlDialogSetCornerIcon(dialog, SHARD_SELECT_DIALOG_CORNER_ICON);
}

uint32_t ShardSelectButton(uint32_t page, uint32_t childCode, uint32_t textId, bool enabled) {
    const uint32_t id = CtlBtnCreate(page, SHARD_SELECT_CONTROL_STYLE, childCode, CtlDialogButtonProc,
                                     TextGetCoded(textId));
    FrameEnable(id, enabled);
    return id;
}

void ShardSelectText(uint32_t page, uint32_t childCode, const char16_t* codedText, int32_t style) {
    // The record lives only for this call, so the control has to read it during creation. The
    // const_cast just fits FrameCreate's parameter type; the record is a const object and must not
    // be written to.
    const CtlTextRecord record{codedText};
    if (const uint32_t id = FrameCreate(page, SHARD_SELECT_CONTROL_STYLE, childCode, CtlTextFrameProc,
                                        const_cast<CtlTextRecord*>(&record)))
        CtlTextSetStyle(id, style);
}

void ShardSelectPlace(uint32_t child, uint32_t flags, FrameRect* area) {
    // A missing child takes nothing from the area, so the following ones move into its place.
    if (child)
        FrameSetMargins(child, flags, area, nullptr);
}

// Both pages answer with the same fixed size, whatever their texts and buttons would need.
void ShardSelectNativeSize(void* param) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = SHARD_SELECT_WIDTH;
    msg->answer[1] = SHARD_SELECT_HEIGHT;
}

// A row spans the width and uses up height, so the next child lands below it. A button uses up
// width instead, so the next child lands to its right.
constexpr uint32_t SHARD_SELECT_PLACE_ROW = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t SHARD_SELECT_PLACE_BUTTON =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_X;

}  // namespace

class CShardSelectDialog final : public TFrame<CShardSelectDialog, IShardSelectDialog> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        const float margins[4] = {15, 15, 15, 20};
        ShardSelectStyleDialog(self, SHARD_SELECT_TEXT_TITLE, margins);
        ShardSelectText(self, SHARD_SELECT_CHILD_CURRENT,
                        TextFormat(SHARD_SELECT_TEXT_CURRENT, TEXT_PARAM_SEGMENT1, ShardGetName(GcGetShardId()),
                                   TEXT_PARAM_END),
                        SHARD_SELECT_CURRENT_STYLE);
        ShardSelectText(self, SHARD_SELECT_CHILD_NOTE, TextGetCoded(SHARD_SELECT_TEXT_NOTE), SHARD_SELECT_NOTE_STYLE);
        ShardSelectButton(self, SHARD_SELECT_CHILD_GUEST, SHARD_SELECT_TEXT_GUEST, false);
        ShardSelectButton(self, SHARD_SELECT_CHILD_TRANSFER, SHARD_SELECT_TEXT_TRANSFER, false);
    }

    // The current world on top; below it the transfer and guest buttons
    // and the note.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        FrameRect area = {0, 0, msg->width, msg->height};
        ShardSelectPlace(GetChildFrame(SHARD_SELECT_CHILD_CURRENT), SHARD_SELECT_PLACE_ROW, &area);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &area, SHARD_SELECT_TOP_GAP);
        // The buttons and the note consume a copy, so area still holds everything below the
        // current world's line.
        FrameRect row = area;
        ShardSelectPlace(GetChildFrame(SHARD_SELECT_CHILD_TRANSFER), SHARD_SELECT_PLACE_BUTTON, &row);
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &row, SHARD_SELECT_BUTTON_GAP);
        ShardSelectPlace(GetChildFrame(SHARD_SELECT_CHILD_GUEST), SHARD_SELECT_PLACE_BUTTON, &row);
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &row, SHARD_SELECT_BUTTON_GAP);
        // The note comes last and fills what is left of the row. In a page 400 wide with two
        // buttons 100 wide, the guest button starts at 108 and the note at 216, which leaves it
        // 184.
        ShardSelectPlace(GetChildFrame(SHARD_SELECT_CHILD_NOTE), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X, &row);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        ShardSelectNativeSize(param);
    }
};

class CFirstShardSelectDialog final : public TFrame<CFirstShardSelectDialog, IFirstShardSelectDialog> {
public:
    void OnCreate(const void*) {
        // This page expects the current shard id to be 0, while the other page shows the name of
        // whatever shard is current.
        ASSERTMSG(GcGetShardId() == 0, "ShardIdIsHomeShardId(0)");
        const uint32_t self = ThisFrame();
        const float margins[4] = {15, 15, 15, 15};
        ShardSelectStyleDialog(self, FIRST_SHARD_SELECT_TEXT_TITLE, margins);
        ShardSelectButton(self, FIRST_SHARD_SELECT_CHILD_LOGOUT, FIRST_SHARD_SELECT_TEXT_LOGOUT, true);
        ShardSelectButton(self, FIRST_SHARD_SELECT_CHILD_CHOOSE, FIRST_SHARD_SELECT_TEXT_CHOOSE, false);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        // The child code and the notification id are both checked, so other notices from the
        // logout button do not log the player out.
        if (msg && msg->childCode == FIRST_SHARD_SELECT_CHILD_LOGOUT && msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
            ViewLogout();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        FrameRect row = {0, SHARD_SELECT_TOP_GAP, msg->width, msg->height};
        ShardSelectPlace(GetChildFrame(FIRST_SHARD_SELECT_CHILD_LOGOUT), SHARD_SELECT_PLACE_BUTTON, &row);
        // The gap is taken off after the logout button has used its width. If that button is 120
        // wide, the second one starts at 128.
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &row, SHARD_SELECT_BUTTON_GAP);
        ShardSelectPlace(GetChildFrame(FIRST_SHARD_SELECT_CHILD_CHOOSE), SHARD_SELECT_PLACE_BUTTON, &row);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        ShardSelectNativeSize(param);
    }
};

}  // namespace Ui::ShardSelectDialog

const char16_t* ShardGetName(uint32_t shardId) {
    const Content::IShardDef* def = ContentShardFindById(shardId);
    const char16_t* name = def ? Content::ContentTextGet(def->GetTextName()) : nullptr;
    // The numbered fallback covers an id without a definition, a name text that is null and one
    // that is empty. The null test has to come before the first character is read. Shard 7 without
    // a name is shown through the unknown-name text with the number 7.
    return name && *name ? name : TextFormat(Ui::ShardSelectDialog::SHARD_TEXT_UNKNOWN_NAME, TEXT_PARAM_NUMERIC1, shardId,
                                             TEXT_PARAM_END);
}

void UiShardSelectDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ShardSelectDialog::CShardSelectDialog::FrameProc(hdr, param, out);
}

void UiFirstShardSelectDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ShardSelectDialog::CFirstShardSelectDialog::FrameProc(hdr, param, out);
}
