// The game load scene: its children, its column and its picture.

#include "Game/Ui/Scenes/GameLoad/GlFrame.h"

#include "Core/Common/Random.h"
#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Scenes/GameLoad/GlProgressBar.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/MapCompletion/MapCompletion.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32_t GL_FRAME_CHILD_STYLE = FRAME_STYLE_SIZE_TO_PARENT;
constexpr int32_t GL_FRAME_CHILD_LAYER = 1;
constexpr int32_t GL_FRAME_CORNER_STYLE = 14;
constexpr uint32_t GL_FRAME_CORNER_COLOR = 0xFF7F7F7F;
constexpr int32_t GL_FRAME_NAME_STYLE = 2;
constexpr uint32_t GL_FRAME_NAME_COLOR = 0xFFFFFFFF;
constexpr uint32_t GL_FRAME_BLACK = 0xFF000000;
constexpr uint32_t GL_FRAME_WHITE = 0xFFFFFFFF;
constexpr uint32_t GL_FRAME_SHADER = 1;
// The fill has the lowest number, then the image, then the border, matching the order in which the
// paint handler issues them.
constexpr uint32_t GL_FRAME_LAYER_FILL = 0;
constexpr uint32_t GL_FRAME_LAYER_IMAGE = 1;
constexpr uint32_t GL_FRAME_LAYER_BORDER = 2;
constexpr uint32_t GL_FRAME_PLACE_CORNER = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP;
// Each entry of the column takes its height off the band's top, centred.
constexpr uint32_t GL_FRAME_PLACE_COLUMN =
    FRAME_MARGINS_CONSUME_Y | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t GL_FRAME_PLACE_SPACE = FRAME_MARGINS_PLACE_TOP;
constexpr float GL_FRAME_COLUMN_OPENING = 8;
constexpr Vec2 GL_FRAME_BORDER_ART = {1024, 32};
// Room for the longest uint32_t, 4294967295, which is ten digits, and its terminator.
constexpr uint32_t GL_FRAME_MAP_ID_CHARS = 12;

// Strict on both axes, so a zero-sized or inverted rectangle fails. The all-zero rectangle from
// GlFrameImageRect therefore stands for "no image".
bool GlFrameRectIsValid(const FrameRect& rect) {
    return rect.x1 > rect.x0 && rect.y1 > rect.y0;
}

const Content::IMapDef* GlFrameMapDef(uint32_t mapId) {
    const Content::CContext* content = CnContextGet();
    return content ? content->GetMap(mapId) : nullptr;
}

// Wraps plain characters as coded text, the form CtlTextSetCodedText is given, so each branch of
// GlFrameMapName yields the same kind of string.
const char16_t* GlFrameLiteral(const char16_t* literal) {
    return TextFormat(GL_FRAME_TEXT_LITERAL, TEXT_PARAM_LITERAL1, literal, TEXT_PARAM_END);
}

// The map's name text, else its written name, else its id.
const char16_t* GlFrameMapName(const Content::IMapDef* map, uint32_t mapId) {
    if (map && map->GetTextName())
        return TextGetCoded(map->GetTextName());
    if (map && !StrIsNullOrEmpty(map->GetMapName().m_str))
        return GlFrameLiteral(map->GetMapName().m_str);
    char16_t digits[GL_FRAME_MAP_ID_CHARS];
    char narrow[GL_FRAME_MAP_ID_CHARS];
    const int count = snprintf(narrow, sizeof(narrow), "%u", mapId);
    // The bound includes index count, which copies the terminator too: id 148 gives count 3 and
    // copies indices 0 to 3. Widening char by char is enough because the output is only digits.
    for (int i = 0; i <= count; ++i)
        digits[i] = char16_t(narrow[i]);
    return GlFrameLiteral(digits);
}

// The texture transform of a border strip: shifted along the strip by its
// phase, then turned so that the art runs along it.
UiUvTransform GlFrameStripTransform(Vec2 shift, uint32_t quarterTurns) {
    // Two rows of four, with the offset in the fourth column. Adding the turned shift to that
    // offset equals shifting first and turning second. If the rows start 1 0 and 0 1, a shift of
    // {0.3, 0} adds 0.3 to the first offset and nothing to the second.
    UiUvTransform matrix = UiUvQuarterTurnMatrix(quarterTurns);
    for (uint32_t row = 0; row < 2; ++row)
        matrix[row * 4 + 3] += matrix[row * 4] * shift.x + matrix[row * 4 + 1] * shift.y;
    return matrix;
}

}  // namespace

