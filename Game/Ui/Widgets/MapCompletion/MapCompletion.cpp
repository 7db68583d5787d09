// The map completion meter row, its counters and the progress bar.

#include "Game/Ui/Widgets/MapCompletion/MapCompletion.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t MAP_COMPLETION_COUNTER_TEXT_STYLE = 5;
constexpr float MAP_COMPLETION_COUNTER_GAP = 4;
constexpr Vec2 MAP_COMPLETION_ICON_SIZE = {32, 32};
constexpr FrameRect MAP_COMPLETION_ICON_WHOLE = {0, 0, 32, 32};
constexpr Vec2 MAP_COMPLETION_WORLD_ART_SIZE = {128, 128};
// Of the 128 by 128 world art the icon takes only the part from 45 to 96 on both axes, 51 by 51.
constexpr FrameRect MAP_COMPLETION_WORLD_PART = {45, 45, 96, 96};

constexpr uint32_t MAP_COMPLETION_BAR_STYLE = 0x130;  // the percent label
constexpr uint32_t MAP_COMPLETION_BAR_FILL = 0xFFE58B03;
constexpr uint32_t MAP_COMPLETION_BAR_TEXT_COLOR = 0xFFFFDEB5;
constexpr int32_t MAP_COMPLETION_BAR_TEXT_STYLE = 3;
constexpr int32_t MAP_COMPLETION_BAR_TEXT_STYLE_LARGE = 6;
constexpr int32_t MAP_COMPLETION_BAR_ICON_LAYER = 1;
// The bar's height under the name: with a map, and without one.
constexpr float MAP_COMPLETION_BAR_HEIGHT_MAP = 10;
constexpr float MAP_COMPLETION_BAR_HEIGHT_WORLD = 32;

// A child that is missing or hidden measures 0 by 0, and the layouts below rely on that to leave
// hidden children out.
Vec2 MapCompletionChildSize(uint32_t frameId, uint32_t childCode) {
    const uint32_t child = FrameGetChild(frameId, childCode);
    return child && FrameIsShown(child) ? FrameGetNativeSize(child) : Vec2{0, 0};
}

uint32_t MapCompletionCreateText(uint32_t parentId, uint32_t childCode, int32_t style) {
    const uint32_t text = FrameCreate(parentId, 0x30, childCode, CtlTextFrameProc, nullptr);
    if (text)
        CtlTextSetStyle(text, style);
    return text;
}

uint32_t MapCompletionCreateIcon(uint32_t parentId, uint32_t childCode) {
    return FrameCreate(parentId, MAP_COMPLETION_CHILD_STYLE, childCode, SimpleImageFrameProc, nullptr);
}

}  // namespace

// Lines up icon and text from the left edge, each centred on the rect's middle height by its
// native size. With a rect from (10, 0) to (200, 40), a 32 by 32 icon and a gap of 4, the icon
// takes x 10 to 42 and y 4 to 36, and the text starts at x 46. Without an icon frame the text
// starts at the rect's left edge, with no gap.
void MapCompletionPlaceIconText(uint32_t frameId, uint32_t iconCode, uint32_t textCode, float gap,
                                const FrameRect& rect) {
    const float middle = (rect.y0 + rect.y1) * 0.5f;
    float x = rect.x0;
    if (const uint32_t icon = FrameGetChild(frameId, iconCode)) {
        const Vec2 size = FrameGetNativeSize(icon);
        FrameSetRect(icon, {x, middle - size.y * 0.5f, x + size.x, middle + size.y * 0.5f});
        x += size.x + gap;
    }
    if (const uint32_t text = FrameGetChild(frameId, textCode)) {
        const Vec2 size = FrameGetNativeSize(text);
        FrameSetRect(text, {x, middle - size.y * 0.5f, x + size.x, middle + size.y * 0.5f});
    }
}

