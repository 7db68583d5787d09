// The marker, waypoint, guild, attribute and attribute effect tool tips.

#include "Game/Ui/Widgets/ToolTip/TtSmall.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/GuildDialog/GuildCrest.h"

#include <algorithm>
#include <initializer_list>

namespace {

using namespace Ui::ToolTip;

// The two kinds of style here are not interchangeable: the CHILD, MONEY and BOX values go to the
// create call as frame styles, while TITLE, BODY, NAME and BOX_TEXT are set on a text control once
// it exists. The TEXT entries are text ids for TextGetCoded or TextFormat.
enum : uint32_t {
    SMALL_TEXT_CHILD_STYLE = 0x30,
    SMALL_TITLE_STYLE = 21,
    SMALL_BODY_STYLE = 22,
    // CONSUME_Y is what makes stacking work: placing a child takes its height off the margins
    // passed in, so the next child placed with the same margins lands below it.
    SMALL_TOP_LEFT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y,
    SMALL_RAW_TEXT = 49787,  // tag 7: the raw string

    WAYPOINT_MONEY_STYLE = 0x130,
    WAYPOINT_TEXT_EMPTY = 49789,
    WAYPOINT_TEXT_TRAVEL = 49036,

    GUILD_BOX_STYLE = 0x230,
    GUILD_NAME_STYLE = 11,
    GUILD_BOX_TEXT_STYLE = 5,
    GUILD_TEXT_NAME = 49027,
    GUILD_TEXT_LEADER = 49023,
    GUILD_TEXT_MEMBERS = 48937,
    GUILD_TEXT_INFLUENCE = 48855,
    GUILD_TEXT_MESSAGE = 46814,

    ATTRIBUTE_TEXT_SPLIT = 46585,
    ATTRIBUTE_EFFECT_TEXT_VALUE = 169173,
};

constexpr float SMALL_MAX_WIDTH = 350;
constexpr float SMALL_GAP = 5;
constexpr float SMALL_GUILD_CREST_SIZE = 100;
constexpr float GUILD_BOX_MARGINS[4] = {5, 2, 5, 2};
constexpr const char16_t* SMALL_GREEN = u"#00FF00";
// Shown in place of the number when a guild's influence does not fit in 32 bits.
constexpr const char16_t* GUILD_WHOLE_BUNCH = u"A whole bunch (mkstr)";

// The record is a local, so its address is good only while FrameCreate runs. The id is returned
// even when the style step is skipped, and it is 0 when creation gave no frame.
uint32_t SmallCreateText(uint32_t parent, uint32_t childCode, const char16_t* codedText, int32_t style) {
    CtlTextRecord record{codedText};
    const uint32_t text = FrameCreate(parent, SMALL_TEXT_CHILD_STYLE, childCode, CtlTextFrameProc, &record);
    if (text && FrameIsValid(text))
        CtlTextSetStyle(text, style);
    return text;
}

// A frame id of 0 measures as zero by zero, so callers can pass the result of a child lookup
// straight in and an absent child adds no size.
Vec2 SmallMeasure(uint32_t frameId, float maxWidth) {
    return frameId ? FrameGetNativeSizeFit(frameId, {maxWidth, 0}) : Vec2{0, 0};
}

FrameRect SmallMargins(const void* sizedParam) {
    const auto* sized = static_cast<const FrameSizedMsg*>(sizedParam);
    return {sized->x0, sized->y0, sized->x1, sized->y1};
}

// The request and its answer share one struct: the handlers read maxWidth from the same parameter
// that receives the width in answer[0] and the height in answer[1].
void SmallAnswer(void* nativeParam, float width, float height) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(nativeParam);
    msg->answer[0] = width;
    msg->answer[1] = height;
}

// The children from the top down, each taking its height, with a gap
// after the one of gapAfterCode (none for an unknown code).
void SmallStackLayout(uint32_t frameId, std::initializer_list<uint32_t> codes, FrameRect margins,
                      uint32_t gapAfterCode = UINT32_MAX, float gap = 0) {
    // margins is a by-value copy, so using it up here leaves the caller's rectangle alone. The
    // order of codes is the order on screen, whatever order the children were created in.
    for (uint32_t code : codes) {
        if (const uint32_t child = FrameGetChild(frameId, code))
            FrameSetMargins(child, SMALL_TOP_LEFT, &margins, nullptr);
        // y grows upwards and y1 is the top edge, so a gap lowers y1. With y1 at 100, a child 20
        // high and a gap of 10, the next child starts at 70. The gap is taken even if the child is
        // absent, as in SmallStackMeasure.
        if (code == gapAfterCode)
            margins.y1 -= gap;
    }
}

