/*
 * Shows one row of the death breakdown: the skill's icon, name and attacker at the left, the
 * damage and number of hits at the right. CSkillEntry makes the two halves as child frames, and
 * SetEntry divides its arguments between them, reading the name and icon from the skill
 * definition. Each half writes its texts and then invalidates its native size. Sizes are added up
 * from the texts outwards, while the size finally given is divided from the row inwards.
 */
#include "Game/Ui/Widgets/DeathBreakdown/DeathBreakdownSkillEntry.h"

#include "Core/Basics/MathRound.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>

namespace {

constexpr uint32_t DEATH_BREAKDOWN_PART_STYLE = 0x30;
constexpr int32_t DEATH_BREAKDOWN_TEXT_STYLE_MAIN = 4;
constexpr int32_t DEATH_BREAKDOWN_TEXT_STYLE_SMALL = 6;
constexpr float DEATH_BREAKDOWN_ICON_ART = 64;
constexpr float DEATH_BREAKDOWN_ROW_INSET = 10;
constexpr float DEATH_BREAKDOWN_GAP = 5;
constexpr float DEATH_BREAKDOWN_INFO_SPACE = 8;
constexpr float DEATH_BREAKDOWN_DAMAGE_MIN_WIDTH = 100;

// Makes an empty text with its style set; the words come later, through SetInfo or SetDamage.
uint32_t DeathBreakdownMakeText(uint32_t parent, uint32_t code, int32_t style) {
    const uint32_t text = FrameCreate(parent, DEATH_BREAKDOWN_PART_STYLE, code, CtlTextFrameProc, nullptr);
    CtlTextSetStyle(text, style);
    return text;
}

// A missing child counts as a size of zero, so the sums in the size handlers need no checks of
// their own.
Vec2 DeathBreakdownSizeOf(uint32_t frame, Vec2 max) {
    return frame ? FrameGetNativeSizeFit(frame, max) : Vec2{0, 0};
}

}  // namespace

uint32_t DeathBreakdownRoundDamage(float damage) {
    // Written as a negated comparison so that a NaN gives 0 as well as zero and negative damage.
    // The cap below is applied while the value is still a float, before it is turned into an
    // integer.
    if (!(damage > 0))
        return 0;
    return MathRoundToUnsigned(std::min(damage, float(DEATH_BREAKDOWN_DAMAGE_MAX)));
}

namespace Ui::DeathBreakdown {

// The icon, then a column of the name and the attacker.
class CSkillInfo final : public TFrame<CSkillInfo, ISkillInfo> {
public:
    // Pairs with SizingInit in OnCreate: the layout lasts as long as the frame object.
    ~CSkillInfo() { SizingClear(&m_layout); }
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        const uint32_t icon =
            FrameCreate(self, DEATH_BREAKDOWN_PART_STYLE, DEATH_BREAKDOWN_INFO_CHILD_ICON, SimpleImageFrameProc, nullptr);
        if (ISimpleImageFrame* image = CtlInstanceFromFrame<ISimpleImageFrame>(icon)) {
            const float art[2] = {DEATH_BREAKDOWN_ICON_ART, DEATH_BREAKDOWN_ICON_ART};
            // The icon starts with no image but with its art size of 64 by 64; SetInfo names the
            // file later.
            image->SetImageFull(nullptr, art);
        }
        DeathBreakdownMakeText(self, DEATH_BREAKDOWN_INFO_CHILD_NAME, DEATH_BREAKDOWN_TEXT_STYLE_MAIN);
        DeathBreakdownMakeText(self, DEATH_BREAKDOWN_INFO_CHILD_ATTACKER, DEATH_BREAKDOWN_TEXT_STYLE_SMALL);
        SizingInit(&m_layout, self);
        // The row holds the icon, a space of 8 and a column; the column holds the name, another
        // space of 8 and the attacker. Children are named by their codes, and each Begin needs its
        // End, the inner column closing first.
        SizingBeginRow(&m_layout, 0x60, {});
        SizingAddFrame(&m_layout, DEATH_BREAKDOWN_INFO_CHILD_ICON, 0x86, {});
        SizingAddSpace(&m_layout, DEATH_BREAKDOWN_INFO_SPACE, 4);
        SizingBeginColumn(&m_layout, 0x86, {});
        SizingAddFrame(&m_layout, DEATH_BREAKDOWN_INFO_CHILD_NAME, 0x114, {});
        SizingAddSpace(&m_layout, DEATH_BREAKDOWN_INFO_SPACE, 16);
        SizingAddFrame(&m_layout, DEATH_BREAKDOWN_INFO_CHILD_ATTACKER, 0x114, {});
        SizingEnd(&m_layout);
        SizingEnd(&m_layout);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {0, 0, sized->width, sized->height};
        SizingApply(m_layout, &rect);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Measures with the same layout that the sized handler applies, so a change to the rows
        // above takes effect in both.
        const Vec2 size = SizingMeasure(m_layout, {msg->maxWidth, msg->maxHeight});
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }
    void SetInfo(const char16_t* skillName, const char16_t* attackerName, const char16_t* iconFile) override {
        // A null name or attacker leaves that text untouched, so a row without an attacker keeps
        // the empty text it was created with. The lists make new entries at each fill, and no
        // older text is there to remain.
        if (skillName)
            CtlTextSetCodedText(GetChildFrame(DEATH_BREAKDOWN_INFO_CHILD_NAME),
                                TextFormat(DEATH_BREAKDOWN_TEXT_SKILL, TEXT_PARAM_SEGMENT1, skillName, TEXT_PARAM_END));
        if (attackerName)
            CtlTextSetCodedText(
                GetChildFrame(DEATH_BREAKDOWN_INFO_CHILD_ATTACKER),
                TextFormat(DEATH_BREAKDOWN_TEXT_ATTACKER, TEXT_PARAM_LITERAL1, attackerName, TEXT_PARAM_END));
        if (const uint32_t icon = GetChildFrame(DEATH_BREAKDOWN_INFO_CHILD_ICON))
            CtlInstanceFromFrame<ISimpleImageFrame>(icon)->SetImageName(iconFile);
        // New words change the width the texts need, so the old native size is dropped.
        FrameInvalidateNativeSize(ThisFrame());
    }

private:
    // Built once in OnCreate, then read by both the sized and the native size handlers.
    SizingLayout m_layout;
};

