/*
 * Shows one trait line of a player character as a band of tiers with its slots, modifiers, points
 * text and add-point button. SetTraitLine binds a line and a character, registers for core stats,
 * progress and trait changes, and lets Build create the children; Unbind undoes all of it. A click
 * on the button only sends a request to the trait manager, and the display follows from the
 * manager's notifications through the Update methods. Children are not stored but found by child
 * code, so Build, the updates and the layout must agree on the codes. CUpgradeEffect is the short
 * glow laid over the band when the line's points change.
 */
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTraitLine.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/ConstChar.h"
#include "Game/Combat/Cli/CombatCliBuff.h"
#include "Game/Combat/Cli/CombatCliCombatant.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrRules.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrSlotShared.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTraitSlotMajor.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTraitSlotMinor.h"
#include "Game/Ui/Widgets/Skill/SkillBuffModifier.h"

#include <algorithm>

namespace {

// Tag for the second text segment, used where a text takes two segments, as in ChtrLineJoin and
// UpdateToolTip.
constexpr uint32_t CHTR_TEXT_PARAM_SEGMENT2 = TEXT_PARAM_SEGMENT1 + 1;
constexpr uint32_t CHTR_LINE_TEXT_CHILD_STYLE = 0xB0 | FRAME_STYLE_NOTIFY;
constexpr uint32_t CHTR_LINE_MODIFIER_STYLE = 0x90;
constexpr uint32_t CHTR_LINE_BUTTON_STYLE = 0x30;
constexpr uint32_t CHTR_LINE_GLOW_STYLE = 0x90;
constexpr uint32_t CHTR_LINE_POINTS_TEXT_FLAGS = 0x40;
constexpr uint32_t CHTR_LINE_BAND_SHADER = 1;
constexpr int32_t CHTR_LINE_LAYER_NAME = 0;
// The first tier's name takes layer 2 and each later tier the next layer up.
constexpr int32_t CHTR_LINE_LAYER_TIER_NAME_FIRST = 2;
constexpr Vec2 CHTR_LINE_EDGE_ART = {512, 16};
constexpr Vec2 CHTR_LINE_ADD_POINT_ART = {64, 64};
// Slots along the band: where the first starts, and the room each takes.
constexpr float CHTR_LINE_SLOTS_START = 125;
// LayOutSlots spends this twice for a minor slot, once as the gap before it and once as its width:
// 80 in all, the same as a major slot's 30 + 50.
constexpr float CHTR_LINE_MINOR_SIDE = 40;
constexpr float CHTR_LINE_MAJOR_GAP = 30;
constexpr float CHTR_LINE_MAJOR_SIDE = 50;
constexpr float CHTR_LINE_MODIFIER_OFFSET = 50;
constexpr float CHTR_LINE_MODIFIER_STEP = 35;
constexpr float CHTR_LINE_POINTS_OFFSET = 19;

// Accepts frame id 0, so callers can pass a child lookup straight in. A frame of 40 by 20 centred
// at {100, 50} is placed at {80, 40}.
void ChtrLineCenterAt(uint32_t frameId, Vec2 center) {
    if (!frameId)
        return;
    const Vec2 size = FrameGetNativeSize(frameId);
    FrameSetPosAndSize(frameId, {center.x - size.x * 0.5f, center.y - size.y * 0.5f}, size);
}

// Two coded texts joined by the join text; either may be null.
const char16_t* ChtrLineJoin(const char16_t* sofar, const char16_t* next) {
    // Empty counts as null here, and the other text is returned as it is, without the join text.
    // The result can therefore be null or empty, which the caller has to test.
    if (!sofar || !sofar[0])
        return next;
    if (!next || !next[0])
        return sofar;
    return TextFormat(CHTR_LINE_TEXT_JOIN, TEXT_PARAM_SEGMENT1, sofar, CHTR_TEXT_PARAM_SEGMENT2, next, TEXT_PARAM_END);
}

// A line without a buff skill, or with a skill of another type, is reported by the asserts and
// then treated as a line without modifiers.
const Content::ISkillBuff* ChtrLineBuffOf(const Content::IProfessionTraitLine* traitLine) {
    const Content::ISkillDef* buffSkillDef = traitLine->GetBuffSkill();
    ASSERTMSG(buffSkillDef, "buffSkillDef");
    const bool isBuff = buffSkillDef && buffSkillDef->GetType() == Content::SKILL_TYPE_BUFF;
    ASSERTMSG(!buffSkillDef || isBuff, "buffSkillDef->GetType() == Content::SKILL_TYPE_BUFF");
    return isBuff ? buffSkillDef->GetBuff() : nullptr;
}

}  // namespace

