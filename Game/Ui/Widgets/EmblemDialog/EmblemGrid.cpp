// The emblem image grid: one 64 x 64 button per image of its list, each
// showing the image in the editor's colours; a click selects one button and
// reports its position.

#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Controls/CtlSelectionGrid.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogLinks.h"

#include <algorithm>

namespace Ui::EmblemDialog {

namespace {

constexpr uint32_t EMBLEM_TEXT_BACKGROUNDS = 29632;
constexpr uint32_t EMBLEM_TEXT_FOREGROUNDS = 29680;
constexpr uint32_t EMBLEM_GRID_CHILD_STYLE = 0x30;
constexpr uint32_t EMBLEM_BUTTON_STYLE = 0x30;
constexpr uint32_t EMBLEM_BUTTON_MOUSE = 0x17;
constexpr uint32_t EMBLEM_BUTTON_SOUND = 145;
constexpr float EMBLEM_BUTTON_FADE_SECONDS = 0.3f;
constexpr float EMBLEM_GRID_HEADING_GAP = 12;
// Each overlay is a pair of consecutive art ids, because EmblemDrawFade also draws art + 1: 155205
// and 155206 for hover, 155203 and 155204 for the selection. A replacement id needs its partner
// directly after it.
constexpr uint32_t EMBLEM_ART_HOVER = 155205;
constexpr uint32_t EMBLEM_ART_SELECTION = 155203;
constexpr uint32_t EMBLEM_OVERLAY_SHADER = 9;
constexpr Vec2 EMBLEM_OVERLAY_ART = {32, 32};
// The grid's natural size: four rows of five buttons with the arrows.
constexpr Vec2 EMBLEM_GRID_NATIVE_SIZE = {360, 225};

// Draws one overlay at the stage its wipe has reached: the wipe's shader parameters go in as the
// quad's four insets. A hidden wipe draws nothing, so an idle button costs no overlay quads.
void EmblemDrawFade(uint32_t frameId, uint32_t art, const WipeTransition& fade, const FrameRect& rect) {
    if (fade.m_state == WIPE_STATE_HIDDEN)
        return;
    FrameContentParams params;
    params.Init();
    const Vec4 insets = WipeTransitionGetShaderParams(fade);
    params.SetInsets(insets.x, insets.y, insets.z, insets.w);
    UiArtDrawQuad2(frameId, art, art + 1, EMBLEM_OVERLAY_SHADER, EMBLEM_OVERLAY_ART, params, rect, 1);
}

}  // namespace

// ---- Button ----

CEmblemButton::~CEmblemButton() {
    // The button holds the reference to its rendered picture, so it gives it back here. Both wipes
    // are members and their notify is cleared before they go away with the button.
    ReleasePicture();
    WipeTransitionClearNotify(&m_hover);
    WipeTransitionClearNotify(&m_selection);
}

// Setting the pointer to null makes a second call harmless, which matters because both SetImage
// and the destructor come through here.
void CEmblemButton::ReleasePicture() {
    if (m_picture)
        GrTextureRelease(m_picture);
    m_picture = nullptr;
}

// Replaces the picture and leaves the two fades alone, so rendering again after a colour change
// keeps the selection mark. The image may be null: CEmblemGrid::Populate passes null for a button
// that has no entry in the list.
void CEmblemButton::SetImage(const Content::IEmblemImage* image, const Content::IColorDef* const* colors,
                             uint32_t flags, bool background) {
    ReleasePicture();
    m_image = image;
    m_picture = EmblemDialogSourceGet()->RenderImage(image, colors, flags, background);
    // Counts the calls, including those where no picture came back.
    ++m_renders;
    FrameInvalidate(ThisFrame());
}

// Starts the wipe; the advance message carries it on. The wipe's state is also the button's sole
// record of being selected, so there is no separate flag to keep in step.
void CEmblemButton::SetSelected(bool selected) {
    WipeTransitionSetState(&m_selection, selected ? WIPE_STATE_WIPING_IN : WIPE_STATE_WIPING_OUT);
}

void CEmblemButton::OnCreate(const void*) {
    // Both fades take 0.3 seconds in each direction and have no notify callback. They must be
    // initialised before the first advance or paint reads them.
    for (WipeTransition* fade : {&m_hover, &m_selection}) {
        WipeTransitionInit(fade);
        WipeTransitionSetup(fade, EMBLEM_BUTTON_FADE_SECONDS, EMBLEM_BUTTON_FADE_SECONDS, nullptr);
    }
    FrameEnableMouse(ThisFrame(), EMBLEM_BUTTON_MOUSE);
}

// Reports the button's child code, not its position; CEmblemGrid::OnButtonClicked finds the
// position. The selection is not marked here either, since the grid has to clear the other buttons
// at the same time.
void CEmblemButton::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    AuPlayUiSound(EMBLEM_BUTTON_SOUND);
    if (Notify* owner = GetNotifyTarget())
        owner->OnButtonClicked(FrameGetChildCode(ThisFrame()));
}

