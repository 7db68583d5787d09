// The objective list's title row: the title text of an event, quest, quest
// step, task or literal title, the recommended level coloured against the
// controlled character's level (kept current while the character levels),
// the tool tip of the row's kind, and the band, backdrop or group-event
// banner behind it.

#include "Game/Ui/Widgets/ObjectiveList/OblTitle.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliQuest.h"
#include "Game/Content/ContentValue.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Mission/MsCli.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/ObjectiveList/OblInt.h"

#include <algorithm>

namespace Ui::ObjectiveList {

namespace {

// Builds up to two child texts at creation, then recolours, lays out, measures and paints around
// them as messages come in. OnCreate turns the create parameter into flag bits, and those bits
// steer the texts, the level, the tool tip and the painting. The row keeps no pointer to the
// titled object, so a later change of its name reaches the row only through
// OBL_TITLE_MSG_SET_TEXT. A row with a level text also listens to the core stats of the controlled
// character: OnLevelChanged leads back to ColorLevel, while the destructor and
// OnCoreStatsDestroyed both end in StopListening.
constexpr int32_t TITLE_TEXT_STYLE = 5;
constexpr uint32_t TITLE_TEXT_TITLE = 47317;
constexpr uint32_t TITLE_TEXT_TITLE_EVENT_FLAGGED = 47464;
constexpr uint32_t TITLE_TEXT_LEVEL = 47617;
constexpr uint32_t TITLE_TEXT_TIP_EVENT = 48188;
constexpr uint32_t TITLE_TEXT_TIP_QUEST = 46289;
constexpr uint32_t TITLE_TEXT_TIP_TASK = 48153;
constexpr float TITLE_LEVEL_GAP = 10;
constexpr uint32_t TITLE_MOUSE_BUTTON_CLICK = 0;

// The decoration.
constexpr uint32_t TITLE_ART_SHADER = 1;
constexpr uint32_t TITLE_ART_BANNER = 156975;
constexpr Vec2 TITLE_ART_BANNER_SIZE = {512, 128};
// The part of the banner art that has to cover the row: 512 - 219 = 293 wide and 91 - 20 = 71
// tall.
constexpr FrameRect TITLE_ART_BANNER_SUB_RECT = {219, 20, 512, 91};
constexpr float TITLE_BANNER_LEFT = 10;
constexpr float TITLE_BANNER_BELOW = 23;
constexpr uint32_t TITLE_ART_BAND = 156052;
constexpr Vec2 TITLE_ART_BAND_SIZE = {512, 16};
// Heights grow upwards here, so the band runs from 5 below the row's top edge to 11 above it: 16
// in all, the height of TITLE_ART_BAND_SIZE.
constexpr float TITLE_BAND_BELOW_TOP = 5;
constexpr float TITLE_BAND_ABOVE_TOP = 11;
constexpr uint32_t TITLE_ART_LEVEL_BACKDROP = 156962;
constexpr Vec2 TITLE_ART_LEVEL_BACKDROP_SIZE = {128, 64};
constexpr float TITLE_LEVEL_BACKDROP_OUTSET = 4;
constexpr uint32_t TITLE_DECORATION_COLOR = 0xffc7c7c7;

// What a title row shows of an event.
struct OblTitleEvent {
    const char16_t* name = nullptr;
    bool group = false;
    bool flagged = false;  // the event's flag bit 5
    uint32_t level = 0;
};

// A group event is a watcher event; the level is the event's value.
OblTitleEvent OblTitleEventOf(const void* object) {
    // The cast from void* checks nothing, so the kind must truly match the object before this is
    // called.
    const auto* event = static_cast<const EventClient::IEvent*>(object);
    return {event->GetName(), event->IsWatcherEvent(), event->HasFlag04(), event->GetValue()};
}

// TITLE_BIT_GROUP_EVENT is left out because TakeFlags sets it only beside TITLE_BIT_EVENT; alone
// it would name no kind.
constexpr uint32_t TITLE_KIND_BITS = (1u << TITLE_BIT_EVENT) | (1u << TITLE_BIT_QUEST) |
                                     (1u << TITLE_BIT_QUEST_STEP) | (1u << TITLE_BIT_TASK) | (1u << TITLE_BIT_TITLE);

class CTitleFrame final : public TCtlInstance<CTitleFrame>, public CharClient::ICoreStatsNotify {
public:
    ~CTitleFrame();