Vec2 ChtrGlowValues(float progress) {
    // The first value rises from 0 to 1 by progress 0.5; the second starts at 0.25 and reaches 1
    // at 2.25. At progress 1 the pair is {1, 0.375}.
    return {std::clamp(2.0f * progress, 0.0f, 1.0f), std::clamp((progress - 0.25f) * 0.5f, 0.0f, 1.0f)};
}

// Glow codes form a ring, so any index maps to one of the CHTR_LINE_GLOWS codes.
uint32_t ChtrGlowChildCode(uint32_t glowIndex) {
    return CHTR_LINE_CHILD_GLOW_FIRST + glowIndex % CHTR_LINE_GLOWS;
}

namespace Ui::CharacterTraits {

CTraitLine::~CTraitLine() {
    // Takes this object off the listener lists, which would otherwise keep a pointer to a
    // destroyed line.
    Unbind();
}

void CTraitLine::OnCreate(const void*) {
    FrameEnableMouse(ThisFrame(), CHTR_LINE_MOUSE_MASK);
}

uint32_t CTraitLine::LinePoints() const {
    // An unbound line counts as 0 points, so callers need no check of their own.
    return m_traitMgr && m_traitLine ? m_traitMgr->GetLinePoints(m_traitLine->GetLineType()) : 0;
}

void CTraitLine::DestroyChildren() const {
    FrameDestroyChildren(ThisFrame());
}

// A set m_character marks the line as bound, so a second call does nothing. Whether tier names are
// shown is kept and applies to the next binding.
void CTraitLine::Unbind() {
    if (!m_character)
        return;
    // When the line's own frame is already being destroyed, its children are left to that
    // destruction.
    if (!FrameIsDestroying(ThisFrame()))
        DestroyChildren();
    if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
        stats->RemoveNotify(this);
    if (m_progressMgr)
        m_progressMgr->RemoveNotify(this);
    m_progressMgr = nullptr;
    if (m_traitMgr)
        m_traitMgr->RemoveNotify(this);
    m_traitMgr = nullptr;
    m_character = nullptr;
    m_traitLine = nullptr;
    m_hoverTier = 0;
}

// Tier names are created only in Build, so a bound line is torn down and built again. An unbound
// line just remembers the choice.
void CTraitLine::SetShowTierNames(bool show) {
    if (show == m_showTierNames)
        return;
    m_showTierNames = show;
    if (!m_traitLine)
        return;
    DestroyChildren();
    Build();
}

void CTraitLine::SetTraitLine(const Content::IProfessionTraitLine* traitLine, CharClient::CCharacter* character) {
    if (traitLine == m_traitLine && character == m_character)
        return;
    // The old binding goes before the new one is checked, so a null line or an unsuitable
    // character leaves the line unbound and empty.
    Unbind();
    if (!traitLine)
        return;
    ASSERTMSG(character, "character");
    ASSERTMSG(!character || character->IsPlayer(), "character->IsPlayer()");
    CharClient::CTraitMgr* traitMgr = ChtrSlotTraitMgrOf(character);
    // Nothing is stored until these checks pass. A set m_character thus means that the line, the
    // trait manager and the core stats were there when it was bound.
    if (!traitMgr || !character->GetCoreStats())
        return;
    m_character = character;
    m_traitLine = traitLine;
    m_traitMgr = traitMgr;
    character->GetCoreStats()->AddNotify(this);
    // The player cannot be null here, since the trait manager found above came from it.
    m_progressMgr = character->GetPlayer()->GetProgressMgr();
    m_progressMgr->AddNotify(this);
    traitMgr->AddNotify(this);
    Build();
}

// Creates the children and then fills them through the Update methods. Children of an earlier
// build must be gone first, as the same child codes are used again; both callers see to that.
void CTraitLine::Build() {
    ASSERTMSG(m_traitLine, "m_traitLine");
    if (!m_traitLine)
        return;
    const uint32_t self = ThisFrame();
    const uint32_t lineType = m_traitLine->GetLineType();
    uint32_t bandArt = 0;
    // A line type without band art only gives a warning; the rest is built, and painting leaves
    // out the art.
    if (!ChtrBandArtOfLineType(lineType, &bandArt))
        ChtrWarnLineType(lineType);
    // The create parameter is untyped, so the pointer must already be the ICtlTextNotify base,
    // whose address can differ from that of the whole object.
    auto* textNotify = static_cast<ICtlTextNotify*>(this);
    if (const uint32_t name = FrameCreate(self, CHTR_LINE_TEXT_CHILD_STYLE, CHTR_LINE_CHILD_NAME, CtlTextFrameProc,
                                          textNotify)) {
        FrameSetLayer(name, CHTR_LINE_LAYER_NAME);
        CtlTextSetStyle(name, CHTR_LINE_TEXT_STYLE_NAME);
        CtlTextSetCodedText(name, ChtrLineNameCoded(lineType));
    }
    if (m_showTierNames) {
        for (uint32_t tier = CHTR_TIER_FIRST; tier <= CHTR_TIER_LAST; ++tier) {
            const uint32_t text = FrameCreate(self, CHTR_LINE_TEXT_CHILD_STYLE, CHTR_LINE_CHILD_TIER_NAME_BASE + tier,
                                              CtlTextFrameProc, textNotify);
            if (!text)
                continue;
            FrameSetLayer(text, CHTR_LINE_LAYER_TIER_NAME_FIRST + int32_t(tier - CHTR_TIER_FIRST));
            CtlTextSetStyle(text, CHTR_LINE_TEXT_STYLE_TIER);
        }
    }
    const CUiArtName addArt(CHTR_LINE_ART_ADD_POINT);
    const CtlBtnIconSet icons = {CHTR_LINE_ADD_POINT_ART, {16, 17, 46, 47}, addArt.Get(), nullptr, nullptr, nullptr};
    if (const uint32_t button = FrameCreate(self, CHTR_LINE_BUTTON_STYLE, CHTR_LINE_CHILD_ADD_POINT,
                                            CtlIconButtonProc, const_cast<CtlBtnIconSet*>(&icons)))
        FrameSetLayer(button, CHTR_LINE_LAYER_ADD_POINT);
    if (const uint32_t points = FrameCreate(self, CHTR_LINE_TEXT_CHILD_STYLE, CHTR_LINE_CHILD_POINTS,
                                            CtlTextFrameProc, textNotify)) {
        FrameSetLayer(points, CHTR_LINE_LAYER_POINTS);
        CtlTextSetStyle(points, CHTR_LINE_TEXT_STYLE_POINTS);
        if (ICtlText* text = CtlInstanceFromFrame<ICtlText>(points))
            text->SetTextFlags(CHTR_LINE_POINTS_TEXT_FLAGS);
    }
    if (const Content::ISkillBuff* buff = ChtrLineBuffOf(m_traitLine)) {
        // A modifier's child code is its plain index. UpdateModifiers and the layout look it up
        // the same way, so the other child codes must stay clear of the range from 0 to the
        // modifier count.
        for (uint32_t i = 0; i < buff->GetModifierCount(); ++i) {
            const Content::ISkillBuffModifier* modifier = buff->GetModifier(i);
            ASSERTMSG(modifier, "buffModifier");
            const uint32_t frame =
                FrameCreate(self, CHTR_LINE_MODIFIER_STYLE, i, SkillDescriptionBuffModifierProc, nullptr);
            if (ISkillDescriptionBuffModifier* line = frame ? CtlInstanceFromFrame<ISkillDescriptionBuffModifier>(frame)
                                                             : nullptr) {
                line->SetDisplayMode(SKILL_BUFF_MODIFIER_MODE_COMPACT);
                // The 0 is a placeholder; UpdateModifiers below puts in the value for the current
                // points.
                if (modifier)
                    line->SetModifier(modifier->GetAffectedEvaluation(), 0, m_character->GetCoreStats()->GetProfession());
            }
        }
    }
    BuildSlots();
    UpdateModifiers();
    UpdateTierNames();
    UpdateAddPoint();
    UpdatePointsText();
    // Comes after all texts are set, because the layout places most children by their native size.
    FrameInvalidateLayout(self);
    FrameInvalidateNativeSize(self);
}

void CTraitLine::BuildSlots() {
    const uint32_t self = ThisFrame();
    // The track walk decides the order of major and minor slots. LayOutSlots uses the same walk,
    // so creation and placing agree on the indices.
    ChtrWalkPointTrack([&](bool major, uint32_t index) {
        if (major) {
            const uint32_t slot =
                FrameCreate(self, CHTR_SLOT_STYLE, CHTR_LINE_CHILD_MAJOR_FIRST + index, ChtrTraitSlotMajorProc, nullptr);
            FrameSetLayer(slot, int32_t(CHTR_LINE_LAYER_MAJOR_FIRST + index));
            if (ITraitSlotMajor* majorSlot = slot ? CtlInstanceFromFrame<ITraitSlotMajor>(slot) : nullptr)
                majorSlot->SetSlot(m_character, m_traitLine, int32_t(index));
            return;
        }
        // A line with fewer minor traits than its track leaves gaps.
        if (index >= m_traitLine->GetMinorTraitCount())
            return;
        const uint32_t slot =
            FrameCreate(self, CHTR_SLOT_STYLE, CHTR_LINE_CHILD_MINOR_FIRST + index, ChtrTraitSlotMinorProc, nullptr);
        FrameSetLayer(slot, int32_t(CHTR_LINE_LAYER_MINOR_FIRST + index));
        if (ITraitSlotMinor* minorSlot = slot ? CtlInstanceFromFrame<ITraitSlotMinor>(slot) : nullptr)
            minorSlot->SetTrait(m_traitLine, int32_t(index), m_character);
    });
}

// Recomputes each modifier for the points now in the line. An entry without a modifier, a child
// frame or a buff manager is skipped.
void CTraitLine::UpdateModifiers() const {
    const Content::ISkillBuff* buff = m_traitLine ? ChtrLineBuffOf(m_traitLine) : nullptr;
    if (!buff)
        return;
    const uint32_t points = LinePoints();
    CombatClient::ICombatant* combatant = m_character->GetCombatant();
    CombatClient::IBuffMgr* buffMgr = combatant->GetBuffMgr();
    const uint32_t profession = m_character->GetCoreStats()->GetProfession();
    for (uint32_t i = 0; i < buff->GetModifierCount(); ++i) {
        const Content::ISkillBuffModifier* modifier = buff->GetModifier(i);
        const uint32_t frame = GetChildFrame(i);
        if (!modifier || !frame || !buffMgr)
            continue;
        // The character's combatant is passed on both sides, with the line's points as the last
        // argument. UpdateAddPoint makes the same call with points + 1.
        const float value = buffMgr->EvaluateFakeModifier(modifier, combatant, combatant, points);
        if (ISkillDescriptionBuffModifier* line = CtlInstanceFromFrame<ISkillDescriptionBuffModifier>(frame))
            line->SetModifier(modifier->GetAffectedEvaluation(), value, profession);
    }
}

void CTraitLine::UpdateTierNames() const {
    ASSERTMSG(m_character, "m_character");
    if (!m_character || !m_showTierNames)
        return;
    for (uint32_t tier = CHTR_TIER_FIRST; tier <= CHTR_TIER_LAST; ++tier)
        if (const uint32_t text = GetChildFrame(CHTR_LINE_CHILD_TIER_NAME_BASE + tier))
            CtlTextSetCodedText(text, ConstCharTraitTierGetName(tier));
}

void CTraitLine::UpdatePointsText() const {
    if (const uint32_t text = GetChildFrame(CHTR_LINE_CHILD_POINTS))
        CtlTextSetCodedText(text, TextFormat(CHTR_LINE_TEXT_POINTS, TEXT_PARAM_NUMERIC1, LinePoints(), TEXT_PARAM_END));
}

// Works out the button's state and label. The cases are tested in order: no unspent points, line
// at the cap of the character's tier, and otherwise enabled with what the next point brings.
void CTraitLine::UpdateAddPoint() {
    ASSERTMSG(m_character, "m_character");
    if (!m_character)
        return;
    const uint32_t free = m_traitMgr->GetUnspentTraitPoints();
    const uint32_t points = LinePoints();
    const uint32_t tier = ChtrCharacterTier(m_character);
    const uint32_t cap = ConstCharTraitGetMaxTraitPointsPerLine(tier);
    bool enabled = false;
    const char16_t* label = nullptr;
    if (!free) {
        label = TextGetCoded(CHTR_LINE_TEXT_NO_POINTS);
    } else if (points >= cap) {
        // With a cap of 10 at tier 1, a line at 10 points names tier 2 as the next one. The last
        // tier has no successor to name, so it gets a text of its own.
        label = tier >= CHTR_TIER_LAST ? TextGetCoded(CHTR_LINE_TEXT_ALL_TIERS)
                                       : TextFormat(CHTR_LINE_TEXT_NEXT_TIER, TEXT_PARAM_SEGMENT1,
                                                    ConstCharTraitTierGetName(tier + 1), TEXT_PARAM_END);
    } else {
        enabled = true;
        const char16_t* gain = nullptr;
        // Compares the slot counts before and after the point. If the count goes from 0 to 1, the
        // new minor slot has index 0, hence minorNext - 1.
        const uint32_t minorNext = ConstCharTraitMinorSlotsForPoints(points + 1);
        if (minorNext > ConstCharTraitMinorSlotsForPoints(points)) {
            // The track can have more minor slots than the line has traits, so the index is
            // checked before the trait is read.
            const Content::ITraitDef* minorTrait =
                minorNext - 1 < m_traitLine->GetMinorTraitCount() ? m_traitLine->GetMinorTrait(minorNext - 1) : nullptr;
            gain = minorTrait && minorTrait->GetTextName() ? TextGetCoded(minorTrait->GetTextName()) : nullptr;
        } else if (ConstCharTraitMajorSlotsForPoints(points + 1) > ConstCharTraitMajorSlotsForPoints(points)) {
            // A new major slot is announced by the line's name, and only when the line type has a
            // name text.
            gain = ChtrLineNameTextId(m_traitLine->GetLineType()) ? ChtrLineNameCoded(m_traitLine->GetLineType())
                                                                  : nullptr;
        }
        const char16_t* values = nullptr;
        if (const Content::ISkillBuff* buff = ChtrLineBuffOf(m_traitLine)) {
            CombatClient::ICombatant* combatant = m_character->GetCombatant();
            CombatClient::IBuffMgr* buffMgr = combatant->GetBuffMgr();
            const uint32_t profession = m_character->GetCoreStats()->GetProfession();
            for (uint32_t i = 0; i < buff->GetModifierCount() && buffMgr; ++i) {
                const Content::ISkillBuffModifier* modifier = buff->GetModifier(i);
                if (!modifier)
                    continue;
                // This is the value the modifier will have with the extra point, not the
                // difference from now.
                const float value = buffMgr->EvaluateFakeModifier(modifier, combatant, combatant, points + 1);
                values = ChtrLineJoin(
                    values, SkillDescriptionBuffModifierGetText(modifier->GetAffectedEvaluation(), profession, value));
            }
        }
        const char16_t* result = ChtrLineJoin(gain, values);
        if (result && result[0]) {
            label = TextFormat(CHTR_LINE_TEXT_ADD, TEXT_PARAM_SEGMENT1, result, TEXT_PARAM_END);
        } else {
            // Content that gives nothing for the point: the label stays empty.
            LogMsg(LOG_SEVERITY_DEBUG, "Warning: traits page: point %u of trait line type %u gives neither a trait "
                                       "nor a modifier; the add-point button shows nothing for it.",
                   points + 1, m_traitLine->GetLineType());
        }
    }
    // The member holds the label whose pointer goes to the button below. Null becomes an empty
    // string here, as a string cannot be assigned from a null pointer.
    m_addPointLabel = label ? label : u"";
    if (const uint32_t button = GetChildFrame(CHTR_LINE_CHILD_ADD_POINT)) {
        FrameEnable(button, enabled);
        CtlBtnIconSetText(button, m_addPointLabel.empty() ? nullptr : m_addPointLabel.c_str());
    }
}

// Removes the old tooltip first, so a call both refreshes and hides it. A new one appears only
// over a tier the character has not unlocked: at tier 1, over tier 2 but not over tier 1.
void CTraitLine::UpdateToolTip() const {
    const uint32_t self = ThisFrame();
    ChtrDestroyChild(self, CHTR_LINE_CHILD_TOOLTIP);
    if (!m_mouseOver || !m_character || !m_hoverTier || ChtrCharacterTier(m_character) >= m_hoverTier)
        return;
    const uint32_t level = ConstCharTraitTierGetCharacterLevel(m_hoverTier);
    const char16_t* tierName = ConstCharTraitTierGetName(m_hoverTier);
    const char16_t* profession = CharProfessionGetName(m_character->GetCoreStats()->GetProfession());
    const uint32_t textId = ChtrLockedTierTextId(m_character->GetCoreStats()->GetLevel(), level);
    // Only the CHTR_TEXT_TIER_LEVEL text takes the level as a number; the other is formatted with
    // the two names alone.
    const char16_t* text =
        textId == CHTR_TEXT_TIER_LEVEL
            ? TextFormat(textId, TEXT_PARAM_SEGMENT1, tierName, CHTR_TEXT_PARAM_SEGMENT2, profession,
                         TEXT_PARAM_NUMERIC1, level, TEXT_PARAM_END)
            : TextFormat(textId, TEXT_PARAM_SEGMENT1, tierName, CHTR_TEXT_PARAM_SEGMENT2, profession, TEXT_PARAM_END);
    CtlDialogCreateToolTipCoded(self, CHTR_LINE_CHILD_TOOLTIP, text);
}

// Starts a new glow and speeds up the one before it, so that quick point changes do not pile up
// slow glows.
void CTraitLine::StartGlow() {
    const uint32_t self = ThisFrame();
    // Adding CHTR_LINE_GLOWS - 1 steps back by one in the ring without going below zero: from
    // index 0 it gives the last code.
    const uint32_t previous = GetChildFrame(ChtrGlowChildCode(m_nextGlow + CHTR_LINE_GLOWS - 1));
    if (IUpgradeEffect* glow = previous ? CtlInstanceFromFrame<IUpgradeEffect>(previous) : nullptr)
        glow->SetSpeed(CHTR_GLOW_FAST);
    const uint32_t frame =
        FrameCreate(self, CHTR_LINE_GLOW_STYLE, ChtrGlowChildCode(m_nextGlow), ChtrUpgradeEffectProc, nullptr);
    if (frame) {
        FrameSetLayer(frame, int32_t(CHTR_LINE_LAYER_GLOW_FIRST + m_nextGlow));
        FrameSetRect(frame, BandRect());
        // The glow covers the tiers up to the character's own and leaves out the locked ones.
        if (IUpgradeEffect* glow = CtlInstanceFromFrame<IUpgradeEffect>(frame))
            glow->SetTierCount(ChtrCharacterTier(m_character));
    }
    // Moves on even when no frame could be created.
    m_nextGlow = (m_nextGlow + 1) % CHTR_LINE_GLOWS;
}

void CTraitLine::OnLinePointsChanged(CharClient::CTraitMgr* traitMgr, uint32_t lineType) {
    ASSERTMSG(traitMgr == m_traitMgr, "m_character->GetPlayer()->GetTraitMgr() == traitMgr");
    // The manager reports every line's changes, so those of other line types are dropped.
    // Modifiers and the button are left to OnUnspentPointsChanged.
    if (traitMgr != m_traitMgr || !m_traitLine || lineType != m_traitLine->GetLineType())
        return;
    StartGlow();
    UpdatePointsText();
}

// Has no line type check, because unspent points are shared: spending one elsewhere can disable
// this line's button too.
void CTraitLine::OnUnspentPointsChanged(CharClient::CTraitMgr* traitMgr, uint32_t) {
    ASSERTMSG(traitMgr == m_traitMgr, "m_character->GetPlayer()->GetTraitMgr() == traitMgr");
    if (traitMgr != m_traitMgr || !m_traitLine)
        return;
    UpdateModifiers();
    UpdateAddPoint();
}

// Unbinding still calls RemoveNotify on the manager, so the manager must send this while its
// listener list can be changed.
void CTraitLine::OnTraitMgrDestroyed(CharClient::CTraitMgr* traitMgr) {
    ASSERTMSG(traitMgr == m_traitMgr, "m_character->GetPlayer()->GetTraitMgr() == traitMgr");
    if (traitMgr != m_traitMgr)
        return;
    // Every listener leaves the manager during the call.
    SetTraitLine(nullptr, nullptr);
}

void CTraitLine::OnProgressChanged(CharClient::IProgress* progress) {
    // Other progress records arrive here as well; only the tier unlock record matters to the line.
    if (!m_character || progress->GetProgressDef() != ConstCharGetTraitTierUnlockProgress())
        return;
    UpdateTierNames();
    UpdateAddPoint();
    UpdateToolTip();
    // The locked overlay is drawn from the character's tier, so the band needs a repaint too.
    FrameInvalidate(ThisFrame());
}

// A fixed rectangle in the line's own units, independent of the frame's current size. Painting,
// hit test, layout and glow all take it from here.
FrameRect CTraitLine::BandRect() const {
    return {CHTR_BAND_OFFSET.x, CHTR_BAND_OFFSET.y, CHTR_BAND_OFFSET.x + CHTR_BAND_SIZE.x,
            CHTR_BAND_OFFSET.y + CHTR_BAND_SIZE.y};
}

void CTraitLine::SetHoverTier(uint32_t tier) {
    // Keeps mouse moves inside one tier from destroying and creating the tooltip again and again.
    if (tier == m_hoverTier)
        return;
    m_hoverTier = tier;
    UpdateToolTip();
}

void CTraitLine::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    m_mouseOver = true;
    uint32_t tier = 0;
    // Tier 0 means the mouse is over none. Edges count as inside and the first match ends the
    // search, so a point on an edge shared by two tiers goes to the lower one.
    for (uint32_t t = CHTR_TIER_FIRST; t <= CHTR_TIER_LAST && !tier; ++t) {
        const FrameRect rect = ChtrTierRect(BandRect(), t);
        if (mouse->x >= rect.x0 && mouse->x <= rect.x1 && mouse->y >= rect.y0 && mouse->y <= rect.y1)
            tier = t;
    }
    SetHoverTier(tier);
}

