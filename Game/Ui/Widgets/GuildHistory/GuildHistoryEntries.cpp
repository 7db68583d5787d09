// The event widgets of the history list: influence events (summed or one
// by one) with a gain or loss icon and a tool-tip of the details, the
// messages of the day with their authors, and upgrade actions with the
// influence they moved.

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Guild/Cli/GldCliHistoryList.h"
#include "Game/Guild/GldCommon.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlFilteredText.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluenceDisplay.h"
#include "Game/Ui/Widgets/GuildHistory/GuildHistoryInt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>
#include <string>

namespace Ui::GuildHistory {

namespace {

using GuildClient::IGuildHistoryListEvent;

constexpr uint32_t INFLUENCE_MOUSE_HOVER = FRAME_MOUSE_ENABLE_HOVER;
// The icon is laid out 16 units square, while the art size given to the image is 32.
constexpr float INFLUENCE_ICON_SIZE = 16;
constexpr float INFLUENCE_ICON_ART_SIZE = 32;
constexpr float INFLUENCE_INSET = 10;
constexpr float INFLUENCE_ICON_GAP = 5;
// What the text leaves of the width: both insets, the icon and its gap.
constexpr float INFLUENCE_TEXT_ROOM = 2 * INFLUENCE_INSET + INFLUENCE_ICON_SIZE + INFLUENCE_ICON_GAP;
constexpr float INFLUENCE_EXTRA_HEIGHT = 5;
constexpr float EVENT_INSET_LEFT = 8;
constexpr float EVENT_INSET_RIGHT = 10;
constexpr float EVENT_EXTRA_HEIGHT = 8;
constexpr float UPGRADE_AMOUNT_GAP = 15;
constexpr uint32_t UPGRADE_AMOUNT_STYLE = 0x30;

// Two separate sets of numbers that overlap: 1 is both a gifted influence and a completed upgrade.
// A value must only be looked up in the table of its own kind.
enum : uint32_t {
    // Single influence activities.
    ACTIVITY_GIFTED = 1,
    ACTIVITY_SPENT = 2,
    ACTIVITY_DAILY = 3,
    ACTIVITY_EVENT = 4,
    ACTIVITY_DUNGEON = 5,
    ACTIVITY_DONATION = 6,
    ACTIVITY_PURCHASE = 7,
    ACTIVITY_MISSION = 8,
    ACTIVITY_ACHIEVEMENT = 9,
    // Upgrade actions.
    UPGRADE_ACTION_QUEUED = 0,
    UPGRADE_ACTION_COMPLETED = 1,
    UPGRADE_ACTION_BOOSTED = 2,
    UPGRADE_ACTION_CANCELLED = 3,
};

// One row per single influence activity: its text, which parameters it
// takes, and whether it is a gain.
enum class EParams : uint32_t { CHEAT, DAILY, MAP, DONATION, PURCHASE, VALUE };
struct SingleInfluenceRow {
    uint32_t activity;
    // 0 in the cheat rows, which never use it: SingleText builds their text from a literal.
    uint32_t textId;
    EParams params;
    bool gain;
};
constexpr SingleInfluenceRow SINGLE_INFLUENCE_ROWS[] = {
    {ACTIVITY_GIFTED, 0, EParams::CHEAT, true},           {ACTIVITY_SPENT, 0, EParams::CHEAT, false},
    {ACTIVITY_DAILY, 47821, EParams::DAILY, true},        {ACTIVITY_EVENT, 46591, EParams::MAP, true},
    {ACTIVITY_DUNGEON, 46359, EParams::MAP, true},        {ACTIVITY_DONATION, 47702, EParams::DONATION, true},
    {ACTIVITY_PURCHASE, 46596, EParams::PURCHASE, false}, {ACTIVITY_MISSION, 49130, EParams::MAP, true},
    {ACTIVITY_ACHIEVEMENT, 187233, EParams::VALUE, true},
};

// The combined tool-tip's line of each activity; one without a row has
// none (the cheat activities have literal lines).
struct CombinedLineRow {
    uint32_t activity;
    uint32_t textId;
};
// A purchase has no row here, so the tool-tip leaves it out.
constexpr CombinedLineRow COMBINED_LINE_ROWS[] = {
    {ACTIVITY_DAILY, 115559},    {ACTIVITY_EVENT, 115560},   {ACTIVITY_DUNGEON, 140720},
    {ACTIVITY_DONATION, 167447}, {ACTIVITY_MISSION, 167448}, {ACTIVITY_ACHIEVEMENT, 167449},
};

struct UpgradeRow {
    uint32_t action;
    uint32_t textId;
    // The user is parameter 7 and the name 14, and the amount is shown;
    // else the name is parameter 13 alone.
    bool byUser;
};
constexpr UpgradeRow UPGRADE_ROWS[] = {
    {UPGRADE_ACTION_QUEUED, 97169, true},
    {UPGRADE_ACTION_COMPLETED, 70398, false},
    {UPGRADE_ACTION_BOOSTED, 97170, true},
    {UPGRADE_ACTION_CANCELLED, 97171, true},
};

// Linear search by any uint32_t field, so one function serves all three tables. The first match
// wins, and an unknown key gives null, which callers must handle. The result points into the table
// itself.
template <class TRow, size_t N>
const TRow* HistoryFindRow(const TRow (&rows)[N], uint32_t key, uint32_t TRow::*field) {
    const auto found = std::find_if(rows, rows + N, [&](const TRow& row) { return row.*field == key; });
    return found == rows + N ? nullptr : found;
}

// A literal with its "%u" and "%i" marks replaced by the numbers, in order.
std::u16string HistoryFormatCount(const char16_t* format, int64_t first, int64_t second = 0) {
    std::u16string out;
    const int64_t numbers[] = {first, second};
    size_t next = 0;
    for (const char16_t* p = format; *p; ++p) {
        // Reading p[1] is within the literal, since *p is not its end. Once both numbers are used,
        // further marks are copied as they stand. With 3 and 500, "%u people cheated for %i
        // influence." becomes "3 people cheated for 500 influence."
        if (*p == u'%' && (p[1] == u'u' || p[1] == u'i') && next < 2) {
            // The digits and minus sign are plain ASCII, so each char widens to one char16_t.
            const std::string digits = std::to_string(numbers[next++]);
            out.append(digits.begin(), digits.end());
            // Steps onto the mark's letter; the loop's own step then passes it.
            ++p;
            continue;
        }
        out += *p;
    }
    return out;
}

// The event's local calendar date.
const char16_t* HistoryDateText(uint32_t eventTime) {
    TimeDate date{};
    // The shift to local time comes before the split into day, month and year, so an event shortly
    // before midnight UTC can show the next day's date further east.
    TimeFileTimeToDate(&date, TimeFileTimeToLocal(TimeSecondsToFileTime(eventTime)));
    return TextFormat(HISTORY_TEXT_DATE, TEXT_PARAM_NUMERIC1 + 1, date.day, TEXT_PARAM_NUMERIC1 + 2, date.month,
                      TEXT_PARAM_NUMERIC1 + 3, date.year, TEXT_PARAM_END);
}

// The first participant of an event; null for none.
const Guid* HistoryFirstParticipant(const GuildClient::IGuildHistoryListEventInfluenceSingle& single) {
    uint32_t index = 0;
    return single.EnumUserIds(&index);
}

// Measures a child in a width; zero for a missing one.
Vec2 HistoryFit(uint32_t frame, float width) {
    // Callers subtract insets from the width, which can leave zero or less in a narrow frame; the
    // floor of 1 keeps the request positive.
    return frame ? FrameGetNativeSizeFit(frame, {std::max(1.0f, width), 0}) : Vec2{0, 0};
}

// Places a child of that size at the left of the area, vertically centred,
// and takes its width and the gap from the area.
void HistoryPlaceLeft(uint32_t frame, Vec2 size, FrameRect* area, float gap) {
    // A missing child uses up no room, so the next one takes its place at the same left edge.
    if (!frame)
        return;
    // In an area 24 high, a child 16 high gets y = 4. One taller than the area sticks out equally
    // at both ends.
    const float y = (area->y0 + area->y1 - size.y) / 2;
    FrameSetPosAndSize(frame, {area->x0, y}, size);
    // Callers place children from left to right through the same area; this step is what keeps the
    // next one from overlapping. For the influence icon the left edge moves from 10 to 10 + 16 + 5
    // = 31.
    area->x0 += size.x + gap;
}

// Takes one event for its lifetime and builds a text and an icon from it. The event pointer is
// kept and read again each time the mouse enters, so the event must stay alive as long as the
// widget can be hovered.
class CInfluence final : public TFrame<CInfluence, IInfluence> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IEntryCommon
    void SetEvent(const IGuildHistoryListEvent* event) override;

private:
    void BuildCombined();
    void BuildSingle();
    void Build(const char16_t* codedText, bool gain);
    const char16_t* SingleText(const GuildClient::IGuildHistoryListEventInfluenceSingle& single,
                               const SingleInfluenceRow& row) const;
    void OpenSingleToolTip() const;