// The size that goes with MapCompletionPlaceIconText. An iconSize with a positive width is used
// instead of the child's own size. An icon of 32 by 32, a gap of 4 and a text of 40 by 20 make 76
// by 32.
Vec2 MapCompletionMeasureIconText(uint32_t frameId, uint32_t iconCode, uint32_t textCode, float gap,
                                  Vec2 iconSize) {
    const Vec2 icon = iconSize.x > 0 ? iconSize : MapCompletionChildSize(frameId, iconCode);
    const Vec2 text = MapCompletionChildSize(frameId, textCode);
    return {icon.x + gap + text.x, std::max(icon.y, text.y)};
}

void MapCompletionSetIcon(uint32_t imageId, uint32_t artFileId, Vec2 artSize, const FrameRect& contentRect) {
    if (!imageId)
        return;
    const CUiArtName name(artFileId);
    const float art[2] = {artSize.x, artSize.y};
    const float content[4] = {contentRect.x0, contentRect.y0, contentRect.x1, contentRect.y1};
    CtlInstanceFromFrame<Ui::ISimpleImageFrame>(imageId)->SetImage(name.Get(), art, content);
}

namespace Ui::MapCompletion {
namespace {

// One counter: an icon with its done and total numbers. SetCount stores the pair, ShowText turns
// it into text, and the frame is shown only with a total above 0; CMeter then measures it or
// leaves it out.
class CIndividualMeter final : public TFrame<CIndividualMeter, IIndividualMeter> {
public:
    void SetCount(uint32_t icon, const MapCompletionPair& pair) override;
    MapCompletionPair GetCount() const override { return {m_done, m_total}; }

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

private:
    void ShowText();

    uint32_t m_done = 0;
    uint32_t m_total = 0;
    float m_shown = 0;
    // What the text shows: the whole part of the shown value and the total.
    int64_t m_textShown = -1;
    uint32_t m_textTotal = 0;
};

// A counter without a total takes no room, so it starts hidden.
void CIndividualMeter::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    MapCompletionCreateText(self, MAP_COMPLETION_COUNTER_CHILD_TEXT, MAP_COMPLETION_COUNTER_TEXT_STYLE);
    MapCompletionCreateIcon(self, MAP_COMPLETION_COUNTER_CHILD_ICON);
    FrameShow(self, false);
}

void CIndividualMeter::SetCount(uint32_t icon, const MapCompletionPair& pair) {
    ASSERTMSG(icon, "icon");
    // An unchanged pair ends here, before the icon is looked at. A first pair of 0 and 0 does too,
    // and the counter stays hidden as OnCreate left it.
    if (pair.done == m_done && pair.total == m_total)
        return;
    m_done = pair.done;
    m_total = pair.total;
    m_shown = float(pair.done);
    const uint32_t self = ThisFrame();
    const uint32_t image = GetChildFrame(MAP_COMPLETION_COUNTER_CHILD_ICON);
    if (icon)
        MapCompletionSetIcon(image, icon, MAP_COMPLETION_ICON_SIZE, MAP_COMPLETION_ICON_WHOLE);
    else if (image)
        CtlInstanceFromFrame<ISimpleImageFrame>(image)->SetImageName(nullptr);
    ShowText();
    // Hiding is what takes the counter out of the row, as MapCompletionChildSize answers 0 by 0
    // for it from then on.
    FrameShow(self, m_total != 0);
    FrameInvalidateNativeSize(self);
}

void CIndividualMeter::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
    ShowText();
}

void CIndividualMeter::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    MapCompletionPlaceIconText(ThisFrame(), MAP_COMPLETION_COUNTER_CHILD_ICON, MAP_COMPLETION_COUNTER_CHILD_TEXT,
                               MAP_COMPLETION_COUNTER_GAP, {sized->x0, sized->y0, sized->x1, sized->y1});
}

void CIndividualMeter::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    const Vec2 size = MapCompletionMeasureIconText(ThisFrame(), MAP_COMPLETION_COUNTER_CHILD_ICON,
                                                   MAP_COMPLETION_COUNTER_CHILD_TEXT, MAP_COMPLETION_COUNTER_GAP,
                                                   {0, 0});
    float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
    answer[0] = size.x;
    answer[1] = size.y;
}