// Must be given the same codes and gap as SmallStackLayout, or the frame's size will not match its
// content. The width is the widest child's and the height is the sum: 120x20, 200x40 and 90x15
// with a gap of 10 after the first give 200x85.
Vec2 SmallStackMeasure(uint32_t frameId, std::initializer_list<uint32_t> codes, float maxWidth,
                       uint32_t gapAfterCode = UINT32_MAX, float gap = 0) {
    Vec2 total = {0, 0};
    for (uint32_t code : codes) {
        const Vec2 size = SmallMeasure(FrameGetChild(frameId, code), maxWidth);
        total.x = std::max(total.x, size.x);
        total.y += size.y + (code == gapAfterCode ? gap : 0);
    }
    return total;
}

// Null both without a client context and without a controlled character; callers have to handle
// it.
CharClient::CCharacter* SmallControlledCharacter() {
    CharClient::IContext* context = CharClientContext();
    return context ? context->GetControlledCharacter() : nullptr;
}

// A dialog frame in the guild tool tip's look around one text.
void GuildCreateBox(uint32_t parent, uint32_t childCode, const char16_t* codedText) {
    // The dialog creates the text control as its page, so the margins go on the box while the text
    // style has to go on the page. A box that fails to create is simply left out, and the guild
    // layout copes with the absent child.
    CtlTextRecord record{codedText};
    const uint32_t box = CtlDialogCreate(parent, GUILD_BOX_STYLE, childCode, 0, CtlTextFrameProc, &record);
    if (!box || !FrameIsValid(box))
        return;
    CtlDialogSetMargins(box, GUILD_BOX_MARGINS);
    if (const uint32_t text = CtlDialogGetPage(box))
        CtlTextSetStyle(text, GUILD_BOX_TEXT_STYLE);
}

// One line pair of the effect tool tip: the id of its label and the function that works out its
// number. Plain function pointers let the tables below be constexpr.
struct AttributeEffect {
    uint32_t nameText;
    uint32_t (*value)(const CharClient::ICoreStats& stats);
};

// Like condition damage, critical damage, toughness and healing below, this shows the effective
// attribute unchanged. Only critical chance and health are converted.
uint32_t AttributeEffectPower(const CharClient::ICoreStats& s) {
    return s.GetEffectiveAttribute(CharClient::CHAR_ATTRIBUTE_POWER);
}
uint32_t AttributeEffectConditionDamage(const CharClient::ICoreStats& s) {
    return s.GetEffectiveAttribute(CharClient::CHAR_ATTRIBUTE_CONDITION_DMG);
}
// Precision alone does not decide the chance: the level goes into the conversion too, so the same
// precision can give another number at another level.
uint32_t AttributeEffectCritChance(const CharClient::ICoreStats& s) {
    return ConstCharGetCriticalChance(s.GetEffectiveAttribute(CharClient::CHAR_ATTRIBUTE_PRECISION), s.GetLevel());
}
uint32_t AttributeEffectCritDamage(const CharClient::ICoreStats& s) {
    return s.GetEffectiveAttribute(CharClient::CHAR_ATTRIBUTE_CRIT_DAMAGE);
}
uint32_t AttributeEffectToughness(const CharClient::ICoreStats& s) {
    return s.GetEffectiveAttribute(CharClient::CHAR_ATTRIBUTE_TOUGHNESS);
}
// Health needs level and profession besides vitality, so it is computed from three of the
// character's stats.
uint32_t AttributeEffectHealth(const CharClient::ICoreStats& s) {
    return CharComputeHealth(s.GetEffectiveAttribute(CharClient::CHAR_ATTRIBUTE_VITALITY), s.GetLevel(),
                             s.GetProfession());
}
uint32_t AttributeEffectHealing(const CharClient::ICoreStats& s) {
    return s.GetEffectiveAttribute(CharClient::CHAR_ATTRIBUTE_HEALING);
}

// What each attribute row shows. The equipment's strength and defence
// lines follow once the character computes them.
constexpr AttributeEffect ATTRIBUTE_EFFECTS_POWER[] = {{46935, AttributeEffectPower},
                                                       {49692, AttributeEffectConditionDamage}};