    const IGuildHistoryListEvent* m_influence = nullptr;
};

void CInfluence::OnCreate(const void*) {
    // Hover has to be enabled for the mouse-over message that opens the tool-tip.
    FrameEnableMouse(ThisFrame(), INFLUENCE_MOUSE_HOVER);
}

void CInfluence::SetEvent(const IGuildHistoryListEvent* event) {
    ASSERTMSG(!m_influence, "!m_influence");
    // A second event is ignored because Build makes children with fixed codes and never removes
    // earlier ones.
    if (m_influence || !event)
        return;
    const uint32_t type = event->GetListType();
    const bool influence = type == GuildCommon::GUILD_HISTORY_LIST_INF_COMBINED ||
                           type == GuildCommon::GUILD_HISTORY_LIST_INFLUENCE;
    ASSERTMSG(influence, "m_influence->GetType() == GUILD_HISTORY_LIST_TYPE_INFLUENCE_COMBINED || "
                         "m_influence->GetType() == GUILD_HISTORY_LIST_TYPE_INFLUENCE_SINGLE");
    // Checked before the event is stored: one of the wrong type leaves the widget empty and still
    // able to take a proper one.
    if (!influence)
        return;
    // Stored before building, since BuildCombined, BuildSingle and SingleText all read the event
    // from here.
    m_influence = event;
    if (type == GuildCommon::GUILD_HISTORY_LIST_INF_COMBINED)
        BuildCombined();
    else
        BuildSingle();
}

// The shared last step of both kinds of event. The text is made first, but the order on screen
// comes from the sizing handler, which places the icon first.
void CInfluence::Build(const char16_t* codedText, bool gain) {
    const uint32_t self = ThisFrame();
    GuildHistoryCreateText(self, ENTRY_CHILD_TEXT, HISTORY_INFLUENCE_TEXT_STYLE, codedText);
    if (const uint32_t icon = FrameCreate(self, 0, ENTRY_CHILD_ICON, SimpleImageFrameProc, nullptr)) {
        const CUiArtName art{gain ? uint32_t(GUILD_INFLUENCE_DISPLAY_ART_ICON)
                                  : uint32_t(GUILD_INFLUENCE_DISPLAY_ART_ICON_NEGATIVE)};
        const float size[2] = {INFLUENCE_ICON_ART_SIZE, INFLUENCE_ICON_ART_SIZE};
        CtlInstanceFromFrame<ISimpleImageFrame>(icon)->SetImageFull(art.Get(), size);
    }
    // The widget was empty until now, so any size measured earlier no longer fits.
    FrameInvalidateNativeSize(self);
}

void CInfluence::BuildCombined() {
    const GuildClient::IGuildHistoryListEventInfluenceCombined* combined = m_influence->GetInfluenceCombined();
    ASSERTMSG(combined, "influenceCombined");
    if (!combined)
        return;
    const int64_t total = combined->GetAmountSum();
    // The text parameter takes 32 bits, so a larger sum is capped instead of wrapping: 5000000000
    // shows as 4294967295 and not as 705032704.
    const uint32_t participants = uint32_t(std::min<uint64_t>(combined->GetCountSum(), UINT32_MAX));
    // Only a total above zero counts as a gain, so a sum of exactly 0 gets the negative icon.
    Build(TextFormat(HISTORY_TEXT_COMBINED, TEXT_PARAM_NUMERIC1, participants, TEXT_PARAM_SEGMENT1,
                     GuildInfluenceAmountText(total), TEXT_PARAM_END),
          total > 0);
}

// An activity this client does not know shows the generic text with a
// Warning line; a donation or purchase without a participant names nobody.
void CInfluence::BuildSingle() {
    const GuildClient::IGuildHistoryListEventInfluenceSingle* single = m_influence->GetInfluenceSingle();
    ASSERTMSG(single, "influenceEvent");
    if (!single)
        return;
    const SingleInfluenceRow* row =
        HistoryFindRow(SINGLE_INFLUENCE_ROWS, single->GetCategory(), &SingleInfluenceRow::activity);
    if (!row) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: guild history: influence activity %u is unknown; the generic text is shown",
               unsigned(single->GetCategory()));
        // With no row to tell gain from loss, the generic text gets the gain icon.
        Build(TextGetCoded(HISTORY_TEXT_GENERIC), true);
        return;
    }
    Build(SingleText(*single, *row), row->gain);
}