void CTraitLine::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // A null parameter means the mouse has left. On entry the tier stays unset until the first
    // mouse move supplies a position.
    m_mouseOver = param != nullptr;
    if (!m_mouseOver)
        SetHoverTier(0);
}

void CTraitLine::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // A set m_traitMgr also means a set m_traitLine, since both are set and cleared together.
    if (msg->childCode != CHTR_LINE_CHILD_ADD_POINT || msg->notifyId != CTL_BTN_NOTIFY_CLICKED || !m_traitMgr)
        return;
    // Asks for one point more than the line has now. The cap and the unspent points are not
    // checked again here; UpdateAddPoint expresses them through the button's enabled state.
    m_traitMgr->SetLinePoints(m_traitLine->GetLineType(), LinePoints() + 1);
    AuPlayUiSound(CHTR_LINE_SOUND_ADD);
}

// Draws each tier in steps 0 to 3: band art, tier art, the locked overlay and the edges. A
// character at tier 1 gets the overlay on every tier above the first.
void CTraitLine::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
    if (!m_traitLine || !m_character)
        return;
    const uint32_t self = ThisFrame();
    uint32_t bandArt = 0;
    const bool hasArt = ChtrBandArtOfLineType(m_traitLine->GetLineType(), &bandArt);
    const uint32_t characterTier = ChtrCharacterTier(m_character);
    for (uint32_t t = CHTR_TIER_FIRST; t <= CHTR_TIER_LAST; ++t) {
        const FrameRect rect = ChtrTierRect(BandRect(), t);
        FrameContentParams params;
        params.Init();
        params.SetTextureRect(0, ChtrTierTextureRect(t));
        if (hasArt)
            UiArtDrawQuad(self, bandArt, CHTR_LINE_BAND_SHADER, CHTR_BAND_ART, params, rect, 0);
        UiArtDrawQuad(self, CHTR_LINE_ART_TIER, CHTR_LINE_BAND_SHADER, CHTR_BAND_ART, params, rect, 1);
        if (characterTier < t)
            UiArtDrawQuad(self, CHTR_LINE_ART_TIER_LOCKED, CHTR_LINE_BAND_SHADER, CHTR_BAND_ART, params, rect, 2);
        UiArtDrawTiledTopAndBottom(self, CHTR_LINE_ART_EDGE, CHTR_LINE_EDGE_SHADER, CHTR_LINE_EDGE_ART, rect, 3,
                                   CHTR_LINE_EDGE_COLOR);
    }
}