constexpr AttributeEffect ATTRIBUTE_EFFECTS_PRECISION[] = {{47843, AttributeEffectCritChance},
                                                           {49690, AttributeEffectCritDamage}};
constexpr AttributeEffect ATTRIBUTE_EFFECTS_TOUGHNESS[] = {{47474, AttributeEffectToughness}};
constexpr AttributeEffect ATTRIBUTE_EFFECTS_VITALITY[] = {{47309, AttributeEffectHealth},
                                                          {49691, AttributeEffectHealing}};

// A view of one of the static tables above; it owns nothing, and a count of 0 goes with a null
// pointer.
struct AttributeEffectRow {
    const AttributeEffect* effects;
    uint32_t count;
};

// Rows are keyed by attribute id, and only these four have a table. Any other id asserts and
// returns an empty row, which makes OnCreate add no children instead of reading through the null
// pointer.
AttributeEffectRow AttributeEffectRowOf(uint32_t row) {
    switch (row) {
    case CharClient::CHAR_ATTRIBUTE_POWER: return {ATTRIBUTE_EFFECTS_POWER, std::size(ATTRIBUTE_EFFECTS_POWER)};
    case CharClient::CHAR_ATTRIBUTE_PRECISION:
        return {ATTRIBUTE_EFFECTS_PRECISION, std::size(ATTRIBUTE_EFFECTS_PRECISION)};
    case CharClient::CHAR_ATTRIBUTE_TOUGHNESS:
        return {ATTRIBUTE_EFFECTS_TOUGHNESS, std::size(ATTRIBUTE_EFFECTS_TOUGHNESS)};
    case CharClient::CHAR_ATTRIBUTE_VITALITY:
        return {ATTRIBUTE_EFFECTS_VITALITY, std::size(ATTRIBUTE_EFFECTS_VITALITY)};
    default: ASSERT_SWITCH_DEFAULT(row); return {nullptr, 0};
    }
}

// Every child from the top down, in code order.
void SmallStackAll(uint32_t frameId, FrameRect margins) {
    // The walk ends at the first code without a child, so codes must run from 0 without holes: if
    // code 2 were absent, a child with code 3 would be neither placed nor measured.
    for (uint32_t code = 0;; ++code) {
        const uint32_t child = FrameGetChild(frameId, code);
        if (!child)
            return;
        FrameSetMargins(child, SMALL_TOP_LEFT, &margins, nullptr);
    }
}

// Walks the codes exactly as SmallStackAll does, so that the measured height covers the same
// children that are laid out.
Vec2 SmallStackAllMeasure(uint32_t frameId, float maxWidth) {
    Vec2 total = {0, 0};
    for (uint32_t code = 0;; ++code) {
        const uint32_t child = FrameGetChild(frameId, code);
        if (!child)
            return total;
        const Vec2 size = SmallMeasure(child, maxWidth);
        total.x = std::max(total.x, size.x);
        total.y += size.y;
    }
}

}  // namespace

namespace Ui::ToolTip {

// ---- Marker -------------------------------------------------------------

void MarkerToolTipDataInit(MarkerToolTipData* data, MarkerClient::IMarker* marker) {
    ASSERTMSG(data, "data");
    if (!data)
        return;
    // A null marker is allowed here and leaves both fields null, but OnCreate asserts on a null
    // text, so such a record is not ready to open a tool tip with.
    data->codedText = marker ? marker->GetName() : nullptr;
    data->marker = marker;
}

// The task's title and objective widgets join once the task manager holds
// tasks; until then every marker shows its text.
void CMarkerToolTipFrame::OnCreate(const MarkerToolTipData* data) {
    ASSERTMSG(data != nullptr, "msg.createParam != NULL");
    ASSERTMSG(data && data->codedText, "createParams.codedText");
    // Falls back to an empty text if the record or its text is null, so that both handlers below
    // still have a child 0 to work with.
    SmallCreateText(ThisFrame(), 0, data && data->codedText ? data->codedText : u"", SMALL_BODY_STYLE);
}

void CMarkerToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    FrameRect margins = SmallMargins(param);
    // A single child has nothing below it, so this placement leaves out CONSUME_Y.
    if (const uint32_t text = GetChildFrame(0))
        FrameSetMargins(text, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
}

void CMarkerToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNativeSizeMsg*>(param);
    const Vec2 text = SmallMeasure(GetChildFrame(0), msg->maxWidth - SMALL_GAP);
    SmallAnswer(param, text.x, text.y);
}

