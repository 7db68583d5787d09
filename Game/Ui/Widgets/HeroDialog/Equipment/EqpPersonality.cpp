/*
 * Shows a character's personality as a single icon and builds the tool tip that explains it.
 * EqpPersonalityOf turns the three aspect values into a personality number, and the tables below
 * turn that number and each aspect into art, text and colour. The icon frame registers with the
 * core stats when created, replaces its image on a change notice, and lets go of the stats when
 * either side is destroyed. Hovering passes the same stats pointer to the tool tip, which fills
 * its children once and afterwards only measures and places them.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPersonality.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeInt.h"

#include <algorithm>
#include <iterator>

namespace Ui::Equipment {

namespace {

constexpr uint32_t PERSONALITY_ICON_STYLE = 0x10;
constexpr int32_t PERSONALITY_TIP_NAME_STYLE = 5;
constexpr uint32_t PERSONALITY_TEXT_UNKNOWN = 49789;
// The sized handler places the children with these measures and the native-size handler adds them
// up, so a change here moves both together.
constexpr float PERSONALITY_TIP_ICON_SIZE = 32;
constexpr float PERSONALITY_TIP_BAR_WIDTH = 128;
constexpr float PERSONALITY_TIP_BAR_HEIGHT = 16;
constexpr float PERSONALITY_TIP_SPACING = 4;
constexpr float PERSONALITY_TIP_NAME_GAP = 8;
// The part of the 64 x 64 aspect art the tool tip shows.
constexpr float PERSONALITY_TIP_ICON_WINDOW[4] = {10, 10, 54, 54};

struct PersonalityLook {
    uint32_t icon;
    uint32_t nameText;
};

// The row number is the personality number, so rows must keep the order of the numbers that
// ConstCharPersonalityFromAspects returns.
constexpr PersonalityLook PERSONALITY_LOOKS[CHAR_PERSONALITIES] = {
    {157030, 47308}, {157031, 47417}, {157032, 49365}, {157033, 47640}, {157034, 47953},
    {157035, 48719}, {157036, 47425}, {157037, 47884}, {157038, 48370}, {157039, 49498},
};

// Rows follow the index taken by GetPersonality. The tool tip uses one index for both, so a
// reordered row would put a label and colour beside another aspect's value.
constexpr PersonalityAspectLook PERSONALITY_ASPECT_LOOKS[CHAR_PERSONALITY_ASPECTS] = {
    {47052, 156129, 0xFFBDA141},  // charisma
    {48197, 156145, 0xFF6B84B8},  // dignity
    {47237, 156128, 0xFFCE674F},  // ferocity
};

// Measures a child within maxWidth. A missing child counts as 0 x 0, so it adds nothing to the
// sums and maxima of the caller.
Vec2 PersonalityChildSize(uint32_t parent, uint32_t childCode, float maxWidth) {
    const uint32_t child = FrameGetChild(parent, childCode);
    return child ? FrameGetNativeSizeFit(child, {maxWidth, 0}) : Vec2{0, 0};
}

}  // namespace

uint32_t EqpPersonalityIcon(uint32_t personality) {
    return personality < std::size(PERSONALITY_LOOKS) ? PERSONALITY_LOOKS[personality].icon : 0;
}

uint32_t EqpPersonalityNameText(uint32_t personality) {
    return personality < std::size(PERSONALITY_LOOKS) ? PERSONALITY_LOOKS[personality].nameText
                                                      : uint32_t{PERSONALITY_TEXT_UNKNOWN};
}

PersonalityAspectLook EqpPersonalityAspectLook(uint32_t aspect) {
    if (aspect < std::size(PERSONALITY_ASPECT_LOOKS))
        return PERSONALITY_ASPECT_LOOKS[aspect];
    ASSERT_SWITCH_DEFAULT(aspect);
    return {0, 0, 0};
}

// The aspects go in as 0, 1, 2, the same order as the rows of PERSONALITY_ASPECT_LOOKS.
uint32_t EqpPersonalityOf(const CharClient::ICoreStats& coreStats) {
    return ConstCharPersonalityFromAspects(coreStats.GetPersonality(0), coreStats.GetPersonality(1),
                                           coreStats.GetPersonality(2));
}

// ---- Icon ----------------------------------------------------------------

CPersonalityFrame::~CPersonalityFrame() {
    // The pointer is already null if the stats went first, because OnCoreStatsDestroyed clears it;
    // the listener is then not removed a second time.
    if (m_coreStats)
        m_coreStats->RemoveNotify(this);
}

void CPersonalityFrame::OnCreate(const CharClient::CCoreStats* coreStats) {
    ASSERTMSG(coreStats, "msg.createParam");
    // The create record is const, but registering and removing a listener need a mutable pointer.
    m_coreStats = const_cast<CharClient::CCoreStats*>(coreStats);
    if (m_coreStats)
        m_coreStats->AddNotify(this);
    FrameEnableMouse(ThisFrame(), ATTRIBUTE_MOUSE_OVER);
    Refresh();
}

void CPersonalityFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // A null param means the mouse has left. Once the stats are gone there is nothing to describe
    // either.
    if (!param || !m_coreStats)
        return;
    CtlDialogCreateToolTip(ThisFrame(), PERSONALITY_CHILD_TOOL_TIP, {0, EqpPersonalityToolTipProc, m_coreStats});
}

void CPersonalityFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t icon = GetChildFrame(PERSONALITY_CHILD_ICON))
        FrameSetRect(icon, {sized->x0, sized->y0, sized->x1, sized->y1});
}

// The answer is a fixed 64 x 64, whatever width is offered.
void CPersonalityFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = PERSONALITY_ICON_SIZE;
    msg->answer[1] = PERSONALITY_ICON_SIZE;
}

// The new aspect values in the notice are ignored, since Refresh reads all three from the stats
// again.
void CPersonalityFrame::OnPersonalityChanged(CharClient::CCharacter* character, float, float, float) {
    if (IsOwnStats(character))
        Refresh();
}

void CPersonalityFrame::OnCoreStatsDestroyed(CharClient::CCharacter* character) {
    if (!IsOwnStats(character))
        return;
    // The listener is removed while the pointer is still held; clearing it afterwards makes a
    // later Refresh and the destructor skip the stats.
    m_coreStats->RemoveNotify(this);
    m_coreStats = nullptr;
}

// A notice for another character is asserted and also answered with false, so callers ignore it
// even when the assertion lets execution continue.
bool CPersonalityFrame::IsOwnStats(const CharClient::CCharacter* character) const {
    const bool own = character && m_coreStats && character->GetCoreStats() == m_coreStats;
    ASSERTMSG(own, "character->GetCoreStats() == m_coreStats");
    return own;
}

void CPersonalityFrame::Refresh() {
    const uint32_t self = ThisFrame();
    // The old image goes first because the new one takes the same child code. Without stats the
    // art number is 0.
    EqpAttributeDestroyChild(self, PERSONALITY_CHILD_ICON);
    const uint32_t icon = m_coreStats ? EqpPersonalityIcon(EqpPersonalityOf(*m_coreStats)) : 0;
    EqpAttributeCreateImage(self, PERSONALITY_ICON_STYLE, PERSONALITY_CHILD_ICON, icon, PERSONALITY_ICON_SIZE);
}

// ---- Tool tip ------------------------------------------------------------

void CPersonalityToolTip::OnCreate(const CharClient::CCoreStats* coreStats) {
    ASSERTMSG(coreStats, "msg.createParam");
    if (!coreStats)
        return;
    const uint32_t self = ThisFrame();
    const uint32_t personality = EqpPersonalityOf(*coreStats);
    EqpAttributeCreateText(self, 0, PERSONALITY_TIP_CHILD_NAME, TextGetCoded(EqpPersonalityNameText(personality)),
                           PERSONALITY_TIP_NAME_STYLE, 0, 0);
    for (uint32_t aspect = 0; aspect < CHAR_PERSONALITY_ASPECTS; ++aspect) {
        const PersonalityAspectLook look = EqpPersonalityAspectLook(aspect);
        EqpAttributeCreateText(self, 0, PERSONALITY_TIP_CHILD_ASPECT_NAME + aspect, TextGetCoded(look.nameText), -1,
                               0, 0);
        if (const uint32_t bar = FrameCreate(self, 0, PERSONALITY_TIP_CHILD_BAR + aspect, CtlProgressProc, nullptr)) {
            // The bar takes a ratio, so the value is held within 0 to 1: an aspect of 1.2 fills
            // the bar and -0.1 leaves it empty.
            CtlProgressSetRatio(bar, std::clamp(coreStats->GetPersonality(aspect), 0.0f, 1.0f));
            CtlProgressColors colors;
            // The defaults are filled in first because only the bar colour is replaced.
            CtlProgressColorsInit(&colors);
            colors.bar = look.barColor;
            CtlProgressSetColors(bar, colors);
        }
        // The bare aspect serves as child code because PERSONALITY_TIP_CHILD_ICON is 0. The sized
        // handler adds that base, so the two must stay in step.
        EqpAttributeCreateImage(self, 0, aspect, look.icon, PERSONALITY_ICON_SIZE, PERSONALITY_TIP_ICON_WINDOW);
    }
}

void CPersonalityToolTip::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    // This rectangle is the space still free. The name takes its height off the top first, and
    // each aspect row then takes its own.
    FrameRect rect = {sized->x0, sized->y0, sized->x1, sized->y1};
    if (const uint32_t name = GetChildFrame(PERSONALITY_TIP_CHILD_NAME))
        FrameSetMargins(name, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_Y, &rect,
                        nullptr);
    FrameMarginsParams icon = EqpAttributeSizeParams(PERSONALITY_TIP_ICON_SIZE, PERSONALITY_TIP_ICON_SIZE);
    FrameMarginsParams bar = EqpAttributeSizeParams(PERSONALITY_TIP_BAR_WIDTH, PERSONALITY_TIP_BAR_HEIGHT);
    // One entry per child code, in the same order as codes below. The null entry leaves the name
    // without a fixed size.
    FrameMarginsParams* const params[] = {&icon, &bar, nullptr};
    for (uint32_t aspect = 0; aspect < CHAR_PERSONALITY_ASPECTS; ++aspect) {
        const uint32_t codes[] = {PERSONALITY_TIP_CHILD_ICON + aspect, PERSONALITY_TIP_CHILD_BAR + aspect,
                                  PERSONALITY_TIP_CHILD_ASPECT_NAME + aspect};
        const Vec2 row = SizingArrangeRow(self, rect, codes, uint32_t(std::size(codes)), FRAME_MARGINS_PLACE_TOP,
                                          FRAME_MARGINS_PLACE_LEFT, PERSONALITY_TIP_SPACING, false, params);
        // The top edge is y1, so lowering it moves the next row down: with y1 at 100 and a row 32
        // high, the next starts at 68.
        rect.y1 -= row.y;
    }
}

void CPersonalityToolTip::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t self = ThisFrame();
    const Vec2 name = PersonalityChildSize(self, PERSONALITY_TIP_CHILD_NAME, msg->maxWidth);
    Vec2 widestAspect = {0, 0};
    for (uint32_t aspect = 0; aspect < CHAR_PERSONALITY_ASPECTS; ++aspect) {
        const Vec2 size = PersonalityChildSize(self, PERSONALITY_TIP_CHILD_ASPECT_NAME + aspect, msg->maxWidth);
        widestAspect = {std::max(widestAspect.x, size.x), std::max(widestAspect.y, size.y)};
    }
    // The wider of the title and one row wins. With a title 100 wide and a widest aspect name of
    // 60, the row needs 128 + 60 + 32 + 8 = 228.
    msg->answer[0] = std::max(name.x, PERSONALITY_TIP_BAR_WIDTH + widestAspect.x + PERSONALITY_TIP_ICON_SIZE +
                                          PERSONALITY_TIP_NAME_GAP);
    // Three rows, each at least as tall as the icon, plus the title: names 18 high and a title of
    // 20 give 3 * 32 + 20 = 116.
    msg->answer[1] = float(CHAR_PERSONALITY_ASPECTS) * std::max(PERSONALITY_TIP_ICON_SIZE, widestAspect.y) + name.y;
}

}  // namespace Ui::Equipment

void EqpPersonalityProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Equipment::CPersonalityFrame::FrameProc(hdr, param, out);
}

void EqpPersonalityToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Equipment::CPersonalityToolTip::FrameProc(hdr, param, out);
}
