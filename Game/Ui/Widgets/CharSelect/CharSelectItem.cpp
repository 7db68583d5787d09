/*
 * Runs one character entry as a UI frame, from network record to painted art. SetCharacter decodes
 * the record, creates the model in the portrait's scene and fills the level and icon children; a
 * record that fails goes through SetEmpty and keeps only its name. Loading ends later in
 * OnModelLoaded, which adds the guild emblem and has the portrait drawn again. Each advance
 * message moves the two wipes, updates the portrait and invalidates the frame, and the paint
 * message then draws from that state. A model obtained from GetModel is released after use, while
 * the composite is held until DropComposite.
 */
#include "Game/Ui/Widgets/CharSelect/CharSelectItem.h"

#include "Core/Platform/Common/Log.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Emblem/EmContext.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectModel.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectText.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Services/File3/File.h"

#include <algorithm>
#include <cstring>

namespace Ui {

namespace {

// The three buttons and hover.
constexpr uint32_t CHAR_SELECT_ITEM_MOUSE = 23;
constexpr uint32_t CHAR_SELECT_ITEM_CHILD_STYLE = 0x90;
constexpr int32_t CHAR_SELECT_ITEM_LEVEL_STYLE = 11;
constexpr uint32_t CHAR_SELECT_ITEM_LEVEL_COLOR = CharSelectColor(255, 255, 255, 255);
constexpr uint32_t CHAR_SELECT_ITEM_ART_SHADER = 1;
constexpr uint32_t CHAR_SELECT_ITEM_WHITE = 0xFFFFFFFF;

// Layout: the level and icon column at the bottom left.
constexpr float CHAR_SELECT_ITEM_INSET_BOTTOM = 8;
constexpr float CHAR_SELECT_ITEM_INSET_LEFT = 4;
constexpr float CHAR_SELECT_ITEM_COLUMN_WIDTH = 32;
constexpr uint32_t CHAR_SELECT_ITEM_PLACE_LEVEL =
    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t CHAR_SELECT_ITEM_PLACE_ICON =
    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;

// Painting: the layers and the rectangles' borders.
enum : uint32_t {
    CHAR_SELECT_LAYER_MAP = 0,
    CHAR_SELECT_LAYER_PORTRAIT = 1,
    CHAR_SELECT_LAYER_FRAMES = 2,
    CHAR_SELECT_LAYER_BADGE = 3,
};
// Passed negated when painting, so the map picture reaches 4 units beyond the entry on every side.
constexpr float CHAR_SELECT_MAP_BORDER = 4;
constexpr float CHAR_SELECT_PORTRAIT_INSET = 8;
constexpr Vec2 CHAR_SELECT_BADGE_OFFSET = {4, 8};
// A frame art wipes in from this inset to the entry's rectangle.
constexpr float CHAR_SELECT_FRAME_WIPE_INSET = 8;
constexpr float CHAR_SELECT_PORTRAIT_SCALE = 1;

// A positive inset shrinks the rectangle and a negative one grows it: with -4, a side from 0 to
// 100 becomes -4 to 104. Nothing stops the sides from crossing when the rectangle is narrower than
// twice the inset.
FrameRect CharSelectItemInset(const FrameRect& rect, float inset) {
    return {rect.x0 + inset, rect.y0 + inset, rect.x1 - inset, rect.y1 - inset};
}

}  // namespace

CCharSelectItem::~CCharSelectItem() {
    // Runs while m_portrait still exists, since members are destroyed only after this body; the
    // model can therefore leave a living scene.
    DropComposite();
    WipeTransitionClearNotify(&m_hoverWipe);
    WipeTransitionClearNotify(&m_selectionWipe);
}

void CCharSelectItem::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // The children are created once here, and the other methods find them by their child codes.
    // The cast picks the text-notify base out of the class's several bases.
    CharSelectTextCreate(self, CHAR_SELECT_ITEM_CHILD_STYLE, CHAR_SELECT_ITEM_CHILD_LEVEL,
                         static_cast<ICtlTextNotify*>(this), CHAR_SELECT_ITEM_LEVEL_STYLE, CHAR_SELECT_ITEM_LEVEL_COLOR);
    FrameCreate(self, CHAR_SELECT_ITEM_CHILD_STYLE, CHAR_SELECT_ITEM_CHILD_ICON, SimpleImageFrameProc, nullptr);
    FrameEnableMouse(self, CHAR_SELECT_ITEM_MOUSE);
    // Both wipes take the same 0.3 seconds in each direction; they are advanced in the advance
    // message, not by a timer of their own.
    for (WipeTransition* wipe : {&m_hoverWipe, &m_selectionWipe}) {
        WipeTransitionInit(wipe);
        WipeTransitionSetup(wipe, CHAR_SELECT_ITEM_WIPE_SECONDS, CHAR_SELECT_ITEM_WIPE_SECONDS, nullptr);
    }
    // Without a device (a client without a window) there is no portrait.
    if (GrDeviceIsAvailable())
        m_portrait = std::make_unique<CCharAppearancePortrait>(CHAR_SELECT_PORTRAIT_SIZE, CHAR_SELECT_PORTRAIT_SIZE);
}

