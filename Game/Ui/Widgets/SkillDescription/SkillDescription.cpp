// The skill description block: the root with its header (name, costs,
// summary) and the fact lines it builds for a skill and a stats snapshot.

#include "Game/Ui/Widgets/SkillDescription/SkillDescription.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/UiFormat.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Game/Ui/Widgets/SkillDescription/SkillFact.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

enum : uint32_t {
    DESCRIPTION_TEXT_STYLE_FRAME = 0x30,
    DESCRIPTION_TEXT_EMPTY = 49800,
    DESCRIPTION_TEXT_NUMBER = 49780,
    // A description's flags: bit 0 leaves the range line out.
    DESCRIPTION_FLAG_NO_RANGE = 0x1,
};
constexpr int32_t DESCRIPTION_NAME_STYLE = 21;
constexpr int32_t DESCRIPTION_SUMMARY_STYLE = 22;
constexpr float DESCRIPTION_NAME_GAP = 10;     // between the costs and the name
constexpr float DESCRIPTION_SUMMARY_GAP = 8;   // above the summary
constexpr float DESCRIPTION_HEADER_GAP = 10;   // below the summary
constexpr float DESCRIPTION_COST_GAP = 8;      // between cost icons
constexpr float DESCRIPTION_COST_ICON_GAP = 2;  // between an icon and its number
constexpr float DESCRIPTION_COST_ART_SIZE = 16;
// Passed as the height when a child may grow as tall as its content needs.
constexpr float DESCRIPTION_UNLIMITED = 100000;

// The description the skill shows: its buff's for a buff, its ability's
// for an ability.
const Content::ISkillDescription* DescriptionOf(const Content::ISkillDef* skillDef) {
    // Null is an ordinary answer, for no skill, for another type of skill or for a missing buff or
    // ability. The summary then shows the empty text and BuildFacts adds no fact lines from a
    // description.
    if (!skillDef)
        return nullptr;
    switch (skillDef->GetType()) {
        case SKILL_FACT_BUFF_SKILL: {
            const Content::ISkillBuff* buff = skillDef->GetBuff();
            return buff ? buff->GetDescriptionFull() : nullptr;
        }
        case SKILL_FACT_ABILITY_SKILL: {
            const Content::ISkillAbility* ability = skillDef->GetAbility();
            return ability ? ability->GetDescription() : nullptr;
        }
        default: return nullptr;
    }
}

// The callers read null as no costs and no range line, so a buff skill needs no special case in
// them.
const Content::ISkillAbility* AbilityOf(const Content::ISkillDef* skillDef) {
    return skillDef && skillDef->GetType() == SKILL_FACT_ABILITY_SKILL ? skillDef->GetAbility() : nullptr;
}

// A text child in the description's styles.
uint32_t DescriptionCreateText(uint32_t parent, uint32_t code, int32_t style) {
    const uint32_t text = FrameCreate(parent, DESCRIPTION_TEXT_STYLE_FRAME, code, CtlTextFrameProc, nullptr);
    // Also answers 0 when creating the text ended with the parent destroyed, as the child's handle
    // is of no use then.
    if (!text || !FrameIsValid(parent))
        return 0;
    if (ICtlText* control = CtlInstanceFromFrame<ICtlText>(text)) {
        control->SetStyle(style);
        control->SetTextColor(0);
    }
    return text;
}

void DescriptionSetText(uint32_t text, const char16_t* coded) {
    // Lets callers pass the result of GetChildFrame unchecked.
    if (!text)
        return;
    CtlTextSetCodedText(text, coded);
    if (ICtlText* control = CtlInstanceFromFrame<ICtlText>(text))
        control->SetTextColor(0);
}

Vec2 DescriptionFit(uint32_t frame, float maxWidth, float maxHeight) {
    // A missing child measures 0 x 0, so sums over children need no checks. Callers subtract
    // neighbours and gaps from the width, which can go below zero: 10 - 16 - 2 = -8 is offered as
    // 1.
    return frame ? FrameGetNativeSizeFit(frame, {std::max(maxWidth, 1.0f), maxHeight}) : Vec2{0, 0};
}

}  // namespace