// Places the slots from left to right. With the band at x 0 and a minor slot first, x goes from
// 125 to 165, the slot covers 165 to 205, and a major slot after it covers 235 to 285.
void CTraitLine::LayOutSlots(const FrameRect& band) const {
    const float middle = (band.y0 + band.y1) * 0.5f;
    float x = band.x0 + CHTR_LINE_SLOTS_START;
    const auto place = [middle](uint32_t slot, float left, float width) {
        const Vec2 native = FrameGetNativeSize(slot);
        // Keeps the slot's native proportions: 64 by 32 at width 40 becomes 20 high. A native
        // width of 0 would divide by zero, so such a slot is made square.
        const float height = native.x > 0 ? width * native.y / native.x : width;
        FrameSetPosAndSize(slot, {left, middle - height * 0.5f}, {width, height});
    };
    ChtrWalkPointTrack([&](bool major, uint32_t index) {
        if (major) {
            // A major slot's room is used up even when its frame is missing, so later slots keep
            // their places.
            x += CHTR_LINE_MAJOR_GAP;
            if (const uint32_t slot = GetChildFrame(CHTR_LINE_CHILD_MAJOR_FIRST + index))
                place(slot, x, CHTR_LINE_MAJOR_SIDE);
            x += CHTR_LINE_MAJOR_SIDE;
            return;
        }
        // A minor trait the line lacks takes no room.
        if (const uint32_t slot = GetChildFrame(CHTR_LINE_CHILD_MINOR_FIRST + index)) {
            x += CHTR_LINE_MINOR_SIDE;
            place(slot, x, CHTR_LINE_MINOR_SIDE);
            x += CHTR_LINE_MINOR_SIDE;
        }
    });
}

