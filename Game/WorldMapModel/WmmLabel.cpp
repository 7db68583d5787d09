/*
 * Turns map layout entries into name labels that several renderers can show at once. The first
 * OnShow queues its renderer and starts one asynchronous decode; WmmLabelDecoded finds the label
 * by id, and OnText splits and measures the text, builds the line objects, attaches them to the
 * label's renderers and shows them for the queued ones. From then on show, hide, layer and opacity
 * calls are passed to the lines, until the last renderer goes and the lines are deleted.
 * Point-of-interest labels skip this path and draw an icon. The id counter and the table of
 * waiting labels are shared by all labels without a lock.
 */
#include "Game/WorldMapModel/WmmLabel.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/WorldMapModel/WmmRenderer.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace WorldMapModel {

namespace {

enum : unsigned { WMM_LABEL_GROWTH = 64 };
constexpr uint32_t WMM_COORD_UNSET = 0xFFFFFFFF;
// The largest finite float: as a wrap width or a text bound it sets no practical limit.
constexpr float WMM_NO_WRAP = 3.4028235e38f;
// The scale limits of the label types.
constexpr float WMM_LABEL_SCALE_LIMITS[WORLD_MAP_LABEL_TYPES] = {20.0f, 4.0f, 1.0f, 20.0f, 1.4f};
// Map types that never show a level range.
constexpr uint32_t WMM_MAP_TYPES_WITHOUT_LEVELS[] = {2, 4, 9, 10, 11, 12};
constexpr uint32_t WMM_MAP_FLAG_NO_LEVELS = 0x8;
// The level line's colour by level-difference grade (0: far below the
// character, 12: far above): grey, green, white, yellow, orange, red.
constexpr uint32_t WMM_LEVEL_COLORS[13] = {0xFF9D9D9D, 0xFF9D9D9D, 0xFF9D9D9D, 0xFF5FD35F, 0xFF5FD35F,
                                          0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFE45C, 0xFFFFE45C,
                                          0xFFFF9B3C, 0xFFFF9B3C, 0xFFFF4040};

// The labels waiting for their text, by decode id (the decode's user data
// is 32 bits). Never destroyed: labels that the static model context
// deletes at exit still look here.
std::map<uint32_t, CWorldMapLabel*>& WmmLabelDecodes() {
    static auto* s_decodes = new std::map<uint32_t, CWorldMapLabel*>;
    return *s_decodes;
}

uint32_t s_wmmLastDecodeId = 0;

// Decode ids run from 1; 0 is no decode.
uint32_t WmmNextDecodeId() {
    // When the counter wraps from 0xFFFFFFFF to 0 it is stepped once more to 1, because
    // CancelDecode reads 0 as nothing to cancel.
    if (!++s_wmmLastDecodeId)
        ++s_wmmLastDecodeId;
    return s_wmmLastDecodeId;
}

void WmmLabelDecoded(uint32_t id, const char16_t* text) {
    auto found = WmmLabelDecodes().find(id);
    // A cancelled label is no longer in the table, so an answer that still arrives for its id is
    // dropped here.
    if (found == WmmLabelDecodes().end())
        return;
    CWorldMapLabel* label = found->second;
    // The entry is erased before OnText runs, so the id is already spent if the label starts or
    // cancels a decode from there.
    WmmLabelDecodes().erase(found);
    label->OnText(text);
}

// A layout entry's four opacities at zoom levels 0 (closest) to 3.
template <class T>
void WmmEntryOpacities(const T* entry, float out[WORLD_MAP_ZOOM_LEVELS]) {
    out[0] = entry->GetOpacitySector();
    out[1] = entry->GetOpacityMap();
    // Decided at compile time for each entry type: one without a region opacity uses its map
    // opacity at level 2 as well. Sector 1, map 0.5 and continent 0 then give {1, 0.5, 0.5, 0}.
    if constexpr (requires { entry->GetOpacityRegion(); })
        out[2] = entry->GetOpacityRegion();
    else
        out[2] = entry->GetOpacityMap();
    out[3] = entry->GetOpacityContinent();
}

Vec2 WmmEntryPosition(Content::ContentInt2 coord) {
    const auto x = static_cast<uint32_t>(coord.v[0]);
    const auto y = static_cast<uint32_t>(coord.v[1]);
    // Only the pair as a whole can be unset; a single component of 0xFFFFFFFF is converted like
    // any other number.
    if (x == WMM_COORD_UNSET && y == WMM_COORD_UNSET)
        return {WORLD_MAP_UNSET_POSITION, WORLD_MAP_UNSET_POSITION};
    return {static_cast<float>(x), static_cast<float>(y)};
}

bool WmmMapShowsLevels(const Content::IMapDef* mapDef) {
    if (!mapDef || (mapDef->GetFlags() & WMM_MAP_FLAG_NO_LEVELS))
        return false;
    const uint32_t type = mapDef->GetMapType();
    if (std::find(std::begin(WMM_MAP_TYPES_WITHOUT_LEVELS), std::end(WMM_MAP_TYPES_WITHOUT_LEVELS), type) !=
        std::end(WMM_MAP_TYPES_WITHOUT_LEVELS))
        return false;
    const Content::ContentInt2 range = mapDef->GetLevelRange();
    // Both ends must be nonzero: a range of (0, 80) shows no levels, (80, 80) does.
    return range.v[0] && range.v[1];
}

// The font of a text style, with one reference, and its height.
CIGrFont* WmmLabelFont(uint64_t style, float* height) {
    CIGrFont* font = nullptr;
    *height = 0.0f;
    // The 64-bit style token is passed as its low half, then its high half. Without a font context
    // the result is null with height 0, so callers have to test the font.
    if (FontMgr::IContext* fonts = FontMgrGetContext())
        fonts->GetFont(static_cast<uint32_t>(style), static_cast<uint32_t>(style >> 32), &font, height, nullptr);
    return font;
}

// Only the width is measured; the height is the font's own, so an empty line between two breaks
// still takes up a full line.
Vec2 WmmMeasureLine(uint64_t style, const char16_t* text) {
    float height = 0.0f;
    CIGrFont* font = WmmLabelFont(style, &height);
    float width = 0.0f;
    if (font) {
        GrFontMeasureText(font, text, StrLen(text), WMM_NO_WRAP, height, 0, nullptr, &width);
        // WmmLabelFont hands over a reference, which has to be given back once the measuring is
        // done.
        GrFontRelease(font);
    }
    return {width, height};
}

}  // namespace