// Y grows upwards here: the column's room comes off y0, the bottom, and the margin off y1, the
// top. The image gets what lies between.
FrameRect GlFrameImageRect(const FrameRect& scene, float columnHeight) {
    const FrameRect area = {scene.x0, scene.y0 + std::max(columnHeight, GL_FRAME_COLUMN_MIN_HEIGHT), scene.x1,
                            scene.y1 - GL_FRAME_TOP_MARGIN};
    if (!GlFrameRectIsValid(area))
        return {0, 0, 0, 0};
    const float width = area.x1 - area.x0;
    const float height = area.y1 - area.y0;
    // One scale serves both axes, so the picture keeps its proportions. For a picture twice as
    // wide as high, the test picks the side that limits it: an 800 by 300 area compares -300 with
    // -400 and scales by height, while 800 by 500 compares -500 with -400 and scales by width.
    const float scale = (GL_FRAME_IMAGE_HEIGHT - height) < (GL_FRAME_IMAGE_WIDTH - width) * 0.5f
                            ? width / GL_FRAME_IMAGE_WIDTH
                            : height / GL_FRAME_IMAGE_HEIGHT;
    const float halfWidth = GL_FRAME_IMAGE_WIDTH * scale * 0.5f;
    const float halfHeight = GL_FRAME_IMAGE_HEIGHT * scale * 0.5f;
    const float centreX = (area.x0 + area.x1) * 0.5f;
    const float centreY = (area.y0 + area.y1) * 0.5f;
    return {centreX - halfWidth, centreY - halfHeight, centreX + halfWidth, centreY + halfHeight};
}

namespace Ui::GameLoad {

// The phases are drawn once per frame object, so repaints keep the border steady instead of making
// it jump.
CGameLoadFrame::CGameLoadFrame() {
    for (float& phase : m_phases)
        phase = RandomGetFloat();
}

CGameLoadFrame::~CGameLoadFrame() {
    SizingClear(&m_sizing);
}

// The column can be built before its children exist because its entries name them by child code.
// The map message has to be registered here for OnControlMsg to act on it.
void CGameLoadFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    if (!ParamGetFlag(PARAM_FLAG_DEMO))
        CreateText(GL_FRAME_CHILD_CORNER, GL_FRAME_CORNER_STYLE, GL_FRAME_CORNER_COLOR);
    FrameSetCacheable(self, false);
    FrameRegisterMsg(self, FRAME_MSG_MAP_LOAD);
    BuildColumn();
}

void CGameLoadFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId == FRAME_MSG_MAP_LOAD && param)
        OnMapLoad(*static_cast<const uint32_t*>(param));
}

// The order matters: the column is measured first, the image takes the room left above it, and
// only then is the column laid out in the band beneath the image.
void CGameLoadFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const FrameRect scene = {sized->x0, sized->y0, sized->x1, sized->y1};
    if (const uint32_t corner = GetChildFrame(GL_FRAME_CHILD_CORNER)) {
        // A copy, because FrameSetMargins takes the rectangle by pointer and the whole scene is
        // still needed below.
        FrameRect margins = scene;
        FrameSetMargins(corner, GL_FRAME_PLACE_CORNER, &margins, nullptr);
    }
    const float columnHeight = SizingMeasure(m_sizing, {scene.x1 - scene.x0, scene.y1 - scene.y0}).y;
    m_imageRect = GlFrameImageRect(scene, columnHeight);
    // Without room for the image the column keeps its own band.
    const float bandTop = GlFrameRectIsValid(m_imageRect)
                              ? m_imageRect.y0
                              : std::min(scene.y1, scene.y0 + std::max(columnHeight, GL_FRAME_COLUMN_MIN_HEIGHT));
    // The band reaches up to the image's lower edge, so it can be taller than the column when a
    // centred image leaves spare height. Without an image it is capped at the scene: a column of
    // 150, if above the minimum, in a scene from 0 to 100 ends at 100.
    FrameRect band = {scene.x0, scene.y0, scene.x1, bandTop};
    SizingApply(m_sizing, &band);
    FrameInvalidate(ThisFrame());
}

