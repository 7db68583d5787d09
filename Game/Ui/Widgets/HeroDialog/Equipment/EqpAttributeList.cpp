/*
 * Builds the attribute panel from the controlled character's core stats and stacks its parts from
 * top to bottom. OnCreate binds the stats, creates the child frames once and ends in Refresh,
 * which fills the level texts and swaps the profession icon whenever a level or equipment event
 * arrives. The size handler hands out one shrinking rectangle in reading order, and the native
 * size handler adds up the same parts, so a change to one needs the matching change in the other.
 * The attribute and effect rows are frames of their own that receive the same stats pointer.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeList.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Widgets/Common/CtlTextTooltip/CtlTextTooltip.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeEffect.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeInt.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeModify.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPersonality.h"

#include <algorithm>

namespace Ui::Equipment {

namespace {

// The profession text takes the profession name as its first segment and the level as its first
// number; the effective level text takes only a number. Refresh must pass the parameters in step
// with these.
constexpr uint32_t ATTRIBUTE_LIST_TEXT_PROFESSION = 47325;
constexpr uint32_t ATTRIBUTE_LIST_TEXT_EFFECTIVE_LEVEL = 46693;
constexpr uint32_t ATTRIBUTE_LIST_TEXT_HEADING = 46515;
constexpr uint32_t ATTRIBUTE_LIST_TEXT_HEADING_TIP = 47018;
constexpr uint32_t ATTRIBUTE_LIST_HEADING_COLOR = 0xFFFFC13F;
constexpr int32_t ATTRIBUTE_LIST_NAME_STYLE = 3;
constexpr int32_t ATTRIBUTE_LIST_LEVEL_STYLE = 6;
constexpr int32_t ATTRIBUTE_LIST_HEADING_STYLE = 5;
constexpr int32_t ATTRIBUTE_LIST_TEXT_LAYER = 1;
constexpr float ATTRIBUTE_LIST_ICON_SIZE = 64;
// Narrows the two level lines on the right only; the size handler gives the width back before it
// places the icons.
constexpr float ATTRIBUTE_LIST_LEVEL_INSET = 25;
// Space above the effect rows and on both their sides. It enters the native height once, for the
// top.
constexpr float ATTRIBUTE_LIST_ROWS_INSET = 8;
constexpr float ATTRIBUTE_LIST_MIN_WIDTH = 100;
constexpr float ATTRIBUTE_LIST_MAX_WIDTH = 200;
// Upper bound of the effect loops. CreateRows makes children 7 to 10, and the helpers pass over a
// code that has no child.
constexpr uint32_t ATTRIBUTE_LIST_LAST_CHILD = 13;
constexpr uint32_t ATTRIBUTE_LIST_ROWS_ART = 156282;
constexpr Vec2 ATTRIBUTE_LIST_ROWS_ART_SIZE = {256, 30};
constexpr uint32_t ATTRIBUTE_LIST_ROWS_SHADER = 1;
// Puts a child at the top left of the rectangle and takes its height off, so the next call with
// the same rectangle lands below it.
constexpr uint32_t ATTRIBUTE_LIST_STACK = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;
constexpr const char* ATTRIBUTE_LIST_LISTENER = "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeList";

// A missing child counts as zero by zero, so callers need not know which children exist. The width
// is held to at least 1, because a caller's subtraction can bring it to zero or below.
Vec2 AttributeListChildSize(uint32_t parent, uint32_t childCode, float maxWidth) {
    const uint32_t child = FrameGetChild(parent, childCode);
    return child ? FrameGetNativeSizeFit(child, {std::max(maxWidth, 1.0f), 0}) : Vec2{0, 0};
}

// The character's name as the player chose it; a character the server
// names itself (one without a player) shows the name it was given.
const char16_t* AttributeListCharacterName(const CharClient::CCharacter& character) {
    // The player's own name wins over the name given to the character.
    if (CharClient::CPlayer* player = character.GetPlayer())
        return player->GetName();
    return character.GetNameOverride().c_str();
}

// The rectangle is changed in place when the flags consume space, which makes the order of calls
// the order on screen. A missing child leaves it as it was.
void AttributeListStack(uint32_t parent, uint32_t childCode, FrameRect* rect, uint32_t flags) {
    if (const uint32_t child = FrameGetChild(parent, childCode))
        FrameSetMargins(child, flags, rect, nullptr);
}

}  // namespace

class CAttributeListFrame final : public TAttributeSources<CAttributeListFrame> {
public:
    CAttributeListFrame() : TAttributeSources(ATTRIBUTE_LIST_LISTENER) {}
    // Unbinds while this class's overrides still exist, so no event reaches a half-destroyed
    // frame.
    ~CAttributeListFrame() { Unbind(); }

    void OnCreate(const void*) {
        CharClient::CContext* context = CharClientContext();
        CharClient::CCharacter* character = context ? context->GetControlledCharacter() : nullptr;
        CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
        // Without a context, character or stats the panel stays unbound and childless; the paint
        // and size handlers cope with that because they test each child.
        if (!stats)
            return;
        // Must come before Refresh, which does nothing while m_coreStats is null.
        Bind(stats);
        const uint32_t self = ThisFrame();
        // The name is set here only. Refresh does not touch it, so a later change of name would
        // not show in an open panel.
        const uint32_t name = EqpAttributeCreateText(self, ATTRIBUTE_CHILD_STYLE, ATTRIBUTE_LIST_CHILD_NAME, nullptr,
                                                     ATTRIBUTE_LIST_NAME_STYLE, 0, ATTRIBUTE_LIST_TEXT_LAYER);
        if (name)
            CtlTextSetRawText(name, AttributeListCharacterName(*character));
        // Both level lines start without text and get it from Refresh at the end.
        EqpAttributeCreateText(self, ATTRIBUTE_CHILD_STYLE, ATTRIBUTE_LIST_CHILD_PROFESSION, nullptr,
                               ATTRIBUTE_LIST_LEVEL_STYLE, 0, 0);
        EqpAttributeCreateText(self, ATTRIBUTE_CHILD_STYLE, ATTRIBUTE_LIST_CHILD_EFFECTIVE_LEVEL, nullptr,
                               ATTRIBUTE_LIST_LEVEL_STYLE, ATTRIBUTE_GREEN, 0);
        FrameCreate(self, ATTRIBUTE_CHILD_STYLE, ATTRIBUTE_LIST_CHILD_PERSONALITY, EqpPersonalityProc, stats);
        CreateHeading();
        CreateRows(stats);
        Refresh();
    }

    // The panel itself draws the art behind the rows, using the list's current position and size,
    // so the art follows each new layout. Without a list there is nothing to draw.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
        const uint32_t rows = GetChildFrame(ATTRIBUTE_LIST_CHILD_ROWS);
        if (!rows)
            return;
        const Vec2 pos = FrameGetPosition(rows);
        const Vec2 size = FrameGetSize(rows);
        FrameContentParams params;
        params.Init();
        // Positions are relative to the lower corner, so the opposite corner is position plus
        // size: a list at (0, 100) sized 180 by 128 gives {0, 100, 180, 228}.
        const FrameRect drawn = {pos.x, pos.y, pos.x + size.x, pos.y + size.y};
        UiArtDrawQuad(ThisFrame(), ATTRIBUTE_LIST_ROWS_ART, ATTRIBUTE_LIST_ROWS_SHADER, ATTRIBUTE_LIST_ROWS_ART_SIZE,
                      params,
                      UiImageRectForSubRect(drawn, ATTRIBUTE_LIST_ROWS_ART_SIZE,
                                            {0, 0, ATTRIBUTE_LIST_ROWS_ART_SIZE.x, ATTRIBUTE_LIST_ROWS_ART_SIZE.y}),
                      0);
    }

    // Vertical positions grow upwards, so y1 is the top edge and each step downwards lowers it.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const uint32_t self = ThisFrame();
        FrameRect rect = {sized->x0, sized->y0, sized->x1, sized->y1};
        AttributeListStack(self, ATTRIBUTE_LIST_CHILD_NAME, &rect, ATTRIBUTE_LIST_STACK);
        // Only the level lines are narrowed. Without the matching addition below, the icons,
        // heading and rows would lose the same 25 units.
        rect.x1 -= ATTRIBUTE_LIST_LEVEL_INSET;
        AttributeListStack(self, ATTRIBUTE_LIST_CHILD_PROFESSION, &rect, ATTRIBUTE_LIST_STACK);
        AttributeListStack(self, ATTRIBUTE_LIST_CHILD_EFFECTIVE_LEVEL, &rect, ATTRIBUTE_LIST_STACK);
        rect.x1 += ATTRIBUTE_LIST_LEVEL_INSET;
        // The icons sit side by side, so they consume width from a copy; the main rectangle keeps
        // its full width for the parts below.
        FrameRect icons = rect;
        FrameMarginsParams icon = EqpAttributeSizeParams(ATTRIBUTE_LIST_ICON_SIZE, ATTRIBUTE_LIST_ICON_SIZE);
        for (uint32_t code : {ATTRIBUTE_LIST_CHILD_PROFESSION_ICON, ATTRIBUTE_LIST_CHILD_PERSONALITY})
            if (const uint32_t child = GetChildFrame(code))
                FrameSetMargins(child, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_X,
                                &icons, &icon);
        // The copy's changes do not reach this rectangle, so the icon strip's height is taken off
        // by hand. It is taken even if an icon is missing, as the native height also counts it.
        rect.y1 -= ATTRIBUTE_LIST_ICON_SIZE;
        const float headingHeight = AttributeListChildSize(self, ATTRIBUTE_LIST_CHILD_HEADING, rect.x1 - rect.x0).y;
        // The heading is centred in a band exactly as high as itself. With the top at 300 and a
        // heading 20 high, the band runs from 280 to 300 and the rows start at 280.
        FrameRect band = {rect.x0, rect.y1 - headingHeight, rect.x1, rect.y1};
        AttributeListStack(self, ATTRIBUTE_LIST_CHILD_HEADING, &band,
                           FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER);
        rect.y1 -= headingHeight;
        AttributeListStack(self, ATTRIBUTE_LIST_CHILD_ROWS, &rect, ATTRIBUTE_LIST_STACK | FRAME_MARGINS_FILL_X);
        // From here on the rectangle is inset for the effect rows; the attribute list above them
        // has already taken the full width.
        rect.y1 -= ATTRIBUTE_LIST_ROWS_INSET;
        rect.x0 += ATTRIBUTE_LIST_ROWS_INSET;
        rect.x1 -= ATTRIBUTE_LIST_ROWS_INSET;
        for (uint32_t code = ATTRIBUTE_LIST_CHILD_FIRST_EFFECT; code <= ATTRIBUTE_LIST_LAST_CHILD; ++code)
            AttributeListStack(self, code, &rect, ATTRIBUTE_LIST_STACK | FRAME_MARGINS_FILL_X);
    }

    // Height is 64 for the icons plus 8 for the inset plus each child's own height. Width is the
    // widest measured child held between 100 and 200: 80 gives 100, 150 stays, 260 gives 200.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const uint32_t self = ThisFrame();
        const auto size = [&](uint32_t code, float width) { return AttributeListChildSize(self, code, width); };
        float width = ATTRIBUTE_LIST_MIN_WIDTH;
        float height = ATTRIBUTE_LIST_ICON_SIZE + ATTRIBUTE_LIST_ROWS_INSET;
        for (uint32_t code : {ATTRIBUTE_LIST_CHILD_NAME, ATTRIBUTE_LIST_CHILD_PROFESSION,
                              ATTRIBUTE_LIST_CHILD_EFFECTIVE_LEVEL, ATTRIBUTE_LIST_CHILD_HEADING,
                              ATTRIBUTE_LIST_CHILD_ROWS}) {
            const Vec2 child = size(code, msg->maxWidth);
            // The heading adds height but does not widen the panel.
            if (code != ATTRIBUTE_LIST_CHILD_HEADING)
                width = std::max(width, child.x);
            height += child.y;
        }
        for (uint32_t code = ATTRIBUTE_LIST_CHILD_FIRST_EFFECT; code <= ATTRIBUTE_LIST_LAST_CHILD; ++code) {
            // Measured 16 narrower to match the inset on both sides, so a limit of 200 leaves 184
            // for a row.
            const Vec2 child = size(code, msg->maxWidth - 2 * ATTRIBUTE_LIST_ROWS_INSET);
            width = std::max(width, child.x);
            height += child.y;
        }
        msg->answer[0] = std::min(ATTRIBUTE_LIST_MAX_WIDTH, width);
        msg->answer[1] = height;
    }

    // Core stats.
    void OnLevelChanged(CharClient::CCharacter* character, uint32_t) override { RefreshForStats(character); }
    void OnEffectiveLevelChanged(CharClient::CCharacter* character, uint32_t) override { RefreshForStats(character); }
    // Inventory.
    void OnItemEquipped(CharClient::CCharacter* character, uint32_t) override { RefreshForInventory(character); }
    void OnItemUnequipped(CharClient::CCharacter* character, ItemClient::CItem*, uint32_t) override {
        RefreshForInventory(character);
    }

    // Safe to repeat: it rewrites texts and replaces the icon without adding children. The rows
    // are not touched, as they listen for their own changes.
    void Refresh() {
        if (!m_coreStats)
            return;
        const uint32_t self = ThisFrame();
        const uint32_t level = m_coreStats->GetLevel();
        const uint32_t effectiveLevel = m_coreStats->GetEffectiveLevel();
        // A profession without a name yields null, which is replaced by an empty text before
        // formatting.
        const char16_t* profession = CharProfessionGetName(m_coreStats->GetProfession());
        CtlTextSetCodedText(GetChildFrame(ATTRIBUTE_LIST_CHILD_PROFESSION),
                            TextFormat(ATTRIBUTE_LIST_TEXT_PROFESSION, TEXT_PARAM_SEGMENT1, profession ? profession : u"",
                                       TEXT_PARAM_NUMERIC1, level, TEXT_PARAM_END));
        const uint32_t effective = GetChildFrame(ATTRIBUTE_LIST_CHILD_EFFECTIVE_LEVEL);
        CtlTextSetCodedText(effective, TextFormat(ATTRIBUTE_LIST_TEXT_EFFECTIVE_LEVEL, TEXT_PARAM_NUMERIC1,
                                                  effectiveLevel, TEXT_PARAM_END));
        // The text is set even while hidden; only visibility depends on the levels. Level 80 with
        // effective level 40 shows the line, 80 with 80 hides it.
        FrameShow(effective, effectiveLevel != level);
        // The old icon goes first because the new one uses the same child code. On the first call
        // there is none yet.
        EqpAttributeDestroyChild(self, ATTRIBUTE_LIST_CHILD_PROFESSION_ICON);
        EqpAttributeCreateImage(self, ATTRIBUTE_CHILD_STYLE, ATTRIBUTE_LIST_CHILD_PROFESSION_ICON,
                                UiProfessionIcon(m_coreStats->GetProfession(), false), ATTRIBUTE_LIST_ICON_SIZE);
        // The new icon has not been placed and the texts may have changed size, so both the layout
        // and the size reported to the parent are out of date.
        FrameInvalidateLayout(self);
        FrameInvalidateNativeSize(self);
    }

private:
    void CreateHeading() {
        const uint32_t heading = FrameCreate(ThisFrame(), ATTRIBUTE_CHILD_STYLE, ATTRIBUTE_LIST_CHILD_HEADING,
                                             TextToolTipProc,
                                             const_cast<char16_t*>(TextGetCoded(ATTRIBUTE_LIST_TEXT_HEADING)));
        if (!heading)
            return;
        FrameSetLayer(heading, ATTRIBUTE_LIST_TEXT_LAYER);
        TextToolTipSetTextStyle(heading, ATTRIBUTE_LIST_HEADING_STYLE);
        TextToolTipSetCodedToolTip(heading, TextGetCoded(ATTRIBUTE_LIST_TEXT_HEADING_TIP));
        // The colour belongs to the text control inside the tool tip frame, not to the heading
        // frame, so it is set on that child if it exists.
        if (ICtlText* text = CtlInstanceFromFrame<ICtlText>(FrameGetChild(heading, TEXT_TOOL_TIP_CHILD_TEXT)))
            text->SetTextColor(ATTRIBUTE_LIST_HEADING_COLOR);
    }

    // Makes two sets of four frames: attribute rows inside the list and effect rows as direct
    // children of the panel. Row 2 stands for attribute 3 in both, with list code 2 and child code
    // 9.
    void CreateRows(CharClient::CCoreStats* stats) {
        const uint32_t self = ThisFrame();
        const uint32_t list = FrameCreate(self, ATTRIBUTE_CHILD_STYLE, ATTRIBUTE_LIST_CHILD_ROWS, CtlFrameListProc,
                                          nullptr);
        for (uint32_t row = 0; row < ATTRIBUTE_LIST_ROWS; ++row) {
            // The record lives for one pass of the loop. CAttributeModifyFrame::OnCreate copies
            // the attribute and binds the stats instead of keeping the record's address.
            AttributeRowData data{CharClient::CHAR_ATTRIBUTE_POWER + row, stats};
            CtlFrameListItem item{0, row, EqpAttributeModifyProc, &data};
            if (list)
                FrameSendMsg(list, CTL_FRAME_LIST_MSG_ADD_ITEM, &item, nullptr);
        }
        for (uint32_t row = 0; row < ATTRIBUTE_LIST_ROWS; ++row) {
            AttributeRowData data{CharClient::CHAR_ATTRIBUTE_POWER + row, stats};
            FrameCreate(self, ATTRIBUTE_CHILD_STYLE, ATTRIBUTE_LIST_CHILD_FIRST_EFFECT + row, EqpAttributeEffectProc,
                        &data);
        }
    }
};

}  // namespace Ui::Equipment

uint32_t EqpAttributeListCreate(uint32_t parent, uint32_t style, uint32_t childCode) {
    return FrameCreate(parent, style, childCode, EqpAttributeListProc, nullptr);
}

void EqpAttributeListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Equipment::CAttributeListFrame::FrameProc(hdr, param, out);
}
