/*
 * Runs a bar of buttons along an arc, one for all pieces and one for each equipment piece that
 * passes the dye checks, and reports the chosen one to the owner. Rebuild() asks the owner for the
 * equipment tokens and creates the buttons under consecutive child codes; a token of 0 marks the
 * button for all. A click goes from the button to the bar, which updates the highlights and
 * m_selectedToken before it tells the owner. Expand() and Collapse() set a target that the advance
 * message eases towards, and Layout() reads the eased value.
 */
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDyeBar.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/CompositeData.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollArt.h"
#include "Game/Ui/Services/Art/UiArt.h"

#include <iterator>

namespace Ui::CharAppearance {

namespace {

constexpr uint32_t kDyeFirstPartType = 8;

// Icons count from 1, which leaves 0 free to mean no icon when painting. Part types 11 and 13
// share icon 4.
struct DyePieceArt {
    uint32_t icon;
    uint32_t text;
};
// By composite part type from 8 on.
constexpr DyePieceArt kDyePieceArt[] = {
    {1, 47650}, {2, 48815}, {3, 49479}, {4, 48906}, {5, 47304}, {4, 46923}, {6, 46195},
};

}  // namespace

bool CharAppearanceDyePieceArt(uint32_t partType, uint32_t* textId, uint32_t* icon) {
    // For a type below 8 the subtraction wraps to a huge index, so both are tested before the
    // table is read. Type 14 gives index 6, the last one; 15 gives 7 and fails.
    const uint32_t index = partType - kDyeFirstPartType;
    if (partType < kDyeFirstPartType || index >= std::size(kDyePieceArt)) {
        LogMsg(LOG_SEVERITY_ERROR, "CharAppearance: armour piece of part type %u (not 8 to 14) has no dye art",
               partType);
        // The outputs are left untouched on failure, so a caller must set its own defaults first,
        // as SetToken() does.
        return false;
    }
    // Either pointer may be null; Rebuild() passes two nulls just to ask whether the type has art.
    if (textId)
        *textId = kDyePieceArt[index].text;
    if (icon)
        *icon = kDyePieceArt[index].icon;
    return true;
}

// Gives 0 for a race or sex out of range, which CharAppearanceDyeChannelMask() answers with an
// empty mask.
uint64_t CharAppearanceRaceSexToken(uint32_t race, uint32_t sex) {
    return race < CHAR_RACES && sex < CHAR_SEX_NONE ? CharGetRaceSexToken(race, sex) : 0;
}

// Bit n stands for channel n: with channels 0 and 2 in use the mask is 1 + 4 = 5. Rebuild() only
// asks whether it is nonzero.
uint32_t CharAppearanceDyeChannelMask(uint64_t raceSexToken, uint64_t pieceToken) {
    uint32_t mask = 0;
    if (!raceSexToken || !pieceToken)
        return 0;
    for (unsigned channel = 0; channel < COMPOSITE_COLOR_CHANNELS; ++channel)
        if (CpsIntIsColorChannelUsed(channel, raceSexToken, pieceToken))
            mask |= 1u << channel;
    return mask;
}

// Gives null for a code at or past m_buttonEnd and for one without a frame, so callers have to
// test the result.
ICharAppearanceDyeButton* CCharAppearanceDyeBar::Button(uint32_t code) const {
    const uint32_t frame = code < m_buttonEnd ? GetChildFrame(code) : 0;
    return frame ? CtlInstanceFromFrame<ICharAppearanceDyeButton>(frame) : nullptr;
}

void CCharAppearanceDyeBar::SelectOnly(uint32_t code) {
    for (uint32_t other = CHAR_APPEARANCE_DYE_ALL_BUTTON; other < m_buttonEnd; ++other)
        if (ICharAppearanceDyeButton* button = Button(other))
            button->SetSelected(other == code);
}

// Adds the first piece's highlight without clearing any other, which lets it be lit together with
// the button for all. Without a piece button m_selectedToken keeps its value.
void CCharAppearanceDyeBar::SelectFirstPiece() {
    if (ICharAppearanceDyeButton* first = Button(CHAR_APPEARANCE_DYE_FIRST_PIECE_BUTTON)) {
        first->SetSelected(true);
        m_selectedToken = first->GetToken();
    }
}

void CCharAppearanceDyeBar::Rebuild() {
    // The old buttons go first, while m_buttonEnd still tells how far their codes reach.
    for (uint32_t code = CHAR_APPEARANCE_DYE_ALL_BUTTON; code < m_buttonEnd; ++code)
        if (const uint32_t button = GetChildFrame(code))
            FrameDestroy(button);
    m_buttonEnd = CHAR_APPEARANCE_DYE_ALL_BUTTON;
    m_selectedToken = 0;
    Notify* owner = GetNotifyTarget();
    TFArray<uint64_t> tokens;
    if (owner)
        owner->GetEquipTokens(&tokens);
    const uint64_t raceSex = GetRaceSexToken();
    const uint32_t self = ThisFrame();
    // The buttons call back through this interface, so the pointer is converted to it here; the
    // address of a base can differ from that of the bar itself.
    auto* notify = static_cast<ICharAppearanceDyeButtonNotify*>(this);
    auto add = [&](uint64_t token) {
        const uint32_t frame =
            FrameCreate(self, CHAR_APPEARANCE_BUTTON_STYLE, m_buttonEnd, CharAppearanceDyeButtonProc, notify);
        if (!frame)
            return;
        // The code advances only when a frame was made, so the codes have no gaps and m_buttonEnd
        // stays one past the last button.
        ++m_buttonEnd;
        CtlInstanceFromFrame<ICharAppearanceDyeButton>(frame)->SetToken(token);
    };
    add(0);
    for (uint32_t i = 0; i < tokens.Count(); ++i) {
        const uint64_t token = tokens[i];
        // With a race token of 0 the mask is 0 for every piece, and only the button for all
        // remains.
        if (!token || !CharAppearanceDyeChannelMask(raceSex, token))
            continue;
        const PackCompositeFileDataV14* data = CpsDataFindFileData(raceSex, token, false);
        if (data && CharAppearanceDyePieceArt(data->type, nullptr, nullptr))
            add(token);
    }
    SelectFirstPiece();
}

// The flags run in child code order from the button for all, the only one marked as main.
float CCharAppearanceDyeBar::Layout(float angle) {
    std::vector<bool> isMain;
    for (uint32_t code = CHAR_APPEARANCE_DYE_ALL_BUTTON; code < m_buttonEnd; ++code)
        isMain.push_back(code == CHAR_APPEARANCE_DYE_ALL_BUTTON);
    return CharAppearanceArcPlace(ThisFrame(), CHAR_APPEARANCE_DYE_ALL_BUTTON, isMain, angle, m_expansion.value, false);
}

void CCharAppearanceDyeBar::Expand(bool) {
    SelectFirstPiece();
    m_expansion.target = 1;
    if (ICharAppearanceDyeButton* all = Button(CHAR_APPEARANCE_DYE_ALL_BUTTON))
        all->SetSelected(true);
}

// Clears only the highlight of the button for all; the highlight of a piece and m_selectedToken
// stay as they were.
void CCharAppearanceDyeBar::Collapse(bool) {
    m_expansion.target = 0;
    if (ICharAppearanceDyeButton* all = Button(CHAR_APPEARANCE_DYE_ALL_BUTTON))
        all->SetSelected(false);
}

void CCharAppearanceDyeBar::OnDyeButtonClicked(uint32_t childCode) {
    ICharAppearanceDyeButton* clicked = Button(childCode);
    if (!clicked)
        return;
    const uint64_t token = clicked->GetToken();
    SelectOnly(childCode);
    // With pieces A and B, choosing all lights the button for all and A and stores A's token, yet
    // the owner receives 0. Choosing B lights B alone, and its token is both stored and reported.
    // With no piece button, choosing all stores 0.
    if (token == 0 && Button(CHAR_APPEARANCE_DYE_FIRST_PIECE_BUTTON))
        SelectFirstPiece();
    else
        m_selectedToken = token;
    if (Notify* owner = GetNotifyTarget())
        owner->OnDyePieceSelected(token);
}

uint64_t CCharAppearanceDyeBar::GetRaceSexToken() {
    Notify* owner = GetNotifyTarget();
    return owner ? owner->GetRaceSexToken() : 0;
}

void CCharAppearanceDyeBar::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 native = CharAppearanceArcNativeSize(false);
    msg->answer[0] = native.x;
    msg->answer[1] = native.y;
}