const char16_t* CInfluence::SingleText(const GuildClient::IGuildHistoryListEventInfluenceSingle& single,
                                       const SingleInfluenceRow& row) const {
    // What the first value means depends on the activity: a plain number for DAILY and VALUE, a
    // map for MAP, an item for DONATION, and unused for CHEAT and PURCHASE. The second value is
    // the amount shown in every case.
    const uint32_t value = single.GetFirstValue();
    const uint32_t amount = single.GetSecondValue();
    const Guid* first = HistoryFirstParticipant(single);
    switch (row.params) {
    case EParams::CHEAT: {
        const char16_t* format = row.gain ? u"Some guy cheated and gifted %u influence (mkstr)"
                                          : u"Some guy cheated and spent %u influence (mkstr)";
        return GuildHistoryLiteral(HistoryFormatCount(format, amount).c_str());
    }
    // The date comes from the event itself, not from the influence record, which gives only the
    // two numbers.
    case EParams::DAILY:
        return TextFormat(row.textId, TEXT_PARAM_NUMERIC1, value, TEXT_PARAM_SEGMENT1,
                          HistoryDateText(m_influence->GetTime()), TEXT_PARAM_NUMERIC1 + 1, amount, TEXT_PARAM_END);
    // Shows how many took part, not who; the tool-tip adds the names the portal knows.
    case EParams::MAP:
        return TextFormat(row.textId, TEXT_PARAM_NUMERIC1, single.GetUserIdCount(), TEXT_PARAM_SEGMENT1,
                          GuildHistoryMapName(value), TEXT_PARAM_NUMERIC1 + 1, amount, TEXT_PARAM_END);
    case EParams::DONATION:
        // A missing participant is reported here, yet the text is still built below with the
        // unknown name, so the row does not stay blank.
        ASSERTMSG(first, "influenceEvent->GetParticipantCount()");
        return TextFormat(row.textId, TEXT_PARAM_SEGMENT1,
                          first ? GuildHistoryUserName(*first) : TextGetCoded(HISTORY_TEXT_UNKNOWN_NAME),
                          TEXT_PARAM_SEGMENT1 + 1, GuildHistoryItemName(value), TEXT_PARAM_NUMERIC1, amount,
                          TEXT_PARAM_END);
    case EParams::PURCHASE:
        ASSERTMSG(first, "influenceEvent->GetParticipantCount()");
        return TextFormat(row.textId, TEXT_PARAM_SEGMENT1,
                          first ? GuildHistoryUserName(*first) : TextGetCoded(HISTORY_TEXT_UNKNOWN_NAME),
                          TEXT_PARAM_NUMERIC1, amount, TEXT_PARAM_END);
    case EParams::VALUE:
        return TextFormat(row.textId, TEXT_PARAM_NUMERIC1, value, TEXT_PARAM_NUMERIC1 + 1, amount, TEXT_PARAM_END);
    }
    // Each case above returns, so this is reached only by a parameter kind without a case.
    return TextGetCoded(HISTORY_TEXT_GENERIC);
}

