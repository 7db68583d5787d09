// The emblem editor: the emblem it opens with, the four parts it connects,
// the apply, OK and close buttons and its layout.

#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogInt.h"

#include "Core/Common/Random.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogLinks.h"

#include <algorithm>

namespace Ui::EmblemDialog {

namespace {

constexpr uint32_t EMBLEM_DIALOG_BACKGROUND = 13;
constexpr uint32_t EMBLEM_DIALOG_CORNER_ICON = 4;
constexpr uint32_t EMBLEM_TEXT_TITLE = 174955;
constexpr uint32_t EMBLEM_TEXT_APPLY = 47400;
constexpr uint32_t EMBLEM_TEXT_CLOSE = 49022;
constexpr uint32_t EMBLEM_TEXT_OK = 48058;
constexpr uint32_t EMBLEM_CHILD_STYLE = 0x30;
// For children whose create parameter is a notify interface of the editor. The buttons use the
// plain style; their clicks arrive as FRAME_MSG_CHILD_NOTIFY.
constexpr uint32_t EMBLEM_NOTIFY_STYLE = EMBLEM_CHILD_STYLE | FRAME_STYLE_NOTIFY;
constexpr float EMBLEM_BUTTON_GAP = 10;
constexpr float EMBLEM_GRID_GAP = 25;
constexpr float EMBLEM_PREVIEW_GAP = 15;

uint32_t EmblemRandomBelow(uint32_t count) {
    // A count of 0 gives 0 instead of a division by zero, so index 0 can also mean that the list
    // is empty or missing.
    return count ? RandomGetUnsigned() % count : 0;
}

uint32_t EmblemImageCount(bool background) {
    const Content::IEmblemImageListDef* list = EmblemDialogImageList(background);
    return list ? list->GetEmblemImageCount() : 0;
}

// Null when there is no dye set, when it is empty or when the drawn entry is null. Each call draws
// afresh, so two slots can get the same colour.
const Content::IColorDef* EmblemRandomColor() {
    const Content::IColorPaletteDef* dyes = EmblemDialogDyeSet();
    const uint32_t count = dyes ? dyes->GetColorCount() : 0;
    const Content::IColorPaletteEntry* entry = count ? dyes->GetColor(EmblemRandomBelow(count)) : nullptr;
    return entry ? entry->GetName() : nullptr;
}

CharClient::IPlayer* EmblemControlledPlayer() {
    CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledPlayer() : nullptr;
}

// EMBLEM_DIALOG_GUILD_NONE without a controlled player.
uint32_t EmblemGuildState(const CharClient::IPlayer* player, EmblemDialogEmblem* emblem) {
    // Without a player the source is not asked and emblem stays untouched, so callers pass in a
    // zeroed one.
    return player ? EmblemDialogSourceGet()->ReadGuildEmblem(emblem) : EMBLEM_DIALOG_GUILD_NONE;
}

}  // namespace

EmblemDialogEmblem EmblemDialogInitialEmblem(uint32_t guildState, const EmblemDialogEmblem& guildEmblem) {
    EmblemDialogEmblem emblem = guildEmblem;
    // Every state other than EMBLEM_DIALOG_GUILD_EMBLEM takes this branch, which replaces both
    // images and all three colours; nothing of guildEmblem's picture is kept.
    if (guildState != EMBLEM_DIALOG_GUILD_EMBLEM) {
        emblem.background = EmblemRandomBelow(EmblemImageCount(true));
        emblem.foreground = EmblemRandomBelow(EmblemImageCount(false));
        for (const Content::IColorDef*& color : emblem.colors)
            color = EmblemRandomColor();
    }
    emblem.flags = 0;
    return emblem;
}

CEmblemDialogFrame::~CEmblemDialogFrame() {
    // Unregisters so that the player does not keep a pointer to a destroyed frame. m_player is
    // null when OnCreate stopped early or the player went first.
    if (m_player)
        m_player->RemoveNotify(this);
}

// Without a player whose guild is known nothing is built: the opener
// refuses such a request before it gets here.
void CEmblemDialogFrame::OnCreate(const void*) {
    CharClient::IPlayer* player = EmblemControlledPlayer();
    EmblemDialogEmblem guildEmblem{};
    const uint32_t state = EmblemGuildState(player, &guildEmblem);
    if (state == EMBLEM_DIALOG_GUILD_NONE) {
        LogMsg(LOG_SEVERITY_ERROR, "Emblem editor: no guild of the controlled player is known");
        return;
    }
    // Has to be set before the children are made: Populate on the grids and the picker calls back
    // into GetColors, which reads m_emblem.
    m_emblem = EmblemDialogInitialEmblem(state, guildEmblem);
    const uint32_t self = ThisFrame();
    // The cast to the interface has to come before the conversion to void*. This class has several
    // bases, and a plain this could carry a different address from the one the grid expects.
    void* gridNotify = static_cast<IEmblemGridNotify*>(this);
    // Both grids run the same procedure; the style bit makes this one the background grid.
    FrameCreate(self, EMBLEM_NOTIFY_STYLE | EMBLEM_GRID_STYLE_BACKGROUND, EMBLEM_DIALOG_CHILD_BACKGROUND_GRID,
                EmblemGridProc, gridNotify);
    FrameCreate(self, EMBLEM_NOTIFY_STYLE, EMBLEM_DIALOG_CHILD_FOREGROUND_GRID, EmblemGridProc, gridNotify);
    for (const uint32_t code : {EMBLEM_DIALOG_CHILD_BACKGROUND_GRID, EMBLEM_DIALOG_CHILD_FOREGROUND_GRID})
        if (const uint32_t grid = GetChildFrame(code))
            CtlInstanceFromFrame<IEmblemGrid>(grid)->Populate();
    FrameCreate(self, EMBLEM_NOTIFY_STYLE, EMBLEM_DIALOG_CHILD_PREVIEW, EmblemPreviewProc,
                static_cast<IEmblemPreviewNotify*>(this));
    if (const uint32_t picker = FrameCreate(self, EMBLEM_NOTIFY_STYLE, EMBLEM_DIALOG_CHILD_COLOR_PICKER,
                                            EmblemColorPickerProc, static_cast<IEmblemColorPickerNotify*>(this)))
        CtlInstanceFromFrame<IEmblemColorPicker>(picker)->Populate();
    CtlBtnCreate(self, EMBLEM_CHILD_STYLE, EMBLEM_DIALOG_CHILD_CLOSE, CtlDialogButtonProc,
                 TextGetCoded(EMBLEM_TEXT_CLOSE));
    for (const auto& [code, text] : {std::pair{EMBLEM_DIALOG_CHILD_OK, EMBLEM_TEXT_OK},
                                     std::pair{EMBLEM_DIALOG_CHILD_APPLY, EMBLEM_TEXT_APPLY}}) {
        CtlBtnCreate(self, EMBLEM_CHILD_STYLE, code, CtlDialogButtonProc, TextGetCoded(text));
        // Nothing has been edited yet, so OK and Apply start disabled until Changed enables them.
        FrameEnable(GetChildFrame(code), false);
    }
    // Set together with the registration, so that a non-null m_player means there is a notify to
    // remove.
    m_player = player;
    m_player->AddNotify(this);
    // Calls ShowEmblem and not Changed, which would enable the two buttons without an edit.
    ShowEmblem();
}

void CEmblemDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*) {
    // This frame is the page inside a dialog; background, icon and title belong to the parent
    // frame.
    const uint32_t dialog = FrameGetParent(ThisFrame());
    CtlDialogSetBackground(dialog, EMBLEM_DIALOG_BACKGROUND);
    CtlDialogSetCornerIcon(dialog, EMBLEM_DIALOG_CORNER_ICON);
    CtlDialogSetTitle(dialog, TextGetCoded(EMBLEM_TEXT_TITLE), CTL_DIALOG_KEY_NONE);
}