void CTraitLine::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {
    if (!m_traitLine)
        return;
    const FrameRect band = BandRect();
    const float middle = (band.y0 + band.y1) * 0.5f;
    if (const uint32_t name = GetChildFrame(CHTR_LINE_CHILD_NAME))
        FrameSetPosAndSize(name, {band.x0, band.y1 + 1}, FrameGetNativeSize(name));
    for (uint32_t t = CHTR_TIER_FIRST; t <= CHTR_TIER_LAST; ++t) {
        const uint32_t text = GetChildFrame(CHTR_LINE_CHILD_TIER_NAME_BASE + t);
        if (!text)
            continue;
        const Vec2 size = FrameGetNativeSize(text);
        // Right-aligned: the text ends 3 units before the tier's right edge.
        FrameSetPosAndSize(text, {ChtrTierRect(band, t).x1 - 3 - size.x, band.y1 - 2}, size);
    }
    // The button's rectangle in the line's own units, as placed (the frame's
    // own rectangle is the screen's).
    const uint32_t button = GetChildFrame(CHTR_LINE_CHILD_ADD_POINT);
    ChtrLineCenterAt(button, {band.x0, middle});
    // Without a button the half size is 0, and the points text and modifiers are placed from the
    // band's left edge.
    const Vec2 buttonHalf = button ? FrameGetNativeSize(button) * 0.5f : Vec2{0, 0};
    const FrameRect buttonRect = {band.x0 - buttonHalf.x, middle - buttonHalf.y, band.x0 + buttonHalf.x,
                                  middle + buttonHalf.y};
    const float buttonMiddle = (buttonRect.y0 + buttonRect.y1) * 0.5f;
    ChtrLineCenterAt(GetChildFrame(CHTR_LINE_CHILD_POINTS), {buttonRect.x1 + CHTR_LINE_POINTS_OFFSET, buttonMiddle - 3});
    const Content::ISkillBuff* buff = ChtrLineBuffOf(m_traitLine);
    const uint32_t modifiers = buff ? buff->GetModifierCount() : 0;
    for (uint32_t i = 0; i < modifiers; ++i) {
        const uint32_t line = GetChildFrame(i);
        if (!line)
            continue;
        const Vec2 size = FrameGetNativeSize(line);
        // Spreads the modifiers evenly around the middle, the first at the largest y. Two of them
        // around 100 are centred at 117.5 and 82.5.
        const float centerY = middle + float(modifiers - 1) * CHTR_LINE_MODIFIER_STEP * 0.5f - float(i) * CHTR_LINE_MODIFIER_STEP;
        FrameSetPosAndSize(line, {buttonRect.x1 + CHTR_LINE_MODIFIER_OFFSET, centerY - size.y * 0.5f}, size);
    }
    LayOutSlots(band);
    // Glows still running are fitted to the band again; ring codes without a frame are skipped.
    for (uint32_t k = 0; k < CHTR_LINE_GLOWS; ++k)
        if (const uint32_t glow = GetChildFrame(CHTR_LINE_CHILD_GLOW_FIRST + k))
            FrameSetRect(glow, band);
}