// A non-null param means the pointer is over the button, a null one that it has left. Reversing
// halfway through is just another state change on the same wipe.
void CEmblemButton::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    WipeTransitionSetState(&m_hover, param ? WIPE_STATE_WIPING_IN : WIPE_STATE_WIPING_OUT);
}

// Moves both wipes by the same elapsed time and asks for a repaint, without which the new stage
// would not be seen.
void CEmblemButton::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const float seconds = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
    WipeTransitionAdvance(&m_hover, seconds);
    WipeTransitionAdvance(&m_selection, seconds);
    FrameInvalidate(ThisFrame());
}

void CEmblemButton::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = EMBLEM_BUTTON_SIZE;
    msg->answer[1] = EMBLEM_BUTTON_SIZE;
}

void CEmblemButton::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
    // The picture goes down first, then hover, then selection. With no picture or no material the
    // overlays are still drawn, so an empty button can show hover and selection.
    if (m_picture) {
        if (CIGrMaterial* material =
                GrMaterialCreateFromTexture(m_picture, GR_MATERIAL_PACK_CLAMP, MATERIAL_CACHE_MATERIAL_FLAGS, 0)) {
            FrameContentParams params;
            params.Init();
            CtlDialogArtDrawQuad(ThisFrame(), params, material, {EMBLEM_PICTURE_SIZE, EMBLEM_PICTURE_SIZE}, rect, 0,
                                 0xFFFFFFFF);
        }
    }
    EmblemDrawFade(ThisFrame(), EMBLEM_ART_HOVER, m_hover, rect);
    EmblemDrawFade(ThisFrame(), EMBLEM_ART_SELECTION, m_selection, rect);
}

// ---- Grid ----

bool CEmblemGrid::IsBackground() const {
    // The kind of grid lives in the frame's style and is read on each call, so it is already known
    // in OnCreate, before any owner has spoken to the grid.
    return FrameTestStyles(ThisFrame(), EMBLEM_GRID_STYLE_BACKGROUND) != 0;
}

// Lists the button frames in the selection grid's own order. Populate and OnButtonClicked both use
// the place in this vector as the image position, so the two must go on using the same walk.
std::vector<uint32_t> CEmblemGrid::Buttons() const {
    std::vector<uint32_t> buttons;
    const uint32_t frame = GetChildFrame(EMBLEM_GRID_CHILD_SELECTION);
    ICtlSelectionGrid* grid = frame ? CtlInstanceFromFrame<ICtlSelectionGrid>(frame) : nullptr;
    uint32_t index = 0;
    // NextElement moves index on by itself and gives 0 at the end. A missing selection grid gives
    // 0 at once, so the result is empty.
    while (const uint32_t button = grid ? grid->NextElement(&index) : 0)
        buttons.push_back(button);
    return buttons;
}

// Makes one button per image but renders nothing: the pictures need the owner's colours, which
// Populate fetches. The number of buttons is fixed here, and a missing list counts as zero images.
void CEmblemGrid::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    if (const uint32_t frame =
            FrameCreate(self, EMBLEM_GRID_CHILD_STYLE, EMBLEM_GRID_CHILD_SELECTION, CtlSelectionGridProc, nullptr)) {
        ICtlSelectionGrid* grid = CtlInstanceFromFrame<ICtlSelectionGrid>(frame);
        grid->SetElementSize({EMBLEM_BUTTON_SIZE, EMBLEM_BUTTON_SIZE});
        const Content::IEmblemImageListDef* list = EmblemDialogImageList(IsBackground());
        const uint32_t count = list ? list->GetEmblemImageCount() : 0;
        for (uint32_t index = 0; index < count; ++index)
            if (const uint32_t button = grid->AddElement(EMBLEM_BUTTON_STYLE, EmblemButtonProc))
                FrameSetNotifyTarget(button, static_cast<IEmblemButtonNotify*>(this));
    }
    if (const uint32_t heading =
            FrameCreate(self, EMBLEM_GRID_CHILD_STYLE, EMBLEM_GRID_CHILD_HEADING, CtlTextFrameProc, nullptr))
        CtlTextSetCodedText(heading, TextGetCoded(IsBackground() ? EMBLEM_TEXT_BACKGROUNDS : EMBLEM_TEXT_FOREGROUNDS));
}