namespace Ui::SkillDescription {

// ---------------------------------------------------------------------------
// The skill's name and summary.

class CSkillDescriptionName final : public TFrame<CSkillDescriptionName, ISkillDescriptionName> {
public:
    void OnCreate(const void*) {
        DescriptionCreateText(ThisFrame(), 0, DESCRIPTION_NAME_STYLE);
        // No skill is set yet, so this puts in the empty text.
        ShowName();
    }
    void SetSkill(const Content::ISkillDef* skillDef) override {
        // Compares addresses: a definition whose content changed in place would not be shown
        // again.
        if (skillDef == m_skillDef)
            return;
        m_skillDef = skillDef;
        ShowName();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t text = GetChildFrame(0)) {
            const Vec2 size = DescriptionFit(text, sized->x1 - sized->x0, 0);
            // y1 is the top edge, as in the root, which stacks downward from it. With y1 = 50 and
            // a text 20 high, the text goes to y = 30 and so touches the top.
            FrameSetPosAndSize(text, {sized->x0, sized->y1 - size.y}, size);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }

private:
    void ShowName() const {
        DescriptionSetText(GetChildFrame(0), m_skillDef ? Content::ContentTextGet(m_skillDef->GetTextName())
                                                        : TextGetCoded(DESCRIPTION_TEXT_EMPTY));
        // Another name can need another width or number of lines, so the size measured earlier no
        // longer holds.
        FrameInvalidateNativeSize(ThisFrame());
    }

    const Content::ISkillDef* m_skillDef = nullptr;
};

class CSkillDescriptionSummary final : public TFrame<CSkillDescriptionSummary, ISkillDescriptionSummary> {
public:
    void OnCreate(const void*) {
        DescriptionCreateText(ThisFrame(), 0, DESCRIPTION_SUMMARY_STYLE);
        ShowSummary();
    }
    void SetSkill(const Content::ISkillDef* skillDef) override {
        if (skillDef == m_skillDef)
            return;
        m_skillDef = skillDef;
        ShowSummary();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // Takes the whole rectangle instead of fitting again, since the root has already fitted
        // the height to the summary at full width.
        if (const uint32_t text = GetChildFrame(0))
            FrameSetRect(text, {sized->x0, sized->y0, sized->x1, sized->y1});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }

private:
    void ShowSummary() const {
        const Content::ISkillDescription* description = DescriptionOf(m_skillDef);
        // No skill at all is allowed. A type that DescriptionOf has no case for gives a null
        // description and ends in the empty text below.
        ASSERTMSG(!m_skillDef || m_skillDef->GetType() <= SKILL_FACT_BUFF_SKILL,
                  "No valid case for switch variable 'skillDef->GetType()'");
        // The empty text covers both a skill without a description and a description that has no
        // text of its own.
        DescriptionSetText(GetChildFrame(0), description && description->GetTextDescription()
                                                 ? Content::ContentTextGet(description->GetTextDescription())
                                                 : TextGetCoded(DESCRIPTION_TEXT_EMPTY));
        FrameInvalidateNativeSize(ThisFrame());
    }