float WmmLabelScaleLimit(uint32_t labelType) {
    ASSERTMSG(labelType < WORLD_MAP_LABEL_TYPES, "GetLabelType() < WORLD_MAP_LABEL_TYPES");
    // The range is tested again after the assertion so that a bad type yields 1.0 instead of a
    // read past the table.
    return labelType < WORLD_MAP_LABEL_TYPES ? WMM_LABEL_SCALE_LIMITS[labelType] : 1.0f;
}

// Two cursors run over the text: search moves past every tag, lineStart only past a break.
// "A<c>B<br>C" therefore gives "A<c>B" and "C", with the other tag left inside its line.
std::vector<std::u16string> WmmLabelSplitLines(const char16_t* text) {
    std::vector<std::u16string> lines;
    const std::u16string all = text ? text : u"";
    const std::u16string lineBreak = WMM_LABEL_LINE_BREAK;
    size_t lineStart = 0;
    size_t search = 0;
    for (;;) {
        const size_t open = all.find(u'<', search);
        if (open == std::u16string::npos)
            break;
        const size_t close = all.find(u'>', open);
        // A '<' with no '>' after it ends the search, and the remainder becomes part of the last
        // line.
        if (close == std::u16string::npos)
            break;
        if (all.compare(open, close + 1 - open, lineBreak) == 0) {
            lines.push_back(all.substr(lineStart, open - lineStart));
            lineStart = close + 1;
        }
        search = close + 1;
    }
    // The rest is added even when empty, so "A<br>" gives "A" and "", and null gives one empty
    // line. OnText relies on there being a last line.
    lines.push_back(all.substr(lineStart));
    return lines;
}

uint32_t WmmLabelComparedLevel(uint32_t level, uint32_t lowest, uint32_t highest) {
    // For a range of 15 to 25, level 10 gives 15, level 20 gives 20 and level 40 gives 25.
    return level >= lowest ? std::min(highest, level) : lowest;
}