    void OnCreate(const OblTitleCreateParams* params);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // CharClient::ICoreStatsNotify
    void OnLevelChanged(CharClient::CCharacter* character, uint32_t previousLevel) override;
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override;

private:
    // One style serves both texts, so the small style shrinks the title as well as the level.
    int32_t TextStyle() const {
        return FrameTestStyles(ThisFrame(), OBJECTIVE_LIST_TITLE_STYLE_SMALL) ? OBL_TEXT_STYLE_SMALL : TITLE_TEXT_STYLE;
    }
    bool Has(uint32_t bit) const { return (m_flags & (1u << bit)) != 0; }
    void TakeFlags(const OblTitleCreateParams& params);
    const char16_t* TitleText(const OblTitleCreateParams& params) const;
    uint32_t ContentLevel(const OblTitleCreateParams& params) const;
    uint32_t CreateText(uint32_t childCode, const char16_t* text, uint32_t color);
    void ColorLevel();
    void StopListening();

    // Non-null after OnCreate only while this row is registered with the character's core stats.
    CharClient::CCharacter* m_character = nullptr;
    uint32_t m_flags = 0;
    // Stays 0 for a row without a level text; OnCreate creates the level child only for a value
    // above 0.
    uint32_t m_contentLevel = 0;
};

// Without this the core stats would go on notifying a row that no longer exists.
CTitleFrame::~CTitleFrame() {
    StopListening();
}

// May be called repeatedly: clearing m_character makes a second call return at once, as when the
// row is destroyed after its character.
void CTitleFrame::StopListening() {
    if (!m_character)
        return;
    if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
        stats->RemoveNotify(this);
    m_character = nullptr;
}

// Leaves m_flags without a kind bit for an unknown kind or a null object, which OnCreate then
// reports and refuses. The later methods may therefore use the object of a quest, step, event or
// task without a null check.
void CTitleFrame::TakeFlags(const OblTitleCreateParams& params) {
    switch (params.kind) {
    case OBL_TITLE_KIND_EVENT:
        if (params.object) {
            m_flags |= 1u << TITLE_BIT_EVENT;
            // Read once, at creation: the banner in the paint handler follows this bit, not the
            // event's present state.
            if (OblTitleEventOf(params.object).group)
                m_flags |= 1u << TITLE_BIT_GROUP_EVENT;
        }
        break;
    case OBL_TITLE_KIND_QUEST:
        if (params.object)
            m_flags |= 1u << TITLE_BIT_QUEST;
        break;
    case OBL_TITLE_KIND_QUEST_STEP:
        if (params.object)
            m_flags |= 1u << TITLE_BIT_QUEST_STEP;
        break;
    case OBL_TITLE_KIND_TASK:
        if (params.object)
            m_flags |= 1u << TITLE_BIT_TASK;
        break;
    case OBL_TITLE_KIND_TITLE:
        // The literal title is the one kind accepted without looking at the object, so a null
        // pointer gets through here and TitleText hands it on as it is.
        m_flags |= 1u << TITLE_BIT_TITLE;
        break;
    default:
        break;
    }
}

// Depends on the bits from TakeFlags. Quest, step and ordinary event names are wrapped in a format
// text, while group events, tasks and literal titles return their text unwrapped.
const char16_t* CTitleFrame::TitleText(const OblTitleCreateParams& params) const {
    const char16_t* name = nullptr;
    uint32_t format = TITLE_TEXT_TITLE;
    if (Has(TITLE_BIT_QUEST)) {
        const Content::IQuestDef* def = static_cast<CharClient::IQuest*>(const_cast<void*>(params.object))->GetQuestDef();
        name = def ? Content::ContentTextGet(def->GetTextName()) : nullptr;
    } else if (Has(TITLE_BIT_QUEST_STEP)) {
        name = Content::ContentTextGet(static_cast<const Content::IQuestStep*>(params.object)->GetTextName());
    } else if (Has(TITLE_BIT_EVENT)) {
        const OblTitleEvent event = OblTitleEventOf(params.object);
        // Tested before the flag, so a group event that is also flagged still shows its bare name.
        if (event.group)
            return event.name;
        name = event.name;
        if (event.flagged)
            format = TITLE_TEXT_TITLE_EVENT_FLAGGED;
    } else if (Has(TITLE_BIT_TASK)) {
        return Content::ContentTextGet(static_cast<const Content::ITaskSubRegionCommonDef*>(params.object)->GetTextObjective());
    } else {
        return static_cast<const char16_t*>(params.object);
    }
    // A null or empty name is not passed as a segment; the format text is then used without any
    // parameter.
    return name && *name ? TextFormat(format, TEXT_PARAM_SEGMENT1, name, TEXT_PARAM_END) : TextGetCoded(format);
}

// Quest steps and literal titles match no branch and keep level 0, so they get no level text even
// with the level style.
uint32_t CTitleFrame::ContentLevel(const OblTitleCreateParams& params) const {
    int32_t level = 0;
    if (Has(TITLE_BIT_QUEST)) {
        const Content::IQuestDef* def = static_cast<CharClient::IQuest*>(const_cast<void*>(params.object))->GetQuestDef();
        level = def ? def->GetLevel() : 0;
    } else if (Has(TITLE_BIT_EVENT)) {
        level = int32_t(OblTitleEventOf(params.object).level);
    } else if (Has(TITLE_BIT_TASK)) {
        level = static_cast<const Content::ITaskSubRegionCommonDef*>(params.object)->GetLevel();
    }
    // Negative levels become 0 before the conversion. Otherwise -1 would turn into 4294967295, be
    // shown as a level and exceed every character's level.
    return level > 0 ? uint32_t(level) : 0;
}

uint32_t CTitleFrame::CreateText(uint32_t childCode, const char16_t* text, uint32_t color) {
    return OblCreateText(ThisFrame(), childCode, TextStyle(), color, text);
}

void CTitleFrame::OnCreate(const OblTitleCreateParams* params) {
    ASSERTMSG(params, "msg.createParam");
    if (!params)
        return;
    const uint32_t self = ThisFrame();
    const bool hasTitle = FrameTestStyles(self, OBJECTIVE_LIST_TITLE_STYLE_TITLE);
    const bool hasLevel = FrameTestStyles(self, OBJECTIVE_LIST_TITLE_STYLE_LEVEL);
    ASSERTMSG(hasTitle || hasLevel, "hasTitle || hasLevel");
    // Must come before TitleText and ContentLevel, which pick their branch by these bits.
    TakeFlags(*params);
    ASSERTMSG(m_flags & TITLE_KIND_BITS,
              "m_flags.TestBits((1 << TITLE_BIT_EVENT) | (1 << TITLE_BIT_QUEST) | (1 << TITLE_BIT_QUEST_STEP) | (1 << "
              "TITLE_BIT_TASK) | (1 << TITLE_BIT_TITLE))");
    // The row stays an empty frame: it gets no child texts and does not listen.
    if (!(m_flags & TITLE_KIND_BITS))
        return;
    if (hasTitle)
        CreateText(OBL_TITLE_CHILD_TITLE, TitleText(*params), params->color);
    // A level of 0 ends creation here, so such a row neither looks up the character nor registers
    // with its core stats.
    m_contentLevel = hasLevel ? ContentLevel(*params) : 0;
    if (!m_contentLevel)
        return;
    CharClient::CContext* context = CharClientContext();
    m_character = context ? context->GetControlledCharacter() : nullptr;
    CharClient::CCoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr;
    // Forgetting a character without core stats keeps the rule that a set m_character means a
    // registered listener.
    if (!stats)
        m_character = nullptr;
    CreateText(OBL_TITLE_CHILD_LEVEL, TextFormat(TITLE_TEXT_LEVEL, TEXT_PARAM_NUMERIC1, m_contentLevel, TEXT_PARAM_END),
               OBL_TITLE_LEVEL_COLOR);
    // Needs both the level child and m_character in place, since it looks up the one and compares
    // with the other.
    ColorLevel();
    if (stats)
        stats->AddNotify(this);
}

// Red while the content is above the character's level.
void CTitleFrame::ColorLevel() {
    const uint32_t level = GetChildFrame(OBL_TITLE_CHILD_LEVEL);
    if (!level)
        return;
    const CharClient::CCoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr;
    // With no character to compare with, the level counts as 0. As m_contentLevel is at least 1
    // here, the text is then red.
    const uint32_t characterLevel = stats ? stats->GetLevel() : 0;
    ICtlText* control = CtlInstanceFromFrame<ICtlText>(level);
    control->SetTextColor(m_contentLevel > characterLevel ? OBL_TITLE_LEVEL_COLOR_ABOVE : OBL_TITLE_LEVEL_COLOR);
    control->SetStyle(TextStyle());
}

// Ignores the previous level, because ColorLevel reads the current one from the core stats.
// Content of level 11 is red at character level 10 and turns plain at 11, where 11 > 11 fails.
void CTitleFrame::OnLevelChanged(CharClient::CCharacter* character, uint32_t) {
    ASSERTMSG(m_character == character, "m_character == character");
    ASSERTMSG(FrameTestStyles(ThisFrame(), OBJECTIVE_LIST_TITLE_STYLE_LEVEL), "OBJECTIVE_LIST_TITLE_STYLE_LEVEL");
    if (m_character == character)
        ColorLevel();
}

// Drops the character before it goes, so that the destructor does not reach for it later.
void CTitleFrame::OnCoreStatsDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(m_character == character, "m_character == character");
    if (m_character == character)
        StopListening();
}

void CTitleFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId != OBL_TITLE_MSG_SET_TEXT)
        return;
    ASSERTMSG(param, "data");
    if (!param)
        return;
    // The new text replaces the old one as given, without the format TitleText may have applied. A
    // row created without a title text ignores the message.
    if (const uint32_t title = GetChildFrame(OBL_TITLE_CHILD_TITLE))
        CtlTextSetCodedText(title, static_cast<const OblTitleTextMsg*>(param)->codedText);
}

void CTitleFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (mouse && mouse->button == TITLE_MOUSE_BUTTON_CLICK)
        NotifyParent(OBL_TITLE_NOTIFY_CLICKED, 0, nullptr);
}

void CTitleFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // Literal titles have no tip on any map, and a message without a parameter creates none.
    if (!param || Has(TITLE_BIT_TITLE))
        return;
    uint32_t tip = TITLE_TEXT_TIP_EVENT;
    if (!Has(TITLE_BIT_EVENT)) {
        // Quest and task titles explain themselves only on public maps.
        const Content::IMapDef* mapDef = MsCliGetMapDef();
        ASSERTMSG(mapDef, "mapDef");
        if (!mapDef || mapDef->GetMapType() != Content::MAP_TYPE_PUBLIC)
            return;
        if (Has(TITLE_BIT_QUEST) || Has(TITLE_BIT_QUEST_STEP)) {
            tip = TITLE_TEXT_TIP_QUEST;
        } else if (Has(TITLE_BIT_TASK)) {
            tip = TITLE_TEXT_TIP_TASK;
        } else {
            // Reached only by a row with no kind bit, such as one whose OnCreate returned early.
            ASSERTMSG(false, "Unsupported title type.");
            return;
        }
    }
    CtlDialogCreateToolTipCoded(ThisFrame(), OBL_TITLE_CHILD_TOOL_TIP, TextGetCoded(tip));
}