    const Content::ISkillDef* m_skillDef = nullptr;
};

// ---------------------------------------------------------------------------
// The costs: endurance, resource and recharge, each an icon and a number.

class CSkillDescriptionCostIcon final : public TFrame<CSkillDescriptionCostIcon, ISkillDescriptionCostIcon> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // The parameter travels as a void pointer, so the cast to the base has to happen first: a
        // reader that takes it back as ITFrameNotify needs the address of that base, which may
        // differ from the object's.
        FrameCreate(self, SKILL_DESCRIPTION_STYLE, SKILL_DESCRIPTION_COST_ICON_CHILD_IMAGE, SimpleImageFrameProc,
                    static_cast<ITFrameNotify*>(this));
        if (!FrameIsValid(self))
            return;
        DescriptionCreateText(self, SKILL_DESCRIPTION_COST_ICON_CHILD_TEXT, DESCRIPTION_SUMMARY_STYLE);
    }
    void SetIcon(uint32_t iconRef) override {
        // Decides the room set aside in IconSize; with reference 0 the text has no icon beside it.
        m_hasIcon = iconRef != 0;
        if (const uint32_t image = GetChildFrame(SKILL_DESCRIPTION_COST_ICON_CHILD_IMAGE)) {
            const float artSize[2] = {DESCRIPTION_COST_ART_SIZE, DESCRIPTION_COST_ART_SIZE};
            CtlInstanceFromFrame<ISimpleImageFrame>(image)->SetImageFull(CUiArtName(iconRef).Get(), artSize);
        }
        Changed();
    }
    void SetInteger(uint32_t n) override {
        SetText(TextFormat(DESCRIPTION_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, n, TEXT_PARAM_END));
    }
    // The sign is dropped, so -1.5 is formatted as 1.5.
    void SetSeconds(float seconds) override { SetText(UiFormatQuarters(std::fabs(seconds))); }

    // The icon keeps to the left edge and the text to the right one. At the measured width they
    // end up exactly one gap apart: in 38 units, a 20 wide text starts at 18, which is 2 after the
    // 16 wide icon.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const float middle = (sized->y0 + sized->y1) / 2;
        const Vec2 icon = IconSize();
        if (const uint32_t image = GetChildFrame(SKILL_DESCRIPTION_COST_ICON_CHILD_IMAGE))
            FrameSetPosAndSize(image, {sized->x0, middle - icon.y / 2}, icon);
        if (const uint32_t text = GetChildFrame(SKILL_DESCRIPTION_COST_ICON_CHILD_TEXT)) {
            const Vec2 size =
                DescriptionFit(text, sized->x1 - sized->x0 - icon.x - DESCRIPTION_COST_ICON_GAP, 0);
            FrameSetPosAndSize(text, {sized->x1 - size.x, middle - size.y / 2}, size);
        }
    }
    // Uses the same parts as the layout above: 16 + 2 + 20 gives a width of 38. The gap is counted
    // even when there is no icon.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 icon = IconSize();
        const Vec2 text = DescriptionFit(GetChildFrame(SKILL_DESCRIPTION_COST_ICON_CHILD_TEXT),
                                         msg->maxWidth - icon.x - DESCRIPTION_COST_ICON_GAP, msg->maxHeight);
        msg->answer[0] = icon.x + DESCRIPTION_COST_ICON_GAP + text.x;
        msg->answer[1] = std::max(icon.y, text.y);
    }

private:
    Vec2 IconSize() const {
        // Derived from the flag and not from the image child, so measuring and layout agree
        // whatever the image itself would report.
        return m_hasIcon ? Vec2{DESCRIPTION_COST_ART_SIZE, DESCRIPTION_COST_ART_SIZE} : Vec2{0, 0};
    }
    void SetText(const char16_t* coded) {
        DescriptionSetText(GetChildFrame(SKILL_DESCRIPTION_COST_ICON_CHILD_TEXT), coded);
        Changed();
    }
    // Needed after a new icon and after a new text, as either can change the width and with it the
    // positions.
    void Changed() const {
        FrameInvalidateLayout(ThisFrame());
        FrameInvalidateNativeSize(ThisFrame());
    }

    bool m_hasIcon = false;
};

