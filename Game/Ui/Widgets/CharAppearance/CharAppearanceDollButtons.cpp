/*
 * Runs a scrolling grid of dolls, one for each candidate value of an option. SetOption binds the
 * option once, takes race and sex from the owner's record, measures the window, counts the
 * candidates and creates the dolls. Refresh hands each doll the owner's record with its candidate
 * written in and marks the one in effect. On an advance the window is measured again, the scroll
 * moves towards its target and the dolls are laid out; the arrows change only that target. A click
 * goes to the owner first, then moves the mark.
 */
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollButtons.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Char/CompositeData.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollArt.h"

#include <algorithm>
#include <cmath>

namespace Ui::CharAppearance {

namespace {

constexpr uint32_t kDollButtonTypeDoll = 1;  // CharCreateConfigOption Type DollButton
constexpr uint32_t kDollButtonsBackgroundLayer = 0;
constexpr Vec2 kDollButtonsBackgroundArt = {512, 256};
constexpr float kDollButtonsBackgroundMaxWidth = 1024;
constexpr float kDollButtonsBackgroundMaxHeight = 128;

using DollButtonsPartOf = uint64_t (*)(unsigned index, uint64_t raceSex);

// The variation count of every beard or ear part: one for a part without a
// token (beard 0, no beard), else the variants the composite data holds.
std::vector<uint32_t> DollButtonsPartVariations(uint64_t raceSex, uint32_t parts, DollButtonsPartOf part) {
    std::vector<uint32_t> counts;
    for (uint32_t index = 0; index < parts; ++index) {
        const uint64_t token = part(index, raceSex);
        // A count's position in the list is the part's value, so no part may be skipped. A beard 0
        // without a token, then beards with 3 and 2 variants, give {1, 3, 2}.
        counts.push_back(token ? CpsDataCountTokenVariants(raceSex, token) : 1);
    }
    return counts;
}

// The face (else hair) tokens of the configuration, by sort order.
std::vector<const Content::ICharCreateConfigToken*> DollButtonsSortedTokens(
    const Content::ICharCreateConfigDef* config, bool faces) {
    std::vector<const Content::ICharCreateConfigToken*> tokens;
    const uint32_t count = faces ? config->GetFaceCount() : config->GetHairCount();
    // Null tokens are dropped, so the list can be shorter than count; callers have to go by its
    // size.
    for (uint32_t i = 0; i < count; ++i)
        if (const Content::ICharCreateConfigToken* token = faces ? config->GetFace(i) : config->GetHair(i))
            tokens.push_back(token);
    // Orders compare as unsigned, so a negative one would come after the positive ones. The sort
    // is not stable: tokens with equal orders have no promised sequence.
    std::sort(tokens.begin(), tokens.end(), [](const auto* a, const auto* b) {
        return uint32_t(a->GetSortOrder()) < uint32_t(b->GetSortOrder());
    });
    return tokens;
}

// The face or hair tokens as entries laid out over the rows: each the
// token's position in the composite data's list (0 when it is not there)
// and its variation (the top 4 bits).
std::vector<CharAppearanceDollEntry> DollButtonsTokenEntries(uint64_t raceSex,
                                                             const Content::ICharCreateConfigDef* config, bool faces,
                                                             uint32_t rows) {
    if (!config)
        return {};
    const std::vector<const Content::ICharCreateConfigToken*> tokens = DollButtonsSortedTokens(config, faces);
    std::vector<CharAppearanceDollEntry> entries;
    // The numbers returned index the sorted list, and their sequence depends on rows. The same
    // token can therefore belong to a different doll once the row count changes.
    for (uint32_t sorted : CharAppearanceDollTokenOrder(uint32_t(tokens.size()), rows)) {
        const uint64_t token = tokens[sorted]->GetToken();
        const unsigned value = faces ? CpsDataFindFace(raceSex, token) : CpsDataFindHairStyle(raceSex, token);
        // The shift leaves a value from 0 to 15: a token starting with hex digit 3 gives variation
        // 3. The position is cut to a byte, the size of an appearance byte.
        entries.push_back({uint8_t(value), uint8_t(token >> 60)});
    }
    return entries;
}

}  // namespace

// An entry's index is also the index of its doll, so SetOption and Refresh both take their entries
// from here, with the current row count. Only faces and hair styles depend on rows.
std::vector<CharAppearanceDollEntry> CharAppearanceDollEntriesOf(uint32_t adjustmentType, uint64_t raceSex,
                                                                 const Content::ICharCreateConfigDef* config,
                                                                 uint32_t rows) {
    switch (adjustmentType) {
    case CHAR_APPEARANCE_ADJUST_BEARD:
        // One more than the beard count, because index 0 is the choice of no beard: with 4 beards,
        // indexes 0 to 4 are asked for. Ears have no such extra choice.
        return CharAppearanceDollExpandItems(
            DollButtonsPartVariations(raceSex, CpsDataGetBeardCount(raceSex) + 1, CpsDataGetBeard));
    case CHAR_APPEARANCE_ADJUST_EARS:
        return CharAppearanceDollExpandItems(
            DollButtonsPartVariations(raceSex, CpsDataGetEarCount(raceSex), CpsDataGetEar));
    case CHAR_APPEARANCE_ADJUST_BODY_TYPE:
        // The round brackets matter: (3, 1) makes three counts of 1, one variation for each body
        // type, while braces would make a list of the two numbers 3 and 1. Without a configuration
        // the list is empty.
        return CharAppearanceDollExpandItems(std::vector<uint32_t>(config ? config->GetBodyVariationCount() : 0, 1));
    case CHAR_APPEARANCE_ADJUST_SKIN_PATTERN:
        return CharAppearanceDollExpandItems(std::vector<uint32_t>(CpsDataGetSkinPatternCount(raceSex), 1));
    case CHAR_APPEARANCE_ADJUST_FACE:
        return DollButtonsTokenEntries(raceSex, config, true, rows);
    case CHAR_APPEARANCE_ADJUST_HAIR_STYLE:
        return DollButtonsTokenEntries(raceSex, config, false, rows);
    // An adjustment that is not handled above gets no entries.
    default:
        return {};
    }
}

// The arrows exist from the start, before any option is known. Both report to the same object, and
// OnScroll tells them apart by child code.
void CCharAppearanceDollButtons::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    auto* arrows = static_cast<IDollPickerScrollButtonNotify*>(this);
    const uint32_t left = FrameCreate(self, DOLL_BUTTONS_CHILD_STYLE, DOLL_BUTTONS_CHILD_LEFT,
                                      DollPickerScrollButtonProc, arrows);
    FrameCreate(self, DOLL_BUTTONS_CHILD_STYLE, DOLL_BUTTONS_CHILD_RIGHT, DollPickerScrollButtonProc, arrows);
    FrameSendMsg(left, DOLL_PICKER_MSG_SET_MIRRORED, nullptr, nullptr);
}

