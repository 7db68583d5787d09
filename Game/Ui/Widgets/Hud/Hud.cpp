/*
 * Keeps the HUD's child frames bound to the controlled character, placed and faded. Context,
 * character and core-stats notifications end in SetCharacter or UpdateExperienceBar, and animation
 * controller notifications in UpdateOpacity. Layout splits the frame into a centre, a left and a
 * right region around the health orb and places the children from their natural sizes. The free
 * functions hold the opacity and height arithmetic, which needs no frame. Children must be created
 * before a character is bound, because binding is a message sent to each child.
 */
#include "Game/Ui/Widgets/Hud/Hud.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Mission/MsCli.h"
#include "Game/Mission/MsnState.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Hud/HudChildren.h"
#include "Game/Ui/Widgets/Hud/HudLeft.h"

#include <algorithm>
#include <cmath>

namespace {

// The level past which there is no experience to show.
constexpr uint32_t HUD_LEVEL_MAX = 80;
// The centre column starts this far above the bottom.
constexpr float HUD_CENTRE_BOTTOM = 14;
constexpr float HUD_ORB_GAP = 3;
constexpr float HUD_SWAP_GAP = 10;
constexpr float HUD_SWAP_DROP = 41;
constexpr float HUD_PROFESSION_INSET = 13;
constexpr float HUD_PROFESSION_RAISE = 10;
constexpr float HUD_EVADE_DIP = 3;
constexpr uint32_t HUD_BACKGROUND_SHADER = 1;
constexpr uint32_t HUD_BACKGROUND_LAYER = 0;

// Rounds to the nearest step: 0.5 gives 127.5 and so 128. The clamp keeps values outside 0..1 from
// wrapping in the byte.
uint8_t HudAlphaByte(float alpha) {
    return uint8_t(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

// A region whose left edge never passes its right one (a screen narrower
// than the orb).
FrameRect HudRegion(float x0, float y0, float x1, float y1) {
    // With a width of 150 and an orb 200 wide, the right region would start at 175 and end at 150;
    // its start is pulled back to 150, leaving it empty instead of inverted.
    return {std::min(x0, x1), std::min(y0, y1), x1, y1};
}

}  // namespace

// The smallest factor wins; fades are not multiplied. With notAlive 0, professionMode 0.4 and
// movementState 0.7, health is 0.6, meters 0.3 and experience 1, as the experience bar stays up in
// the profession mode even when not alive. The background bytes are then 255, 153 and 153, and the
// last two quads are further capped by their own blends.
HudOpacities HudComputeOpacities(const HudFades& f) {
    const float h = std::min(1 - f.notAlive, 1 - f.professionMode);
    const float l = std::min(h, 1 - f.movementState);
    const float experience = std::max(1 - f.notAlive, f.professionMode);
    return {h,
            l,
            experience,
            {HudAlphaByte(experience), HudAlphaByte(h), HudAlphaByte(h), HudAlphaByte(std::min(h, f.movementActive)),
             HudAlphaByte(std::min(h, f.stateFlag))}};
}

HudFades HudReadFades() {
    // The values fill HudFades by position, so this order must follow the struct's: the mode-two
    // blend becomes movementState and the mode blend movementActive.
    const Ui::IAnimController* c = UiAnimController();
    return {c->GetNotAliveBlend(), c->GetDefeatedBlend(), c->GetLifeForceBlend(),
            c->GetModeTwoBlend(),  c->GetFlagBlend(),     c->GetModeBlend()};
}

// Measures the three columns separately and takes the tallest. A missing child counts as height 0,
// but the orb gap is still added to the centre.
float HudNaturalHeight(const float h[HUD_CHILDREN]) {
    const float left = std::max(h[HUD_CHILD_LEFT_PANEL], h[HUD_CHILD_PROFESSION_BAR] + h[HUD_CHILD_SKILLBAR_FIRST_HALF]);
    const float centre = h[HUD_CHILD_EVADE] + h[HUD_CHILD_HEALTH_ORB] + HUD_ORB_GAP + h[HUD_CHILD_BUFF_BAR];
    const float right = std::max(std::max(h[HUD_CHILD_EVADE], h[HUD_CHILD_ENDURANCE_BAR]) +
                                     h[HUD_CHILD_SKILLBAR_SECOND_HALF],
                                 h[HUD_CHILD_RIGHT_PANEL]);
    return std::max({left, centre, right});
}

namespace Ui::Hud {

class CHudFrame final : public TFrame<CHudFrame, IHudFrame>,
                        public CharClient::ICharacterNotify,
                        public CharClient::ICoreStatsNotify,
                        public CharClient::IContextNotify,
                        public Ui::IAnimControllerNotify {
public:
    // Notifications can arrive from here on, before the children exist; the methods they reach
    // look each child up and skip it when there is none.
    CHudFrame() {
        CharClientContext()->AddNotify(this);
        UiAnimController()->AddNotify(this);
    }
    ~CHudFrame() {
        // Must come first, while m_character and m_coreStats still name what was subscribed to.
        Unsubscribe();
        UiAnimController()->RemoveNotify(this);
        CharClientContext()->RemoveNotify(this);
    }

    CharClient::CCharacter* GetCharacter() const override { return m_character; }

    void OnCreate(const void*) {
        // Children come first, since SetCharacter and UpdateOpacity reach them by code. Without a
        // controlled character SetCharacter returns at once, and the opacities are still set.
        CreateChildren();
        SetCharacter(CharClientContext()->GetControlledCharacter());
        UpdateOpacity();
    }

    // Without a character nothing is painted.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        if (m_character)
            PaintBackground(*static_cast<const FramePaintMsg*>(param));
    }
    // Asks for a repaint on every advance; PaintBackground then reads the current fades.
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        Layout(*static_cast<const FrameSizedMsg*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        float heights[HUD_CHILDREN] = {};
        for (uint32_t code = 0; code < HUD_CHILDREN; ++code)
            heights[code] = ChildSize(code).y;
        // The width is whatever is offered up to 1024: 1920 gives 1024 and 800 gives 800.
        msg->answer[0] = std::min(msg->maxWidth, HUD_WIDTH_MAX);
        msg->answer[1] = HudNaturalHeight(heights);
    }

    // CharClient::IContextNotify
    void OnControlledCharacterChanged(CharClient::CCharacter*) override {
        // Asks the context again instead of using the argument, so the binding matches what the
        // context reports now.
        SetCharacter(CharClientContext()->GetControlledCharacter());
    }
    // CharClient::ICharacterNotify
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        if (IsBound(character))
            SetCharacter(nullptr);
    }
    // Core stats that come after the character are taken when they do; the
    // experience bar, which waits for them, is handed the character again.
    void OnCoreStatsUpdated(CharClient::CCharacter* character) override {
        // Once core stats are held, later updates are ignored here; level changes arrive through
        // ICoreStatsNotify.
        if (!IsBound(character) || m_coreStats)
            return;
        SubscribeCoreStats();
        if (const uint32_t bar = Child(HUD_CHILD_EXPERIENCE_BAR))
            FrameSendMsg(bar, HUD_MSG_SET_CHARACTER, m_character, nullptr);
        UpdateExperienceBar();
    }
    // CharClient::ICoreStatsNotify
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override {
        if (IsBound(character))
            SetCharacter(nullptr);
    }
    void OnLevelChanged(CharClient::CCharacter* character, uint32_t) override {
        if (IsBound(character))
            UpdateExperienceBar();
    }
    // Ui::IAnimControllerNotify
    void OnFlagBlendChanged(float) override { UpdateOpacity(); }
    void OnControlledCharacterChanged() override { UpdateOpacity(); }
    void OnLifeStateBlendChanged(float, float, float) override { UpdateOpacity(); }
    void OnModeTwoBlendChanged(float) override { UpdateOpacity(); }
    void OnModeBlendChanged(float) override { UpdateOpacity(); }

private:
    bool IsBound(const CharClient::CCharacter* character) const {
        // A notification for another character trips the assertion and is otherwise ignored by the
        // callers. Null is never bound, even when m_character is null too.
        ASSERTMSG(m_character == character, "m_character == character");
        return character && m_character == character;
    }
    uint32_t Child(uint32_t code) const { return GetChildFrame(code); }
    Vec2 ChildSize(uint32_t code) const {
        const uint32_t child = Child(code);
        return child ? FrameGetNativeSize(child) : Vec2{0, 0};
    }

    // SetCharacter indexes HUD_CHILD_TABLE by child code while this loop reads desc.code, so each
    // entry must stand at the index of its own code.
    void CreateChildren() {
        const uint32_t self = ThisFrame();
        for (const HudChildDesc& desc : HUD_CHILD_TABLE) {
            const uint32_t child = FrameCreate(self, desc.style, desc.code, desc.proc, nullptr);
            if (child && desc.layer != HUD_LAYER_DEFAULT)
                FrameSetLayer(child, desc.layer);
        }
        // The stance button starts hidden.
        if (const uint32_t stance = Child(HUD_CHILD_COMBAT_STANCE))
            FrameShow(stance, false);
        if (const uint32_t penalty = Child(HUD_CHILD_DEATH_PENALTY))
            HudDeathPenaltySetCharacter(penalty, CharClientContext()->GetControlledCharacter());
    }

    // May leave m_coreStats null when the character has none yet; OnCoreStatsUpdated tries again.
    void SubscribeCoreStats() {
        m_coreStats = m_character ? m_character->GetCoreStats() : nullptr;
        if (m_coreStats)
            m_coreStats->AddNotify(this);
    }
    // Leaves m_character set, so the caller must replace it or be going away. Clearing m_coreStats
    // lets OnCoreStatsUpdated subscribe afresh.
    void Unsubscribe() {
        if (m_coreStats)
            m_coreStats->RemoveNotify(this);
        if (m_character)
            m_character->RemoveNotify(this);
        m_coreStats = nullptr;
    }

    // Binding the same character again does nothing, which avoids a second subscription. Null is a
    // valid value: it unsubscribes and sends the children null to unbind them.
    void SetCharacter(CharClient::CCharacter* character) {
        if (character == m_character)
            return;
        // Has to run before the assignment, as it unsubscribes from the old m_character.
        Unsubscribe();
        m_character = character;
        if (m_character) {
            m_character->AddNotify(this);
            SubscribeCoreStats();
        }
        IAgent* agent = m_character ? m_character->GetAgent() : nullptr;
        for (uint32_t code : HUD_BIND_ORDER) {
            const uint32_t child = Child(code);
            if (!child)
                continue;
            // The message carries a bare void pointer, so a child must read it as the type its
            // table entry names: the agent or the character. A wrong bind value would make it read
            // one as the other.
            void* bound = HUD_CHILD_TABLE[code].bind == HUD_BIND_AGENT ? static_cast<void*>(agent)
                                                                       : static_cast<void*>(m_character);
            FrameSendMsg(child, HUD_MSG_SET_CHARACTER, bound, nullptr);
        }
        FrameInvalidateNativeSize(ThisFrame());
        UpdateExperienceBar();
    }

    // Hidden on a competitive map, in the competitive lobby and at the
    // highest level; a character whose core stats have not come keeps the
    // bar as it is.
    void UpdateExperienceBar() {
        // Done before the early return, so the layout is refreshed even when the bar's visibility
        // is left alone.
        FrameInvalidateLayout(ThisFrame());
        const uint32_t bar = Child(HUD_CHILD_EXPERIENCE_BAR);
        if (!bar || !m_character || !m_coreStats)
            return;
        // Without a map definition the map counts as not competitive and the other two calls are
        // not made.
        const bool competitive = MsCliGetMapDef() && (MsnIsPvpMap() || MsnIsPvpLobby());
        FrameShow(bar, !competitive && m_coreStats->GetLevel() != HUD_LEVEL_MAX);
    }

    // Most children get a finished opacity, but the side panels get the raw not-alive and defeated
    // fades and work out their own look.
    void UpdateOpacity() {
        const HudFades fades = HudReadFades();
        const HudOpacities opacities = HudComputeOpacities(fades);
        SetChildOpacity(HUD_CHILD_HEALTH_ORB, opacities.health);
        SetChildOpacity(HUD_CHILD_ANIM_OVERLAY, opacities.health);
        for (uint32_t code : {HUD_CHILD_SKILLBAR_FIRST_HALF, HUD_CHILD_SKILLBAR_SECOND_HALF, HUD_CHILD_DEATH_PENALTY,
                              HUD_CHILD_BROKEN_EQUIPMENT, HUD_CHILD_ENDURANCE_BAR, HUD_CHILD_EVADE,
                              HUD_CHILD_WEAPON_SWAP, HUD_CHILD_COMBAT_STANCE, HUD_CHILD_BUFF_BAR,
                              HUD_CHILD_PROFESSION_BAR})
            SetChildOpacity(code, opacities.meters);
        SetChildOpacity(HUD_CHILD_EXPERIENCE_BAR, opacities.experience);
        if (const uint32_t left = Child(HUD_CHILD_LEFT_PANEL))
            CtlInstanceFromFrame<ILeft>(left)->SetFades(fades.notAlive, fades.defeated);
        if (const uint32_t right = Child(HUD_CHILD_RIGHT_PANEL))
            CtlInstanceFromFrame<IRight>(right)->SetFades(fades.notAlive, fades.defeated);
        FrameInvalidate(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
    }
    void SetChildOpacity(uint32_t code, float opacity) const {
        if (const uint32_t child = Child(code))
            FrameSetOpacity(child, opacity);
    }

    // Places the child at its natural size (or the given width) at the
    // flagged edges of the margins; answers where it went.
    FrameMarginsParams Place(uint32_t code, uint32_t flags, FrameRect* margins, float width = -1) const {
        // Without the child nothing is placed and the default params are returned, so callers can
        // still do arithmetic on the result.
        FrameMarginsParams params{};
        const uint32_t child = Child(code);
        if (!child)
            return params;
        const Vec2 size = ChildSize(code);
        params.inputMask = 1 | 4;
        // Only a negative width means natural size; 0 is a real width. Callers that compute one
        // must therefore keep it from going below zero.
        params.width = width >= 0 ? width : size.x;
        params.height = size.y;
        FrameSetMargins(child, flags, margins, &params);
        return params;
    }

    // Vertical positions count up from the bottom. At a width of 1920 with an orb 200 wide, c is
    // 100: the centre runs from 860 to 1060, the left from 448 to 860 and the right from 1060 to
    // 1920. The left region stops at the 1024-wide band, while the right one reaches the screen's
    // edge.
    void Layout(const FrameSizedMsg& sized) {
        const float w = sized.width, h = sized.height;
        FrameRect whole = {0, 0, w, h};
        Place(HUD_CHILD_EXPERIENCE_BAR, FRAME_MARGINS_FILL_X | FRAME_MARGINS_PLACE_BOTTOM, &whole);
        const float c = ChildSize(HUD_CHILD_HEALTH_ORB).x / 2;
        LayoutCentre(HudRegion(w / 2 - c, HUD_CENTRE_BOTTOM, w / 2 + c, h));
        LayoutLeft(HudRegion((w - HUD_WIDTH_MAX) / 2, 0, w / 2 - c, h));
        LayoutRight(HudRegion(w / 2 + c, 0, w, h));
        FrameRect overlay = {sized.x0, sized.y0, sized.x1, sized.y1};
        Place(HUD_CHILD_ANIM_OVERLAY, FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_BOTTOM, &overlay);
    }

    void LayoutCentre(FrameRect region) const {
        Place(HUD_CHILD_HEALTH_ORB, FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_BOTTOM, &region);
        // Lifts the region's bottom past the orb, so the buff bar stands on it: with an orb 120
        // tall it starts at 14 + 120 + 3 = 137.
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &region, ChildSize(HUD_CHILD_HEALTH_ORB).y + HUD_ORB_GAP);
        Place(HUD_CHILD_BUFF_BAR, FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_BOTTOM, &region);
    }

    void LayoutLeft(FrameRect region) const {
        // Goes first because the weapon swap, left panel and profession bar are all placed from
        // where this bar went.
        const FrameMarginsParams bar =
            Place(HUD_CHILD_SKILLBAR_FIRST_HALF, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, &region);
        const Vec2 swapSize = ChildSize(HUD_CHILD_WEAPON_SWAP);
        // With the bar at x 560, y 0 and 60 tall, and a button 50 wide, the button goes to x 560 -
        // 50 - 10 = 500 and y 60 - 41 = 19.
        const float swapLeft = bar.resultX - swapSize.x - HUD_SWAP_GAP;
        const float swapBottom = bar.resultY + bar.resultHeight - HUD_SWAP_DROP;
        if (const uint32_t swap = Child(HUD_CHILD_WEAPON_SWAP))
            FrameSetPosAndSize(swap, {swapLeft, swapBottom}, swapSize);
        if (const uint32_t stance = Child(HUD_CHILD_COMBAT_STANCE)) {
            const Vec2 stanceSize = ChildSize(HUD_CHILD_COMBAT_STANCE);
            // Shares the swap button's left edge and ends where that button begins.
            FrameSetPosAndSize(stance, {swapLeft, swapBottom - stanceSize.y}, stanceSize);
        }
        const float right = region.x1;
        // The left panel gets the width the skill bar leaves: a region from 448 to 860 and a bar
        // 300 wide leave 112. The maximum keeps the width from going negative, which Place would
        // take as natural size.
        region.x1 = std::max(region.x1 - bar.resultWidth, region.x0);
        Place(HUD_CHILD_LEFT_PANEL, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, &region,
              region.x1 - region.x0);
        // The profession bar sits above the skill bar, so the full width is restored before the
        // insets.
        region.x1 = right;
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &region, bar.resultHeight + HUD_PROFESSION_RAISE);
        FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &region, HUD_PROFESSION_INSET);
        const FrameMarginsParams profession =
            Place(HUD_CHILD_PROFESSION_BAR, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, &region);
        // The anchor joins the swap button's left edge to the profession bar's top, so both must
        // have been computed by now.
        AnchorPointSetFromFrame(ThisFrame(), ANCHOR_POINT_HUD,
                                {swapLeft, profession.resultY + profession.resultHeight});
    }

    void LayoutRight(FrameRect region) const {
        // Placed before the insets, so it sits in the region's bottom-right corner.
        Place(HUD_CHILD_RIGHT_PANEL, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, &region);
        const FrameMarginsParams bar = Place(HUD_CHILD_SKILLBAR_SECOND_HALF,
                                             FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT, &region);
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &region, bar.resultHeight + HUD_PROFESSION_RAISE);
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &region, HUD_PROFESSION_INSET);
        const float barRight = bar.resultX + bar.resultWidth;
        const uint32_t evade = Child(HUD_CHILD_EVADE);
        if (evade && FrameIsShown(evade)) {
            // Lowers the evade button alone by 3; the change is undone before anything else is
            // placed.
            region.y0 -= HUD_EVADE_DIP;
            Place(HUD_CHILD_EVADE, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT, &region);
            region.y0 += HUD_EVADE_DIP;
            FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &region, ChildSize(HUD_CHILD_EVADE).x);
        }
        // Runs from the region's left edge to the skill bar's right end. With that bar from 1060
        // to 1360, the inset of 13 and an evade button 40 wide, the width is 1360 - 1113 = 247;
        // with the button hidden it is 287. Zero is the floor because Place reads a negative width
        // as natural size.
        const FrameMarginsParams endurance =
            Place(HUD_CHILD_ENDURANCE_BAR, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT, &region,
                  std::max(barRight - region.x0, 0.0f));
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &region, endurance.resultHeight);
        // Set side by side above the endurance bar. A missing one has size 0 and so leaves no gap.
        for (uint32_t code : {HUD_CHILD_DEATH_PENALTY, HUD_CHILD_BROKEN_EQUIPMENT}) {
            Place(code, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT, &region);
            FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &region, ChildSize(code).x);
        }
    }

    void PaintBackground(const FramePaintMsg& paint) const {
        struct Quad {
            uint32_t art;
            Vec2 size;
            FrameRect rect;
        };
        const float w = paint.width;
        const float x0 = w / 2 - HUD_WIDTH_MAX / 2;
        // The order must match HudOpacities::background, which is read by the same index. At a
        // width of 1920 x0 is 448, so the strips cover -64 to 960 and 960 to 1984, meeting at the
        // centre, and the corner covers 1408 to 1920.
        const Quad quads[] = {
            {HUD_ART_CORNER, {512, 256}, {w - 512, 0, w, 256}},
            {HUD_ART_STRIP_LEFT, {1024, 128}, {x0 - 512, 0, x0 + 512, 128}},
            {HUD_ART_STRIP_RIGHT, {1024, 128}, {x0 + 512, 0, x0 + 1536, 128}},
            {HUD_ART_MOVEMENT, {1024, 128}, {x0, 0, x0 + 1024, 128}},
            {HUD_ART_STATE, {1024, 256}, {x0, 0, x0 + 1024, 256}},
        };
        const HudOpacities opacities = HudComputeOpacities(HudReadFades());
        for (uint32_t i = 0; i < 5; ++i) {
            FrameContentParams params;
            params.Init();
            // White with only the alpha varying, so the art keeps its colours: alpha 153 gives
            // 0x99FFFFFF.
            params.SetColor(uint32_t(opacities.background[i]) << 24 | 0x00FFFFFF);
            UiArtDrawQuad(ThisFrame(), quads[i].art, HUD_BACKGROUND_SHADER, quads[i].size, params, quads[i].rect,
                          HUD_BACKGROUND_LAYER);
        }
    }

    CharClient::CCharacter* m_character = nullptr;
    // Not owned. Non-null means this frame is subscribed to it, which is what Unsubscribe relies
    // on.
    CharClient::ICoreStats* m_coreStats = nullptr;
};

}  // namespace Ui::Hud

void HudProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Hud::CHudFrame::FrameProc(hdr, param, out);
}
