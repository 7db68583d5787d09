#include "Game/Ui/Widgets/HeroDialog/Skills/SkPoints.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/Cli/ChCliTraitMgr.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkShared.h"

#include <algorithm>

namespace Ui {

namespace {

enum : uint32_t {
    SKILL_POINTS_FLAG_TRAIT_MODE = 0x01,
    POINTS_ICON_FLAG_LIT = 0x01,
    POINTS_ICON_FLAG_LARGE = 0x02,
    POINTS_ICON_FLAG_TRAIT_ART = 0x04,
    SKILL_POINTS_MOUSE = FRAME_MOUSE_ENABLE_BUTTONS | FRAME_MOUSE_ENABLE_HOVER,
    SKILL_POINTS_CHILD_STYLE = 0x30,
    SKILL_POINTS_ICON_STYLE = 0xB0,
    SKILL_POINTS_TEXT_STYLE = 11,
    SKILL_POINTS_TEXT_STYLE_COMPACT = 7,
    SKILL_POINTS_TEXT_FLAGS_COMPACT = 0x40,
    POINTS_ICON_SHADER = 13,
    POINTS_ICON_LAYER = 0,
};

constexpr Vec2 POINTS_ICON_ART_SIZE = {64, 64};
constexpr float POINTS_ICON_SMALL = 40;
constexpr float POINTS_ICON_LARGE = 50;
constexpr float POINTS_ICON_LIFT_SMALL = 3;
constexpr float POINTS_ICON_LIFT_LARGE = 4;
constexpr float POINTS_ICON_UNLIT_INSET = 0.8f;

uint32_t SkillPointsMakeText(uint32_t parent, uint32_t childCode, const char16_t* coded) {
    CtlTextRecord record{coded};
    const uint32_t text = FrameCreate(parent, SKILL_POINTS_CHILD_STYLE, childCode, CtlTextFrameProc, &record);
    if (text)
        CtlTextSetStyle(text, SKILL_POINTS_TEXT_STYLE);
    return text;
}

class CPointsIcon final : public TFrame<CPointsIcon, IPointsIcon> {
public:
    void SetLit(bool lit) override { SetFlag(POINTS_ICON_FLAG_LIT, lit); }
    void SetLarge() override {
        SetFlag(POINTS_ICON_FLAG_LARGE, true);
        FrameInvalidateNativeSize(ThisFrame());
    }
    void SetTraitArt() override { SetFlag(POINTS_ICON_FLAG_TRAIT_ART, true); }
    bool IsLit() const override { return m_flags & POINTS_ICON_FLAG_LIT; }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const float lift = (m_flags & POINTS_ICON_FLAG_LARGE) ? POINTS_ICON_LIFT_LARGE : POINTS_ICON_LIFT_SMALL;
        FrameContentParams params;
        params.Init();
        if (!IsLit())
            params.SetInsets(POINTS_ICON_UNLIT_INSET, 0, 0, 0);
        const uint32_t art = (m_flags & POINTS_ICON_FLAG_TRAIT_ART) ? SKILL_POINTS_ART_TRAIT : SKILL_POINTS_ART_SKILL;
        UiArtDrawQuad(ThisFrame(), art, POINTS_ICON_SHADER, POINTS_ICON_ART_SIZE, params,
                      {paint->x0, paint->y0 + lift, paint->x1, paint->y1 + lift}, POINTS_ICON_LAYER);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        const float side = (m_flags & POINTS_ICON_FLAG_LARGE) ? POINTS_ICON_LARGE : POINTS_ICON_SMALL;
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = side;
        msg->answer[1] = side;
    }

private:
    void SetFlag(uint32_t flag, bool on) {
        m_flags = on ? (m_flags | flag) : (m_flags & ~flag);
        FrameInvalidate(ThisFrame());
    }