Vec2 CCharAppearanceDollButtons::DollSize() const {
    return CharAppearanceDollSize(CharAppearanceDollKindOf(m_option ? m_option->GetAdjustmentType() : 0));
}

// The child code is the first doll code plus the entry index; SetOption creates the dolls by this
// rule and SelectDoll compares by it.
uint32_t CCharAppearanceDollButtons::Doll(uint32_t index) const {
    return FrameGetChild(ThisFrame(), DOLL_BUTTONS_CHILD_FIRST_DOLL + index);
}

void CCharAppearanceDollButtons::SetOption(const Content::ICharCreateConfigOption* option) {
    ASSERTMSG(option, "option");
    ASSERTMSG(!option || option->GetType() == kDollButtonTypeDoll,
              "option->GetType() == Content::CHAR_CREATE_CONFIG_CONTROL_TYPE_DOLL_BUTTON");
    ASSERTMSG(!m_option, "!m_content");
    // Repeats the asserted conditions, so that a refused call leaves the grid as it was even where
    // execution goes on after an assert.
    if (!option || option->GetType() != kDollButtonTypeDoll || m_option)
        return;
    // Has to be set before the steps below: measuring needs the doll size, and each new doll asks
    // GetAdjustmentType for its kind while it is created.
    m_option = option;
    ::CharAppearance record = {};
    if (Notify* owner = GetNotifyTarget())
        owner->GetAppearanceData(&record);
    m_race = record.m_bytes[CHAR_APPEARANCE_RACE];
    m_sex = record.m_bytes[CHAR_APPEARANCE_SEX];
    ASSERTMSG(m_race < CHAR_RACES, "m_race < CHAR_RACES");
    ASSERTMSG(m_sex < CHAR_SEXES, "m_sex < CHAR_SEXES");
    // Comes before the entries are counted, because they are laid out over m_rows.
    UpdateVisibleCounts();
    if (m_race < CHAR_RACES && m_sex < CHAR_SEXES)
        m_entryCount = uint32_t(CharAppearanceDollEntriesOf(option->GetAdjustmentType(),
                                                            CharGetRaceSexToken(m_race, m_sex),
                                                            ConstCharCreateConfigGet(m_race, m_sex), m_rows)
                                    .size());
    const uint32_t self = ThisFrame();
    auto* dolls = static_cast<ICharAppearanceDollNotify*>(this);
    // Dolls are created only here, so a later change of the row count can hand them other entries
    // but never adds a doll.
    for (uint32_t i = 0; i < m_entryCount; ++i)
        FrameCreate(self, DOLL_BUTTONS_CHILD_STYLE, DOLL_BUTTONS_CHILD_FIRST_DOLL + i, CharAppearanceDollProc, dolls);
    // With 4 columns and 2 rows, 8 entries fit and both arrows are hidden, while 9 keep them.
    // LayOutDolls decides again on each advance.
    if (m_columns * m_rows >= m_entryCount) {
        FrameShow(FrameGetChild(self, DOLL_BUTTONS_CHILD_LEFT), false);
        FrameShow(FrameGetChild(self, DOLL_BUTTONS_CHILD_RIGHT), false);
    }
    // Needed although UpdateVisibleCounts may have refreshed already: the dolls did not exist
    // then.
    Refresh();
}

