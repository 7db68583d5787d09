// The fact line frame: an icon, the "name: value" text and a stack count
// over the icon, showing one SkillFactLine.

#include "Game/Ui/Widgets/SkillDescription/SkillDescription.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Game/Ui/Widgets/SkillDescription/SkillFact.h"

#include <algorithm>
#include <string>

namespace {

enum : uint32_t {
    FACT_LINE_TEXT_STYLE_FRAME = 0x30,
    FACT_LINE_COUNT_STYLE_FRAME = 0x20,
    FACT_LINE_IMAGE_STYLE = 0xB0,
    FACT_LINE_TEXT_COLOR = 0xFFB0B0B0,
    // Which setter made the line.
    FACT_LINE_NONE = 0,
    FACT_LINE_FLAG,
    FACT_LINE_INTERACT,
    FACT_LINE_AREA,
    FACT_LINE_FACT,
    FACT_LINE_RANGE,
};
constexpr int32_t FACT_LINE_TEXT_STYLE = 22;
constexpr int32_t FACT_LINE_COUNT_STYLE = 3;
constexpr int32_t FACT_LINE_COUNT_LAYER = 1;
// Used both as the laid out size of the icon and as the art size handed to the image frame, so one
// change here keeps the two in step.
constexpr float FACT_LINE_ICON_SIZE = 32;

}  // namespace

namespace Ui {

// Each setter packs its arguments into a FactLineInputs and hands it to Show, which compares it
// with the last one, builds a new SkillFactLine only on a difference and pushes that to the three
// child frames. ShowLine then invalidates layout and native size, and the two message handlers
// place and measure the children from the stored line.
class CSkillDescriptionFact final : public TFrame<CSkillDescriptionFact, ISkillDescriptionFact> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        const uint32_t text =
            FrameCreate(self, FACT_LINE_TEXT_STYLE_FRAME, SKILL_DESCRIPTION_FACT_CHILD_TEXT, CtlTextFrameProc, nullptr);
        // Creating a child can end with this frame gone. The id was copied to a local beforehand,
        // so this test touches no member, and nothing after it may run on a destroyed object.
        if (!FrameIsValid(self))
            return;
        if (ICtlText* control = text ? CtlInstanceFromFrame<ICtlText>(text) : nullptr) {
            control->SetStyle(FACT_LINE_TEXT_STYLE);
            control->SetTextColor(FACT_LINE_TEXT_COLOR);
        }
        const uint32_t count = FrameCreate(self, FACT_LINE_COUNT_STYLE_FRAME, SKILL_DESCRIPTION_FACT_CHILD_COUNT,
                                           CtlTextFrameProc, nullptr);
        if (!FrameIsValid(self))
            return;
        if (count) {
            CtlTextSetStyle(count, FACT_LINE_COUNT_STYLE);
            FrameSetLayer(count, FACT_LINE_COUNT_LAYER);
            // Hidden until ShowLine gets a line with a count above 1.
            FrameShow(count, false);
        }
        // The create parameter travels as an untyped pointer, so the cast to ITFrameNotify must
        // come first: the address of that base may differ from the address of the whole object.
        FrameCreate(self, FACT_LINE_IMAGE_STYLE, SKILL_DESCRIPTION_FACT_CHILD_IMAGE, SimpleImageFrameProc,
                    static_cast<ITFrameNotify*>(this));
    }

    void SetFlag(const Content::ISkillDef* skillDef, uint32_t flag, const SkillDescriptionStats& stats) override {
        // The skill and the stats are part of the comparison even though the flag's text is made
        // from the flag alone, so a change in either rebuilds the line.
        FactLineInputs in = Inputs(FACT_LINE_FLAG, skillDef, stats);
        in.flag = flag;
        Show(in, [&] { return SkillFactLineOfFlag(flag); });
    }
    void SetInteractType(const Content::ISkillDef* skillDef, uint32_t interactType,
                         const SkillDescriptionStats& stats) override {
        FactLineInputs in = Inputs(FACT_LINE_INTERACT, skillDef, stats);
        in.interactType = interactType;
        Show(in, [&] { return SkillFactLineOfInteractType(interactType); });
    }
    void SetAreaType(const Content::ISkillDef* skillDef, uint32_t areaType,
                     const SkillDescriptionStats& stats) override {
        FactLineInputs in = Inputs(FACT_LINE_AREA, skillDef, stats);
        in.areaType = areaType;
        Show(in, [&] { return SkillFactLineOfAreaType(areaType); });
    }
    void SetFact(const Content::ISkillDescriptionFact* fact, const SkillDescriptionStats& stats) override {
        SetFactOf(nullptr, fact, stats);
    }
    void SetSkillFact(const Content::ISkillDef* skillDef, const Content::ISkillDescriptionFact* fact,
                      const SkillDescriptionStats& stats) override {
        // Both null or both set; a fact without a skill goes through SetFact instead.
        ASSERTMSG(!skillDef == !fact, "IS_TRUE(skillDef) == IS_TRUE(skillFact)");
        SetFactOf(skillDef, fact, stats);
    }
    void SetRange(const Content::ISkillDef* skillDef, const SkillDescriptionStats& stats) override {
        FactLineInputs in = Inputs(FACT_LINE_RANGE, skillDef, stats);
        Show(in, [&] { return SkillFactLineOfRange(skillDef); });
    }

    // This pointer and the icon name's point into m_line, so they hold only until a setter
    // rebuilds the line.
    const char16_t* GetText() const override { return m_line.text.c_str(); }
    const char16_t* GetIconName() const override { return m_line.icon.c_str(); }
    uint32_t GetCount() const override { return m_line.count; }
    uint32_t GetFaults() const override { return m_line.faults; }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // Icon and text are both centred on this: in a line from 0 to 40 the middle is 20 and a 32
        // unit icon starts at 4.
        const float middle = (sized->y0 + sized->y1) / 2;
        const Vec2 icon = IconSize();
        if (const uint32_t image = GetChildFrame(SKILL_DESCRIPTION_FACT_CHILD_IMAGE))
            FrameSetPosAndSize(image, {sized->x0, middle - icon.y / 2}, icon);
        // Without an icon the width is 0 and the text starts at the line's own edge.
        const float left = sized->x0 + icon.x;
        if (const uint32_t count = GetChildFrame(SKILL_DESCRIPTION_FACT_CHILD_COUNT)) {
            const Vec2 size = FrameGetNativeSize(count);
            // Ends flush with the icon's far edge: with x0 at 0 and a count 10 wide, it starts at
            // 32 - 10 = 22.
            FrameSetPosAndSize(count, {left - size.x, sized->y0}, size);
        }
        if (const uint32_t text = GetChildFrame(SKILL_DESCRIPTION_FACT_CHILD_TEXT)) {
            // The text gets the width the icon leaves, 268 of 300, and never a negative one when
            // the line is narrower than the icon.
            const Vec2 size = FrameGetNativeSizeFit(text, {std::max(sized->x1 - left, 0.0f), 0});
            FrameSetPosAndSize(text, {left, middle - size.y / 2}, size);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 icon = IconSize();
        Vec2 text = {0, 0};
        if (const uint32_t textFrame = GetChildFrame(SKILL_DESCRIPTION_FACT_CHILD_TEXT))
            text = FrameGetNativeSizeFit(textFrame, {std::max(msg->maxWidth - icon.x, 1.0f), 0});
        msg->answer[0] = icon.x + text.x;
        // The taller part decides: text 20 high beside an icon gives 32, without an icon 20.
        msg->answer[1] = std::max(icon.y, text.y);
    }