class CSkillDescriptionCost final : public TFrame<CSkillDescriptionCost, ISkillDescriptionCost> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        for (uint32_t code = 0; code < SKILL_DESCRIPTION_COST_ICONS; ++code) {
            const uint32_t icon = FrameCreate(self, SKILL_DESCRIPTION_STYLE, code, SkillDescriptionCostIconProc,
                                              static_cast<ITFrameNotify*>(this));
            if (!FrameIsValid(self))
                return;
            // Costs start hidden and appear once SetSkill finds one. Being shown is what the
            // layout and the measuring go by, so a hidden icon takes up no room.
            if (icon)
                FrameShow(icon, false);
        }
        // These two icons do not depend on the skill and are set once; the resource icon depends
        // on the profession and is set in ShowResource.
        if (ISkillDescriptionCostIcon* endurance = Icon(SKILL_DESCRIPTION_COST_ENDURANCE))
            endurance->SetIcon(SKILL_DESCRIPTION_ART_ENDURANCE);
        if (ISkillDescriptionCostIcon* recharge = Icon(SKILL_DESCRIPTION_COST_RECHARGE))
            recharge->SetIcon(SKILL_DESCRIPTION_ART_RECHARGE);
    }

    void SetSkill(const Content::ISkillDef* skillDef, const SkillDescriptionStats& stats) override {
        // Without m_shown, a first call with no skill and default stats would equal the initial
        // members and be taken for a repeat.
        if (m_shown && skillDef == m_skillDef && stats == m_stats)
            return;
        m_shown = true;
        m_skillDef = skillDef;
        m_stats = stats;
        const Content::ISkillAbility* ability = AbilityOf(skillDef);
        // Each of the three ends by showing or hiding its icon, so nothing of the previous skill
        // remains. A null ability hides them all.
        ShowEndurance(ability);
        ShowResource(ability);
        ShowRecharge(ability);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const float middle = (sized->y0 + sized->y1) / 2;
        float left = sized->x0;
        for (uint32_t code = 0; code < SKILL_DESCRIPTION_COST_ICONS; ++code) {
            const uint32_t icon = GetChildFrame(code);
            if (!icon || !FrameIsShown(icon))
                continue;
            const Vec2 size = FrameGetNativeSize(icon);
            FrameSetPosAndSize(icon, {left, middle - size.y / 2}, size);
            // Moves on only past shown icons, so a hidden one in the middle leaves no hole in the
            // row.
            left += size.x + DESCRIPTION_COST_GAP;
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        float width = 0, height = 0;
        uint32_t shown = 0;
        for (uint32_t code = 0; code < SKILL_DESCRIPTION_COST_ICONS; ++code) {
            const uint32_t icon = GetChildFrame(code);
            if (!icon || !FrameIsShown(icon))
                continue;
            const Vec2 size = FrameGetNativeSize(icon);
            width += size.x;
            height = std::max(height, size.y);
            ++shown;
        }
        // There is one gap fewer than there are icons: three icons 30 wide need 90 + 2 * 8 = 106.
        // With none shown, the unsigned shown - 1 would wrap around, hence the test.
        msg->answer[0] = shown ? width + DESCRIPTION_COST_GAP * float(shown - 1) : 0;
        msg->answer[1] = height;
    }

private:
    ISkillDescriptionCostIcon* Icon(uint32_t code) const {
        const uint32_t icon = GetChildFrame(code);
        return icon ? CtlInstanceFromFrame<ISkillDescriptionCostIcon>(icon) : nullptr;
    }
    // Shows or hides the icon; a change re-lays the costs out.
    void Show(uint32_t code, bool show) const {
        const uint32_t icon = GetChildFrame(code);
        if (!icon || FrameIsShown(icon) == show)
            return;
        FrameShow(icon, show);
        FrameInvalidateLayout(ThisFrame());
        FrameInvalidateNativeSize(ThisFrame());
    }

    void ShowEndurance(const Content::ISkillAbility* ability) const {
        const float fraction = ability ? ability->GetCostEndurance() : 0;
        // Infinity passes the comparison with 0 and needs the separate test; a NaN already fails
        // that comparison.
        const bool show = fraction > 0 && m_stats.maxEndurance != 0 && std::isfinite(fraction);
        if (show) {
            // The content gives a share of the maximum, so 0.25 of 50 is 12.5 and shows as 13. The
            // cap of 0x3FFFFF, which is 4194303, is applied before the conversion to an integer,
            // so a huge product cannot overflow it.
            const float cost = std::min(fraction * float(m_stats.maxEndurance), float(0x3FFFFF));
            Icon(SKILL_DESCRIPTION_COST_ENDURANCE)->SetInteger(MathCeilToUnsigned(cost));
        }
        Show(SKILL_DESCRIPTION_COST_ENDURANCE, show);
    }
    void ShowResource(const Content::ISkillAbility* ability) const {
        const int32_t cost = ability ? ability->GetCostResourceMeter() : 0;
        bool show = false;
        if (cost != 0 && m_stats.profession != SKILL_DESCRIPTION_PROFESSION_NONE) {
            // The cost is widened to 64 bits before its sign is dropped, because the lowest
            // int32_t has no positive counterpart in 32 bits: -2147483648 becomes 2147483648.
            ISkillDescriptionCostIcon* icon = Icon(SKILL_DESCRIPTION_COST_RESOURCE);
            // A cost below 0 from content shows its size.
            icon->SetInteger(uint32_t(std::abs(int64_t(cost))));
            // The number is set for each known profession, but the icon becomes visible for this
            // one alone; for the others show stays false and Show hides it.
            if (m_stats.profession == SKILL_DESCRIPTION_PROFESSION_THIEF) {
                icon->SetIcon(SKILL_DESCRIPTION_ART_RESOURCE);
                show = true;
            }
        }
        Show(SKILL_DESCRIPTION_COST_RESOURCE, show);
    }
    void ShowRecharge(const Content::ISkillAbility* ability) const {
        // Counted in thousandths of a second: 12500 reaches SetSeconds as 12.5. Any value but 0 is
        // shown, and SetSeconds drops a minus sign.
        const int64_t recharge = ability ? Content::Time64Get(ability->GetRechargeTime()) : 0;
        if (recharge)
            Icon(SKILL_DESCRIPTION_COST_RECHARGE)->SetSeconds(float(recharge) / 1000);
        Show(SKILL_DESCRIPTION_COST_RECHARGE, recharge != 0);
    }

    const Content::ISkillDef* m_skillDef = nullptr;
    // Compared as a whole along with the skill. The same skill can cost a different number under
    // other stats, since the maximum endurance and the profession enter into it.
    SkillDescriptionStats m_stats;
    bool m_shown = false;
};