// Safe to call repeatedly: it returns at once without a composite. A failed SetCharacter does call
// it twice, once itself and once through SetEmpty.
void CCharSelectItem::DropComposite() {
    if (!m_composite)
        return;
    // The model leaves the portrait's scene first: the scene and the model
    // would otherwise keep each other.
    if (IModel* model = m_composite->GetModel()) {
        // The model may be held elsewhere and outlive this entry, so it must not keep a pointer to
        // it.
        model->UnregisterNotifier(this);
        model->SetScene(nullptr);
        // Gives back the reference that GetModel handed out; the composite's own release follows
        // separately.
        model->Release();
    }
    m_composite->Release();
    m_composite = nullptr;
}

void CCharSelectItem::SetCharacter(const GcCharacter& record) {
    DropComposite();
    // Decoded into a local because the decoder writes its output even when a check fails;
    // m_summary takes only a summary that passed.
    CharSelectSummary summary;
    if (!CharSelectDecodeSummary(record, &summary)) {
        // A summary that fails its checks shows nothing of it: the slot
        // keeps only the name, so that the character can still be chosen.
        SetEmpty();
        // Must come after SetEmpty, which clears the name.
        CharSelectRecordName(record, m_name);
        return;
    }
    // Set before the entry listens to the model, because OnModelLoaded takes the guild id from
    // m_summary.
    m_summary = summary;
    // Without a device there is no portrait, and the model is created with no scene.
    m_composite = CharSelectCreateModel(m_portrait ? m_portrait->GetScene() : nullptr, record, false);
    if (m_composite) {
        if (IModel* model = m_composite->GetModel()) {
            // The registration lasts until DropComposite; only the temporary reference is released
            // here.
            model->RegisterNotifier(this);
            model->Release();
        }
    }
    if (const uint32_t level = GetChildFrame(CHAR_SELECT_ITEM_CHILD_LEVEL)) {
        CtlTextSetCodedText(level, TextFormat(CHAR_SELECT_TEXT_NUMBER, TEXT_PARAM_NUMERIC1,
                                              CharSelectSummaryLevel(summary), TEXT_PARAM_END));
        // Needed when the slot was empty before, since SetEmpty hides this child.
        FrameShow(level, true);
    }
    const uint32_t iconFile = UiProfessionIcon(CharSelectSummaryProfession(summary), false);
    // A zero file id means there is no icon; the code below then leaves the icon child as it is.
    ASSERTMSG(iconFile, "iconIndex < arrsize(s_professionIcons)");
    if (const uint32_t icon = GetChildFrame(CHAR_SELECT_ITEM_CHILD_ICON); icon && iconFile) {
        const float size[2] = {CHAR_SELECT_ICON_SIZE, CHAR_SELECT_ICON_SIZE};
        CtlInstanceFromFrame<ISimpleImageFrame>(icon)->SetImageFull(CUiArtName(iconFile).Get(), size);
        FrameShow(icon, true);
    }
    CharSelectRecordName(record, m_name);
    if (m_portrait)
        m_portrait->MarkDirty();
}

// Only sets the direction. The frame appears or fades as later advance messages move the wipe.
void CCharSelectItem::SetSelected(bool selected) {
    WipeTransitionSetState(&m_selectionWipe, selected ? WIPE_STATE_WIPING_IN : WIPE_STATE_WIPING_OUT);
}