void CEmblemDialogFrame::GetColors(const Content::IColorDef** colors, uint32_t count) {
    if (!colors)
        return;
    // Copies three colours at most. With a larger count the rest of the caller's array is left as
    // it was.
    std::copy_n(m_emblem.colors, std::min<uint32_t>(count, EMBLEM_COLOR_SLOTS), colors);
}

void CEmblemDialogFrame::OnImageSelected(bool background, uint32_t index) {
    (background ? m_emblem.background : m_emblem.foreground) = index;
    Changed();
}

// The grids' pictures use the colours, so both render anew.
void CEmblemDialogFrame::OnColorSelected(const Content::IColorDef* color, uint32_t slot) {
    if (slot >= EMBLEM_COLOR_SLOTS)
        return;
    // The colour has to be stored before the grids populate, since they fetch the colours back
    // through GetColors.
    m_emblem.colors[slot] = color;
    for (const uint32_t code : {EMBLEM_DIALOG_CHILD_BACKGROUND_GRID, EMBLEM_DIALOG_CHILD_FOREGROUND_GRID})
        if (const uint32_t grid = GetChildFrame(code))
            CtlInstanceFromFrame<IEmblemGrid>(grid)->Populate();
    Changed();
}

void CEmblemDialogFrame::OnFlagToggled(uint32_t bit) {
    // Flips one bit and leaves the others: flags 1 with bit 4 gives 5, and the same bit again
    // gives 1.
    m_emblem.flags ^= bit;
    Changed();
}

void CEmblemDialogFrame::OnPlayerDestroyed(CharClient::IPlayer* player) {
    if (player != m_player)
        return;
    m_player->RemoveNotify(this);
    // Cleared so that the destructor does not call into the destroyed player. The editor itself
    // stays open with its emblem.
    m_player = nullptr;
}

// The common end of every edit. Callers update m_emblem first, because the preview is given its
// present content.
void CEmblemDialogFrame::Changed() {
    ShowEmblem();
    FrameEnable(GetChildFrame(EMBLEM_DIALOG_CHILD_APPLY), true);
    FrameEnable(GetChildFrame(EMBLEM_DIALOG_CHILD_OK), true);
}