// Rebuilds the looks and the mark from the owner's record, so it can run again whenever that
// record or the layout changes. Without an option, an owner or entries it does nothing.
void CCharAppearanceDollButtons::Refresh() {
    Notify* owner = GetNotifyTarget();
    if (!m_option || !owner || !m_entryCount)
        return;
    ::CharAppearance record = {};
    owner->GetAppearanceData(&record);
    const uint32_t adjustment = m_option->GetAdjustmentType();
    const uint32_t index = ConstCharAdjustmentTypeGetAppearance(adjustment);
    const uint32_t variationIndex = ConstCharAdjustmentTypeGetVariantAppearance(adjustment);
    // An adjustment without an appearance byte would index past the record.
    if (index >= CHAR_APPEARANCES)
        return;
    const bool hasVariation = variationIndex < CHAR_APPEARANCES;
    // Must be taken before the loop, which reuses the record as scratch space and overwrites these
    // bytes. Without a variation byte the current variation counts as 0.
    const CharAppearanceDollEntry current = {record.m_bytes[index],
                                             hasVariation ? record.m_bytes[variationIndex] : uint8_t(0)};
    const std::vector<CharAppearanceDollEntry> entries = CharAppearanceDollEntriesOf(
        adjustment, CharGetRaceSexToken(m_race, m_sex), ConstCharCreateConfigGet(m_race, m_sex), m_rows);
    // The number of dolls was fixed in SetOption, so the smaller count keeps both the entries and
    // the dolls in range.
    const uint32_t count = std::min(m_entryCount, uint32_t(entries.size()));
    for (uint32_t i = 0; i < count; ++i) {
        const CharAppearanceDollEntry& entry = entries[i];
        // Only the option's own bytes change, and each turn overwrites them, so a doll shows the
        // owner's character with nothing left over from the doll before.
        record.m_bytes[index] = entry.value;
        if (hasVariation)
            record.m_bytes[variationIndex] = entry.variation;
        if (ICharAppearanceDoll* doll = CtlInstanceFromFrame<ICharAppearanceDoll>(Doll(i))) {
            doll->SetAppearance(record, entry.value, entry.variation);
            doll->SetSelected(entry == current);
        }
    }
}