void CCharSelectItem::SetEmpty() {
    DropComposite();
    // The tool tip shows the old name, so it is destroyed; the level and icon are merely hidden
    // and are reused by the next character.
    if (const uint32_t tooltip = GetChildFrame(CHAR_SELECT_ITEM_CHILD_TOOLTIP))
        FrameDestroy(tooltip);
    for (const uint32_t code : {CHAR_SELECT_ITEM_CHILD_LEVEL, CHAR_SELECT_ITEM_CHILD_ICON}) {
        if (const uint32_t child = GetChildFrame(code))
            FrameShow(child, false);
    }
    std::memset(m_name, 0, sizeof m_name);
    // Painting still reads this summary for an empty slot, now with map id 0.
    std::memset(&m_summary, 0, sizeof m_summary);
}

void CCharSelectItem::OnModelLoaded(IModel* model) {
    // The emblem goes onto the loaded model, so the portrait is marked dirty afterwards to be
    // drawn with it.
    EmblemApplyGuildEmblem(CharSelectSummaryGuildId(m_summary), model, nullptr);
    if (m_portrait)
        m_portrait->MarkDirty();
}

void CCharSelectItem::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    // Bit 0 of the flag marks a double click; without mouse data the click counts as single.
    const bool doubleClick = mouse && (mouse->flag & 1);
    // The entry only reports the click. Its selection frame changes through SetSelected alone.
    if (ICharSelectItemNotify* list = GetNotifyTarget())
        list->OnItemClick(this, doubleClick);
}

void CCharSelectItem::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // The message carries a parameter when the mouse enters and null when it leaves.
    const bool entered = param != nullptr;
    // A slot without a name gets no tool tip, but its hover frame still wipes in.
    if (entered && m_name[0])
        CtlDialogCreateToolTipText(ThisFrame(), CHAR_SELECT_ITEM_CHILD_TOOLTIP, m_name);
    WipeTransitionSetState(&m_hoverWipe, entered ? WIPE_STATE_WIPING_IN : WIPE_STATE_WIPING_OUT);
}

void CCharSelectItem::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const float seconds = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
    WipeTransitionAdvance(&m_hoverWipe, seconds);
    WipeTransitionAdvance(&m_selectionWipe, seconds);
    RenderPortrait();
    // Invalidated on every advance, since the wipes and the portrait can change without any input.
    FrameInvalidate(ThisFrame());
}

void CCharSelectItem::RenderPortrait() {
    if (!m_portrait || !m_portrait->GetTexture())
        return;
    const uint32_t self = ThisFrame();
    // A hidden or fully transparent entry passes no model to the portrait.
    const bool shown = FrameIsVisible(self) && FrameGetOpacity(self) > 0;
    // Holds a reference from here to the release at the end, so no return may be added in between
    // without releasing it.
    IModel* model = shown && m_composite ? m_composite->GetModel() : nullptr;
    const bool loaded = model && (model->IsReady(1) & 1);
    // Taken before the update, so the message below is logged only when the portrait goes from not
    // rendered to rendered.
    const bool hadRendered = m_portrait->HasRendered();
    // Called even without a loaded model. The model's load state and the composite's readiness are
    // separate: the second is passed on as its own argument.
    m_portrait->Update(loaded ? model : nullptr, loaded && m_composite->IsReady(), CHAR_APPEARANCE_FRAMING_PORTRAIT,
                       CHAR_SELECT_PORTRAIT_SCALE);
    if (!hadRendered && m_portrait->HasRendered())
        LogMsg(LOG_SEVERITY_DEBUG, u"Character select: the portrait of %s is drawn.", m_name);
    if (model)
        model->Release();
}

void CCharSelectItem::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The level's column is 32 wide but never passes the frame's edge: a width of 128 gives x from
    // 4 to 36, a width of 20 gives 4 to 20.
    FrameRect area = {CHAR_SELECT_ITEM_INSET_LEFT, CHAR_SELECT_ITEM_INSET_BOTTOM,
                      std::min(sized->width, CHAR_SELECT_ITEM_INSET_LEFT + CHAR_SELECT_ITEM_COLUMN_WIDTH),
                      sized->height};
    if (const uint32_t level = GetChildFrame(CHAR_SELECT_ITEM_CHILD_LEVEL))
        FrameSetMargins(level, CHAR_SELECT_ITEM_PLACE_LEVEL, &area, nullptr);
    // Only the right edge is reset for the icon. The same area is passed on, so any height the
    // level's placement consumed stays taken and the two do not share a spot.
    area.x1 = sized->width;
    if (const uint32_t icon = GetChildFrame(CHAR_SELECT_ITEM_CHILD_ICON))
        FrameSetMargins(icon, CHAR_SELECT_ITEM_PLACE_ICON, &area, nullptr);
}