// The text follows the shown value's whole part and the total; it is set
// only when either changed.
void CIndividualMeter::ShowText() {
    const int64_t shown = int64_t(std::floor(m_shown));
    // m_textShown starts at -1, which no count gives, so the first call sets a text even for 0 of
    // 0; after that an advance with nothing new costs only this test.
    if (shown == m_textShown && m_total == m_textTotal)
        return;
    m_textShown = shown;
    m_textTotal = m_total;
    if (const uint32_t text = GetChildFrame(MAP_COMPLETION_COUNTER_CHILD_TEXT)) {
        CtlTextSetCodedText(text, TextFormat(MAP_COMPLETION_TEXT_COUNT, TEXT_PARAM_NUMERIC1, uint32_t(shown),
                                             TEXT_PARAM_NUMERIC1 + 1, m_total, TEXT_PARAM_END));
        // A new number can be wider, 10 after 9 for one, so the size is asked for again.
        FrameInvalidateNativeSize(ThisFrame());
    }
}

// The row of counters. It stores nothing itself: the children hold the counts, and each layout
// measures them again and skips the hidden ones.
class CMeter final : public TFrame<CMeter, IMeter> {
public:
    void SetMap(const Content::IMapDef* mapDef) override;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

private:
    // The shown counters' row: its size.
    Vec2 MeasureRow() const;
};

void CMeter::OnCreate(const void*) {
    // The loop index is also the child code, so SetMap finds the counter for each entry of
    // MAP_COMPLETION_METER_COUNTER_SPECS by its index.
    for (uint32_t counter = 0; counter < MAP_COMPLETION_METER_COUNTERS; ++counter) {
        FrameCreate(ThisFrame(), MAP_COMPLETION_CHILD_STYLE, counter, MapCompletionIndividualMeterProc,
                    static_cast<ITFrameNotify*>(this));
    }
}

void CMeter::SetMap(const Content::IMapDef* mapDef) {
    MapCompletionCounts counts;
    UiMapCompletionQuery(&counts, mapDef);
    for (uint32_t counter = 0; counter < MAP_COMPLETION_METER_COUNTERS; ++counter) {
        const MapCompletionCounterSpec& spec = MAP_COMPLETION_METER_COUNTER_SPECS[counter];
        if (const uint32_t child = GetChildFrame(counter))
            CtlInstanceFromFrame<IIndividualMeter>(child)->SetCount(spec.icon, counts.pairs[spec.pair]);
    }
    // Counters may have appeared or gone, which changes the row's size and the places of the
    // others, so both are invalidated.
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

Vec2 CMeter::MeasureRow() const {
    Vec2 row = {0, 0};
    uint32_t shown = 0;
    for (uint32_t counter = 0; counter < MAP_COMPLETION_METER_COUNTERS; ++counter) {
        const Vec2 size = MapCompletionChildSize(ThisFrame(), counter);
        if (size.x <= 0 && size.y <= 0)
            continue;
        // Spacing goes only between shown counters: widths of 60, hidden and 50 give 110 plus one
        // MAP_COMPLETION_METER_SPACING.
        row.x += size.x + (shown++ ? MAP_COMPLETION_METER_SPACING : 0.0f);
        row.y = std::max(row.y, size.y);
    }
    return row;
}

// Centred along the top edge.
void CMeter::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const Vec2 row = MeasureRow();
    // Half the spare width goes to each side: from 0 to 300 with a row of 120, x starts at 90. A
    // row wider than the frame sticks out evenly on both sides.
    float x = (sized->x0 + sized->x1 - row.x) * 0.5f;
    for (uint32_t counter = 0; counter < MAP_COMPLETION_METER_COUNTERS; ++counter) {
        const Vec2 size = MapCompletionChildSize(ThisFrame(), counter);
        // The same test as in MeasureRow; if the two differed, the row would no longer sit in the
        // middle.
        if (size.x <= 0 && size.y <= 0)
            continue;
        // y1 is the top edge, so counters of different heights hang from it and differ at the
        // bottom.
        FrameSetRect(GetChildFrame(counter), {x, sized->y1 - size.y, x + size.x, sized->y1});
        x += size.x + MAP_COMPLETION_METER_SPACING;
    }
}