// ---- Waypoint -----------------------------------------------------------

bool WaypointCanAfford(uint64_t characterCoins, uint64_t accountCoins, uint64_t cost) {
    // The two purses count together and an exact match is enough: 30 and 20 coins pay a cost of
    // 50, but not one of 51.
    return characterCoins + accountCoins >= cost;
}

// The texts start empty and SetPoi fills them in later. With the no-cost style the money meter is
// never created, so later code has to look it up instead of assuming it.
void CWaypoint::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    if (!FrameTestStyles(self, WAYPOINT_TOOL_TIP_STYLE_NO_COST))
        FrameCreate(self, WAYPOINT_MONEY_STYLE, WAYPOINT_CHILD_COST, MoneyMeterProc, nullptr);
    SmallCreateText(self, WAYPOINT_CHILD_TITLE, u"", SMALL_TITLE_STYLE);
    SmallCreateText(self, WAYPOINT_CHILD_STATUS, u"", SMALL_BODY_STYLE);
}

// A marker of another kind asserts but is still passed on; SetPoi then asserts and returns if
// there is no point of interest behind it.
void CWaypoint::SetMarker(MarkerClient::IMarker* marker) {
    ASSERTMSG(marker, "marker");
    ASSERTMSG(marker && marker->IsResShrineMarker(), "marker->IsResShrineMarker()");
    if (marker)
        SetPoi(marker->GetPointOfInterestDef());
}

// The travel cost and the shrines' usability come with the point-of-
// interest client; until then travel is free and every shrine usable.
void CWaypoint::SetPoi(const Content::IPointOfInterestDef* poiDef) {
    ASSERTMSG(poiDef, "poiDef");
    if (!poiDef)
        return;
    if (const uint32_t title = GetChildFrame(WAYPOINT_CHILD_TITLE))
        CtlTextSetCodedText(title, TextGetCoded(poiDef->GetTextName()));
    // The character is needed only for its coins. Without one, or without an inventory, the purse
    // counts as 0 and the title and status are still filled in.
    CharClient::CCharacter* character = SmallControlledCharacter();
    ASSERTMSG(character, "character");
    if (const uint32_t cost = GetChildFrame(WAYPOINT_CHILD_COST)) {
        uint32_t travelCost = 0;
        FrameSendMsg(cost, MONEY_METER_MSG_SET_AMOUNT, &travelCost, nullptr);
        const CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
        const uint64_t coins = inventory ? inventory->GetCoins() : 0;
        // The second purse is passed as 0, so only the character's own coins count. As travelCost
        // is 0, even an empty purse passes and the meter keeps its colour.
        if (!WaypointCanAfford(coins, 0, travelCost)) {
            uint32_t red = WAYPOINT_COST_SHORT_COLOR;
            FrameSendMsg(cost, MONEY_METER_MSG_SET_COLOR, &red, nullptr);
        }
    }
    if (const uint32_t status = GetChildFrame(WAYPOINT_CHILD_STATUS)) {
        const bool noCost = FrameTestStyles(ThisFrame(), WAYPOINT_TOOL_TIP_STYLE_NO_COST);
        CtlTextSetCodedText(status, TextGetCoded(noCost ? WAYPOINT_TEXT_EMPTY : WAYPOINT_TEXT_TRAVEL));
    }
    // The texts have just changed, so a size measured from the earlier ones no longer holds; this
    // has to come after all the setters.
    FrameInvalidateNativeSize(ThisFrame());
}

void CWaypoint::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    // The cost stands between title and status. Under the no-cost style its lookup finds nothing
    // and the status moves up directly below the title.
    SmallStackLayout(ThisFrame(), {WAYPOINT_CHILD_TITLE, WAYPOINT_CHILD_COST, WAYPOINT_CHILD_STATUS},
                     SmallMargins(param));
}

void CWaypoint::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNativeSizeMsg*>(param);
    // Lists the same codes as the layout above; a child added to one list has to be added to the
    // other.
    const Vec2 size = SmallStackMeasure(
        ThisFrame(), {WAYPOINT_CHILD_TITLE, WAYPOINT_CHILD_COST, WAYPOINT_CHILD_STATUS}, msg->maxWidth);
    SmallAnswer(param, size.x, size.y);
}