// The damage above the hits, both centred.
class CDamageInfo final : public TFrame<CDamageInfo, IDamageInfo> {
public:
    void OnCreate(const void*) {
        DeathBreakdownMakeText(ThisFrame(), DEATH_BREAKDOWN_DAMAGE_CHILD_DAMAGE, DEATH_BREAKDOWN_TEXT_STYLE_MAIN);
        const uint32_t hits =
            DeathBreakdownMakeText(ThisFrame(), DEATH_BREAKDOWN_DAMAGE_CHILD_HITS, DEATH_BREAKDOWN_TEXT_STYLE_SMALL);
        FrameSetLayer(hits, 1);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {0, 0, sized->width, sized->height};
        // The damage is placed first and the gap taken off the shared rect afterwards, which
        // leaves the hits below it.
        if (const uint32_t damage = GetChildFrame(DEATH_BREAKDOWN_DAMAGE_CHILD_DAMAGE))
            FrameSetMargins(damage, 0x112, &rect, nullptr);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &rect, DEATH_BREAKDOWN_GAP);
        if (const uint32_t hits = GetChildFrame(DEATH_BREAKDOWN_DAMAGE_CHILD_HITS))
            FrameSetMargins(hits, 0x103, &rect, nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 damage = DeathBreakdownSizeOf(GetChildFrame(DEATH_BREAKDOWN_DAMAGE_CHILD_DAMAGE),
                                                 {msg->maxWidth, msg->maxHeight});
        // The height left for the hits, held at 0: with 20 to give and a damage text 18 high, 20 -
        // 18 - 5 would be -3.
        const float left = std::max(0.0f, msg->maxHeight - damage.y - DEATH_BREAKDOWN_GAP);
        const Vec2 hits = DeathBreakdownSizeOf(GetChildFrame(DEATH_BREAKDOWN_DAMAGE_CHILD_HITS), {msg->maxWidth, left});
        // The minimum of 100 gives every row with shorter texts the same width here, so short and
        // long numbers line up down the list.
        msg->answer[0] = std::max({damage.x, hits.x, DEATH_BREAKDOWN_DAMAGE_MIN_WIDTH});
        msg->answer[1] = damage.y + DEATH_BREAKDOWN_GAP + hits.y;
    }
    void SetDamage(int32_t hits, float damage) override {
        CtlTextSetCodedText(GetChildFrame(DEATH_BREAKDOWN_DAMAGE_CHILD_DAMAGE),
                            TextFormat(DEATH_BREAKDOWN_TEXT_DAMAGE, TEXT_PARAM_NUMERIC1,
                                       DeathBreakdownRoundDamage(damage), TEXT_PARAM_END));
        // A negative count is shown as 0; cast directly to unsigned, -1 would read as 4294967295.
        CtlTextSetCodedText(GetChildFrame(DEATH_BREAKDOWN_DAMAGE_CHILD_HITS),
                            TextFormat(DEATH_BREAKDOWN_TEXT_HITS, TEXT_PARAM_NUMERIC1, uint32_t(std::max(hits, 0)),
                                       TEXT_PARAM_END));
        FrameInvalidateNativeSize(ThisFrame());
    }
};

