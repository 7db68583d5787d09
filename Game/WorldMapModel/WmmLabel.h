#pragma once
// The names of the world map: continent floors, regions, maps, sectors and
// points of interest, each built from an entry of the map layout. A
// label's text is decoded when a renderer first shows it and split at
// "<br>" into lines, each a child object drawn with the label font; a
// point-of-interest label draws an icon instead. Client context thread
// only.

#include "Core/Basics/String.h"

#include <string>
#include <vector>
#include "Game/WorldMapModel/WmmKinds.h"

namespace WorldMapModel {

inline constexpr uint32_t WMM_ICON_POINT_OF_INTEREST = 16875188;
inline constexpr float WMM_POI_LABEL_SIZE = 32.0f;
// The size of a label whose text has not arrived, times its scale.
inline constexpr Vec2 WMM_LABEL_PENDING_SIZE = {250.0f, 50.0f};
// Colours of the label types (the sector's, and the others').
inline constexpr uint32_t WMM_LABEL_COLOR = 0xFFE0C170;
inline constexpr uint32_t WMM_LABEL_COLOR_SECTOR = 0xFFFFFFFF;
// Coded texts of a map's level range (13: the name, 1: the lowest level,
// 2: the highest), for a map with a revealed sector and for one without.
enum : uint32_t {
    WMM_TEXT_LEVEL_REVEALED = 18936,
    WMM_TEXT_LEVELS_REVEALED = 49646,
    WMM_TEXT_LEVEL = 18935,
    WMM_TEXT_LEVELS = 49647,
};
// The line separator of a label's text.
inline constexpr char16_t WMM_LABEL_LINE_BREAK[] = u"<br>";
// The text styles of labels, and of sector and point-of-interest labels
// whose map has flag 0x40.
inline constexpr char WMM_LABEL_STYLE[] = "WORLD_MAP_LABEL";
inline constexpr char WMM_LABEL_STYLE_HEADING[] = "HEADING_C_EM";
inline constexpr uint32_t WMM_MAP_FLAG_HEADING = 0x40;
inline constexpr uint32_t WMM_LINE_TEXT_FLAGS = 64;

// The largest scale a label of the type is drawn at.
float WmmLabelScaleLimit(uint32_t labelType);
// The text split at every "<br>" tag (other tags stay); at least one line.
std::vector<std::u16string> WmmLabelSplitLines(const char16_t* text);
// The level a character of that level is compared with for a map's level
// range: its own within the range, the highest above it, the lowest below.
uint32_t WmmLabelComparedLevel(uint32_t level, uint32_t lowest, uint32_t highest);
// The level text of a map (0 when the map shows its plain name).
uint32_t WmmLabelLevelText(const Content::IMapDef* mapDef, bool revealedSector);

// The layout entry of each label type.
struct WmmMapLabelData {
    uint32_t hasRevealedSector = 0;
    const Content::IMapLayoutMap* map = nullptr;
    CWorldMapLabelObjectText* levelLine = nullptr;
};
struct WmmPointOfInterestLabelData {
    const Content::IMapDef* mapDef = nullptr;
    const Content::IMapLayoutPointOfInterest* pointOfInterest = nullptr;
};
struct WmmSectorLabelData {
    const Content::IMapDef* mapDef = nullptr;
    const Content::IMapLayoutSector* sector = nullptr;
};

class CWorldMapLabel final : public CWorldMapModel, public IWorldMapLabel {
public:
    explicit CWorldMapLabel(const Content::IMapLayoutContinentFloor* floor);
    explicit CWorldMapLabel(const Content::IMapLayoutRegion* region);
    CWorldMapLabel(const Content::IMapLayoutMap* map, bool hasRevealedSector);
    CWorldMapLabel(const Content::IMapDef* mapDef, const Content::IMapLayoutPointOfInterest* pointOfInterest);
    CWorldMapLabel(const Content::IMapDef* mapDef, const Content::IMapLayoutSector* sector);
    ~CWorldMapLabel() override;

    // The decoded text (the decode's answer): split into lines, each
    // measured in the label's text style.
    void OnText(const char16_t* text);
    // A line of the measured size (the decoded text's, one by one).
    CWorldMapLabelObjectText* AddLine(const char16_t* text, Vec2 size);
    // The level line takes the colour of the controlled character's level
    // against the map's range.
    void ApplyLevelColor();
    unsigned GetLineCount() const { return m_objects.Count(); }
    // The last line of a map label that shows its level range, else null.
    const CWorldMapLabelObjectText* GetLevelLine() const {
        return m_labelType == WORLD_MAP_LABEL_TYPE_MAP ? m_data.map->levelLine : nullptr;
    }
    CWorldMapLabelObjectText* GetLine(unsigned index) const { return m_objects[index]; }
    // Places the lines for the renderer (top to bottom about the position).
    void LayoutLines(IWorldMapRenderer* renderer);