// ---- Guild --------------------------------------------------------------

const char16_t* GuildToolTipInfluenceText(uint64_t influence) {
    // The number parameter is 32 bits wide. 4294967295 is still shown as a number, 4294967296
    // switches to the fixed phrase, and so the cast below never drops bits.
    if (influence > UINT32_MAX)
        return TextFormat(SMALL_RAW_TEXT, TEXT_PARAM_LITERAL1, GUILD_WHOLE_BUNCH, TEXT_PARAM_END);
    return TextFormat(GUILD_TEXT_INFLUENCE, TEXT_PARAM_NUMERIC1, uint32_t(influence), TEXT_PARAM_END);
}

void CGuildToolTipFrame::OnCreate(const GuildToolTipData* data) {
    ASSERTMSG(data, "msg.createParam");
    m_guild = data ? data->guild : nullptr;
    ASSERTMSG(m_guild, "m_guild");
    // Without a guild no children are made. The handlers below still run on such a frame, which is
    // why every child they use is looked up and checked.
    if (!m_guild)
        return;
    const uint32_t self = ThisFrame();
    const uint32_t crest = FrameCreate(self, SMALL_TEXT_CHILD_STYLE, GUILD_CHILD_CREST, GuildCrestProc, nullptr);
    if (auto* shown = CtlInstanceFromFrame<Ui::GuildDialog::IGuildCrest>(crest))
        shown->SetGuildId(m_guild->GetGroupId());
    // Name and tag are wrapped as raw text first, because the name line takes coded segments as
    // its parameters, not plain strings.
    const char16_t* name = TextFormat(SMALL_RAW_TEXT, TEXT_PARAM_LITERAL1, m_guild->GetName(), TEXT_PARAM_END);
    const char16_t* tag = TextFormat(SMALL_RAW_TEXT, TEXT_PARAM_LITERAL1, m_guild->GetTag(), TEXT_PARAM_END);
    SmallCreateText(self, GUILD_CHILD_NAME,
                    TextFormat(GUILD_TEXT_NAME, TEXT_PARAM_SEGMENT1, name, TEXT_PARAM_SEGMENT1 + 1, tag, TEXT_PARAM_END),
                    GUILD_NAME_STYLE);
    PortalClient::IUser* leader = m_guild->GetLeader();
    GuildCreateBox(self, GUILD_CHILD_LEADER,
                   TextFormat(GUILD_TEXT_LEADER, TEXT_PARAM_LITERAL1, leader ? leader->GetDisplayName() : u"",
                              TEXT_PARAM_END));
    GuildCreateBox(self, GUILD_CHILD_MEMBERS,
                   TextFormat(GUILD_TEXT_MEMBERS, TEXT_PARAM_NUMERIC1, m_guild->GetMemberCount(), TEXT_PARAM_END));
    const int64_t influence = m_guild->GetAvailableInfluence();
    // The clamp has to come before the cast: a balance of -1 turned into uint64_t would be huge
    // and show the phrase for very large amounts instead of 0.
    GuildCreateBox(self, GUILD_CHILD_INFLUENCE, GuildToolTipInfluenceText(influence > 0 ? uint64_t(influence) : 0));
    // Only tested for being null or empty; the text shown comes from GetMotdText. With no message
    // the box stays, showing the line's text without a parameter.
    const char16_t* message = m_guild->GetMotd();
    GuildCreateBox(self, GUILD_CHILD_MESSAGE,
                   message && *message
                       ? TextFormat(GUILD_TEXT_MESSAGE, TEXT_PARAM_SEGMENT1, m_guild->GetMotdText(), TEXT_PARAM_END)
                       : TextGetCoded(GUILD_TEXT_MESSAGE));
}

void CGuildToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    FrameRect margins = SmallMargins(param);
    const uint32_t self = ThisFrame();
    // Has to come first: the name spans the full width and consumes its height, so margins.y1 is
    // afterwards the top edge shared by the crest and the boxes.
    if (const uint32_t name = GetChildFrame(GUILD_CHILD_NAME))
        FrameSetMargins(name, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_Y, &margins,
                        nullptr);
    if (const uint32_t crest = GetChildFrame(GUILD_CHILD_CREST))
        FrameSetPosAndSize(crest, {margins.x0, margins.y1 - SMALL_GUILD_CREST_SIZE}, {SMALL_GUILD_CREST_SIZE, SMALL_GUILD_CREST_SIZE});
    // From here on x0 is the left edge of the column of boxes, 105 to the right of the crest's
    // edge.
    margins.x0 += SMALL_GUILD_CREST_SIZE + SMALL_GAP;
    const float width = margins.x1 - margins.x0;
    float top = margins.y1;
    // Puts a child with its top edge at the current top and returns its height, without moving top
    // itself. With top at 300, a box 30 high gets its lower edge at 270. An absent child returns
    // 0, though the caller still takes the gap.
    const auto place = [&](uint32_t code, float x, float w) {
        const uint32_t child = FrameGetChild(self, code);
        if (!child)
            return 0.0f;
        const Vec2 size = FrameGetNativeSizeFit(child, {w, 0});
        FrameSetPosAndSize(child, {x, top - size.y}, {w, size.y});
        return size.y;
    };
    top -= place(GUILD_CHILD_LEADER, margins.x0, width) + SMALL_GAP;
    // For a width of 200 each half is 95 wide, and the second box starts 100 to the right of the
    // first.
    const float half = width / 2 - SMALL_GAP;
    // Either call may run first, but neither changes top, so both boxes share an upper edge. The
    // taller one decides how far the message moves down.
    const float row = std::max(place(GUILD_CHILD_MEMBERS, margins.x0, half),
                               place(GUILD_CHILD_INFLUENCE, margins.x0 + half + SMALL_GAP, half));
    top -= row + SMALL_GAP;
    place(GUILD_CHILD_MESSAGE, margins.x0, width);
}

void CGuildToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    // Measures against the fixed SMALL_MAX_WIDTH; the maxWidth in the request is not read.
    const auto measure = [&](uint32_t code) { return SmallMeasure(GetChildFrame(code), SMALL_MAX_WIDTH); };
    const Vec2 name = measure(GUILD_CHILD_NAME);
    const Vec2 leader = measure(GUILD_CHILD_LEADER);
    const Vec2 members = measure(GUILD_CHILD_MEMBERS);
    const Vec2 influence = measure(GUILD_CHILD_INFLUENCE);
    const Vec2 message = measure(GUILD_CHILD_MESSAGE);
    // The two boxes get equal halves, so the wider one counts twice. Members 60 and influence 80
    // wide give 165.
    const float pair = 2 * std::max(members.x, influence.x) + SMALL_GAP;
    const float right = std::max({pair, leader.x, message.x});
    const float rightHeight = leader.y + SMALL_GAP + std::max(members.y, influence.y) + SMALL_GAP + message.y;
    // The name lies above everything, while crest and boxes stand side by side. With a name of
    // 120x20, a widest box of 200 and boxes 125 high with their gaps, the answer is 305 wide (100
    // + 5 + 200) and 145 high (20 + 125).
    SmallAnswer(param, std::max(name.x, SMALL_GUILD_CREST_SIZE + SMALL_GAP + right),
                name.y + std::max(SMALL_GUILD_CREST_SIZE, rightHeight));
}

// ---- Attributes ---------------------------------------------------------

uint32_t AttributeToolTipDescriptionText(uint32_t attribute) {
    // Returns 0 for an attribute without a description, which the caller takes as the sign to
    // build nothing.
    switch (attribute) {
    case CharClient::CHAR_ATTRIBUTE_POWER: return 47784;
    case CharClient::CHAR_ATTRIBUTE_PRECISION: return 48891;
    case CharClient::CHAR_ATTRIBUTE_TOUGHNESS: return 48026;
    case CharClient::CHAR_ATTRIBUTE_VITALITY: return 47022;
    case CharClient::CHAR_ATTRIBUTE_CRIT_DAMAGE: return 49697;
    case CharClient::CHAR_ATTRIBUTE_HEALING: return 49698;
    case CharClient::CHAR_ATTRIBUTE_CONDITION_DMG: return 49696;
    default: ASSERT_SWITCH_DEFAULT(attribute); return 0;
    }
}