void CCharAppearanceDyeBar::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    if (m_buttonEnd > CHAR_APPEARANCE_DYE_ALL_BUTTON)
        MathSmoothDamp(&m_expansion, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
}

void CCharAppearanceDyeButton::SetSelected(bool selected) {
    m_look.SetSelected(selected);
    FrameInvalidate(ThisFrame());
}

void CCharAppearanceDyeButton::SetToken(uint64_t token) {
    m_token = token;
    // Cleared first because the lookup may find no data and CharAppearanceDyePieceArt() writes
    // nothing on failure; otherwise the icon and name of the previous piece would remain.
    m_icon = 0;
    m_nameText = 0;
    const uint32_t self = ThisFrame();
    // Only a token of 0 gets a label, so one left from an earlier token is removed before the new
    // token decides whether to create another.
    if (const uint32_t label = FrameGetChild(self, CHAR_APPEARANCE_BUTTON_CHILD_LABEL))
        FrameDestroy(label);
    if (!token) {
        CCharAppearanceArcButtonLook::CreateLabel(self, TextGetCoded(CHAR_APPEARANCE_DYE_ALL_LABEL_TEXT));
    } else if (const uint64_t raceSex = GetNotifyTarget() ? GetNotifyTarget()->GetRaceSexToken() : 0) {
        if (const PackCompositeFileDataV14* data = CpsDataFindFileData(raceSex, token, false))
            CharAppearanceDyePieceArt(data->type, &m_nameText, &m_icon);
    }
    FrameInvalidateNativeSize(self);
    FrameInvalidate(self);
}