// Shared by the map picture, the badge and both frames. The quarter turn is applied to the texture
// coordinates, so rect is the area covered either way.
void CCharSelectItem::DrawArt(const char16_t* file, Vec2 artSize, const FrameRect& rect, uint32_t layer,
                              bool quarterTurn) const {
    FrameContentParams params;
    params.Init();
    if (quarterTurn)
        params.SetTextureMatrix(0, UiUvQuarterTurnMatrix(1).data(), artSize);
    CtlDialogArtDrawQuad(ThisFrame(), params, UiMaterialCache()->GetFileMaterial(file, CHAR_SELECT_ITEM_ART_SHADER),
                         artSize, rect, layer, CHAR_SELECT_ITEM_WHITE);
}

void CCharSelectItem::DrawFrameArt(uint32_t art, const FrameRect& rect, const WipeTransition& wipe) const {
    const Vec4 tweens = WipeTransitionGetShaderParams(wipe);
    // The first parameter brings the frame in and the second takes it out: 1 and 0.25 give 0.75,
    // while 1 and 1 give 0 and nothing is drawn.
    const float shown = std::clamp(tweens.x * (1 - tweens.y), 0.0f, 1.0f);
    if (!(shown > 0))
        return;
    // The inset shrinks as the wipe progresses: 0.75 shown leaves (1 - 0.75) x 8 = 2 units, and
    // fully shown the art fills the entry.
    DrawArt(CUiArtName(art).Get(), CHAR_SELECT_FRAME_ART,
            CharSelectItemInset(rect, (1 - shown) * CHAR_SELECT_FRAME_WIPE_INSET), CHAR_SELECT_LAYER_FRAMES, false);
}

void CCharSelectItem::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};

    // The map can be null here, for an empty slot or without content, and a map can lack a
    // picture; both cases use the default art.
    const Content::IMapDef* map = CharSelectMapDef(CharSelectSummaryMapId(m_summary));
    const char16_t* picture = map ? map->GetFileCharSelectImage().m_str : nullptr;
    // The temporary art name lives until the end of this whole statement, so its string stays
    // valid during the draw.
    DrawArt(picture && *picture ? picture : CUiArtName(CHAR_SELECT_ART_DEFAULT_MAP).Get(), CHAR_SELECT_MAP_ART,
            CharSelectItemInset(rect, -CHAR_SELECT_MAP_BORDER), CHAR_SELECT_LAYER_MAP, true);

    if (m_portrait && m_portrait->GetMaterial()) {
        CIGrMaterial* material = m_portrait->GetMaterial();
        // The portrait keeps its material between paints, so the reference that the draw consumes
        // has to be added each time.
        GrMaterialAddRef(material);  // the draw gives one back
        FrameContentParams params;
        params.Init();
        CtlDialogArtDrawQuad(ThisFrame(), params, material,
                             {float(CHAR_SELECT_PORTRAIT_SIZE), float(CHAR_SELECT_PORTRAIT_SIZE)},
                             CharSelectItemInset(rect, CHAR_SELECT_PORTRAIT_INSET), CHAR_SELECT_LAYER_PORTRAIT,
                             CHAR_SELECT_ITEM_WHITE);
    }
    // Drawn only with a composite, so an empty slot or a refused record shows no badge.
    if (m_composite) {
        const float x = rect.x0 + CHAR_SELECT_BADGE_OFFSET.x;
        const float y = rect.y0 + CHAR_SELECT_BADGE_OFFSET.y;
        // The badge keeps its own size whatever the entry's: with the entry's corner at 0, 0 it
        // covers 4, 8 to 36, 72.
        DrawArt(CUiArtName(CHAR_SELECT_ART_BADGE).Get(), CHAR_SELECT_BADGE_ART,
                {x, y, x + CHAR_SELECT_BADGE_ART.x, y + CHAR_SELECT_BADGE_ART.y}, CHAR_SELECT_LAYER_BADGE, false);
    }
    // Both frames use the same layer and wipe independently, so a selected entry under the mouse
    // draws both, the hover frame second.
    DrawFrameArt(CHAR_SELECT_ART_SELECTED, rect, m_selectionWipe);
    DrawFrameArt(CHAR_SELECT_ART_HOVER, rect, m_hoverWipe);
}

}  // namespace Ui

// A plain function for creating entries as frames; it hands each message to the class's
// dispatcher, which leads to the OnMsg overloads above.
void CharSelectItemProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CCharSelectItem::FrameProc(hdr, param, out);
}