uint32_t CCharAppearanceDollButtons::GetAdjustmentType() {
    return m_option ? m_option->GetAdjustmentType() : 0;
}

void CCharAppearanceDollButtons::OnDollClicked(uint32_t childCode, uint32_t value, uint32_t variation) {
    // Kept in a local because the grid may be gone after the owner's call, and no member may be
    // touched until the frame is known to be valid.
    const uint32_t self = ThisFrame();
    if (Notify* owner = GetNotifyTarget())
        owner->OnOptionValuePair(m_option, value, variation);
    // The owner may have ended the grid.
    if (FrameIsValid(self))
        SelectDoll(childCode);
}

// Goes by child code, not by value, and unmarks each other doll in the same pass.
void CCharAppearanceDollButtons::SelectDoll(uint32_t childCode) {
    for (uint32_t i = 0; i < m_entryCount; ++i)
        if (ICharAppearanceDoll* doll = CtlInstanceFromFrame<ICharAppearanceDoll>(Doll(i)))
            doll->SetSelected(DOLL_BUTTONS_CHILD_FIRST_DOLL + i == childCode);
}

void CCharAppearanceDollButtons::OnScroll(uint32_t childCode) {
    if (!m_columns || !m_rows)
        return;
    // Counts from the target, not from the value still on its way, so quick clicks add up by
    // pages. A code other than the right arrow's scrolls left.
    m_scroll.target = CharAppearanceDollPageTarget(m_scroll.target, childCode == DOLL_BUTTONS_CHILD_RIGHT,
                                                   m_entryCount, m_columns, m_rows);
}

bool CCharAppearanceDollButtons::UpdateVisibleCounts() {
    const Vec2 doll = DollSize();
    const Vec2 screen = FrameGetScreenSize();
    const FrameRect rect = FrameGetRect(ThisFrame());
    const Content::ICharCreateConfigControlDollButton* control =
        m_option ? m_option->GetCharCreateConfigControlDollButton() : nullptr;
    // The room runs from the grid's left edge to the right edge of the screen: 1000 wide with the
    // grid at 200 leaves 800. The grid's own width would not do, as its native size follows from
    // the column count.
    const uint32_t columns =
        CharAppearanceDollVisibleColumns(screen.x - rect.x0, doll.x, control ? control->GetColumns() : 1);
    const uint32_t rows = CharAppearanceDollVisibleRows(rect.y1, doll.y, control ? control->GetRows() : 1);
    // This early return keeps the advance message cheap. Without it each advance would run
    // Refresh, which marks every doll's portrait dirty.
    if (columns == m_columns && rows == m_rows)
        return false;
    m_columns = columns;
    m_rows = rows;
    const uint32_t self = ThisFrame();
    // The native size is worked out from the two counts, so it goes stale along with the layout
    // and the picture.
    FrameInvalidateLayout(self);
    FrameInvalidate(self);
    FrameInvalidateNativeSize(self);
    // Faces and hair styles are laid out over the rows.
    Refresh();
    return true;
}

void CCharAppearanceDollButtons::PlaceArrows(Vec2 size) {
    const uint32_t self = ThisFrame();
    // Both arrows get the full grid size as margins; the place flags alone put them at the left or
    // right edge.
    FrameRect margins = {0, 0, size.x, size.y};
    FrameSetMargins(FrameGetChild(self, DOLL_BUTTONS_CHILD_LEFT),
                    FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
    margins = {0, 0, size.x, size.y};
    FrameSetMargins(FrameGetChild(self, DOLL_BUTTONS_CHILD_RIGHT),
                    FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
}

void CCharAppearanceDollButtons::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    PlaceArrows({sized->width, sized->height});
    FrameInvalidate(ThisFrame());
}

void CCharAppearanceDollButtons::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 native = CharAppearanceDollNativeSize(DollSize(), m_columns, m_rows);
    msg->answer[0] = native.x;
    msg->answer[1] = native.y;
}

void CCharAppearanceDollButtons::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    if (!m_option || !m_entryCount)
        return;
    // The order counts: the layout below needs the new counts and the scroll value of this
    // advance.
    UpdateVisibleCounts();
    MathSmoothDamp(&m_scroll, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    LayOutDolls();
}

