/*
 * Shows a character's trait lines under a header and keeps them in step with that character.
 * SetCharacter subscribes to the core stats and the trait manager, then Build creates the child
 * frames. A profession change rebuilds the children, while the loss of either source goes through
 * Forget, which empties the page. The two size handlers find the children by code and tolerate
 * missing ones. The refund control is a frame of its own that looks up the controlled player when
 * clicked.
 */
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrPage.h"

#include "Core/Common/Assert.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Mission/MsnState.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Engine/Controls/CtlBtn.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkPoints.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTraitLine.h"

#include <algorithm>

namespace {

// The places with CONSUME_Y use up height from the margins they are given, so the next frame lands
// below. Title and refund lack it and therefore share the header row with the points.
enum : uint32_t {
    CHTR_PAGE_HEADER_STYLE = 0x30,
    CHTR_PAGE_LINE_STYLE = 0x90,
    CHTR_REFUND_LABEL_STYLE = 0xB0,
    CHTR_PAGE_PLACE_TITLE = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT,
    CHTR_PAGE_PLACE_REFUND = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER,
    CHTR_PAGE_PLACE_POINTS = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_Y,
    CHTR_PAGE_PLACE_LINE = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y,
};

// The trait manager hangs off the player, not the character, and a gap anywhere on the way gives
// null.
CharClient::CTraitMgr* ChtrPageTraitMgrOf(CharClient::CCharacter* character) {
    CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
    return player ? player->GetTraitMgr() : nullptr;
}

// A child that does not exist counts as zero size, so callers can add and compare without
// checking.
Vec2 ChtrPageChildSize(uint32_t frameId) {
    return frameId ? FrameGetNativeSize(frameId) : Vec2{0, 0};
}

}  // namespace

namespace Ui::CharacterTraits {

// Without this the core stats and the trait manager would go on notifying a page that is gone.
CCharacterTraitsPage::~CCharacterTraitsPage() {
    Unsubscribe();
}

void CCharacterTraitsPage::OnCreate(const void*) {
    CharClient::CContext* chars = CharClientContext();
    // With no context or no controlled character the page stays empty until SetCharacter is called
    // with one.
    SetCharacter(chars ? chars->GetControlledCharacter() : nullptr);
    PrefSetFlag(PREF_FLAG_ALERT_TRAIT_TAB, 0);
}

void CCharacterTraitsPage::DestroyChildren() const {
    FrameDestroyChildren(ThisFrame());
}

// Leaves m_character set, so Forget must clear it straight after. m_traitMgr is the pointer that
// was subscribed to, kept so that leaving does not depend on reaching it through the player again.
void CCharacterTraitsPage::Unsubscribe() {
    if (!m_character)
        return;
    if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
        stats->RemoveNotify(this);
    if (m_traitMgr)
        m_traitMgr->RemoveNotify(this);
    m_traitMgr = nullptr;
}

// The children go first because the trait lines were handed this character. Clearing m_lineCount
// stops the size handlers from looking for lines that no longer exist.
void CCharacterTraitsPage::Forget() {
    DestroyChildren();
    Unsubscribe();
    m_character = nullptr;
    m_lineCount = 0;
}

void CCharacterTraitsPage::SetCharacter(CharClient::CCharacter* character) {
    // Setting the same character again neither subscribes twice nor rebuilds.
    if (character == m_character)
        return;
    if (m_character)
        Forget();
    if (!character)
        return;
    ASSERTMSG(character->IsPlayer(), "character->IsPlayer()");
    CharClient::CTraitMgr* traitMgr = ChtrPageTraitMgrOf(character);
    // Nothing is stored until all three conditions hold, so a non-null m_character implies a trait
    // manager and both subscriptions. A refused character leaves the page empty, since the
    // previous one was already forgotten.
    if (!character->IsPlayer() || !traitMgr || !character->GetCoreStats())
        return;
    m_character = character;
    m_traitMgr = traitMgr;
    character->GetCoreStats()->AddNotify(this);
    traitMgr->AddNotify(this);
    Build();
}

// Expects a page without children, because it reuses the same child codes each time. Callers clear
// the old ones first.
void CCharacterTraitsPage::Build() {
    ASSERTMSG(m_character, "m_character");
    if (!m_character)
        return;
    const uint32_t self = ThisFrame();
    // Created on every map. Outside a PvP lobby the frame gives itself no children and so measures
    // zero.
    FrameCreate(self, CHTR_PAGE_HEADER_STYLE, CHTR_PAGE_CHILD_REFUND, ChtrTraitsRefundProc, nullptr);
    CtlTextRecord title{TextGetCoded(CHTR_PAGE_TEXT_TITLE)};
    if (const uint32_t text = FrameCreate(self, CHTR_PAGE_HEADER_STYLE, CHTR_PAGE_CHILD_TITLE, CtlTextFrameProc, &title))
        CtlTextSetStyle(text, CHTR_PAGE_TEXT_STYLE_TITLE);
    if (ISkillPoints* points = SkillPointsCreate(self, CHTR_PAGE_CHILD_POINTS, SKILL_POINTS_STYLE_COMPACT))
        points->SetTraitMode();

    // GetCoreStats needs no check here: SetCharacter refuses a character without stats, and the
    // page lets go when they are destroyed.
    const Content::IProfessionDef* professionDef =
        ConstCharProfessionGetDef(m_character->GetCoreStats()->GetProfession());
    ASSERTMSG(professionDef, "professionDef");
    // Without a profession definition the header still appears, with no lines under it.
    m_lineCount = professionDef ? professionDef->GetTraitLineCount() : 0;
    for (uint32_t i = 0; i < m_lineCount; ++i) {
        const uint32_t line = FrameCreate(self, CHTR_PAGE_LINE_STYLE, CHTR_PAGE_CHILD_LINE_FIRST + i,
                                          ChtrTraitLineProc, nullptr);
        ITraitLine* traitLine = line ? CtlInstanceFromFrame<ITraitLine>(line) : nullptr;
        if (!traitLine)
            continue;
        // The tier names head the columns once, on the top line.
        if (i == 0)
            traitLine->SetShowTierNames(true);
        traitLine->SetTraitLine(professionDef->GetTraitLine(i), m_character);
    }
    FrameInvalidateLayout(self);
}

void CCharacterTraitsPage::OnProfessionChanged(CharClient::CCharacter* character, uint32_t) {
    ASSERTMSG(character == m_character, "character == m_character");
    if (character != m_character)
        return;
    // The character is unchanged, so the subscriptions stay and the children alone are replaced.
    DestroyChildren();
    Build();
}

void CCharacterTraitsPage::OnCoreStatsDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(character == m_character, "character == m_character");
    if (character != m_character)
        return;
    // Forget also leaves the trait manager, which has not necessarily gone along with the stats.
    Forget();
}