// Black under everything; the image and its border where there is room.
void CGameLoadFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    UiCommonDrawSolid(ThisFrame(), {paint->x0, paint->y0, paint->x1, paint->y1}, GL_FRAME_LAYER_FILL,
                      GL_FRAME_BLACK);
    if (!GlFrameRectIsValid(m_imageRect))
        return;
    // A map without an image file draws nothing here, yet still gets the border around the black
    // fill.
    DrawImage();
    DrawBorder();
}

// Looked up anew on each call instead of keeping a pointer. The flag marks whether a map has
// arrived, so no id value has to mean "none".
const Content::IMapDef* CGameLoadFrame::GetMapDef() const {
    return m_hasMap ? GlFrameMapDef(m_mapId) : nullptr;
}

// Returns 0 when the frame cannot be created; OnMapLoad then leaves the name out and carries on.
uint32_t CGameLoadFrame::CreateText(uint32_t childCode, int32_t style, uint32_t color) {
    const uint32_t text = FrameCreate(ThisFrame(), GL_FRAME_CHILD_STYLE, childCode, CtlTextFrameProc, nullptr);
    if (!text)
        return 0;
    FrameSetLayer(text, GL_FRAME_CHILD_LAYER);
    ICtlText* control = CtlInstanceFromFrame<ICtlText>(text);
    control->SetStyle(style);
    control->SetTextColor(color);
    return text;
}

// The name, the map-completion meter and the bar from the band's top;
// frames that do not exist take no room.
void CGameLoadFrame::BuildColumn() {
    SizingInit(&m_sizing, ThisFrame());
    SizingBeginColumn(&m_sizing, GL_FRAME_PLACE_COLUMN, {0, 0});
    SizingAddSpace(&m_sizing, GL_FRAME_COLUMN_OPENING, GL_FRAME_PLACE_SPACE);
    SizingAddFrame(&m_sizing, GL_FRAME_CHILD_NAME, GL_FRAME_PLACE_COLUMN, {0, 0});
    SizingAddFrame(&m_sizing, GL_FRAME_CHILD_COMPLETION, GL_FRAME_PLACE_COLUMN, {0, 0});
    SizingAddSpace(&m_sizing, 0, GL_FRAME_PLACE_SPACE);
    SizingAddFrame(&m_sizing, GL_FRAME_CHILD_PROGRESS, GL_FRAME_PLACE_COLUMN, {GL_FRAME_PROGRESS_WIDTH, 0});
    SizingEnd(&m_sizing);
}

// The view broadcasts the map once per load; the id comes from the server,
// so a map without a definition shows its id and no image.
void CGameLoadFrame::OnMapLoad(uint32_t mapId) {
    const uint32_t self = ThisFrame();
    // Set before anything else, since GetMapDef, and through it the name and the meter, reads both
    // fields.
    m_hasMap = true;
    m_mapId = mapId;
    uint32_t name = GetChildFrame(GL_FRAME_CHILD_NAME);
    if (!name)
        name = CreateText(GL_FRAME_CHILD_NAME, GL_FRAME_NAME_STYLE, GL_FRAME_NAME_COLOR);
    if (name)
        CtlTextSetCodedText(name, GlFrameMapName(GetMapDef(), mapId));
    ShowCompletion();
    // A later load reuses the existing bar, as it does the name frame, so no child code is created
    // twice.
    if (!GetChildFrame(GL_FRAME_CHILD_PROGRESS)) {
        if (const uint32_t bar =
                FrameCreate(self, GL_FRAME_CHILD_STYLE, GL_FRAME_CHILD_PROGRESS, GlProgressBarProc, nullptr))
            FrameSetLayer(bar, GL_FRAME_CHILD_LAYER);
    }
    // A new name or a meter that came or went changes the column's height, and with it the image
    // rectangle, so a repaint alone would not do.
    FrameInvalidateLayout(self);
}