// Entering opens the tool-tip: the combined event's lines, or the names of
// the known participants of an event of two or more.
void CInfluence::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // A null param is the mouse leaving, which needs no action here. The event is null as long as
    // SetEvent has accepted none.
    if (!param || !m_influence)
        return;
    if (m_influence->GetListType() != GuildCommon::GUILD_HISTORY_LIST_INF_COMBINED) {
        OpenSingleToolTip();
        return;
    }
    // The content is created by the dialog, so it cannot be given the event at creation. It is
    // reached afterwards through the dialog's page, which answers with the content's frame.
    const uint32_t dialog = CtlDialogCreateToolTip(ThisFrame(), ENTRY_CHILD_TOOL_TIP,
                                                   {0, GuildHistoryCombinedInfluenceTooltipProc, nullptr});
    // Starts at 0 so that a failed dialog or an unanswered message skips the SetEvent call below.
    uint32_t content = 0;
    if (dialog)
        FrameSendMsg(CtlDialogGetPage(dialog), CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
    if (content)
        CtlInstanceFromFrame<ICombinedInfluenceTooltip>(content)->SetEvent(m_influence);
}

void CInfluence::OpenSingleToolTip() const {
    const GuildClient::IGuildHistoryListEventInfluenceSingle* single = m_influence->GetInfluenceSingle();
    if (!single || single->GetUserIdCount() < 2)
        return;
    std::u16string names;
    uint32_t index = 0;
    // The index moves on inside the condition, so skipping an unknown user with continue cannot
    // repeat the same one.
    while (const Guid* userId = single->EnumUserIds(&index)) {
        const char16_t* name = GuildHistoryKnownUserName(*userId);
        if (!name)
            continue;
        // Tests the names gathered so far, not the index: when the first user is unknown and two
        // known ones follow, the list is "A, B" without a leading comma.
        names += names.empty() ? u"" : u", ";
        names += name;
    }
    // When none of the participants is known, no tool-tip opens at all.
    if (names.empty())
        return;
    CtlDialogCreateToolTipCoded(ThisFrame(), ENTRY_CHILD_TOOL_TIP,
                                TextFormat(HISTORY_TEXT_PARTICIPANTS, TEXT_PARAM_LITERAL1, names.c_str(), TEXT_PARAM_END));
}