// ---------------------------------------------------------------------------
// The root.

class CSkillDescriptionRoot final : public TFrame<CSkillDescriptionRoot, ISkillDescriptionRoot> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        void* notify = static_cast<ITFrameNotify*>(this);
        FrameCreate(self, SKILL_DESCRIPTION_STYLE, SKILL_DESCRIPTION_CHILD_COST, SkillDescriptionCostProc, notify);
        // Checked after each child that another one follows, because creating a child may end with
        // this frame destroyed.
        if (!FrameIsValid(self))
            return;
        FrameCreate(self, SKILL_DESCRIPTION_STYLE, SKILL_DESCRIPTION_CHILD_NAME, SkillDescriptionNameProc, notify);
        if (!FrameIsValid(self))
            return;
        FrameCreate(self, SKILL_DESCRIPTION_STYLE, SKILL_DESCRIPTION_CHILD_SUMMARY, SkillDescriptionSummaryProc,
                    notify);
    }

    void SetSkill(const Content::ISkillDef* skillDef, const SkillDescriptionStats& stats) override {
        // The header children get the skill before the root's own test for a repeat. Each of them
        // ignores unchanged input itself, so this costs little.
        if (ISkillDescriptionCost* cost = Child<ISkillDescriptionCost>(SKILL_DESCRIPTION_CHILD_COST))
            cost->SetSkill(skillDef, stats);
        if (ISkillDescriptionName* name = Child<ISkillDescriptionName>(SKILL_DESCRIPTION_CHILD_NAME))
            name->SetSkill(skillDef);
        if (ISkillDescriptionSummary* summary = Child<ISkillDescriptionSummary>(SKILL_DESCRIPTION_CHILD_SUMMARY))
            summary->SetSkill(skillDef);
        // As in the costs, m_built lets the first call through even when its arguments equal the
        // initial members.
        if (m_built && skillDef == m_skillDef && stats == m_stats)
            return;
        m_built = true;
        m_skillDef = skillDef;
        m_stats = stats;
        // Uses the old counter to find the lines of the previous skill, so it has to run before
        // the counter is reset. It depends on the fact codes being consecutive.
        for (uint32_t code = SKILL_DESCRIPTION_CHILD_FACT_FIRST; code < m_nextFactChildCode; ++code) {
            if (const uint32_t fact = GetChildFrame(code))
                FrameDestroy(fact);
        }
        m_nextFactChildCode = SKILL_DESCRIPTION_CHILD_FACT_FIRST;
        // Without a skill there are no fact lines, and the header is left with empty texts and no
        // costs.
        if (m_skillDef)
            BuildFacts();
        FrameInvalidateLayout(ThisFrame());
        FrameInvalidateNativeSize(ThisFrame());
    }

    // Stacks downward from y1: a row with the name on the left and the costs on the right, then
    // the summary, then the fact lines in the order of their codes.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const float width = sized->x1 - sized->x0;
        float top = sized->y1;
        const uint32_t cost = GetChildFrame(SKILL_DESCRIPTION_CHILD_COST);
        const uint32_t name = GetChildFrame(SKILL_DESCRIPTION_CHILD_NAME);
        const Vec2 costSize = DescriptionFit(cost, width, DESCRIPTION_UNLIMITED);
        // The costs are measured first and the name gets what they leave: of 300 units with costs
        // 60 wide, 300 - 60 - 10 = 230.
        const Vec2 nameSize = DescriptionFit(name, width - costSize.x - DESCRIPTION_NAME_GAP, DESCRIPTION_UNLIMITED);
        if (cost)
            FrameSetPosAndSize(cost, {sized->x1 - costSize.x, top - costSize.y}, costSize);
        if (name)
            FrameSetPosAndSize(name, {sized->x0, top - nameSize.y}, nameSize);
        // The taller of the two sets the height of the row, so the summary cannot overlap either.
        top -= std::max(costSize.y, nameSize.y) + DESCRIPTION_SUMMARY_GAP;
        if (const uint32_t summary = GetChildFrame(SKILL_DESCRIPTION_CHILD_SUMMARY)) {
            const Vec2 size = DescriptionFit(summary, width, DESCRIPTION_UNLIMITED);
            // Given the full width but the fitted height, so the next item starts right below the
            // text.
            FrameSetPosAndSize(summary, {sized->x0, top - size.y}, {width, size.y});
            top -= size.y;
        }
        top -= DESCRIPTION_HEADER_GAP;
        for (uint32_t code = SKILL_DESCRIPTION_CHILD_FACT_FIRST; code < m_nextFactChildCode; ++code) {
            const uint32_t fact = GetChildFrame(code);
            // Each code below the counter belonged to a line that was created, so a missing one is
            // unexpected. It is skipped, and the lines after it move up.
            ASSERTMSG(fact, "factFrameId");
            if (!fact)
                continue;
            const Vec2 size = DescriptionFit(fact, width, DESCRIPTION_UNLIMITED);
            FrameSetPosAndSize(fact, {sized->x0, top - size.y}, {width, size.y});
            top -= size.y;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 header = HeaderSize(std::min(msg->maxWidth, float(SKILL_DESCRIPTION_MAX_WIDTH)), msg->maxHeight);
        float width = header.x, height = header.y;
        for (uint32_t code = SKILL_DESCRIPTION_CHILD_FACT_FIRST; code < m_nextFactChildCode; ++code) {
            // DescriptionFit answers 0 x 0 for a missing line, which leaves both the width and the
            // height as they were.
            const Vec2 size = DescriptionFit(GetChildFrame(code), SKILL_DESCRIPTION_MAX_WIDTH, DESCRIPTION_UNLIMITED);
            width = std::max(width, size.x);
            // Lines add up in height while the widest one decides the width, matching the way the
            // layout stacks them.
            height += size.y;
        }
        msg->answer[0] = width;
        msg->answer[1] = height;
    }