// The info at the left, the damage at the right, 10 in from every edge.
class CSkillEntry final : public TFrame<CSkillEntry, ISkillEntry> {
public:
    void OnCreate(const void*) {
        // Both halves are made without content and stay so until SetEntry is called.
        const uint32_t info = FrameCreate(ThisFrame(), DEATH_BREAKDOWN_PART_STYLE, DEATH_BREAKDOWN_ENTRY_CHILD_INFO,
                                          DeathBreakdownSkillInfoProc, nullptr);
        FrameSetLayer(info, 1);
        const uint32_t damage = FrameCreate(ThisFrame(), DEATH_BREAKDOWN_PART_STYLE, DEATH_BREAKDOWN_ENTRY_CHILD_DAMAGE,
                                            DeathBreakdownDamageInfoProc, nullptr);
        FrameSetLayer(damage, 2);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {0, 0, sized->width, sized->height};
        // A row of 300 by 60 leaves 280 by 40 for the two halves.
        FrameMarginsInset(FRAME_MARGINS_EDGE_FLAGS, &rect, DEATH_BREAKDOWN_ROW_INSET);
        // The damage is placed first, at the right, and the info gets what remains after the gap.
        if (const uint32_t damage = GetChildFrame(DEATH_BREAKDOWN_ENTRY_CHILD_DAMAGE))
            FrameSetMargins(damage, 0x8A, &rect, nullptr);
        FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &rect, DEATH_BREAKDOWN_GAP);
        if (const uint32_t info = GetChildFrame(DEATH_BREAKDOWN_ENTRY_CHILD_INFO))
            FrameSetMargins(info, 0x22, &rect, nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const float insets = 2 * DEATH_BREAKDOWN_ROW_INSET;
        // The info is measured first and the damage is offered the rest. At 300 wide with an info
        // of 150, that is 300 - 20 - 150 - 5 = 125; a damage half of 100 then makes the row 150 +
        // 5 + 100 + 20 = 275 wide.
        const Vec2 info = DeathBreakdownSizeOf(GetChildFrame(DEATH_BREAKDOWN_ENTRY_CHILD_INFO),
                                               {msg->maxWidth - insets, msg->maxHeight - insets});
        // The width is held at 0 for an info that fills the row by itself.
        const Vec2 damage = DeathBreakdownSizeOf(
            GetChildFrame(DEATH_BREAKDOWN_ENTRY_CHILD_DAMAGE),
            {std::max(0.0f, msg->maxWidth - insets - info.x - DEATH_BREAKDOWN_GAP), msg->maxHeight - insets});
        msg->answer[0] = info.x + DEATH_BREAKDOWN_GAP + damage.x + insets;
        // The halves stand side by side, so the taller one sets the height.
        msg->answer[1] = std::max(info.y, damage.y) + insets;
    }
    void SetEntry(const Content::ISkillDef* skillDef, const char16_t* attackerName, uint32_t hits,
                  float damage) override {
        ASSERTMSG(skillDef, "skillDef != NULL");
        // The name and icon both come from the definition, so without one the row stays as
        // created, and its hits and damage are not written either.
        if (!skillDef)
            return;
        if (const uint32_t info = GetChildFrame(DEATH_BREAKDOWN_ENTRY_CHILD_INFO)) {
            // A skill without a name text passes null on, which SetInfo takes as nothing to write.
            const char16_t* name = skillDef->GetTextName() ? Content::ContentTextGet(skillDef->GetTextName()) : nullptr;
            CtlInstanceFromFrame<ISkillInfo>(info)->SetInfo(name, attackerName, skillDef->GetFileIcon().GetStr());
        }
        if (const uint32_t info = GetChildFrame(DEATH_BREAKDOWN_ENTRY_CHILD_DAMAGE))
            CtlInstanceFromFrame<IDamageInfo>(info)->SetDamage(int32_t(std::min<uint32_t>(hits, INT32_MAX)), damage);
    }
};

}  // namespace Ui::DeathBreakdown

// The skill lists give this procedure to each item they add and then take the frame's object as an
// ISkillEntry.
void DeathBreakdownSkillEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DeathBreakdown::CSkillEntry::FrameProc(hdr, param, out);
}

// Behind the left half made in CSkillEntry::OnCreate; SetEntry reaches its object through
// ISkillInfo.
void DeathBreakdownSkillInfoProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DeathBreakdown::CSkillInfo::FrameProc(hdr, param, out);
}

// Behind the right half, which SetEntry reaches through IDamageInfo.
void DeathBreakdownDamageInfoProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DeathBreakdown::CDamageInfo::FrameProc(hdr, param, out);
}