// Inset at both sides: the icon at the left, then the text, both centred
// on the height.
void CInfluence::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The right edge never falls left of the left one: a width of 15 gives max(10, 5) = 10, an
    // empty area, and HistoryFit then measures the text at width 1.
    FrameRect area = {INFLUENCE_INSET, 0, std::max(INFLUENCE_INSET, sized->width - INFLUENCE_INSET), sized->height};
    // The icon must be placed before the text is measured, because it moves the area's left edge.
    // At a width of 300 the area runs from 10 to 290, then from 31 to 290, which leaves the text
    // 259.
    HistoryPlaceLeft(GetChildFrame(ENTRY_CHILD_ICON), {INFLUENCE_ICON_SIZE, INFLUENCE_ICON_SIZE}, &area,
                     INFLUENCE_ICON_GAP);
    const uint32_t text = GetChildFrame(ENTRY_CHILD_TEXT);
    HistoryPlaceLeft(text, HistoryFit(text, area.x1 - area.x0), &area, 0);
}

void CInfluence::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // Must reserve the same room as the sizing handler, or the text would wrap differently from
    // the height answered here. The room is 2 * 10 + 16 + 5 = 41, so a maximum width of 300
    // measures the text at 259, as in the layout.
    const Vec2 text = HistoryFit(GetChildFrame(ENTRY_CHILD_TEXT), msg->maxWidth - INFLUENCE_TEXT_ROOM);
    msg->answer[0] = text.x + INFLUENCE_TEXT_ROOM;
    // The icon sets the least height: a text 14 high still gives 16 + 5 = 21.
    msg->answer[1] = std::max(text.y, INFLUENCE_ICON_SIZE) + INFLUENCE_EXTRA_HEIGHT;
}

// The lines are the frame's own children, with the activity number as child code, so there is no
// separate list to keep in step. That code is also why an activity can have only one line. Layout
// and measuring both walk the children.
class CCombinedInfluenceTooltip final : public TFrame<CCombinedInfluenceTooltip, ICombinedInfluenceTooltip> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // ICombinedInfluenceTooltip
    void SetEvent(const IGuildHistoryListEvent* event) override;

private:
    template <class F>
    void ForEachLine(F f) const;

    // Marks that the lines were built; the layout works from the children and does not read it.
    const IGuildHistoryListEvent* m_event = nullptr;
};