    uint32_t m_flags = POINTS_ICON_FLAG_LIT;
};

class CSkillPoints final : public TFrame<CSkillPoints, ISkillPoints>,
                           public CharClient::ISkillMgrNotify,
                           public CharClient::ITraitMgrNotify {
public:
    CSkillPoints() : m_skillMgr(Skills::SkillsSkillMgr()), m_traitMgr(Skills::SkillsTraitMgr()) {
        if (m_skillMgr)
            m_skillMgr->AddNotify(this);
        if (m_traitMgr)
            m_traitMgr->AddNotify(this);
    }
    ~CSkillPoints() {
        if (m_skillMgr)
            m_skillMgr->RemoveNotify(this);
        if (m_traitMgr)
            m_traitMgr->RemoveNotify(this);
    }
    CSkillPoints(const CSkillPoints&) = delete;
    CSkillPoints& operator=(const CSkillPoints&) = delete;

    void SetActive(bool active) override {
        if (IPointsIcon* icon = Icon())
            icon->SetLit(active);
        if (const uint32_t count = GetChildFrame(SKILL_POINTS_CHILD_COUNT))
            CtlInstanceFromFrame<ICtlText>(count)->SetTextColor(active ? SKILL_POINTS_COLOR_ACTIVE
                                                                       : SKILL_POINTS_COLOR_INACTIVE);
    }

    void SetCompact() override {
        if (const uint32_t count = GetChildFrame(SKILL_POINTS_CHILD_COUNT)) {
            ICtlText* text = CtlInstanceFromFrame<ICtlText>(count);
            text->SetStyle(SKILL_POINTS_TEXT_STYLE_COMPACT);
            text->SetTextFlags(SKILL_POINTS_TEXT_FLAGS_COMPACT);
        }
        if (IPointsIcon* icon = Icon())
            icon->SetLarge();
        if (const uint32_t caption = GetChildFrame(SKILL_POINTS_CHILD_CAPTION))
            FrameDestroy(caption);
        FrameInvalidateNativeSize(ThisFrame());
    }

    void SetTraitMode() override {
        m_flags |= SKILL_POINTS_FLAG_TRAIT_MODE;
        if (IPointsIcon* icon = Icon())
            icon->SetTraitArt();
        if (const uint32_t caption = GetChildFrame(SKILL_POINTS_CHILD_CAPTION))
            CtlTextSetCodedText(caption, TextGetCoded(SKILL_POINTS_TEXT_CAPTION_TRAIT));
        Refresh();
    }

    uint32_t GetPoints() const override {
        if (IsTraitMode())
            return m_traitMgr ? m_traitMgr->GetUnspentTraitPoints() : 0;
        return m_skillMgr ? m_skillMgr->GetSkillPoints() : 0;
    }

    bool IsTraitMode() const override { return m_flags & SKILL_POINTS_FLAG_TRAIT_MODE; }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameEnableMouse(self, SKILL_POINTS_MOUSE);
        SkillPointsMakeText(self, SKILL_POINTS_CHILD_COUNT, nullptr);
        FrameCreate(self, SKILL_POINTS_ICON_STYLE, SKILL_POINTS_CHILD_ICON, TFrame<CPointsIcon, IPointsIcon>::FrameProc,
                    nullptr);
        SkillPointsMakeText(self, SKILL_POINTS_CHILD_CAPTION, TextGetCoded(SKILL_POINTS_TEXT_CAPTION_SKILL));
        Refresh();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        m_hovered = param != nullptr;
        if (m_hovered)
            UpdateToolTip();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins{sized->x0, sized->y0, sized->x1, sized->y1};
        constexpr uint32_t inRow = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;
        Skills::SkillsPlace(GetChildFrame(SKILL_POINTS_CHILD_COUNT), inRow | FRAME_MARGINS_CONSUME_X, &margins);
        Skills::SkillsPlace(GetChildFrame(SKILL_POINTS_CHILD_ICON), inRow | FRAME_MARGINS_CONSUME_X, &margins);
        Skills::SkillsPlace(GetChildFrame(SKILL_POINTS_CHILD_CAPTION), inRow, &margins);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        const Vec2 parts[] = {Skills::SkillsNativeSize(GetChildFrame(SKILL_POINTS_CHILD_CAPTION)),
                              Skills::SkillsNativeSize(GetChildFrame(SKILL_POINTS_CHILD_ICON)),
                              Skills::SkillsNativeSize(GetChildFrame(SKILL_POINTS_CHILD_COUNT))};
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = parts[0].x + parts[1].x + parts[2].x;
        msg->answer[1] = std::max({parts[0].y, parts[1].y, parts[2].y});
    }

    // CharClient::ISkillMgrNotify
    void OnSkillPointsChanged(CharClient::ISkillMgr*, uint32_t) override { Refresh(); }
    void OnSkillMgrDestroyed(CharClient::ISkillMgr* skillMgr) override {
        skillMgr->RemoveNotify(this);
        m_skillMgr = nullptr;
        Refresh();
    }
    // CharClient::ITraitMgrNotify
    void OnUnspentPointsChanged(CharClient::CTraitMgr*, uint32_t) override { Refresh(); }
    void OnTraitMgrDestroyed(CharClient::CTraitMgr* traitMgr) override {
        traitMgr->RemoveNotify(this);
        m_traitMgr = nullptr;
        Refresh();
    }

private:
    IPointsIcon* Icon() const {
        const uint32_t icon = GetChildFrame(SKILL_POINTS_CHILD_ICON);
        return icon ? CtlInstanceFromFrame<IPointsIcon>(icon) : nullptr;
    }

    void Refresh() {
        if (const uint32_t count = GetChildFrame(SKILL_POINTS_CHILD_COUNT))
            CtlTextSetCodedText(count, TextFormat(SKILL_POINTS_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, GetPoints(),
                                                  TEXT_PARAM_END));
        UpdateToolTip();
    }

    // Only the compact form (no caption) explains itself in a tool tip.
    void UpdateToolTip() const {
        const uint32_t self = ThisFrame();
        if (const uint32_t tip = GetChildFrame(SKILL_POINTS_CHILD_TOOL_TIP))
            FrameDestroy(tip);
        if (!m_hovered || GetChildFrame(SKILL_POINTS_CHILD_CAPTION))
            return;
        const uint32_t textId = IsTraitMode() ? SKILL_POINTS_TEXT_TIP_TRAIT : SKILL_POINTS_TEXT_TIP_SKILL;
        CtlDialogCreateToolTipCoded(self, SKILL_POINTS_CHILD_TOOL_TIP,
                                    TextFormat(textId, TEXT_PARAM_NUMERIC1, GetPoints(), TEXT_PARAM_END));
    }

    uint32_t m_flags = 0;
    bool m_hovered = false;
    CharClient::CSkillMgr* m_skillMgr;
    CharClient::CTraitMgr* m_traitMgr;
};

}  // namespace

}  // namespace Ui

void SkillPointsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CSkillPoints::FrameProc(hdr, param, out);
}

Ui::ISkillPoints* SkillPointsCreate(uint32_t parent, uint32_t childCode, uint32_t style) {
    const uint32_t frame = FrameCreate(parent, style, childCode, SkillPointsProc, nullptr);
    return frame ? CtlInstanceFromFrame<Ui::ISkillPoints>(frame) : nullptr;
}