void CTraitLine::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    // An unbound line leaves the message's answer as it was.
    if (!m_traitLine)
        return;
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = CHTR_LINE_NATIVE_SIZE.x;
    msg->answer[1] = CHTR_LINE_NATIVE_SIZE.y;
}

// The text children need a notify interface, but the line does not react to their events, so these
// handlers are empty.
void CTraitLine::OnTextMouse(uint32_t, const CtlTextMouseMsg&) {}
void CTraitLine::OnTextHover(uint32_t, const CtlTextHoverMsg&) {}
void CTraitLine::OnTextEdited(uint32_t, TFArray<char16_t>*) {}
void CTraitLine::OnTextReplaced(uint32_t, uint32_t) {}

void CUpgradeEffect::SetTierCount(uint32_t tierCount) {
    // The cap keeps painting from asking for a tier past the last one.
    m_tierCount = std::min<uint32_t>(tierCount, CHTR_TIER_LAST);
}

// Advances by speed times elapsed time, so SetSpeed shortens a running glow without restarting it.
void CUpgradeEffect::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    m_progress += m_speed * static_cast<const FrameAdvanceMsg*>(param)->elapsed;
    if (m_progress >= CHTR_GLOW_END) {
        // The frame ends itself here. The return right after it matters, since nothing of this
        // object may be used once its frame is destroyed.
        FrameDestroy(ThisFrame());
        return;
    }
    FrameInvalidate(ThisFrame());
}