uint32_t WmmLabelLevelText(const Content::IMapDef* mapDef, bool revealedSector) {
    if (!WmmMapShowsLevels(mapDef))
        return 0;
    const Content::ContentInt2 range = mapDef->GetLevelRange();
    // Equal ends, such as 80 and 80, select the texts for a single level; 1 and 15 select those
    // for a range.
    if (range.v[0] == range.v[1])
        return revealedSector ? WMM_TEXT_LEVEL_REVEALED : WMM_TEXT_LEVEL;
    return revealedSector ? WMM_TEXT_LEVELS_REVEALED : WMM_TEXT_LEVELS;
}

// ---- Construction ----

CWorldMapLabel::CWorldMapLabel(uint32_t labelType)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_LABEL, 0), m_labelType(labelType) {
    // The public constructors delegate here before they fill m_data, so nothing in this body may
    // call a method that reads the layout entry.
    ASSERTMSG(m_labelType < WORLD_MAP_LABEL_TYPES, "m_type < WORLD_MAP_LABEL_TYPES");
    m_objects.SetGrowSize(WMM_LABEL_GROWTH);
    m_pendingRenderers.SetGrowSize(WMM_LABEL_GROWTH);
}

void CWorldMapLabel::SetContentValues(Vec2 position, const float opacity[WORLD_MAP_ZOOM_LEVELS]) {
    // Written directly instead of through SetPosition, which asserts that no position is set yet
    // and would mark a layout as pending.
    m_position = position;
    SetZoomOpacity(opacity[0], opacity[1], opacity[2], opacity[3]);
}

CWorldMapLabel::CWorldMapLabel(const Content::IMapLayoutContinentFloor* floor)
    : CWorldMapLabel(WORLD_MAP_LABEL_TYPE_CONTINENT_FLOOR) {
    m_data.floor = floor;
    ASSERTMSG(floor, "m_continentFloor");
    // With a null entry the label still exists, with its position unset and a name text id of 0.
    if (!floor)
        return;
    float opacity[WORLD_MAP_ZOOM_LEVELS];
    WmmEntryOpacities(floor, opacity);
    SetContentValues(WmmEntryPosition(floor->GetCoordLabel()), opacity);
}

CWorldMapLabel::CWorldMapLabel(const Content::IMapLayoutRegion* region) : CWorldMapLabel(WORLD_MAP_LABEL_TYPE_REGION) {
    m_data.region = region;
    ASSERTMSG(region, "m_region");
    if (!region)
        return;
    float opacity[WORLD_MAP_ZOOM_LEVELS];
    WmmEntryOpacities(region, opacity);
    SetContentValues(WmmEntryPosition(region->GetCoordLabel()), opacity);
}

CWorldMapLabel::CWorldMapLabel(const Content::IMapLayoutMap* map, bool hasRevealedSector)
    : CWorldMapLabel(WORLD_MAP_LABEL_TYPE_MAP) {
    // The record is allocated even for a null entry, because other methods read through m_data.map
    // without testing it; they test only the entry inside.
    m_data.map = new WmmMapLabelData{hasRevealedSector ? 1u : 0u, map, nullptr};
    ASSERTMSG(map, "m_mapLabelData");
    if (!map)
        return;
    float opacity[WORLD_MAP_ZOOM_LEVELS];
    WmmEntryOpacities(map, opacity);
    SetContentValues(WmmEntryPosition(map->GetCoordLabel()), opacity);
}

CWorldMapLabel::CWorldMapLabel(const Content::IMapDef* mapDef,
                               const Content::IMapLayoutPointOfInterest* pointOfInterest)
    : CWorldMapLabel(WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST) {
    m_data.pointOfInterest = new WmmPointOfInterestLabelData{mapDef, pointOfInterest};
    ASSERTMSG(mapDef, "m_pointOfInterestData->mapDef");
    ASSERTMSG(pointOfInterest, "m_pointOfInterestData->pointOfInterest");
    if (!pointOfInterest)
        return;
    float opacity[WORLD_MAP_ZOOM_LEVELS];
    WmmEntryOpacities(pointOfInterest, opacity);
    // No position is taken from the entry; it stays unset until SetPosition is called.
    SetContentValues({WORLD_MAP_UNSET_POSITION, WORLD_MAP_UNSET_POSITION}, opacity);
}