void CAttributeToolTipFrame::OnCreate(const AttributeToolTipData* data) {
    ASSERTMSG(data != nullptr, "msg.createParam != NULL");
    // A null record also ends up as 0, so the return below is what protects the later reads of
    // data->attribute.
    const uint32_t description = data ? AttributeToolTipDescriptionText(data->attribute) : 0;
    if (!description)
        return;
    const uint32_t self = ThisFrame();
    const char16_t* name = CharAttributeGetName(data->attribute);
    SmallCreateText(self, 0, name ? name : u"", SMALL_TITLE_STYLE);
    SmallCreateText(self, 1, TextGetCoded(description), SMALL_BODY_STYLE);
    const uint32_t earned = data->coreStats ? data->coreStats->GetEarnedAttribute(data->attribute) : 0;
    const int32_t above = data->coreStats ? data->coreStats->GetEarnedAttributeAboveBase(data->attribute) : 0;
    // Takes the part above base off the total: 1000 earned with 200 above gives a base of 800. If
    // above is zero, negative or more than earned, base equals earned; 100 minus 150 would
    // otherwise wrap to a huge unsigned number.
    const uint32_t base = above > 0 && uint32_t(above) <= earned ? earned - uint32_t(above) : earned;
    SmallCreateText(self, 2,
                    TextFormat(ATTRIBUTE_TEXT_SPLIT, TEXT_PARAM_NUMERIC1, earned, TEXT_PARAM_NUMERIC1 + 1, base,
                               TEXT_PARAM_LITERAL1, SMALL_GREEN, TEXT_PARAM_END),
                    SMALL_BODY_STYLE);
}

// Half the title's line after it.
void CAttributeToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    // Measured with SMALL_MAX_WIDTH here and in the size handler, not with the width at hand, so
    // both arrive at the same gap. A title 20 high gives a gap of 10.
    const float gap = SmallMeasure(GetChildFrame(0), SMALL_MAX_WIDTH).y / 2;
    SmallStackLayout(ThisFrame(), {0, 1, 2}, SmallMargins(param), 0, gap);
}

void CAttributeToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNativeSizeMsg*>(param);
    const float gap = SmallMeasure(GetChildFrame(0), SMALL_MAX_WIDTH).y / 2;
    const Vec2 size = SmallStackMeasure(ThisFrame(), {0, 1, 2}, msg->maxWidth, 0, gap);
    SmallAnswer(param, size.x, size.y);
}

void CAttributeEffectToolTipFrame::OnCreate(const AttributeEffectToolTipData* data) {
    ASSERTMSG(data != nullptr, "msg.createParam != NULL");
    if (!data)
        return;
    const AttributeEffectRow row = AttributeEffectRowOf(data->row);
    const uint32_t self = ThisFrame();
    for (uint32_t index = 0; index < row.count; ++index) {
        const AttributeEffect& effect = row.effects[index];
        // Without core stats the lines are still built, with 0 as their value.
        const uint32_t value = data->coreStats ? effect.value(*data->coreStats) : 0;
        // Each effect takes two codes, label then value: effect 0 has 0 and 1, effect 1 has 2 and
        // 3. This keeps the codes free of holes, as SmallStackAll requires.
        SmallCreateText(self, 2 * index, TextGetCoded(effect.nameText), SMALL_BODY_STYLE);
        SmallCreateText(self, 2 * index + 1,
                        TextFormat(ATTRIBUTE_EFFECT_TEXT_VALUE, TEXT_PARAM_NUMERIC1, value, TEXT_PARAM_LITERAL1,
                                   SMALL_GREEN, TEXT_PARAM_END),
                        SMALL_BODY_STYLE);
    }
}

void CAttributeEffectToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    SmallStackAll(ThisFrame(), SmallMargins(param));
}

void CAttributeEffectToolTipFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param,
                                         void*) {
    const auto* msg = static_cast<const FrameNativeSizeMsg*>(param);
    const Vec2 size = SmallStackAllMeasure(ThisFrame(), msg->maxWidth);
    SmallAnswer(param, size.x, size.y);
}

}  // namespace Ui::ToolTip

// This and the four procedures below are plain functions with the frame procedure signature, so
// each tool tip can be named in a FrameCreate call without its class; the class's own FrameProc
// does the dispatch.
void MarkerToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ToolTip::CMarkerToolTipFrame::FrameProc(hdr, param, out);
}

void WaypointToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ToolTip::CWaypoint::FrameProc(hdr, param, out);
}

void GuildToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ToolTip::CGuildToolTipFrame::FrameProc(hdr, param, out);
}

void AttributeToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ToolTip::CAttributeToolTipFrame::FrameProc(hdr, param, out);
}

void AttributeEffectToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ToolTip::CAttributeEffectToolTipFrame::FrameProc(hdr, param, out);
}
