#pragma once
// One trait line of the traits page: a band of line art split into three
// tiers, the line's name, an add-point button with the points spent, the
// values the line's buff gives at the current point count and, along the
// band, the minor traits and major slots the points open. A click on the
// button asks the server for one point more; its confirmation runs a glow
// over the unlocked tiers. Tiers above the character's tier are drawn
// locked and explain on hover what is missing. The page creates it with
// ChtrTraitLineProc (style 0x90) and binds it once with SetTraitLine.
//
// Content faults do not stop the page: a line type without band art (or
// above 64) draws the band without art and an empty name, and a point that
// would give nothing leaves the button's label empty; each says so once
// in a Warning line. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayerMgrs.h"
#include "Game/Char/Cli/ChCliTraitMgr.h"

#include <cstdint>
#include <string>

namespace Content {
class IProfessionTraitLine;
}
namespace CharClient {
class CCharacter;
}

enum : uint32_t {
    CHTR_LINE_STYLE = 0x90,
    CHTR_LINE_MOUSE_MASK = 23,
    // Children: modifier lines 0..m-1, then these.
    CHTR_LINE_CHILD_ADD_POINT = 1001,
    CHTR_LINE_CHILD_POINTS = 1002,
    CHTR_LINE_CHILD_TIER_NAME_BASE = 1003,  // + tier 1..3
    CHTR_LINE_CHILD_NAME = 2004,
    CHTR_LINE_CHILD_TOOLTIP = 2005,
    CHTR_LINE_CHILD_MAJOR_FIRST = 2006,
    CHTR_LINE_CHILD_MINOR_FIRST = 3007,
    CHTR_LINE_CHILD_GLOW_FIRST = 4008,
    CHTR_LINE_GLOWS = 1000,
    CHTR_LINE_LAYER_ADD_POINT = 4006,
    CHTR_LINE_LAYER_POINTS = 3004,
    CHTR_LINE_LAYER_MAJOR_FIRST = 2003,
    CHTR_LINE_LAYER_MINOR_FIRST = 1002,
    CHTR_LINE_LAYER_GLOW_FIRST = 3005,

    // Art (archive file ids).
    CHTR_LINE_ART_ADD_POINT = 157259,
    CHTR_LINE_ART_TIER = 157272,
    CHTR_LINE_ART_TIER_LOCKED = 157273,
    CHTR_LINE_ART_EDGE = 155900,
    CHTR_LINE_ART_GLOW_A = 157257,
    CHTR_LINE_ART_GLOW_B = 157258,
    CHTR_LINE_GLOW_SHADER = 36,
    CHTR_LINE_EDGE_SHADER = 5,
    CHTR_LINE_EDGE_COLOR = 0xFF000000,

    // Texts.
    CHTR_LINE_TEXT_POINTS = 49780,
    CHTR_LINE_TEXT_NO_POINTS = 60816,
    CHTR_LINE_TEXT_ALL_TIERS = 60815,
    CHTR_LINE_TEXT_NEXT_TIER = 192444,
    CHTR_LINE_TEXT_ADD = 60817,
    CHTR_LINE_TEXT_JOIN = 191157,
    CHTR_LINE_TEXT_STYLE_POINTS = 7,
    CHTR_LINE_TEXT_STYLE_TIER = 3,
    CHTR_LINE_TEXT_STYLE_NAME = 5,
    CHTR_LINE_SOUND_ADD = 156,
};

inline constexpr float CHTR_GLOW_END = 2.25f;
inline constexpr float CHTR_GLOW_FAST = 4.0f;

namespace Ui::CharacterTraits {

class ITraitLine {
public:
    // The first line of the page shows the tier names over its tiers.
    virtual void SetShowTierNames(bool show) = 0;
    // Null, null unbinds.
    virtual void SetTraitLine(const Content::IProfessionTraitLine* traitLine, CharClient::CCharacter* character) = 0;