private:
    template <class I>
    I* Child(uint32_t code) const {
        const uint32_t frame = GetChildFrame(code);
        return frame ? CtlInstanceFromFrame<I>(frame) : nullptr;
    }

    // Repeats the layout's arithmetic and has to change with it. Costs of 60 x 16, a name of 100 x
    // 20 and a summary of 150 x 40 give a row of 170 and a height of 20 + 8 + 40 + 10 = 78, so the
    // answer is 170 x 78.
    Vec2 HeaderSize(float maxWidth, float maxHeight) const {
        const Vec2 cost = DescriptionFit(GetChildFrame(SKILL_DESCRIPTION_CHILD_COST), maxWidth, maxHeight);
        const Vec2 name = DescriptionFit(GetChildFrame(SKILL_DESCRIPTION_CHILD_NAME),
                                         maxWidth - cost.x - DESCRIPTION_NAME_GAP, maxHeight);
        const Vec2 summary = DescriptionFit(GetChildFrame(SKILL_DESCRIPTION_CHILD_SUMMARY), maxWidth, maxHeight);
        const float row = cost.x + DESCRIPTION_NAME_GAP + name.x;
        return {std::max(row, summary.x),
                std::max(cost.y, name.y) + DESCRIPTION_SUMMARY_GAP + summary.y + DESCRIPTION_HEADER_GAP};
    }

    ISkillDescriptionFact* NewFact() {
        const uint32_t frame = FrameCreate(ThisFrame(), SKILL_DESCRIPTION_STYLE, m_nextFactChildCode,
                                           SkillDescriptionFactProc, static_cast<ITFrameNotify*>(this));
        if (!frame)
            return nullptr;
        // Advances only once the frame exists. A failed creation therefore leaves no hole in the
        // codes, which the loops over the fact lines rely on.
        ++m_nextFactChildCode;
        return CtlInstanceFromFrame<ISkillDescriptionFact>(frame);
    }

    // The fact lines in their order: the description's facts, the flag, the
    // area and interact types and an ability's range.
    void BuildFacts() {
        ASSERTMSG(m_skillDef, "m_skillDef");
        // The earlier lines must be gone and the counter reset, or the new lines would be added
        // after the old codes.
        ASSERTMSG(m_nextFactChildCode == SKILL_DESCRIPTION_CHILD_FACT_FIRST,
                  "m_nextFactChildCode == CHILD_FACT_FIRST");
        // Collects one bit per kind of problem across the whole build, so that a single message at
        // the end can name them together.
        uint32_t faults = 0;
        const Content::ISkillDescription* description = DescriptionOf(m_skillDef);
        // Testing the description in the loop's condition skips the facts when there is none and
        // still lets the flag, area and interact lines follow.
        for (uint32_t at = 0; description && at < description->GetFactCount(); ++at) {
            const Content::ISkillDescriptionFact* fact = description->GetFact(at);
            ASSERTMSG(fact, "skillFact");
            if (!fact)
                continue;
            // An unknown data type is recorded and gets no line, and the remaining facts are still
            // shown.
            if (fact->GetDataType() >= SKILL_FACT_DATA_TYPES) {
                faults |= SKILL_FACT_FAULT_DATA_TYPE;
                continue;
            }
            if (ISkillDescriptionFact* line = NewFact()) {
                line->SetSkillFact(m_skillDef, fact, m_stats);
                // Read after SetSkillFact, since the line finds its faults while it takes in the
                // fact.
                faults |= line->GetFaults();
            }
        }
        // Of the 32 flags just SKILL_FACT_FLAG_SHOWN gets a line, so this loop adds one line at
        // most.
        for (uint32_t bit = 0; bit < 32; ++bit) {
            const uint32_t flag = 1u << bit;
            if ((m_skillDef->GetFlags() & flag) && flag == SKILL_FACT_FLAG_SHOWN)
                if (ISkillDescriptionFact* line = NewFact())
                    line->SetFlag(m_skillDef, flag, m_stats);
        }
        const uint32_t areaType = m_skillDef->GetAreaType();
        // NONE is tested apart from the range because it means that there is nothing to show,
        // which is no fault. The outcome is a fault, a line or neither.
        if (areaType >= SKILL_FACT_AREA_TYPES && areaType != SKILL_FACT_AREA_NONE)
            faults |= SKILL_FACT_FAULT_AREA_TYPE;
        else if (areaType != SKILL_FACT_AREA_NONE)
            if (ISkillDescriptionFact* line = NewFact())
                line->SetAreaType(m_skillDef, areaType, m_stats);
        const uint32_t interactType = m_skillDef->GetInteractType();
        // The same three outcomes as for the area type.
        if (interactType >= SKILL_FACT_INTERACT_TYPES && interactType != SKILL_FACT_INTERACT_NONE)
            faults |= SKILL_FACT_FAULT_INTERACT_TYPE;
        else if (interactType != SKILL_FACT_INTERACT_NONE)
            if (ISkillDescriptionFact* line = NewFact())
                line->SetInteractType(m_skillDef, interactType, m_stats);
        const Content::ISkillAbility* ability = AbilityOf(m_skillDef);
        // The description is required here because its flags can leave the line out; an ability
        // without one gets no range line. The range's second component has to be above 0.
        if (ability && description && !(description->GetFlags() & DESCRIPTION_FLAG_NO_RANGE) &&
            ability->GetRange().v[1] > 0)
            if (ISkillDescriptionFact* line = NewFact())
                line->SetRange(m_skillDef, m_stats);
        WarnOnce(faults);
    }

    // One Warning line per skill that shows faults, however often it is
    // rebuilt.
    void WarnOnce(uint32_t faults) {
        // Remembers just the last skill that was reported. Rebuilding one skill for new stats
        // stays quiet, but going from one faulty skill to another and back reports the first one
        // again.
        if (!faults || m_warnedSkill == m_skillDef)
            return;
        m_warnedSkill = m_skillDef;
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: skill description: skill %u has content its tool tip cannot show (%s)",
               unsigned(m_skillDef->GetDataId()), SkillFactFaultNames(faults).c_str());
    }

    // Serves to recognise a repeated call and to supply BuildFacts; layout and measuring do not
    // read it.
    const Content::ISkillDef* m_skillDef = nullptr;
    const Content::ISkillDef* m_warnedSkill = nullptr;
    SkillDescriptionStats m_stats;
    // One past the code of the last fact line, so it equals SKILL_DESCRIPTION_CHILD_FACT_FIRST
    // while there are none.
    uint32_t m_nextFactChildCode = SKILL_DESCRIPTION_CHILD_FACT_FIRST;
    bool m_built = false;
};

}  // namespace Ui::SkillDescription

// The classes above refer to each other through these functions and not by type: the root creates
// the costs, name and summary with them, and the costs create their icons the same way.
void SkillDescriptionRootProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::SkillDescription::CSkillDescriptionRoot::FrameProc(hdr, param, out);
}
void SkillDescriptionNameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::SkillDescription::CSkillDescriptionName::FrameProc(hdr, param, out);
}
void SkillDescriptionSummaryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::SkillDescription::CSkillDescriptionSummary::FrameProc(hdr, param, out);
}
void SkillDescriptionCostProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::SkillDescription::CSkillDescriptionCost::FrameProc(hdr, param, out);
}
void SkillDescriptionCostIconProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::SkillDescription::CSkillDescriptionCostIcon::FrameProc(hdr, param, out);
}