void CEmblemDialogFrame::ShowEmblem() {
    if (const uint32_t preview = GetChildFrame(EMBLEM_DIALOG_CHILD_PREVIEW))
        CtlInstanceFromFrame<IEmblemPreview>(preview)->SetEmblem(m_emblem);
}

// Without a guild at this moment nothing is sent and nothing closes.
void CEmblemDialogFrame::Send(bool close) {
    if (!EmblemDialogSourceGet()->SendEmblem(m_emblem))
        return;
    // Apply stays disabled until the next edit; OK remains enabled, so the dialog can still be
    // finished with it after an Apply.
    FrameEnable(GetChildFrame(EMBLEM_DIALOG_CHILD_APPLY), false);
    if (!close)
        return;
    // Closes the whole dialog and not just this page. The lines after it use no member, so they do
    // not depend on this frame still existing.
    FrameClose(FrameGetParent(ThisFrame()));
    if (CDialogMgr* manager = UiDialogMgr())
        manager->OpenGuild();
}

void CEmblemDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg || msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    switch (msg->childCode) {
    // Closes without sending, so edits made since the last Apply are dropped.
    case EMBLEM_DIALOG_CHILD_CLOSE: FrameClose(FrameGetParent(ThisFrame())); return;
    case EMBLEM_DIALOG_CHILD_APPLY: Send(false); return;
    case EMBLEM_DIALOG_CHILD_OK: Send(true); return;
    default: return;
    }
}

// The buttons in a row along the bottom from the right (apply, close,
// OK); the foreground grid at the top left with the background grid below
// it; the preview at the top of the rest with the colour picker below it.
void CEmblemDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    float right = sized->width;
    float buttonsHeight = 0;
    // Listed from right to left. With three buttons 80 wide in a width of 605 they start at 525,
    // 435 and 345. A missing button takes up neither width nor gap.
    for (const uint32_t code : {EMBLEM_DIALOG_CHILD_APPLY, EMBLEM_DIALOG_CHILD_CLOSE, EMBLEM_DIALOG_CHILD_OK}) {
        const uint32_t button = GetChildFrame(code);
        if (!button)
            continue;
        const Vec2 size = FrameGetNativeSize(button);
        FrameSetPosAndSize(button, {right - size.x, 0}, size);
        right -= size.x + EMBLEM_BUTTON_GAP;
        // The tallest button decides where the picker's lower edge goes.
        buttonsHeight = std::max(buttonsHeight, size.y);
    }
    // Y grows upwards, so top moves down by each grid's height and gap.
    float top = sized->height;
    float gridsRight = 0;
    for (const uint32_t code : {EMBLEM_DIALOG_CHILD_FOREGROUND_GRID, EMBLEM_DIALOG_CHILD_BACKGROUND_GRID}) {
        const uint32_t grid = GetChildFrame(code);
        if (!grid)
            continue;
        const Vec2 size = FrameGetNativeSize(grid);
        FrameSetPosAndSize(grid, {0, top - size.y}, size);
        top -= size.y + EMBLEM_GRID_GAP;
        gridsRight = std::max(gridsRight, size.x);
    }
    // The wider grid sets the left edge of the right-hand column.
    const float left = gridsRight + EMBLEM_PREVIEW_GAP;
    const float width = std::max(0.0f, sized->width - left);
    float restTop = sized->height;
    if (const uint32_t preview = GetChildFrame(EMBLEM_DIALOG_CHILD_PREVIEW)) {
        const float height = FrameGetNativeSize(preview).y;
        FrameSetPosAndSize(preview, {left, restTop - height}, {width, height});
        restTop -= height + EMBLEM_PREVIEW_GAP;
    }
    if (const uint32_t picker = GetChildFrame(EMBLEM_DIALOG_CHILD_COLOR_PICKER)) {
        // The picker gets what lies between the buttons and the preview. At height 548 with
        // buttons 25 high and a preview of 300, restTop is 233 and bottom is 40, which leaves 193.
        // The clamp gives 0 when nothing is left.
        const float bottom = buttonsHeight + EMBLEM_PREVIEW_GAP;
        FrameSetPosAndSize(picker, {left, bottom}, {width, std::max(0.0f, restTop - bottom)});
    }
}

void CEmblemDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // A fixed size, whatever maximum the message offers.
    msg->answer[0] = EMBLEM_DIALOG_NATIVE_SIZE.x;
    msg->answer[1] = EMBLEM_DIALOG_NATIVE_SIZE.y;
}

}  // namespace Ui::EmblemDialog

bool EmblemDialogCanOpen() {
    EmblemDialogEmblem emblem{};
    // The same test that OnCreate makes, with the emblem it reads thrown away. A guild without an
    // emblem passes too, as the editor then starts from a random one.
    if (Ui::EmblemDialog::EmblemGuildState(Ui::EmblemDialog::EmblemControlledPlayer(), &emblem) !=
        EMBLEM_DIALOG_GUILD_NONE)
        return true;
    LogMsg(LOG_SEVERITY_DEBUG, "Warning: the emblem editor needs a guild the client knows; it does not open");
    return false;
}

void EmblemDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::EmblemDialog::CEmblemDialogFrame::FrameProc(hdr, param, out);
}