// One line per activity with a line text, in the event's order; an
// activity named twice keeps its first line.
void CCombinedInfluenceTooltip::SetEvent(const IGuildHistoryListEvent* event) {
    ASSERTMSG(event, "event");
    ASSERTMSG(!m_event, "!m_event");
    if (!event || m_event)
        return;
    ASSERTMSG(event->GetListType() == GuildCommon::GUILD_HISTORY_LIST_INF_COMBINED,
              "m_event->GetType() == GUILD_HISTORY_LIST_TYPE_INFLUENCE_COMBINED");
    const GuildClient::IGuildHistoryListEventInfluenceCombined* combined = event->GetInfluenceCombined();
    ASSERTMSG(combined, "combinedEvent");
    if (!combined)
        return;
    // Set only once the combined record is at hand, so a failed call leaves the tool-tip free to
    // take another event.
    m_event = event;
    uint32_t index = 0;
    GuildClient::IGuildHistoryListEventInfluenceCombined::Entry entry{};
    while (combined->EnumEntries(&index, &entry)) {
        const char16_t* text = nullptr;
        // The cheat activities are tested before the table because they have no row there and
        // would otherwise get no line.
        if (entry.category == ACTIVITY_GIFTED || entry.category == ACTIVITY_SPENT) {
            text = GuildHistoryLiteral(
                HistoryFormatCount(u"%u people cheated for %i influence.", entry.count, entry.amount).c_str());
        } else if (const CombinedLineRow* row =
                       HistoryFindRow(COMBINED_LINE_ROWS, entry.category, &CombinedLineRow::activity)) {
            text = TextFormat(row->textId, TEXT_PARAM_NUMERIC1, entry.count, TEXT_PARAM_NUMERIC1 + 1,
                              uint32_t(entry.amount), TEXT_PARAM_END);
        }
        // Skips an activity without a line text, such as a purchase. The enumeration has already
        // moved on, so the loop goes to the next entry.
        if (!text)
            continue;
        ASSERTMSG(!GetChildFrame(entry.category), "!GetChildFrame(childCode)");
        if (!GetChildFrame(entry.category))
            GuildHistoryCreateText(ThisFrame(), entry.category, HISTORY_EVENT_TEXT_STYLE, text);
    }
    FrameInvalidateNativeSize(ThisFrame());
}

// The lines in child order (the order they were made in).
template <class F>
void CCombinedInfluenceTooltip::ForEachLine(F f) const {
    // The next child is asked for after f has run on the current one, so f must not destroy the
    // line it is given.
    for (uint32_t line = FrameGetRelated(ThisFrame(), FRAME_REL_FIRST_CHILD, 0); line;
         line = FrameGetRelated(ThisFrame(), FRAME_REL_NEXT_CHILD, line))
        f(line);
}

void CCombinedInfluenceTooltip::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // Runs from the full height towards 0, so the first line gets the highest y. Three lines of 15
    // in a height of 45 are placed at 30, 15 and 0.
    float top = sized->height;
    ForEachLine([&](uint32_t line) {
        const Vec2 size = HistoryFit(line, sized->width);
        top -= size.y;
        // Each line gets the full width, not its measured one; only the height comes from the fit.
        FrameSetPosAndSize(line, {0, top}, {sized->width, size.y});
    });
}

void CCombinedInfluenceTooltip::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    ForEachLine([&](uint32_t line) {
        const Vec2 size = HistoryFit(line, msg->maxWidth);
        // The widest line sets the width and the heights add up: from a zero answer, lines of 120
        // by 15 and 180 by 30 give 180 by 45. Without lines the answer stays as it came in.
        msg->answer[0] = std::max(msg->answer[0], size.x);
        msg->answer[1] += size.y;
    });
}

// The event widgets with a text and an optional amount: inset left and
// right, the text then the amount, centred on the height.
void HistoryLayOutTextAndAmount(uint32_t text, uint32_t amount, const FrameSizedMsg& sized) {
    FrameRect area = {EVENT_INSET_LEFT, 0, std::max(EVENT_INSET_LEFT, sized.width - EVENT_INSET_RIGHT), sized.height};
    // The amount is measured first so its room can be held back from the text. At a width of 300
    // with an amount 40 wide, 40 + 15 = 55 is reserved and the text gets 290 - 8 - 55 = 227.
    const float amountWidth = amount ? FrameGetNativeSize(amount).x + UPGRADE_AMOUNT_GAP : 0;
    // The amount follows the end of the text, not the right edge: a text 100 wide puts it at 8 +
    // 100 + 15 = 123. Without an amount nothing comes after the gap, so it has no effect.
    HistoryPlaceLeft(text, HistoryFit(text, area.x1 - area.x0 - amountWidth), &area, UPGRADE_AMOUNT_GAP);
    if (amount)
        HistoryPlaceLeft(amount, FrameGetNativeSize(amount), &area, 0);
}