void CCharacterTraitsPage::OnTraitMgrDestroyed(CharClient::CTraitMgr* traitMgr) {
    ASSERTMSG(traitMgr == m_traitMgr, "traitMgr == m_character->GetPlayer()->GetTraitMgr()");
    if (traitMgr != m_traitMgr)
        return;
    // Every listener leaves the manager during the call.
    Forget();
}

void CCharacterTraitsPage::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    if (!m_character)
        return;
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const FrameRect full = {0, 0, sized->width, sized->height};
    // A copy is inset for the title alone; the margins are reset to the full area before the other
    // children are placed.
    FrameRect margins = full;
    FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &margins, float(CHTR_PAGE_INSET_LEFT));
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, float(CHTR_PAGE_INSET_TOP));
    if (const uint32_t title = GetChildFrame(CHTR_PAGE_CHILD_TITLE))
        FrameSetMargins(title, CHTR_PAGE_PLACE_TITLE, &margins, nullptr);
    margins = full;
    if (const uint32_t refund = GetChildFrame(CHTR_PAGE_CHILD_REFUND))
        FrameSetMargins(refund, CHTR_PAGE_PLACE_REFUND, &margins, nullptr);
    // Placed after the refund button because this call consumes height, and the lines below start
    // from what it leaves.
    if (const uint32_t points = GetChildFrame(CHTR_PAGE_CHILD_POINTS))
        FrameSetMargins(points, CHTR_PAGE_PLACE_POINTS, &margins, nullptr);
    // The same margins run through the loop, each line taking its height off the top. After a
    // header of 30, lines of 90 start at 30, 120 and 210.
    for (uint32_t i = 0; i < m_lineCount; ++i)
        if (const uint32_t line = GetChildFrame(CHTR_PAGE_CHILD_LINE_FIRST + i))
            FrameSetMargins(line, CHTR_PAGE_PLACE_LINE, &margins, nullptr);
}

