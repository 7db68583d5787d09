// The password colour strip: three bars whose colours follow a keyed
// digest of the password field's text, so the player sees whether the
// same password was typed as last time without seeing it.

#include "Game/Ui/Widgets/Account/ActLogin.h"
#include "Game/Ui/Widgets/Account/ActLoginInt.h"
#include "Game/Ui/Widgets/Account/ActLoginKey.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Random.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <cmath>

namespace {

// Turns a text into three colours that are the same for the same text and key. SetText derives a
// seed, draws a palette colour for each bar as its target and starts a short hold; the timer
// message ends the hold, and the advance message then moves the bars towards their targets. A
// separate fade, which the hold does not stop, sets the opacity of the whole strip. Painting only
// reads these smoothed values.
enum : uint32_t {
    CHROMA_LAYER_BACK = 0,
    CHROMA_LAYER_BARS = 1,
    CHROMA_SHADER = 1,
    CHROMA_WHITE = 0xFFFFFFFF,
    CHROMA_TOOLTIP_CHILD = 0,
    CHROMA_TOOLTIP_TITLE = 90395,
    CHROMA_TOOLTIP_BODY = 105594,
};

constexpr float kChromaSmoothTime = 0.4f;
constexpr float kChromaSnap = 0.001f;
constexpr float kChromaHoldSeconds = 0.35f;
constexpr float kChromaSize = 20.0f;

// Gives red, green, blue, alpha, each from 0 to 1. 0xFF573BD3 becomes 87/255, 59/255, 211/255 and
// 1.
Vec4 ChromaUnpack(uint32_t argb) {
    return {float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
            float(argb >> 24) / 255.0f};
}

void ChromaQuad(uint32_t frameId, uint32_t layer, CIGrMaterial* material, const FrameRect& rect, uint32_t argb) {
    FrameContentParams params;
    params.Init();
    params.SetLayer(layer);
    params.SetMaterialDefault(material);
    params.SetModelRect(rect);
    params.SetColor(argb);
    FrameSetContent(frameId, params);
}

}  // namespace

namespace Ui {

// One bar's colour: a spring per component.
struct CChromaBar {
    // Red, green, blue, alpha. The fourth is smoothed like the others but not painted, as Argb
    // takes its alpha from the caller.
    MathSmoothDampState part[4];