CWorldMapLabel::CWorldMapLabel(const Content::IMapDef* mapDef, const Content::IMapLayoutSector* sector)
    : CWorldMapLabel(WORLD_MAP_LABEL_TYPE_SECTOR) {
    m_data.sector = new WmmSectorLabelData{mapDef, sector};
    ASSERTMSG(mapDef, "m_sectorData->mapDef");
    ASSERTMSG(sector, "m_sectorData->sector");
    if (!sector)
        return;
    float opacity[WORLD_MAP_ZOOM_LEVELS];
    WmmEntryOpacities(sector, opacity);
    // Lines decoded before SetPosition is called stay unplaced: OnText skips the layout while the
    // position is unset.
    SetContentValues({WORLD_MAP_UNSET_POSITION, WORLD_MAP_UNSET_POSITION}, opacity);
}

CWorldMapLabel::~CWorldMapLabel() {
    // Lines are built from the decode's answer, so once they exist that decode is over. Without
    // lines one may still be running, and it must be cancelled or its answer would reach a deleted
    // label.
    if (m_objects.Count())
        DeleteLines();
    else
        CancelDecode();
    // Only these three types hold a record allocated by the constructor; floor and region labels
    // point straight at content entries that the label does not own.
    switch (m_labelType) {
    case WORLD_MAP_LABEL_TYPE_MAP:
        delete m_data.map;
        break;
    case WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST:
        delete m_data.pointOfInterest;
        break;
    case WORLD_MAP_LABEL_TYPE_SECTOR:
        delete m_data.sector;
        break;
    default:
        break;
    }
}

// ---- The layout entry ----

const Content::IMapDef* CWorldMapLabel::GetMapDef() const {
    // Floor and region labels have no map and end in the assertion, so callers check the label
    // type first, as ShowsLevels and GetTextStyle do.
    switch (m_labelType) {
    case WORLD_MAP_LABEL_TYPE_MAP:
        return m_data.map->map ? m_data.map->map->GetName() : nullptr;
    case WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST:
        return m_data.pointOfInterest->mapDef;
    case WORLD_MAP_LABEL_TYPE_SECTOR:
        return m_data.sector->mapDef;
    default:
        ASSERT_ALWAYS("No valid case for switch variable 'm_type'");
        return nullptr;
    }
}

uint32_t CWorldMapLabel::GetNameTextId() const {
    switch (m_labelType) {
    case WORLD_MAP_LABEL_TYPE_CONTINENT_FLOOR:
        return m_data.floor ? m_data.floor->GetTextLabel() : 0;
    case WORLD_MAP_LABEL_TYPE_MAP:
        return m_data.map->map ? m_data.map->map->GetTextLabel() : 0;
    case WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST: {
        const Content::IMapLayoutPointOfInterest* poi = m_data.pointOfInterest->pointOfInterest;
        // A point of interest takes its name from its definition, not from the layout entry as the
        // other types do.
        const Content::IPointOfInterestDef* def = poi ? poi->GetName() : nullptr;
        ASSERTMSG(def, "pointOfInterestDef");
        return def ? def->GetTextName() : 0;
    }
    case WORLD_MAP_LABEL_TYPE_REGION:
        return m_data.region ? m_data.region->GetTextLabel() : 0;
    case WORLD_MAP_LABEL_TYPE_SECTOR:
        return m_data.sector->sector ? m_data.sector->sector->GetTextLabel() : 0;
    default:
        ASSERT_ALWAYS("No valid case for switch variable 'GetLabelType()'");
        return 0;
    }
}

bool CWorldMapLabel::IsPositionSet() const {
    // One component that differs from the unset value is enough to count as set.
    return m_position.x != WORLD_MAP_UNSET_POSITION || m_position.y != WORLD_MAP_UNSET_POSITION;
}

void CWorldMapLabel::SetPosition(float x, float y) {
    ASSERTMSG(!IsPositionSet(), "!IsPositionSet()");
    m_position = {x, y};
    // Lines may already exist without a place; the flag makes the next OnRendererAdded lay them
    // out before it attaches the renderer.
    m_labelFlags |= LABEL_FLAG_LAYOUT_PENDING;
}