void CCharacterTraitsPage::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    if (!m_character)
        return;
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 title = ChtrPageChildSize(GetChildFrame(CHTR_PAGE_CHILD_TITLE));
    const Vec2 points = ChtrPageChildSize(GetChildFrame(CHTR_PAGE_CHILD_POINTS));
    const Vec2 refund = ChtrPageChildSize(GetChildFrame(CHTR_PAGE_CHILD_REFUND));
    // The header parts sit side by side, so their widths add up, and a wider line can still raise
    // the total.
    float width = title.x + points.x + refund.x;
    float lines = 0;
    for (uint32_t i = 0; i < m_lineCount; ++i) {
        const Vec2 line = ChtrPageChildSize(GetChildFrame(CHTR_PAGE_CHILD_LINE_FIRST + i));
        width = std::max(width, line.x);
        lines += line.y;
    }
    msg->answer[0] = width;
    // With a title of 100x20, points 80x30, refund 60x32 and two lines of 300x90, the width is
    // max(240, 300) = 300 and the height max(20 + 14, 30, 32) + 180 = 214.
    msg->answer[1] = std::max({title.y + float(CHTR_PAGE_INSET_TOP), points.y, refund.y}) + lines;
}

void CChtrTraitsRefund::OnCreate(const void*) {
    // Returning before any child exists is what keeps the control hidden, as both size handlers
    // then find nothing.
    if (!MsnIsPvpLobby())
        return;
    const CUiArtName art(CHTR_REFUND_ART);
    const CtlBtnIconSet icons = {{32, 32}, {12, 12, 50, 50}, art.Get(), nullptr, nullptr, nullptr};
    FrameCreate(ThisFrame(), CHTR_PAGE_HEADER_STYLE, CHTR_REFUND_CHILD_BUTTON, CtlIconButtonProc,
                const_cast<CtlBtnIconSet*>(&icons));
    // The parameter travels as void*, so it must be cast to ICtlTextNotify* first. This class has
    // several bases, and a plain this could point at the wrong one.
    const uint32_t label = FrameCreate(ThisFrame(), uint32_t(CHTR_REFUND_LABEL_STYLE) | FRAME_STYLE_NOTIFY,
                                       CHTR_REFUND_CHILD_LABEL, CtlTextFrameProc, static_cast<ICtlTextNotify*>(this));
    if (!label)
        return;
    CtlTextSetStyle(label, CHTR_REFUND_TEXT_STYLE);
    CtlTextSetCodedText(label, TextFormat(CHTR_REFUND_TEXT, TEXT_PARAM_LITERAL1, CHTR_REFUND_LITERAL, TEXT_PARAM_END));
}

void CChtrTraitsRefund::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // Other children and other button events arrive here too, and a refund must follow a click
    // alone.
    if (msg->childCode != CHTR_REFUND_CHILD_BUTTON || msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    CharClient::CContext* chars = CharClientContext();
    // Looked up at each click, since this frame keeps no character and the controlled player may
    // have changed.
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    if (CharClient::CTraitMgr* traitMgr = player ? player->GetTraitMgr() : nullptr)
        traitMgr->RefundTraits();
}

void CChtrTraitsRefund::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    for (uint32_t code : {CHTR_REFUND_CHILD_BUTTON, CHTR_REFUND_CHILD_LABEL}) {
        // Each child gets a fresh full rectangle and is centred in it, so the label lies over the
        // button.
        FrameRect margins = {0, 0, sized->width, sized->height};
        if (const uint32_t child = GetChildFrame(code))
            FrameSetMargins(child, FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
    }
}

void CChtrTraitsRefund::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 button = ChtrPageChildSize(GetChildFrame(CHTR_REFUND_CHILD_BUTTON));
    const Vec2 label = ChtrPageChildSize(GetChildFrame(CHTR_REFUND_CHILD_LABEL));
    // The two overlap, so the larger measure counts instead of the sum: a 32x32 button with a
    // 90x16 label needs 90x32.
    msg->answer[0] = std::max(button.x, label.x);
    msg->answer[1] = std::max(button.y, label.y);
}

void CChtrTraitsRefund::OnTextMouse(uint32_t, const CtlTextMouseMsg&) {}
void CChtrTraitsRefund::OnTextHover(uint32_t, const CtlTextHoverMsg&) {}
void CChtrTraitsRefund::OnTextEdited(uint32_t, TFArray<char16_t>*) {}
void CChtrTraitsRefund::OnTextReplaced(uint32_t, uint32_t) {}

}  // namespace Ui::CharacterTraits

void CharacterTraitsPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharacterTraits::CCharacterTraitsPage::FrameProc(hdr, param, out);
}

void ChtrTraitsRefundProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharacterTraits::CChtrTraitsRefund::FrameProc(hdr, param, out);
}