    // IWorldMapModel
    IWorldMapLabel* AsLabel() override { return this; }
    IWorldMapModelBase* AsModelBase() override { return this; }
    CIGrModel* CreateModel(IWorldMapRenderer* renderer) override;
    uint32_t GetCoordType() const override { return WORLD_MAP_COORD_CONTINENT; }
    // The lines move to the layer too.
    void SetLayer(IWorldMapRenderer* renderer, int32_t layer) override;
    // IWorldMapObject
    Vec2 GetPosition(IWorldMapRenderer*) override { return m_position; }
    float GetScale(IWorldMapRenderer* renderer) override;
    // IWorldMapModelBase
    void OnShow(IWorldMapRenderer* renderer) override;
    void OnRendererRemoved(IWorldMapRenderer* renderer) override;
    void OnRendererAdded(IWorldMapRenderer* renderer, int32_t layer, float mapRotation) override;
    void OnHide(IWorldMapRenderer* renderer) override;
    Vec2 GetSize(IWorldMapRenderer* renderer) override;
    IWorldMapModel* GetModel() override { return this; }
    // Lays the lines out again and passes the opacity on to them.
    void UpdateChildOpacity(IWorldMapRenderer* renderer) override;
    // IWorldMapLabel
    void SetPosition(float x, float y) override;
    const Content::IMapDef* GetMapDef() const override;
    uint32_t GetNameTextId() const override;
    bool IsPositionSet() const override;
    uint32_t GetLabelType() const override { return m_labelType; }
    const Content::IMapLayoutContinentFloor* GetContinentFloor() const override;
    const Content::IMapLayoutMap* GetMapLayoutMap() const override;
    const Content::IMapLayoutPointOfInterest* GetPointOfInterest() const override;
    const Content::IMapLayoutRegion* GetRegion() const override;
    const Content::IMapLayoutSector* GetSector() const override;

    // The colour of a line of this label.
    uint32_t GetLineColor(const CWorldMapLabelObject* line) const;
    // The label's text style (64-bit token).
    uint64_t GetTextStyle() const;

private:
    enum : uint32_t { LABEL_FLAG_LAYOUT_PENDING = 0x1 };

    explicit CWorldMapLabel(uint32_t labelType);
    void SetContentValues(Vec2 position, const float opacity[WORLD_MAP_ZOOM_LEVELS]);
    const char16_t* GetCodedText() const;
    bool RemovePending(IWorldMapRenderer* renderer);
    void StartDecode();
    void CancelDecode();
    void DeleteLines();
    bool ShowsLevels() const;

    uint32_t m_labelFlags = 0;
    TFArray<CWorldMapLabelObjectText*> m_objects;
    Vec2 m_position = {WORLD_MAP_UNSET_POSITION, WORLD_MAP_UNSET_POSITION};
    TFArray<IWorldMapRenderer*> m_pendingRenderers;
    uint32_t m_labelType;
    // The layout entry, by label type; the label owns the records.
    union {
        const Content::IMapLayoutContinentFloor* floor;
        WmmMapLabelData* map;
        WmmPointOfInterestLabelData* pointOfInterest;
        const Content::IMapLayoutRegion* region;
        WmmSectorLabelData* sector;
    } m_data = {nullptr};
    uint32_t m_decodeId = 0;
};

// A line of a label.
class CWorldMapLabelObject : public CWorldMapModel, public IWorldMapModelBase {
public:
    CWorldMapLabelObject(CWorldMapLabel* parent, Vec2 size);

    CWorldMapLabel* GetParent() const { return m_parent; }
    bool HasRenderer(IWorldMapRenderer* renderer) const { return FindRendererData(renderer) != nullptr; }
    bool HasRenderers() const { return RendererCount() != 0; }
    Vec2 GetMeasuredSize() const { return {m_width, m_height}; }
    void SetLinePosition(Vec2 position) { m_position = position; }
    uint32_t GetColor() const;

    // IWorldMapModel
    IWorldMapModelBase* AsModelBase() override { return this; }
    uint32_t GetCoordType() const override { return WORLD_MAP_COORD_CONTINENT; }
    // IWorldMapObject
    Vec2 GetPosition(IWorldMapRenderer*) override { return m_position; }
    float GetScale(IWorldMapRenderer* renderer) override { return m_parent->GetScale(renderer); }
    // IWorldMapModelBase
    Vec2 GetSize(IWorldMapRenderer* renderer) override;
    IWorldMapModel* GetModel() override { return this; }

protected:
    CWorldMapLabel* m_parent;
    float m_width;
    float m_height;
    Vec2 m_position = {0.0f, 0.0f};
};

class CWorldMapLabelObjectText final : public CWorldMapLabelObject {
public:
    CWorldMapLabelObjectText(CWorldMapLabel* parent, const char16_t* text, Vec2 size);

    const char16_t* GetText() const { return m_text.Str(); }

    // IWorldMapModel
    CIGrModel* CreateModel(IWorldMapRenderer* renderer) override;

private:
    TString<char16_t> m_text;
};

}  // namespace WorldMapModel
