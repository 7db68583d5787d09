/*
 * Turns the account's progress statistics into medals: a tier icon, a glow under the pointer and a
 * tool tip. MedalShow is the one place where type and statistics become tier, art, text and
 * progress; painting and the tip both call it with the summary fetched at that moment, so a medal
 * stores just its type and glow state. Entering or leaving with the mouse sets the glow's target,
 * the advance message moves its value there, and paint reads that value. A type has to be set
 * before the first paint, since the initial one is rejected there.
 */
#include "Game/Ui/Widgets/CharSelect/CharSelectMedal.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"

#include <algorithm>

namespace Ui {

namespace {

constexpr uint32_t MEDAL_MOUSE_FLAGS = 23;
constexpr uint32_t MEDAL_LAYER = 1;
constexpr uint32_t MEDAL_SHADER = 1;
// At or below this value paint skips the glow, which saves a second quad that would hardly be
// seen.
constexpr float MEDAL_GLOW_THRESHOLD = 0.1f;
// The thresholds of glory and kills, tier by tier.
constexpr uint32_t MEDAL_COUNT_TIERS[] = {100, 500, 1000, 5000, 10000};
// Equal to the last threshold, so the bar is full exactly when the top tier is reached.
constexpr float MEDAL_COUNT_FULL = 10000;
// Tiers count from 0, so this is the tier of counts 5000 to 9999; 10000 gives tier 5.
constexpr uint32_t MEDAL_COUNT_FIFTH_TIER = 4;

constexpr float MEDAL_TIP_INSET = 15;
constexpr float MEDAL_TIP_WIDTH = 300;
// The tip's width less an inset on both sides: 300 - 2 * 15.
constexpr float MEDAL_TIP_TEXT_WIDTH = 270;
constexpr uint32_t MEDAL_TIP_PLACE_TEXT =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t MEDAL_TIP_PLACE_BAR = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;

// The tier is the number of thresholds reached: 750 passes 100 and 500 and stops at 1000, giving
// 2. The bound is tested first, so a count of 10000 or more ends at 5 without reading past the
// table.
uint32_t MedalCountTier(uint32_t count) {
    uint32_t tier = 0;
    while (tier < std::size(MEDAL_COUNT_TIERS) && count >= MEDAL_COUNT_TIERS[tier])
        ++tier;
    return tier;
}

// Linear over the whole range, not within a tier: 2500 is tier 3 but fills a quarter of the bar.
float MedalCountProgress(uint32_t count) {
    return std::min(float(count) / MEDAL_COUNT_FULL, 1.0f);
}

}  // namespace

// Each type owns ten art ids. Glory at tier 4 is 156200 + 20 + 4 = 156224, and kills at tier 4 are
// redirected there, while kills at tier 5 keep their own 156265. Type 7 would already run into the
// glow ids at 156270, so callers must keep the type below MEDAL_TYPES.
uint32_t MedalArt(uint32_t type, uint32_t tier) {
    if (type == MEDAL_TYPE_WVW_KILLS && tier == MEDAL_COUNT_FIFTH_TIER)
        type = MEDAL_TYPE_PVP_GLORY;
    return MEDAL_ART_FIRST + 10 * type + tier;
}

uint32_t MedalTier(uint32_t type, const CharClient::ProgressSummary& stats) {
    switch (type) {
    case MEDAL_TYPE_LEGENDARY: return stats.legendaryFlag ? 1 : 0;
    case MEDAL_TYPE_MAP_COMPLETION:
        if (stats.mapCompletion < 0.01f)
            return 0;
        return stats.mapCompletion < 1 ? 1 : 2;
    case MEDAL_TYPE_PVP_GLORY: return MedalCountTier(stats.competitiveGlory);
    case MEDAL_TYPE_STORY_FIRST:
    case MEDAL_TYPE_STORY_FIRST + 1:
    // Flags of binary 101 light types 3 and 5 and leave type 4 dark.
    case MEDAL_TYPE_STORY_LAST: return (stats.storyFlags >> (type - MEDAL_TYPE_STORY_FIRST)) & 1;
    case MEDAL_TYPE_WVW_KILLS: return MedalCountTier(stats.wvwKills);
    default: ASSERTMSG(false, "No valid case for switch variable 'm_medalType'"); return 0;
    }
}

MedalShown MedalShow(uint32_t type, const CharClient::ProgressSummary& stats) {
    // Progress starts at -1, and types that don't measure any leave it so, which keeps the bar out
    // of their tip.
    MedalShown shown = {MedalTier(type, stats), 0, nullptr, -1};
    shown.art = type < MEDAL_TYPES ? MedalArt(type, shown.tier) : 0;
    switch (type) {
    case MEDAL_TYPE_LEGENDARY: shown.text = TextGetCoded(MEDAL_TEXT_LEGENDARY); break;
    case MEDAL_TYPE_MAP_COMPLETION: {
        // Clamped before the conversion to unsigned, so the percentage stays within 0 to 100 and
        // agrees with the bar.
        const float ratio = std::clamp(stats.mapCompletion, 0.0f, 1.0f);
        shown.text = TextFormat(MEDAL_TEXT_MAP_COMPLETION, TEXT_PARAM_NUMERIC1, MathRoundToUnsigned(ratio * 100),
                                TEXT_PARAM_END);
        shown.progress = ratio;
        break;
    }
    case MEDAL_TYPE_PVP_GLORY:
        shown.text = TextFormat(MEDAL_TEXT_PVP_GLORY, TEXT_PARAM_NUMERIC1, stats.competitiveGlory, TEXT_PARAM_END);
        shown.progress = MedalCountProgress(stats.competitiveGlory);
        break;
    case MEDAL_TYPE_STORY_FIRST:
    case MEDAL_TYPE_STORY_FIRST + 1:
    case MEDAL_TYPE_STORY_LAST:
        // The story texts have consecutive ids in type order: type 4 reads 52623.
        shown.text = TextGetCoded(MEDAL_TEXT_STORY_FIRST + type - MEDAL_TYPE_STORY_FIRST);
        break;
    case MEDAL_TYPE_WVW_KILLS:
        shown.text = TextFormat(MEDAL_TEXT_WVW_KILLS, TEXT_PARAM_NUMERIC1, stats.wvwKills, TEXT_PARAM_END);
        shown.progress = MedalCountProgress(stats.wvwKills);
        break;
    default: break;
    }
    return shown;
}

// ---- The tool tip's content ----

namespace {

class CMedalTip final : public TCtlInstance<CMedalTip> {
public:
    // The record is read only during creation; the later handlers work from the child frames that
    // exist. A missing bar frame therefore means there was no progress to show.
    void OnCreate(const MedalTipRecord* record) {
        const uint32_t self = ThisFrame();
        const CtlTextRecord text{record ? record->text : nullptr};
        FrameCreate(self, 0, MEDAL_TIP_CHILD_TEXT, CtlTextFrameProc, const_cast<CtlTextRecord*>(&text));
        if (record && record->progress > 0) {
            const uint32_t bar = FrameCreate(self, 0, MEDAL_TIP_CHILD_BAR, CtlProgressProc, nullptr);
            CtlProgressSetRatio(bar, record->progress);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        FrameRect area = {0, MEDAL_TIP_INSET, msg->width, msg->height - MEDAL_TIP_INSET};
        if (const uint32_t text = GetChildFrame(MEDAL_TIP_CHILD_TEXT))
            FrameSetMargins(text, MEDAL_TIP_PLACE_TEXT, &area, nullptr);
        if (const uint32_t bar = GetChildFrame(MEDAL_TIP_CHILD_BAR)) {
            // The bar is inset at the sides too, and the 15 taken from y1 is the same 15 the
            // native size adds for a bar. Change both together.
            area.x0 += MEDAL_TIP_INSET;
            area.x1 -= MEDAL_TIP_INSET;
            area.y1 -= MEDAL_TIP_INSET;
            FrameSetMargins(bar, MEDAL_TIP_PLACE_BAR, &area, nullptr);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // With a text 40 high and a bar 12 high this gives 30 + 40 + 12 + 15 = 97; without the
        // bar, 70.
        float height = 2 * MEDAL_TIP_INSET;
        if (const uint32_t text = GetChildFrame(MEDAL_TIP_CHILD_TEXT))
            height += FrameGetNativeSizeFit(text, {MEDAL_TIP_TEXT_WIDTH, SIZE_LIMIT}).y;
        if (const uint32_t bar = GetChildFrame(MEDAL_TIP_CHILD_BAR))
            height += FrameGetNativeSize(bar).y + MEDAL_TIP_INSET;
        msg->answer[0] = MEDAL_TIP_WIDTH;
        msg->answer[1] = height;
    }
};

}  // namespace

// ---- The medal ----

void CMedal::OnCreate(const void*) {
    FrameEnableMouse(ThisFrame(), MEDAL_MOUSE_FLAGS);
}

void CMedal::SetMedalType(uint32_t type) {
    m_medalType = type;
    FrameInvalidate(ThisFrame());
}

void CMedal::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    const bool entered = param != nullptr;
    // Only the target changes here, so the glow fades in and out instead of jumping.
    m_highlight.target = entered ? 1.0f : 0.0f;
    // A medal without a type gets no tip; returning here also keeps MedalShow from asserting.
    if (!entered || m_medalType >= MEDAL_TYPES)
        return;
    const MedalShown shown = MedalShow(m_medalType, *CharClientContext()->GetProgressSummary());
    MedalTipRecord tip{shown.text, shown.progress};
    CtlDialogCreateToolTip(ThisFrame(), MEDAL_CHILD_TOOLTIP, {0, MedalTipProc, &tip});
}

void CMedal::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    MathSmoothDamp(&m_highlight, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    // Paint derives the glow's alpha from the value just moved, so the frame has to be drawn
    // again.
    FrameInvalidate(ThisFrame());
}

void CMedal::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    if (m_medalType >= MEDAL_TYPES) {
        ASSERTMSG(false, "No valid case for switch variable 'm_medalType'");
        return;
    }
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    // The icon takes the largest centred square: in a 135 x 150 frame the side is 135, with 7.5
    // left free above and below.
    const float side = std::min(paint->x1 - paint->x0, paint->y1 - paint->y0);
    const float cx = (paint->x0 + paint->x1) / 2;
    const float cy = (paint->y0 + paint->y1) / 2;
    const FrameRect rect = {cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2};
    const MedalShown shown = MedalShow(m_medalType, *CharClientContext()->GetProgressSummary());
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(ThisFrame(), shown.art, MEDAL_SHADER, {MEDAL_ART_SIZE, MEDAL_ART_SIZE}, params, rect, MEDAL_LAYER);
    if (m_highlight.value > MEDAL_GLOW_THRESHOLD) {
        // A value of 0.2 gives alpha 51. The cap matters if the damping goes past 1: 256 shifted
        // by 24 would drop out of the 32 bits and make the glow vanish.
        const uint32_t alpha = std::min(MathRoundToUnsigned(m_highlight.value * 255), 255u);
        params.SetColor(alpha << 24 | 0xFFFFFF);
        UiArtDrawQuad(ThisFrame(), MEDAL_ART_GLOW_FIRST + m_medalType, MEDAL_SHADER, {MEDAL_ART_SIZE, MEDAL_ART_SIZE},
                      params, rect, MEDAL_LAYER);
    }
}

void CMedal::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = MEDAL_WIDTH;
    msg->answer[1] = MEDAL_HEIGHT;
}

// Gives code outside a way to create the tip while its class stays local to this file.
void MedalTipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CMedalTip>::FrameProc(hdr, param, out);
}

}  // namespace Ui

void MedalProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CMedal::FrameProc(hdr, param, out);
}