// The union holds the pointer of one type at a time, so this getter and the four that follow test
// the type before reading it and answer null for the others.
const Content::IMapLayoutContinentFloor* CWorldMapLabel::GetContinentFloor() const {
    return m_labelType == WORLD_MAP_LABEL_TYPE_CONTINENT_FLOOR ? m_data.floor : nullptr;
}

const Content::IMapLayoutMap* CWorldMapLabel::GetMapLayoutMap() const {
    return m_labelType == WORLD_MAP_LABEL_TYPE_MAP ? m_data.map->map : nullptr;
}

const Content::IMapLayoutPointOfInterest* CWorldMapLabel::GetPointOfInterest() const {
    return m_labelType == WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST ? m_data.pointOfInterest->pointOfInterest : nullptr;
}

const Content::IMapLayoutRegion* CWorldMapLabel::GetRegion() const {
    return m_labelType == WORLD_MAP_LABEL_TYPE_REGION ? m_data.region : nullptr;
}

const Content::IMapLayoutSector* CWorldMapLabel::GetSector() const {
    return m_labelType == WORLD_MAP_LABEL_TYPE_SECTOR ? m_data.sector->sector : nullptr;
}

bool CWorldMapLabel::ShowsLevels() const {
    // The type test must come first, since GetMapDef asserts for some other types. A true result
    // also guarantees that m_data.map is the live member and that GetMapDef is not null, which
    // GetCodedText and OnText depend on.
    return m_labelType == WORLD_MAP_LABEL_TYPE_MAP && WmmMapShowsLevels(GetMapDef());
}

uint64_t CWorldMapLabel::GetTextStyle() const {
    static const uint64_t s_plain = Token64FromStr(WMM_LABEL_STYLE);
    static const uint64_t s_heading = Token64FromStr(WMM_LABEL_STYLE_HEADING);
    // Only sector and point-of-interest labels look at the map's heading flag; a map's own label
    // keeps the plain style even when its map has the flag.
    const bool headed = m_labelType == WORLD_MAP_LABEL_TYPE_SECTOR ||
                        m_labelType == WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST;
    const Content::IMapDef* mapDef = headed ? GetMapDef() : nullptr;
    return mapDef && (mapDef->GetFlags() & WMM_MAP_FLAG_HEADING) ? s_heading : s_plain;
}

// ---- Drawing ----

CIGrModel* CWorldMapLabel::CreateModel(IWorldMapRenderer*) {
    // Text labels have no model of their own; their line objects build the visible text.
    if (m_labelType != WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST)
        return nullptr;
    return WmmBuildQuadIcon(WMM_ICON_POINT_OF_INTEREST, {WMM_POI_LABEL_SIZE, WMM_POI_LABEL_SIZE});
}

float CWorldMapLabel::GetScale(IWorldMapRenderer* renderer) {
    // With a limit of 1.4, a renderer scale of 2.0 becomes 1.4 and 0.8 stays 0.8. Lines take their
    // scale from here too, so label and lines agree.
    return std::min(WmmRendererGetScale(renderer), WmmLabelScaleLimit(m_labelType));
}

Vec2 CWorldMapLabel::GetSize(IWorldMapRenderer* renderer) {
    if (m_labelType == WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST)
        return {WMM_POI_LABEL_SIZE, WMM_POI_LABEL_SIZE};
    // Until the text arrives a placeholder size stands in: at scale 0.5 it is 125 by 25.
    if (!m_objects.Count()) {
        const float scale = GetScale(renderer);
        return {WMM_LABEL_PENDING_SIZE.x * scale, WMM_LABEL_PENDING_SIZE.y * scale};
    }
    // The widest line gives the width and the heights add up: lines of 100 by 20 and 60 by 20 make
    // 100 by 40.
    Vec2 size = {0.0f, 0.0f};
    for (CWorldMapLabelObjectText* line : m_objects) {
        const Vec2 lineSize = line->GetSize(renderer);
        size.x = std::max(size.x, lineSize.x);
        size.y += lineSize.y;
    }
    return size;
}