// Counterpart of HistoryLayOutTextAndAmount; insets and gap must stay the same in both. With a
// maximum width of 300 and an amount 40 wide the room is 8 + 10 + 55 = 73, and the text is
// measured at 227 as in the layout.
void HistoryMeasureTextAndAmount(uint32_t text, uint32_t amount, FrameNativeSizeMsg* msg) {
    const Vec2 amountSize = amount ? FrameGetNativeSize(amount) : Vec2{0, 0};
    const float amountWidth = amount ? amountSize.x + UPGRADE_AMOUNT_GAP : 0;
    const float room = EVENT_INSET_LEFT + EVENT_INSET_RIGHT + amountWidth;
    const Vec2 textSize = HistoryFit(text, msg->maxWidth - room);
    msg->answer[0] = textSize.x + room;
    // The taller of the two sets the height; a missing amount counts as 0.
    msg->answer[1] = std::max(textSize.y, amountSize.y) + EVENT_EXTRA_HEIGHT;
}

// Shares its layout and measuring with the upgrade widget by passing 0 as the amount frame, which
// gives the text the whole width between the insets.
class CMotd final : public TFrame<CMotd, IMotd> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        HistoryLayOutTextAndAmount(GetChildFrame(ENTRY_CHILD_TEXT), 0, *static_cast<const FrameSizedMsg*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        HistoryMeasureTextAndAmount(GetChildFrame(ENTRY_CHILD_TEXT), 0, static_cast<FrameNativeSizeMsg*>(param));
    }

    // IEntryCommon
    void SetEvent(const IGuildHistoryListEvent* event) override;

private:
    const IGuildHistoryListEvent* m_motd = nullptr;
};

// The message with its author when the portal knows the author, else the
// message alone, through the chat filter.
void CMotd::SetEvent(const IGuildHistoryListEvent* event) {
    ASSERTMSG(!m_motd, "!m_motd");
    if (m_motd || !event)
        return;
    ASSERTMSG(event->GetListType() == GuildCommon::GUILD_HISTORY_LIST_MOTD,
              "event->GetType() == GUILD_HISTORY_LIST_TYPE_MOTD");
    const GuildClient::IGuildHistoryListEventMotd* motd = event->GetMotd();
    // Leaves m_motd null, so an event without a message record does not use up the widget's single
    // turn.
    if (!motd)
        return;
    m_motd = event;
    FrameDestroyChildren(ThisFrame());
    const char16_t* author = GuildHistoryKnownUserName(motd->GetAuthorId());
    // The message goes in as a segment because it is coded text that can also be shown by itself,
    // as in the other branch; the author is a plain literal.
    const char16_t* text = author ? TextFormat(HISTORY_TEXT_MOTD_BY, TEXT_PARAM_SEGMENT1, motd->GetText(),
                                               TEXT_PARAM_LITERAL2, author, TEXT_PARAM_END)
                                  : motd->GetText();
    // Message and author form one text, so the filtering control is given both.
    GuildHistoryCreateText(ThisFrame(), ENTRY_CHILD_TEXT, HISTORY_EVENT_TEXT_STYLE, text, CtlFilteredTextProc);
    FrameInvalidateNativeSize(ThisFrame());
}

// Unlike the influence and message widgets it can be given event after event. Each change destroys
// the children and builds new ones, so frame ids of its children must not be kept across SetEvent.
class CUpgrade final : public TFrame<CUpgrade, IUpgrade> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        HistoryLayOutTextAndAmount(GetChildFrame(ENTRY_CHILD_TEXT), GetChildFrame(ENTRY_CHILD_AMOUNT),
                                   *static_cast<const FrameSizedMsg*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        HistoryMeasureTextAndAmount(GetChildFrame(ENTRY_CHILD_TEXT), GetChildFrame(ENTRY_CHILD_AMOUNT),
                                    static_cast<FrameNativeSizeMsg*>(param));
    }

    // IEntryCommon
    void SetEvent(const IGuildHistoryListEvent* event) override;

private:
    void Build();

    const IGuildHistoryListEvent* m_upgrade = nullptr;
};