void CMeter::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    const Vec2 row = MeasureRow();
    float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
    answer[0] = row.x;
    answer[1] = row.y;
}

// A name, a bar and an icon for one map or, with a null map, for the world. SetMap fills all
// three; the flag it stores picks the bar's height, which both the layout and the native size take
// from BarHeight.
class CProgressBar final : public TFrame<CProgressBar, IProgressBar> {
public:
    void SetMap(const Content::IMapDef* mapDef) override;
    bool HasMap() const override { return !(m_flags & MAP_COMPLETION_BAR_FLAG_NO_MAP); }

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

private:
    float BarHeight() const { return HasMap() ? MAP_COMPLETION_BAR_HEIGHT_MAP : MAP_COMPLETION_BAR_HEIGHT_WORLD; }

    // Starts clear, so HasMap answers true until SetMap is called with null.
    uint8_t m_flags = 0;
};

void CProgressBar::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    if (const uint32_t bar = FrameCreate(self, MAP_COMPLETION_BAR_STYLE, MAP_COMPLETION_BAR_CHILD_BAR,
                                         CtlProgressProc, nullptr)) {
        CtlProgressColors colors;
        // The defaults come first, so the colors not set below keep them.
        CtlProgressColorsInit(&colors);
        colors.bar = MAP_COMPLETION_BAR_FILL;
        colors.label = MAP_COMPLETION_BAR_TEXT_COLOR;
        CtlProgressSetColors(bar, colors);
    }
    const bool large = FrameTestStyles(self, MAP_COMPLETION_BAR_STYLE_LARGE_TEXT) != 0;
    if (const uint32_t text = MapCompletionCreateText(
            self, MAP_COMPLETION_BAR_CHILD_TEXT,
            large ? MAP_COMPLETION_BAR_TEXT_STYLE_LARGE : MAP_COMPLETION_BAR_TEXT_STYLE)) {
        CtlInstanceFromFrame<ICtlText>(text)->SetTextColor(MAP_COMPLETION_BAR_TEXT_COLOR);
    }
    if (const uint32_t icon = MapCompletionCreateIcon(self, MAP_COMPLETION_BAR_CHILD_ICON))
        FrameSetLayer(icon, MAP_COMPLETION_BAR_ICON_LAYER);
}