void CWorldMapLabel::LayoutLines(IWorldMapRenderer* renderer) {
    if (m_labelType == WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST)
        return;
    ASSERTMSG(IsPositionSet(), "IsPositionSet()");
    if (!IsPositionSet())
        return;
    float top = m_position.y - GetSize(renderer).y / 2;
    for (CWorldMapLabelObjectText* line : m_objects) {
        const float height = line->GetSize(renderer).y;
        // The height depends on this renderer's scale, but a line stores one position, so the
        // latest layout applies to all its renderers.
        line->SetLinePosition({m_position.x, top + height / 2});
        top += height;
    }
    m_labelFlags &= ~LABEL_FLAG_LAYOUT_PENDING;
}

void CWorldMapLabel::SetLayer(IWorldMapRenderer* renderer, int32_t layer) {
    CWorldMapModel::SetLayer(renderer, layer);
    for (CWorldMapLabelObjectText* line : m_objects) {
        // A line knows only the renderers that OnText or OnRendererAdded gave it, so each is
        // checked before the call is passed on.
        if (line->HasRenderer(renderer))
            line->SetLayer(renderer, layer);
    }
}

void CWorldMapLabel::UpdateChildOpacity(IWorldMapRenderer* renderer) {
    // Line spacing follows the scale, so several lines have to be placed anew. A single line is
    // centred on the label's position at any scale and needs no new layout.
    if (m_objects.Count() > 1 && IsPositionSet())
        LayoutLines(renderer);
    for (CWorldMapLabelObjectText* line : m_objects) {
        if (line->HasRenderer(renderer))
            line->UpdateOpacity(renderer);
    }
}

uint32_t CWorldMapLabel::GetLineColor(const CWorldMapLabelObject* line) const {
    if (m_labelType == WORLD_MAP_LABEL_TYPE_MAP && line == m_data.map->levelLine) {
        const CharClient::IContext* chars = CharClientContext();
        CharClient::CCharacter* character = chars ? CharClientContext()->GetControlledCharacter() : nullptr;
        const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
        const Content::IMapDef* mapDef = GetMapDef();
        // Without a controlled character, its stats or a map, the level line falls through to the
        // plain colour of the label type.
        if (stats && mapDef) {
            const uint32_t level = stats->GetLevel();
            const Content::ContentInt2 range = mapDef->GetLevelRange();
            // The character is compared with the nearest level in the range. At level 40 with a
            // range of 15 to 25 the grade is taken for 40 against 25; inside the range the level
            // is compared with itself.
            const uint32_t compared = WmmLabelComparedLevel(level, static_cast<uint32_t>(range.v[0]),
                                                            static_cast<uint32_t>(range.v[1]));
            const uint32_t grade = ConstCharLevelDifferenceGrade(level, compared);
            // Higher grades are capped at 12, the last index of the colour table.
            return WMM_LEVEL_COLORS[std::min<uint32_t>(grade, 12)];
        }
    }
    switch (m_labelType) {
    case WORLD_MAP_LABEL_TYPE_SECTOR:
        return WMM_LABEL_COLOR_SECTOR;
    case WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST:
        ASSERT_ALWAYS("type != WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST");
        return WMM_LABEL_COLOR_SECTOR;
    default:
        return WMM_LABEL_COLOR;
    }
}

void CWorldMapLabel::ApplyLevelColor() {
    if (m_labelType != WORLD_MAP_LABEL_TYPE_MAP || !m_data.map->levelLine)
        return;
    // The colour comes from the character's level at the moment of the call, so it has to be
    // called again after that level changes.
    m_data.map->levelLine->SetColor(GetLineColor(m_data.map->levelLine));
}

// ---- Renderers and the text ----

bool CWorldMapLabel::RemovePending(IWorldMapRenderer* renderer) {
    for (unsigned i = 0; i < m_pendingRenderers.Count(); ++i) {
        if (m_pendingRenderers[i] != renderer)
            continue;
        // Stopping at the first match is enough, as OnShow refuses to queue a renderer twice.
        m_pendingRenderers.Delete(i);
        // The decode is cancelled only when nobody waits any more; with two renderers queued,
        // removing one leaves it running for the other.
        if (!m_pendingRenderers.Count())
            CancelDecode();
        return true;
    }
    return false;
}