void CUpgrade::SetEvent(const IGuildHistoryListEvent* event) {
    // Compares pointers only: changed contents behind the same pointer are not picked up, and null
    // on a new widget returns here before the assertion below.
    if (event == m_upgrade)
        return;
    // The old children go first, since Build uses the same child codes again.
    FrameDestroyChildren(ThisFrame());
    m_upgrade = event;
    ASSERTMSG(m_upgrade, "m_upgrade");
    if (m_upgrade)
        Build();
    // Runs for null as well, so a widget that has just been emptied is measured again.
    FrameInvalidateNativeSize(ThisFrame());
}

// An action this client does not know shows the generic text with a
// Warning line.
void CUpgrade::Build() {
    ASSERTMSG(m_upgrade->GetListType() == GuildCommon::GUILD_HISTORY_LIST_UPGRADES,
              "m_upgrade->GetType() == GUILD_HISTORY_LIST_TYPE_UPGRADES");
    const GuildClient::IGuildHistoryListEventUpgrade* upgrade = m_upgrade->GetUpgrade();
    ASSERTMSG(upgrade, "upgradeEvent");
    // Folds both failures into one test: a missing record and a missing definition each give null,
    // and the widget stays without children.
    const Content::IGuildUpgradeDef* upgradeDef = upgrade ? upgrade->GetUpgradeDef() : nullptr;
    ASSERTMSG(upgradeDef, "upgradeDef");
    if (!upgradeDef)
        return;
    const uint32_t self = ThisFrame();
    // For an upgrade event the unsigned value is the action, while the signed value used further
    // down is the influence moved.
    const UpgradeRow* row = HistoryFindRow(UPGRADE_ROWS, upgrade->GetUnsignedValue(), &UpgradeRow::action);
    if (!row) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: guild history: upgrade action %u is unknown; the generic text is shown",
               unsigned(upgrade->GetUnsignedValue()));
        GuildHistoryCreateText(self, ENTRY_CHILD_TEXT, HISTORY_EVENT_TEXT_STYLE, TextGetCoded(HISTORY_TEXT_GENERIC));
        // The generic text stands alone; no influence display is made for an unknown action.
        return;
    }
    const char16_t* name = TextGetCoded(upgradeDef->GetTextName());
    const char16_t* text = nullptr;
    if (row->byUser) {
        // The portal may not know the user; the text is still built then, so the action and its
        // amount stay visible.
        const char16_t* user = GuildHistoryKnownUserName(upgrade->GetUserId());
        text = TextFormat(row->textId, TEXT_PARAM_LITERAL1, user ? user : u"", TEXT_PARAM_SEGMENT1 + 1, name,
                          TEXT_PARAM_END);
    } else {
        text = TextFormat(row->textId, TEXT_PARAM_SEGMENT1, name, TEXT_PARAM_END);
    }
    GuildHistoryCreateText(self, ENTRY_CHILD_TEXT, HISTORY_EVENT_TEXT_STYLE, text);
    // A completed upgrade ends here without an amount child. The sizing and measuring handlers
    // then find frame 0 for it and leave the text the full width.
    if (!row->byUser)
        return;
    // Passed by address as the create parameter. The display reads it while it is being created,
    // so a local variable lives long enough.
    uint32_t style = HISTORY_EVENT_TEXT_STYLE;
    // The display starts at 0 and is then given the signed amount; a value of -200 shows as
    // "-200".
    if (const uint32_t amount = FrameCreate(self, UPGRADE_AMOUNT_STYLE, ENTRY_CHILD_AMOUNT, GuildInfluenceDisplayProc,
                                            &style))
        CtlInstanceFromFrame<GuildDialog::IGuildInfluenceDisplay>(amount)->SetInfluence(int64_t(upgrade->GetSignedValue()));
}

}  // namespace

}  // namespace Ui::GuildHistory

// The widget classes are local to this code, so a frame gets one only through these procs. Its
// creator then reaches the widget's interface with CtlInstanceFromFrame.
void GuildHistoryInfluenceProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildHistory::CInfluence::FrameProc(hdr, param, out);
}

// Given to CtlDialogCreateToolTip by the influence widget's mouse-over handler, which afterwards
// sets the event on the content.
void GuildHistoryCombinedInfluenceTooltipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildHistory::CCombinedInfluenceTooltip::FrameProc(hdr, param, out);
}

void GuildHistoryMotdProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildHistory::CMotd::FrameProc(hdr, param, out);
}

void GuildHistoryUpgradeProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildHistory::CUpgrade::FrameProc(hdr, param, out);
}