    // What the line shows, for the page and tests.
    virtual uint32_t GetHoverTier() const = 0;
    virtual uint32_t GetNextGlowIndex() const = 0;
    // The add-point button's label as a coded text (empty when disabled
    // for a reason without text).
    virtual const std::u16string& GetAddPointLabel() const = 0;

protected:
    ~ITraitLine() = default;
};

class IUpgradeEffect {
public:
    virtual void SetSpeed(float speed) = 0;
    virtual void SetTierCount(uint32_t tierCount) = 0;
    virtual float GetSpeed() const = 0;
    virtual float GetProgress() const = 0;
    virtual uint32_t GetTierCount() const = 0;

protected:
    ~IUpgradeEffect() = default;
};

class CTraitLine final : public TFrame<CTraitLine, ITraitLine>,
                         public CharClient::ICoreStatsNotify,
                         public CharClient::IProgressNotify,
                         public CharClient::ITraitMgrNotify,
                         public ICtlTextNotify {
public:
    ~CTraitLine();
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetShowTierNames(bool show) override;
    void SetTraitLine(const Content::IProfessionTraitLine* traitLine, CharClient::CCharacter* character) override;
    uint32_t GetHoverTier() const override { return m_hoverTier; }
    uint32_t GetNextGlowIndex() const override { return m_nextGlow; }
    const std::u16string& GetAddPointLabel() const override { return m_addPointLabel; }

    // ITraitMgrNotify
    void OnLinePointsChanged(CharClient::CTraitMgr* traitMgr, uint32_t lineType) override;
    void OnUnspentPointsChanged(CharClient::CTraitMgr* traitMgr, uint32_t previousUnspentPoints) override;
    void OnTraitMgrDestroyed(CharClient::CTraitMgr* traitMgr) override;
    // IProgressNotify
    void OnProgressChanged(CharClient::IProgress* progress) override;
    // ICtlTextNotify: the line's texts report nothing it needs.
    void OnTextMouse(uint32_t childCode, const CtlTextMouseMsg& msg) override;
    void OnTextHover(uint32_t childCode, const CtlTextHoverMsg& msg) override;
    void OnTextEdited(uint32_t childCode, TFArray<char16_t>* text) override;
    void OnTextReplaced(uint32_t childCode, uint32_t key) override;

private:
    void Build();
    void BuildSlots();
    void DestroyChildren() const;
    void Unbind();
    uint32_t LinePoints() const;
    FrameRect BandRect() const;
    void UpdateModifiers() const;
    void UpdateTierNames() const;
    void UpdatePointsText() const;
    void UpdateAddPoint();
    void UpdateToolTip() const;
    void StartGlow();
    void SetHoverTier(uint32_t tier);
    void LayOutSlots(const FrameRect& band) const;

    CharClient::CCharacter* m_character = nullptr;
    CharClient::CTraitMgr* m_traitMgr = nullptr;
    CharClient::CProgressMgr* m_progressMgr = nullptr;
    const Content::IProfessionTraitLine* m_traitLine = nullptr;
    uint32_t m_hoverTier = 0;
    bool m_showTierNames = false;
    bool m_mouseOver = false;
    uint32_t m_nextGlow = 0;
    std::u16string m_addPointLabel;
};

class CUpgradeEffect final : public TFrame<CUpgradeEffect, IUpgradeEffect> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetSpeed(float speed) override { m_speed = speed; }
    void SetTierCount(uint32_t tierCount) override;
    float GetSpeed() const override { return m_speed; }
    float GetProgress() const override { return m_progress; }
    uint32_t GetTierCount() const override { return m_tierCount; }

private:
    float m_speed = 1.0f;
    float m_progress = 0.0f;
    uint32_t m_tierCount = 3;
};

}  // namespace Ui::CharacterTraits

// The glow's two shader values at a progress: a = clamp(2 p, 0, 1),
// b = clamp((p - 0.25) / 2, 0, 1).
Vec2 ChtrGlowValues(float progress);
// The child code of glow index k (0..999).
uint32_t ChtrGlowChildCode(uint32_t glowIndex);

void ChtrTraitLineProc(const FrameMsgHdr* hdr, void* param, void* out);
void ChtrUpgradeEffectProc(const FrameMsgHdr* hdr, void* param, void* out);