void CProgressBar::SetMap(const Content::IMapDef* mapDef) {
    if (mapDef)
        m_flags &= uint8_t(~MAP_COMPLETION_BAR_FLAG_NO_MAP);
    else
        m_flags |= MAP_COMPLETION_BAR_FLAG_NO_MAP;
    // Three cases: no map gives the world's text, a map with a text name gives that name, and a
    // map without one gives the text for unnamed maps.
    const char16_t* name = nullptr;
    if (!mapDef)
        name = TextGetCoded(MAP_COMPLETION_TEXT_WORLD);
    else if (mapDef->GetTextName())
        name = TextFormat(MAP_COMPLETION_TEXT_MAP, TEXT_PARAM_SEGMENT1, TextGetCoded(mapDef->GetTextName()),
                          TEXT_PARAM_END);
    else
        name = TextGetCoded(MAP_COMPLETION_TEXT_UNNAMED_MAP);
    if (const uint32_t text = GetChildFrame(MAP_COMPLETION_BAR_CHILD_TEXT))
        CtlTextSetCodedText(text, name);
    const uint32_t icon = GetChildFrame(MAP_COMPLETION_BAR_CHILD_ICON);
    if (mapDef)
        MapCompletionSetIcon(icon, MAP_COMPLETION_ART_MAP, MAP_COMPLETION_ICON_SIZE, MAP_COMPLETION_ICON_WHOLE);
    else
        MapCompletionSetIcon(icon, MAP_COMPLETION_ART_WORLD, MAP_COMPLETION_WORLD_ART_SIZE, MAP_COMPLETION_WORLD_PART);
    MapCompletionCounts counts;
    UiMapCompletionQuery(&counts, mapDef);
    if (const uint32_t bar = GetChildFrame(MAP_COMPLETION_BAR_CHILD_BAR))
        CtlProgressSetValue(bar, counts.pairs[MAP_COMPLETION_SUM].done, counts.pairs[MAP_COMPLETION_SUM].total);
    // Going between a map and the world changes BarHeight, and a new name changes the text's
    // width, so size and layout are both asked for again.
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

// The icon at the bottom right; the name at the top left of the rest, the
// bar below it across the rest.
void CProgressBar::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    // In a frame from (0, 0) to (300, 60) with a 32 by 32 icon, a 100 by 20 name and a map, the
    // icon takes x 268 to 300 and y 0 to 32, the name y 40 to 60, and the bar x 0 to 268 and y 30
    // to 40. Without a map the bar is 32 high, y 8 to 40.
    const Vec2 iconSize = MapCompletionChildSize(self, MAP_COMPLETION_BAR_CHILD_ICON);
    if (const uint32_t icon = GetChildFrame(MAP_COMPLETION_BAR_CHILD_ICON))
        FrameSetRect(icon, {sized->x1 - iconSize.x, sized->y0, sized->x1, sized->y0 + iconSize.y});
    const float right = sized->x1 - iconSize.x;
    const Vec2 textSize = MapCompletionChildSize(self, MAP_COMPLETION_BAR_CHILD_TEXT);
    if (const uint32_t text = GetChildFrame(MAP_COMPLETION_BAR_CHILD_TEXT))
        FrameSetRect(text, {sized->x0, sized->y1 - textSize.y, sized->x0 + textSize.x, sized->y1});
    const float barTop = sized->y1 - textSize.y;
    // In a frame narrower than the icon, right lies left of x0; the bar then gets width 0, not a
    // negative one.
    if (const uint32_t bar = GetChildFrame(MAP_COMPLETION_BAR_CHILD_BAR))
        FrameSetRect(bar, {sized->x0, barTop - BarHeight(), std::max(sized->x0, right), barTop});
}

// The bar as wide as it likes within what is offered beside the icon.
void CProgressBar::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t self = ThisFrame();
    const Vec2 icon = MapCompletionChildSize(self, MAP_COMPLETION_BAR_CHILD_ICON);
    const Vec2 text = MapCompletionChildSize(self, MAP_COMPLETION_BAR_CHILD_TEXT);
    const uint32_t barFrame = GetChildFrame(MAP_COMPLETION_BAR_CHILD_BAR);
    // What the offered width leaves beside the icon. With 200 offered and an icon 32 wide, room is
    // 168: a name of 100 and a bar of 150 answer 182, while a name of 180 is held to 168 and
    // answers 200. When the icon alone is wider than the offer, room is 0 and the icon's width is
    // the answer.
    const float room = std::max(0.0f, msg->maxWidth - icon.x);
    const float bar = barFrame ? FrameGetNativeSizeFit(barFrame, {room, msg->maxHeight}).x : 0.0f;
    msg->answer[0] = icon.x + std::min(std::max(text.x, bar), room);
    // A name 20 high makes 30 with a map, so an icon 32 high decides; without a map the name and
    // bar make 52 and decide.
    msg->answer[1] = std::max(icon.y, text.y + BarHeight());
}

}  // namespace
}  // namespace Ui::MapCompletion

// The frame classes are in an unnamed namespace, so other source files make them through this
// procedure and the two below.
void MapCompletionMeterProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::MapCompletion::CMeter::FrameProc(hdr, param, out);
}

void MapCompletionIndividualMeterProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::MapCompletion::CIndividualMeter::FrameProc(hdr, param, out);
}

void MapCompletionProgressBarProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::MapCompletion::CProgressBar::FrameProc(hdr, param, out);
}