private:
    // What a line shows: every setter starts from the defaults and sets its
    // own.
    struct FactLineInputs {
        // Keeps setters apart whose other inputs agree: SetFlag with flag 0 and SetRange for the
        // same skill differ only here. As no setter uses FACT_LINE_NONE, the first call always
        // builds a line, even with null arguments.
        uint32_t kind = FACT_LINE_NONE;
        uint32_t areaType = SKILL_FACT_AREA_NONE;
        uint32_t interactType = SKILL_FACT_INTERACT_NONE;
        // The skill and the fact are compared by address, not by content, and are not owned.
        const Content::ISkillDef* skillDef = nullptr;
        const Content::ISkillDescriptionFact* fact = nullptr;
        uint32_t flag = 0;
        SkillDescriptionStats stats;

        // Memberwise, so a field added above joins the comparison by itself.
        bool operator==(const FactLineInputs&) const = default;
    };
    static FactLineInputs Inputs(uint32_t kind, const Content::ISkillDef* skillDef, const SkillDescriptionStats& stats) {
        FactLineInputs in;
        in.kind = kind;
        in.skillDef = skillDef;
        in.stats = stats;
        return in;
    }

    void SetFactOf(const Content::ISkillDef* skillDef, const Content::ISkillDescriptionFact* fact,
                   const SkillDescriptionStats& stats) {
        FactLineInputs in = Inputs(FACT_LINE_FACT, skillDef, stats);
        in.fact = fact;
        Show(in, [&] { return SkillFactLineOfFact(skillDef, fact, stats); });
    }

    // The callables capture the setter's parameters by reference, so makeLine must run before this
    // returns and must not be kept.
    template <class F>
    void Show(const FactLineInputs& in, F makeLine) {
        if (in == m_inputs)
            return;
        m_inputs = in;
        m_line = makeLine();
        ShowLine();
    }

    Vec2 IconSize() const {
        return m_line.icon.empty() ? Vec2{0, 0} : Vec2{FACT_LINE_ICON_SIZE, FACT_LINE_ICON_SIZE};
    }

    void ShowLine() const {
        if (const uint32_t image = GetChildFrame(SKILL_DESCRIPTION_FACT_CHILD_IMAGE)) {
            ISimpleImageFrame* picture = CtlInstanceFromFrame<ISimpleImageFrame>(image);
            const float artSize[2] = {FACT_LINE_ICON_SIZE, FACT_LINE_ICON_SIZE};
            if (m_line.icon.empty())
                picture->SetImageName(nullptr);
            else
                picture->SetImageFull(m_line.icon.c_str(), artSize);
        }
        if (const uint32_t text = GetChildFrame(SKILL_DESCRIPTION_FACT_CHILD_TEXT))
            CtlTextSetCodedText(text, m_line.text.c_str());
        if (const uint32_t count = GetChildFrame(SKILL_DESCRIPTION_FACT_CHILD_COUNT)) {
            CtlTextSetCodedText(count, TextFormat(SKILL_FACT_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, m_line.count,
                                                  TEXT_PARAM_END));
            // Counts of 0 and 1 stay hidden; 2 is the first one shown.
            FrameShow(count, m_line.count > 1);
        }
        // A new line can gain or lose its icon or wrap differently, which changes both where the
        // children sit and the size reported to the parent.
        FrameInvalidateLayout(ThisFrame());
        FrameInvalidateNativeSize(ThisFrame());
    }

    // Replaced together with m_line in Show, so that the equality test there speaks for the line
    // on display.
    FactLineInputs m_inputs;
    SkillFactLine m_line;
};

}  // namespace Ui

// Lets other files create the frame through the header alone, as the class is defined only here.
void SkillDescriptionFactProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CSkillDescriptionFact::FrameProc(hdr, param, out);
}