    void SetTarget(Vec4 color) {
        const float values[4] = {color.x, color.y, color.z, color.w};
        for (unsigned i = 0; i < 4; ++i)
            part[i].target = values[i];
    }
    // Makes the colour shown now the target, so the bars stop heading for the last text's colours
    // while the strip fades out.
    void Freeze() {
        for (MathSmoothDampState& each : part)
            each.target = each.value;
    }
    void Advance(float dt) {
        for (MathSmoothDampState& each : part)
            MathSmoothDamp(&each, dt);
    }
    Vec4 Current() const { return {part[0].value, part[1].value, part[2].value, part[3].value}; }
    Vec4 Target() const { return {part[0].target, part[1].target, part[2].target, part[3].target}; }
    uint32_t Argb(uint32_t alpha) const {
        uint32_t rgb = 0;
        // Clamped because a value outside 0 to 1 would spill into the neighbouring bytes. Parts of
        // 1, 0.5 and 0 give 255, 128 and 0, which with alpha 255 make 0xFFFF8000.
        for (unsigned i = 0; i < 3; ++i)
            rgb = rgb << 8 | uint32_t(std::lround(std::fmin(std::fmax(part[i].value, 0.0f), 1.0f) * 255.0f));
        return alpha << 24 | rgb;
    }
};

constexpr CChromaBar kChromaBarAtCreation = {{{kChromaSmoothTime, 0, 0, 0},
                                             {kChromaSmoothTime, 0, 0, 0},
                                             {kChromaSmoothTime, 0, 0, 0},
                                             {kChromaSmoothTime, 0, 0, 0}}};

class CChromaHash final : public TFrame<CChromaHash, IChromaHash> {
public:
    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), 0); }

    void SetText(const char16_t* text) override {
        const bool typed = !StrIsNullOrEmpty(text);
        // Seed also sets m_keyed, which the fade's target below reads, so it has to run first.
        CRandom random(typed ? Seed(text) : 0);
        for (CChromaBar& bar : m_bars) {
            if (typed)
                bar.SetTarget(ChromaUnpack(kActChromaPalette[random.GetUnsigned() % ACT_CHROMA_PALETTE_COLORS]));
            else
                bar.Freeze();
        }
        // Without a key the seed is 0 for every text; the fade then aims at 0, so those
        // meaningless colours are not brought into view.
        m_fade.damp.target = typed && m_keyed ? 1.0f : 0.0f;
        m_hold = true;
        FrameSetTimer(ThisFrame(), ACT_CHROMA_TIMER_HOLD, kChromaHoldSeconds);
        // The strip takes the mouse only while there is text, so an empty field offers no tooltip.
        FrameEnableMouse(ThisFrame(), typed ? uint32_t(FRAME_MOUSE_ENABLE_HOVER) : 0u);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameTimerMsg*>(param);
        if (msg && msg->timerId == ACT_CHROMA_TIMER_HOLD)
            m_hold = false;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameAdvanceMsg*>(param);
        if (!msg)
            return;
        if (!m_hold) {
            for (CChromaBar& bar : m_bars)
                bar.Advance(msg->elapsed);
        }
        // Runs during the hold too, so the strip can appear or vanish while its bars stand still.
        UiSmoothValueAdvance(&m_fade, msg->elapsed);
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        if (!msg)
            return;
        CIGrMaterial* white = UiMaterialCache()->GetSolidMaterial(CHROMA_WHITE, CHROMA_SHADER);
        if (!white)
            return;
        const uint32_t alpha = uint32_t(std::lround(m_fade.damp.value * 255.0f));
        // No colour bits are set, so the backing is black and has the same opacity as the bars.
        ChromaQuad(ThisFrame(), CHROMA_LAYER_BACK, white, {0, 0, msg->width, msg->height}, alpha << 24);
        // The 4 is a margin of 1 at each side and two gaps of 1. At a width of 20 each bar is 5.33
        // wide, and they start at 1, 7.33 and 13.67, the last ending at 19.
        const float w = (msg->width - 4) / 3;
        const float h = msg->height - 2;
        for (uint32_t i = 0; i < ACT_CHROMA_BARS; ++i) {
            const float x = 1 + float(i) * (w + 1);
            ChromaQuad(ThisFrame(), CHROMA_LAYER_BARS, white, {x, 1, x + w, 1 + h}, m_bars[i].Argb(alpha));
        }
        // Releases the reference taken above, once the quads are set; the early return has none to
        // release.
        GrMaterialRelease(white);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // The parameter is the flag itself, not a pointer to a message.
        const bool entered = reinterpret_cast<uintptr_t>(param) != 0;
        // The old tooltip goes first, since a new one takes the same child code.
        if (const uint32_t tip = GetChildFrame(CHROMA_TOOLTIP_CHILD))
            FrameDestroy(tip);
        if (entered)
            CtlTooltipCreateTitled(ThisFrame(), CHROMA_TOOLTIP_CHILD, TextGetCoded(CHROMA_TOOLTIP_TITLE),
                                   TextGetCoded(CHROMA_TOOLTIP_BODY), 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNativeSizeMsg*>(param);
        if (msg && msg->answer) {
            msg->answer[0] = kChromaSize;
            msg->answer[1] = kChromaSize;
        }
    }

    void GetState(ActChromaState* state) const {
        for (uint32_t i = 0; i < ACT_CHROMA_BARS; ++i) {
            state->current[i] = m_bars[i].Current();
            state->target[i] = m_bars[i].Target();
        }
        state->fade = m_fade.damp.value;
        state->hold = m_hold;
    }

private:
    // The keyed seed; without a key the strip shows nothing.
    uint32_t Seed(const char16_t* text) {
        uint8_t key[ACT_CHROMA_KEY_BYTES];
        m_keyed = ActChromaKeyGet(key);
        const uint32_t seed = m_keyed ? ActChromaSeed(key, text) : 0;
        // Wipes the key from the stack on both paths, after the seed has been computed from it.
        MemSecureZero(key, sizeof(key));
        return seed;
    }

    CChromaBar m_bars[ACT_CHROMA_BARS] = {kChromaBarAtCreation, kChromaBarAtCreation, kChromaBarAtCreation};
    UiSmoothFraction m_fade = {{kChromaSmoothTime, 0, 0, 0}, kChromaSnap};
    bool m_hold = false;
    bool m_keyed = false;
};

}  // namespace Ui

void ActChromaHashProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CChromaHash::FrameProc(hdr, param, out);
}

bool ActChromaHashGetState(uint32_t frameId, ActChromaState* state) {
    if (!FrameIsValid(frameId) || FrameGetChildCode(frameId) != ACT_LOGIN_CHILD_CHROMA)
        return false;
    // The cast to the class relies on the child code checked above. When the function returns
    // false, the caller's state is left unwritten.
    auto* strip = static_cast<Ui::CChromaHash*>(static_cast<Ui::IChromaHash*>(FrameGetObject(frameId)));
    if (!strip)
        return false;
    strip->GetState(state);
    return true;
}