void CCharAppearanceDyeButton::OnCreate(const void*) {
    FrameEnableMouse(ThisFrame(), DOLL_MOUSE_BUTTONS);
}

void CCharAppearanceDyeButton::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    AuPlayUiSound(CHAR_APPEARANCE_DYE_CLICK_SOUND);
    // The child code is the one Rebuild() gave this frame, and the bar turns it back into the
    // button with Button().
    if (Notify* bar = GetNotifyTarget())
        bar->OnDyeButtonClicked(FrameGetChildCode(ThisFrame()));
}

void CCharAppearanceDyeButton::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // The hover state is updated before the early return so that a null param clears it. The
    // button for all and a piece without a name text open no tooltip.
    m_look.SetOver(param != nullptr);
    if (!param || !m_token || !m_nameText)
        return;
    CCharAppearanceArcButtonLook::OpenTooltip(ThisFrame(), m_nameText);
}

void CCharAppearanceDyeButton::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    CCharAppearanceArcButtonLook::PlaceLabel(ThisFrame(), {sized->width, sized->height});
}

void CCharAppearanceDyeButton::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 native = CCharAppearanceArcButtonLook::NativeSize(IsMain());
    msg->answer[0] = native.x;
    msg->answer[1] = native.y;
}

void CCharAppearanceDyeButton::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    if (m_look.Advance(static_cast<const FrameAdvanceMsg*>(param)->elapsed))
        FrameInvalidate(ThisFrame());
}

void CCharAppearanceDyeButton::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    // Icon 4 is the art CHAR_APPEARANCE_ART_PIECE_FIRST + 3. For a piece with m_icon at 0 the
    // number falls before the first piece's art, but then no material is fetched and Paint()
    // receives null.
    const uint32_t art = IsMain() ? CHAR_APPEARANCE_ART_DYE_ALL : CHAR_APPEARANCE_ART_PIECE_FIRST + m_icon - 1;
    CIGrMaterial* icon = IsMain() || m_icon ? UiMaterialCache()->GetFileMaterial(CUiArtName(art).Get(),
                                                                                 DOLL_ART_SHADER_PLAIN)
                                            : nullptr;
    m_look.Paint(ThisFrame(), icon, IsMain(), {paint->x0, paint->y0, paint->x1, paint->y1});
}

}  // namespace Ui::CharAppearance

void CharAppearanceDyeBarProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharAppearance::CCharAppearanceDyeBar::FrameProc(hdr, param, out);
}

void CharAppearanceDyeButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharAppearance::CCharAppearanceDyeButton::FrameProc(hdr, param, out);
}