void CWorldMapLabel::OnShow(IWorldMapRenderer* renderer) {
    if (m_labelType == WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST)
        return;
    if (m_objects.Count()) {
        for (CWorldMapLabelObjectText* line : m_objects)
            line->Show(renderer);
        return;
    }
    const bool pending = std::find(m_pendingRenderers.begin(), m_pendingRenderers.end(), renderer) !=
                         m_pendingRenderers.end();
    ASSERTMSG(!pending, "*iter != renderer");
    if (pending)
        return;
    // Queued before the decode starts, so that OnText would find the renderer even if the answer
    // came within the call.
    m_pendingRenderers.Add(renderer);
    // Later renderers only join the queue and share the one decode already under way.
    if (m_pendingRenderers.Count() == 1)
        StartDecode();
}

void CWorldMapLabel::OnHide(IWorldMapRenderer* renderer) {
    // A renderer still in the queue has not been shown any lines, so there is nothing further to
    // hide.
    if (RemovePending(renderer))
        return;
    for (CWorldMapLabelObjectText* line : m_objects)
        line->Hide(renderer);
}

void CWorldMapLabel::OnRendererRemoved(IWorldMapRenderer* renderer) {
    // Done before the test for lines, because a renderer can leave while the text is still being
    // decoded, and its pointer must not stay in the queue for OnText.
    RemovePending(renderer);
    if (!m_objects.Count())
        return;
    for (CWorldMapLabelObjectText* line : m_objects) {
        if (line->HasRenderer(renderer))
            line->RemoveRenderer(renderer);
    }
    // Without a renderer the label holds no lines; the next show decodes
    // the text again.
    if (!m_objects[0]->HasRenderers())
        DeleteLines();
}

void CWorldMapLabel::OnRendererAdded(IWorldMapRenderer* renderer, int32_t layer, float) {
    if ((m_labelFlags & LABEL_FLAG_LAYOUT_PENDING) && m_objects.Count() && IsPositionSet())
        LayoutLines(renderer);
    // This only attaches the renderer; showing follows from OnShow. If no lines exist yet, OnText
    // attaches them to all the label's renderers later.
    for (CWorldMapLabelObjectText* line : m_objects)
        line->AddRenderer(renderer, layer, 0.0f);
}

const char16_t* CWorldMapLabel::GetCodedText() const {
    const char16_t* name = TextGetCoded(GetNameTextId());
    if (!ShowsLevels())
        return name;
    const Content::ContentInt2 range = GetMapDef()->GetLevelRange();
    // Both ends of the range are passed whichever text is chosen, along with the coded name as a
    // segment.
    return TextFormat(WmmLabelLevelText(GetMapDef(), m_data.map->hasRevealedSector != 0), TEXT_PARAM_SEGMENT1, name,
                      TEXT_PARAM_NUMERIC1, static_cast<uint32_t>(range.v[0]), TEXT_PARAM_NUMERIC1 + 1,
                      static_cast<uint32_t>(range.v[1]), TEXT_PARAM_END);
}

void CWorldMapLabel::StartDecode() {
    // Keeps a label to one decode at a time, as m_decodeId can remember just one id.
    CancelDecode();
    m_decodeId = WmmNextDecodeId();
    // The label has to be in the table before the decode is requested, or an immediate answer
    // would find no one.
    WmmLabelDecodes()[m_decodeId] = this;
    TextDecodeAsync(GetCodedText(), WmmLabelDecoded, m_decodeId);
}

void CWorldMapLabel::CancelDecode() {
    if (!m_decodeId)
        return;
    // The erase reports whether the entry was still there; if WmmLabelDecoded has already removed
    // it, there is no decode left to cancel.
    if (WmmLabelDecodes().erase(m_decodeId))
        TextDecodeCancel(WmmLabelDecoded, m_decodeId);
    m_decodeId = 0;
}

CWorldMapLabelObjectText* CWorldMapLabel::AddLine(const char16_t* text, Vec2 size) {
    auto* line = new CWorldMapLabelObjectText(this, text, size);
    const float* opacity = GetZoomOpacity();
    // A line is a map model with its own zoom opacities, so it is given the label's to fade in
    // step with it. The label owns the line, and DeleteLines frees it.
    line->SetZoomOpacity(opacity[0], opacity[1], opacity[2], opacity[3]);
    m_objects.Add(line);
    return line;
}