void CUpgradeEffect::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    // StartGlow and the layout give this frame the band's rectangle, so its own paint area divides
    // into the same tiers as the line's band.
    const FrameRect band = {paint->x0, paint->y0, paint->x1, paint->y1};
    const Vec2 values = ChtrGlowValues(m_progress);
    const Vec4 shading = UiMaterialCache()->MakeClampedPairParams(values.x, values.y);
    for (uint32_t t = CHTR_TIER_FIRST; t <= m_tierCount; ++t) {
        FrameContentParams params;
        params.Init();
        params.SetInsets(shading.x, shading.y, shading.z, shading.w);
        params.SetTextureRect(0, ChtrTierTextureRect(t));
        // Both glow textures use the same part for a tier, which keeps them aligned with each
        // other.
        params.SetTextureRect(1, ChtrTierTextureRect(t));
        UiArtDrawQuad2(ThisFrame(), CHTR_LINE_ART_GLOW_A, CHTR_LINE_ART_GLOW_B, CHTR_LINE_GLOW_SHADER, CHTR_BAND_ART,
                       params, ChtrTierRect(band, t), 0);
    }
}

}  // namespace Ui::CharacterTraits

void ChtrTraitLineProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharacterTraits::CTraitLine::FrameProc(hdr, param, out);
}

// Plain function that StartGlow passes to FrameCreate; it hands each message on to the class.
void ChtrUpgradeEffectProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharacterTraits::CUpgradeEffect::FrameProc(hdr, param, out);
}