// Fetches the colours afresh and renders every button again, so it is the call to make after a
// colour has changed. It needs an owner and leaves the buttons as they are without one.
void CEmblemGrid::Populate() {
    Notify* owner = GetNotifyTarget();
    ASSERTMSG(owner, "GetNotifyTarget()");
    if (!owner)
        return;
    // Cleared first, so a slot that the owner does not fill reaches the renderer as null.
    const Content::IColorDef* colors[EMBLEM_COLOR_SLOTS] = {};
    owner->GetColors(colors, EMBLEM_COLOR_SLOTS);
    const bool background = IsBackground();
    const Content::IEmblemImageListDef* list = EmblemDialogImageList(background);
    const std::vector<uint32_t> buttons = Buttons();
    for (uint32_t index = 0; index < buttons.size(); ++index) {
        // The button count dates from OnCreate, so the list is checked again here; a button past
        // its end gets a null image.
        const Content::IEmblemImage* image =
            list && index < list->GetEmblemImageCount() ? list->GetEmblemImage(index) : nullptr;
        CtlInstanceFromFrame<IEmblemButton>(buttons[index])->SetImage(image, colors, 0, background);
    }
}

// Keeps the selection single by setting every button, the clicked one in and the others out. With
// four buttons and a click on the third, SetSelected receives false, false, true, false and
// clicked ends as 2.
void CEmblemGrid::OnButtonClicked(uint32_t childCode) {
    const std::vector<uint32_t> buttons = Buttons();
    uint32_t clicked = 0;
    for (uint32_t index = 0; index < buttons.size(); ++index) {
        const bool selected = FrameGetChildCode(buttons[index]) == childCode;
        CtlInstanceFromFrame<IEmblemButton>(buttons[index])->SetSelected(selected);
        if (selected)
            clicked = index;
    }
    // The owner hears of the click after all marks are set, so it finds the grid already up to
    // date if it calls back.
    if (Notify* owner = GetNotifyTarget())
        owner->OnImageSelected(IsBackground(), clicked);
}

// The heading at the top left, indented as far as the selection grid's
// back arrow; the selection grid below it, 12 apart, across the width.
void CEmblemGrid::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t frame = GetChildFrame(EMBLEM_GRID_CHILD_SELECTION);
    const float indent = frame ? CtlInstanceFromFrame<ICtlSelectionGrid>(frame)->GetLeftMargin() : 0;
    // Y grows upward, so layout starts at the full height and works down. In a frame 225 high, a
    // heading 20 high sits at y 205 and leaves 225 - 20 - 12 = 193 for the selection grid.
    float top = sized->height;
    if (const uint32_t heading = GetChildFrame(EMBLEM_GRID_CHILD_HEADING)) {
        const Vec2 size = FrameGetNativeSize(heading);
        FrameSetPosAndSize(heading, {indent, top - size.y}, size);
        top -= size.y + EMBLEM_GRID_HEADING_GAP;
    }
    // The clamp keeps the height from going negative when the frame is shorter than the heading
    // and its gap.
    if (frame)
        FrameSetPosAndSize(frame, {0, 0}, {sized->width, std::max(0.0f, top)});
}

void CEmblemGrid::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = EMBLEM_GRID_NATIVE_SIZE.x;
    msg->answer[1] = EMBLEM_GRID_NATIVE_SIZE.y;
}

}  // namespace Ui::EmblemDialog

// The frame system takes a plain function, so this one passes each message to the class; the test
// hands it to FrameCreate.
void EmblemGridProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::EmblemDialog::CEmblemGrid::FrameProc(hdr, param, out);
}

void EmblemButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::EmblemDialog::CEmblemButton::FrameProc(hdr, param, out);
}
