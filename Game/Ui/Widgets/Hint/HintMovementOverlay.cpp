// The movement overlay: the labels of the four movement keys over the key
// pictures of the movement hint's art, and the keys' names in its text.

#include "Core/Common/Assert.h"
#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Text/Text.h"
#include "Game/Const/ConstKey.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Widgets/Hint/HintFrames.h"
#include "Game/Ui/Widgets/Hint/HintShared.h"

#include <array>

namespace Ui::Hint {

namespace {

constexpr uint32_t HINT_MOVEMENT_LABEL_STYLE = 0x10;
// The game keys of moving forward, left, back and right, and the letters
// that the key pictures show.
constexpr std::array<uint32_t, HINT_MOVEMENT_KEYS> HINT_MOVEMENT_GAME_KEYS = {201, 183, 199, 184};
constexpr std::array<uint32_t, HINT_MOVEMENT_KEYS> HINT_MOVEMENT_LETTERS = {'W', 'A', 'S', 'D'};
// The key pictures' places from the overlay's top-right corner.
constexpr float HINT_MOVEMENT_LEFT = 166;
constexpr float HINT_MOVEMENT_BELOW_TOP = 109;
constexpr float HINT_MOVEMENT_STEP = 27.5f;
constexpr float HINT_MOVEMENT_RAISE = 29;

class CHintMovementOverlay final : public TFrame<CHintMovementOverlay, IHintMovementOverlay> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);

private:
    // The name of movement key i, with its label when the default letter
    // is mapped to it.
    const char16_t* NameKey(uint32_t index);
};

const char16_t* CHintMovementOverlay::NameKey(uint32_t index) {
    ASSERTMSG(index < HINT_MOVEMENT_KEYS, "MathInRangeFirstLast(index, CHILD_HOTKEY_START, CHILD_HOTKEY_END)");
    if (index >= HINT_MOVEMENT_KEYS)
        return TextGetCoded(HINT_TEXT_NO_MOVEMENT_KEY);
    const char16_t* name = nullptr;
    uint32_t enumIndex = 0;
    uint32_t osKey = 0;
    while (FrameEnumOsKeys(HINT_MOVEMENT_GAME_KEYS[index], &enumIndex, &osKey)) {
        name = ConstKeyGetName(osKey);
        if (osKey == HINT_MOVEMENT_LETTERS[index]) {
            HintLabelCreate(ThisFrame(), index, HINT_MOVEMENT_LABEL_STYLE, name);
            break;
        }
    }
    return name ? name : TextGetCoded(HINT_TEXT_NO_MOVEMENT_KEY);
}

// Under any other frame than a floating bubble it labels nothing.
void CHintMovementOverlay::OnCreate(const void*) {
    const uint32_t parent = FrameGetParent(ThisFrame());
    auto* floating = parent && FrameHasClass(parent, HintFloatingFrameProc)
                         ? static_cast<IHintFloatingFrame*>(FrameGetObject(parent))
                         : nullptr;
    const Content::IHintDef* hintDef = floating ? HintDefGet(floating->GetHint()) : nullptr;
    if (!hintDef)
        return;
    std::array<const char16_t*, HINT_MOVEMENT_KEYS> names{};
    for (uint32_t index = 0; index < HINT_MOVEMENT_KEYS; ++index)
        names[index] = NameKey(index);
    floating->SetText(TextFormat(hintDef->GetTextBody(), TEXT_PARAM_SEGMENT1, names[0], TEXT_PARAM_SEGMENT1 + 1,
                                 names[1], TEXT_PARAM_SEGMENT1 + 2, names[2], TEXT_PARAM_SEGMENT1 + 3, names[3],
                                 TEXT_PARAM_END));
}

// The forward key's label stands above the others, over the back key.
void CHintMovementOverlay::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const float left = sized->x1 - HINT_MOVEMENT_LEFT;
    const float bottom = sized->y1 - HINT_MOVEMENT_BELOW_TOP;
    for (uint32_t index = 0; index < HINT_MOVEMENT_KEYS; ++index) {
        const uint32_t label = GetChildFrame(index);
        if (!label)
            continue;
        const Vec2 pos = index == 0 ? Vec2{left + HINT_MOVEMENT_STEP, bottom + HINT_MOVEMENT_RAISE}
                                    : Vec2{left + HINT_MOVEMENT_STEP * float(index - 1), bottom};
        FrameSetPosAndSize(label, pos, FrameGetNativeSize(label));
    }
}

}  // namespace

}  // namespace Ui::Hint

void HintMovementOverlayProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Hint::CHintMovementOverlay::FrameProc(hdr, param, out);
}