void CCharAppearanceDollButtons::LayOutDolls() {
    ASSERTMSG(m_columns, "columnCount");
    ASSERTMSG(m_rows, "rowCount");
    if (!m_columns || !m_rows)
        return;
    const uint32_t self = ThisFrame();
    const uint32_t perRow = CharAppearanceDollPerRow(m_entryCount, m_rows);
    // The arrows follow the target, not the moving value, so they change right at the click. With
    // 10 dolls in a row and 4 columns, the right arrow shows at target 5 (10 > 9) and is gone at 6
    // (10 > 10 fails).
    FrameShow(FrameGetChild(self, DOLL_BUTTONS_CHILD_LEFT), m_scroll.target > 0);
    FrameShow(FrameGetChild(self, DOLL_BUTTONS_CHILD_RIGHT), float(perRow) > float(m_columns) + m_scroll.target);
    // Dolls outside the window: transparent, not live, and not clickable
    // (an unseen doll would take the clicks meant for the one over it).
    for (uint32_t i = 0; i < m_entryCount; ++i) {
        const uint32_t doll = Doll(i);
        FrameSetOpacity(doll, 0);
        FrameEnable(doll, false);
        if (ICharAppearanceDoll* object = CtlInstanceFromFrame<ICharAppearanceDoll>(doll))
            object->SetLive(false);
    }
    const Vec2 dollSize = DollSize();
    const float gridHeight = CharAppearanceDollNativeSize(dollSize, m_columns, m_rows).y;
    // Only dolls that get a slot are switched on again, which is why the loop above first turns
    // all of them off. A scroll value below 0 is laid out as 0, so the first column does not drift
    // away from the edge.
    for (const CharAppearanceDollSlot& slot :
         CharAppearanceDollSlots(m_entryCount, m_columns, m_rows, std::max(m_scroll.value, 0.0f), dollSize,
                                 CHAR_APPEARANCE_DOLL_ARROW_SIZE.x, gridHeight)) {
        const uint32_t doll = Doll(slot.entry);
        FrameSetPosAndSize(doll, slot.position, dollSize);
        FrameSetOpacity(doll, slot.opacity);
        FrameEnable(doll, slot.enabled);
        if (ICharAppearanceDoll* object = CtlInstanceFromFrame<ICharAppearanceDoll>(doll))
            object->SetLive(slot.live);
    }
}

void CCharAppearanceDollButtons::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    // Half a doll's width is left free at each side. With a doll 128 wide and a paint area from 0
    // to 1400, the strip runs from 64 to 1088, held by the maximum width and not by the right
    // edge.
    const float inset = DollSize().x / 2;
    const float x0 = paint->x0 + inset;
    const float x1 = std::min(paint->x1 - inset, x0 + kDollButtonsBackgroundMaxWidth);
    // A grid no wider than one doll has no room for a strip.
    if (x1 <= x0)
        return;
    // Both strips take this height, so they overlap in a grid lower than 256: at 200 they cover 0
    // to 128 and 72 to 200.
    const float height = std::min(kDollButtonsBackgroundMaxHeight, paint->y1 - paint->y0);
    FrameContentParams bottom;
    bottom.Init();
    CharAppearanceDollDrawArt(ThisFrame(), bottom, DOLL_ART_GRID_BACKGROUND, kDollButtonsBackgroundArt,
                              {x0, paint->y0, x1, paint->y0 + height}, kDollButtonsBackgroundLayer, 0xFFFFFFFF);
    FrameContentParams top;
    top.Init();
    top.SetTextureRectAll({1, 1, 0, 0});  // mirrored both ways
    CharAppearanceDollDrawArt(ThisFrame(), top, DOLL_ART_GRID_BACKGROUND, kDollButtonsBackgroundArt,
                              {x0, paint->y1 - height, x1, paint->y1}, kDollButtonsBackgroundLayer, 0xFFFFFFFF);
}

}  // namespace Ui::CharAppearance

void CharAppearanceDollButtonsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharAppearance::CCharAppearanceDollButtons::FrameProc(hdr, param, out);
}