void CWorldMapLabel::OnText(const char16_t* text) {
    // Cleared first, since the answer has used up the id and the early return below must not leave
    // it behind.
    m_decodeId = 0;
    ASSERTMSG(text, "text");
    ASSERTMSG(!m_objects.Count(), "m_objects.Count() == 0");
    if (!text || m_objects.Count())
        return;
    const uint64_t style = GetTextStyle();
    for (const std::u16string& line : WmmLabelSplitLines(text))
        AddLine(line.c_str(), WmmMeasureLine(style, line.c_str()));
    // The last line is taken as the level line: for "Name<br>15-25" that is the second. Set before
    // the renderers are attached, so GetLineColor can already recognise it.
    if (ShowsLevels())
        m_data.map->levelLine = m_objects[m_objects.Count() - 1];
    if (IsPositionSet()) {
        // Line heights need a renderer's scale, so without one the layout is put off until
        // OnRendererAdded.
        if (RendererCount())
            LayoutLines(RendererAt(0));
        else
            m_labelFlags |= LABEL_FLAG_LAYOUT_PENDING;
    }
    // All the label's renderers get the lines, not only the waiting ones, so that a later OnShow
    // can show them directly.
    for (unsigned r = 0; r < RendererCount(); ++r) {
        IWorldMapRenderer* renderer = RendererAt(r);
        const int32_t layer = GetLayer(renderer);
        for (CWorldMapLabelObjectText* line : m_objects)
            line->AddRenderer(renderer, layer, 0.0f);
    }
    TFArray<IWorldMapRenderer*> pending;
    // Empties the member queue before any line is shown, so an OnHide from here on reaches the
    // lines instead of just leaving the queue. This has to follow the loop above, because a line
    // is shown only for a renderer it has.
    pending.Swap(m_pendingRenderers);
    for (IWorldMapRenderer* renderer : pending) {
        for (CWorldMapLabelObjectText* line : m_objects) {
            if (line->HasRenderer(renderer))
                line->Show(renderer);
        }
    }
    ApplyLevelColor();
}

void CWorldMapLabel::DeleteLines() {
    for (CWorldMapLabelObjectText* line : m_objects)
        delete line;
    m_objects.SetCount(0);
    // The level line is one of the objects just deleted; a pointer left here would be used by
    // ApplyLevelColor.
    if (m_labelType == WORLD_MAP_LABEL_TYPE_MAP)
        m_data.map->levelLine = nullptr;
}

// ---- Lines ----

CWorldMapLabelObject::CWorldMapLabelObject(CWorldMapLabel* parent, Vec2 size)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_LABEL, 0), m_parent(parent), m_width(size.x), m_height(size.y) {}

uint32_t CWorldMapLabelObject::GetColor() const {
    // The label decides, as it alone knows which of its lines is the level line.
    return m_parent->GetLineColor(this);
}

Vec2 CWorldMapLabelObject::GetSize(IWorldMapRenderer* renderer) {
    const float scale = GetScale(renderer);
    // The stored size is the unscaled measurement: 100 by 20 at scale 1.4 gives 140 by 28.
    return {m_width * scale, m_height * scale};
}

CWorldMapLabelObjectText::CWorldMapLabelObjectText(CWorldMapLabel* parent, const char16_t* text, Vec2 size)
    : CWorldMapLabelObject(parent, size), m_text(text) {}

CIGrModel* CWorldMapLabelObjectText::CreateModel(IWorldMapRenderer*) {
    float height = 0.0f;
    CIGrFont* font = WmmLabelFont(m_parent->GetTextStyle(), &height);
    if (!font)
        return nullptr;
    // The text starts half its size left of and above the origin, which centres it there: a width
    // of 100 and height of 20 give (-50, -10).
    const GrFontPlacement placement = {
        height, {-m_width / 2, -height / 2, 0.0f}, {-WMM_NO_WRAP, -WMM_NO_WRAP, WMM_NO_WRAP, WMM_NO_WRAP}};
    CIGrModel* model =
        GrFontBuildModel(font, m_text.Str(), m_text.Length(), placement, GetColor(), WMM_LINE_TEXT_FLAGS);
    GrFontRelease(font);
    if (model)
        GrModelSetScalarParam(model, 0.0f);
    return model;
}

}  // namespace WorldMapModel