// The meter row for a map that tracks its completion, with the counts of
// this moment; none for another map.
void CGameLoadFrame::ShowCompletion() {
    const Content::IMapDef* map = GetMapDef();
    uint32_t meter = GetChildFrame(GL_FRAME_CHILD_COMPLETION);
    // Destroying the meter, and not just leaving it unset, gives its row back to the column.
    if (!map || !(map->GetFlags() & MAP_COMPLETION_MAP_FLAG_METER)) {
        if (meter)
            FrameDestroy(meter);
        return;
    }
    if (!meter) {
        meter = FrameCreate(ThisFrame(), GL_FRAME_CHILD_STYLE, GL_FRAME_CHILD_COMPLETION, MapCompletionMeterProc,
                            nullptr);
        if (!meter)
            return;
        FrameSetLayer(meter, GL_FRAME_CHILD_LAYER);
    }
    // Also runs for a meter kept from an earlier load, which would otherwise go on showing the
    // previous map.
    CtlInstanceFromFrame<Ui::MapCompletion::IMeter>(meter)->SetMap(map);
}

void CGameLoadFrame::DrawImage() const {
    const Content::IMapDef* map = GetMapDef();
    // No map yet, no definition and an empty file name all end here, leaving the black fill
    // visible.
    const char16_t* file = map ? map->GetFileLoadingImage().m_str : nullptr;
    if (StrIsNullOrEmpty(file))
        return;
    FrameContentParams params;
    params.Init();
    CtlDialogArtDrawQuad(ThisFrame(), params, UiMaterialCache()->GetFileMaterial(file, GL_FRAME_SHADER),
                         {GL_FRAME_IMAGE_WIDTH, GL_FRAME_IMAGE_HEIGHT}, m_imageRect, GL_FRAME_LAYER_IMAGE,
                         GL_FRAME_WHITE);
}

// Four strips along the inside of the image rectangle grown by the outset,
// each from its own phase.
void CGameLoadFrame::DrawBorder() const {
    // Were the outset 4 and the thickness 10, an image edge at x 100 would give a left strip from
    // 96 to 106, covering 6 of the image.
    const FrameRect g = {m_imageRect.x0 - GL_FRAME_BORDER_OUTSET, m_imageRect.y0 - GL_FRAME_BORDER_OUTSET,
                         m_imageRect.x1 + GL_FRAME_BORDER_OUTSET, m_imageRect.y1 + GL_FRAME_BORDER_OUTSET};
    const float t = GL_FRAME_BORDER_THICKNESS;
    // The shift applies before the turn, so it is given in the strip's own axes: y for the upright
    // sides, x for the level ones. The bottom strip is the unturned one, and opposite sides differ
    // by two quarter turns. Each strip runs the full length of its side, so neighbours overlap at
    // the corners.
    const struct {
        FrameRect rect;
        Vec2 shift;
        uint32_t quarterTurns;
    } strips[GL_FRAME_SIDES] = {
        {{g.x0, g.y0, g.x0 + t, g.y1}, {0, m_phases[GL_FRAME_SIDE_LEFT]}, 3},
        {{g.x1 - t, g.y0, g.x1, g.y1}, {0, m_phases[GL_FRAME_SIDE_RIGHT]}, 1},
        {{g.x0, g.y1 - t, g.x1, g.y1}, {m_phases[GL_FRAME_SIDE_TOP], 0}, 2},
        {{g.x0, g.y0, g.x1, g.y0 + t}, {m_phases[GL_FRAME_SIDE_BOTTOM], 0}, 0},
    };
    for (const auto& strip : strips) {
        // Fresh parameters for each strip, so no side inherits another's texture transform.
        FrameContentParams params;
        params.Init();
        params.SetTextureMatrixAll(GlFrameStripTransform(strip.shift, strip.quarterTurns).data());
        UiArtDrawQuad(ThisFrame(), GL_FRAME_ART_BORDER, GL_FRAME_SHADER, GL_FRAME_BORDER_ART, params, strip.rect,
                      GL_FRAME_LAYER_BORDER);
    }
}

}  // namespace Ui::GameLoad

// A free function in the shape FrameCreate takes, so a creator of the scene need not know the
// class.
void UiScnGameLoadProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GameLoad::CGameLoadFrame::FrameProc(hdr, param, out);
}