// The level at the top right, the title across the rest.
void CTitleFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect margins = {0, 0, sized->width, sized->height};
    // The level is placed first because it takes its width out of the margins the title then
    // fills. In a row 300 wide with a level 40 wide, the level gets 260 to 300 and the title 0 to
    // 250.
    if (const uint32_t level = GetChildFrame(OBL_TITLE_CHILD_LEVEL)) {
        FrameSetMargins(level, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_X, &margins,
                        nullptr);
        margins.x1 -= TITLE_LEVEL_GAP;
    }
    if (const uint32_t title = GetChildFrame(OBL_TITLE_CHILD_TITLE))
        FrameSetMargins(title, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X, &margins, nullptr);
}

// Side by side, but as tall as both texts together.
void CTitleFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t level = GetChildFrame(OBL_TITLE_CHILD_LEVEL);
    const uint32_t title = GetChildFrame(OBL_TITLE_CHILD_TITLE);
    // Measured before the title, whose allowed width depends on what the level takes.
    const Vec2 levelSize = level ? FrameGetNativeSizeFit(level, {msg->maxWidth, msg->maxHeight}) : Vec2{0, 0};
    const Vec2 titleSize =
        title ? FrameGetNativeSizeFit(title, {std::max(0.0f, msg->maxWidth - levelSize.x - TITLE_LEVEL_GAP), msg->maxHeight})
              : Vec2{0, 0};
    msg->answer[0] = levelSize.x + TITLE_LEVEL_GAP + titleSize.x;
    msg->answer[1] = levelSize.y + titleSize.y;
}

void CTitleFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const uint32_t self = ThisFrame();
    FrameContentParams params;
    params.Init();
    params.SetColor(TITLE_DECORATION_COLOR);
    // The banner replaces the band and backdrop and needs no decorated style. It is drawn from its
    // own parameters, without TITLE_DECORATION_COLOR.
    if (Has(TITLE_BIT_GROUP_EVENT)) {
        // Extends the row by 10 to the left and 23 downwards. A row of 283 by 48 gives 293 by 71,
        // exactly the size of the banner's sub rectangle.
        const FrameRect covered = {-TITLE_BANNER_LEFT, -TITLE_BANNER_BELOW, paint->width, paint->height};
        FrameContentParams banner;
        banner.Init();
        UiArtDrawQuad(self, TITLE_ART_BANNER, TITLE_ART_SHADER, TITLE_ART_BANNER_SIZE, banner,
                      UiImageRectForSubRect(covered, TITLE_ART_BANNER_SIZE, TITLE_ART_BANNER_SUB_RECT), 0);
        return;
    }
    if (!FrameTestStyles(self, OBJECTIVE_LIST_TITLE_STYLE_DECORATED))
        return;
    if (FrameTestStyles(self, OBJECTIVE_LIST_TITLE_STYLE_TITLE)) {
        const uint32_t parent = FrameGetParent(self);
        // The band is as wide as the parent, not the row, and falls back to the row's own width
        // when there is no parent.
        const float width = parent ? FrameGetSize(parent).x : paint->width;
        // A copy, so that the band's texture rectangle does not carry over to the backdrop, which
        // is drawn from params below.
        FrameContentParams band = params;
        band.SetTextureRectAll({width / TITLE_ART_BAND_SIZE.x, 0, 1, 1});
        UiArtDrawQuad(self, TITLE_ART_BAND, TITLE_ART_SHADER, TITLE_ART_BAND_SIZE, band,
                      {0, paint->height - TITLE_BAND_BELOW_TOP, width, paint->height + TITLE_BAND_ABOVE_TOP}, 1);
    }
    if (FrameTestStyles(self, OBJECTIVE_LIST_TITLE_STYLE_LEVEL)) {
        if (const uint32_t level = GetChildFrame(OBL_TITLE_CHILD_LEVEL)) {
            const Vec2 pos = FrameGetPosition(level);
            const Vec2 size = FrameGetSize(level);
            // Grows the level's rectangle by 4 on each side: a text of 20 by 12 at (100, 30) gives
            // {96, 26, 124, 46}.
            const FrameRect rect = {pos.x - TITLE_LEVEL_BACKDROP_OUTSET, pos.y - TITLE_LEVEL_BACKDROP_OUTSET,
                                    pos.x + size.x + TITLE_LEVEL_BACKDROP_OUTSET, pos.y + size.y + TITLE_LEVEL_BACKDROP_OUTSET};
            UiArtDrawQuad(self, TITLE_ART_LEVEL_BACKDROP, TITLE_ART_SHADER, TITLE_ART_LEVEL_BACKDROP_SIZE, params, rect, 0);
        }
    }
}

}  // namespace

}  // namespace Ui::ObjectiveList

void OblTitleFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CTitleFrame::FrameProc(hdr, param, out);
}
