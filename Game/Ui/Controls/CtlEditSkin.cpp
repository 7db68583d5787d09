// The edit skin: the game's caret, selection, text colours, caps-lock
// warning and input-method indicator on the toolkit's edit.

#include "Game/Ui/Controls/CtlEditBox.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Input/InputIme.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlClass.h"
#include "Game/Ui/Controls/CtlEditBoxInt.h"
#include "Game/Ui/Controls/CtlImeCand.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/Common/Common.h"

namespace {

// The part numbers are matched against the kind of a paint-part message in CtlEditSkinPaintPart,
// so they must agree with the numbers the edit sends. The two first cells are added to the upper
// half of the input mode in CtlEditSkinImeCell.
enum : uint32_t {
    CTL_EDIT_SKIN_CARET_COLOR = 0xFFF0F0F0,
    CTL_EDIT_SKIN_SELECTION_COLOR = 0x60DC96A0,
    CTL_EDIT_SKIN_PART_BACKGROUND = 0,
    CTL_EDIT_SKIN_PART_CARET = 1,
    CTL_EDIT_SKIN_PART_IME_INDICATOR = 12,
    CTL_EDIT_SKIN_PART_SELECTION = 13,
    CTL_EDIT_SKIN_LAYER_TEXT = 6,
    // The toolkit's language word of an engaged edit before the input
    // method has told its own.
    CTL_EDIT_SKIN_IME_ENGAGED = 5,
    CTL_EDIT_SKIN_SHADER_PLAIN = 1,
    CTL_EDIT_SKIN_CHT_FIRST_CELL = 4,
    CTL_EDIT_SKIN_CHS_FIRST_CELL = 15,
    CTL_EDIT_SKIN_MODE_SHIFT = 16,
};

constexpr float CTL_EDIT_SKIN_IME_CELL_SIZE = 17;
// Cells row by row from the art's top-left corner.
constexpr uint32_t CTL_EDIT_SKIN_IME_CELLS_A_ROW = 7;

// Shared by every skinned edit, from the class's first use to the frame
// system's end.
struct CtlEditSkinShared {
    CIGrMaterial* caret = nullptr;
    CIGrMaterial* selection = nullptr;
};
CtlEditSkinShared s_editSkin;

// Makes a material of one flat colour from a generated texture, or gives null when the texture
// cannot be made. The caller owns the result and must release it, as CtlEditSkinShutdown does.
CIGrMaterial* CtlEditSkinColorMaterial(uint32_t color) {
    CIGrTexture* texture = GrBuildColorTexture(color, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    if (!texture)
        return nullptr;
    CIGrMaterial* material = GrMaterialCreateFromTexture(texture, 0, Ui::MATERIAL_CACHE_MATERIAL_FLAGS, 0);
    // Released whether or not the material was made, so neither outcome leaves this function's
    // texture reference behind.
    GrTextureRelease(texture);
    return material;
}

void CtlEditSkinInit() {
    ASSERTMSG(!s_editSkin.caret, "!s_editCaretMaterial");
    if (s_editSkin.caret)
        return;
    s_editSkin.caret = CtlEditSkinColorMaterial(CTL_EDIT_SKIN_CARET_COLOR);
    s_editSkin.selection = CtlEditSkinColorMaterial(CTL_EDIT_SKIN_SELECTION_COLOR);
}

// Either material may be null if its creation failed, so each is tested by itself. Clearing the
// record afterwards lets a later class init pass its check on the caret and build both again.
void CtlEditSkinShutdown() {
    if (s_editSkin.caret)
        GrMaterialRelease(s_editSkin.caret);
    if (s_editSkin.selection)
        GrMaterialRelease(s_editSkin.selection);
    s_editSkin = {};
}

// Fills the part's rectangle with the material, on the layer the message carries in its extra
// word. With a null material nothing is drawn, yet CtlEditSkinPaintPart still reports the part as
// painted.
void CtlEditSkinDrawSolid(uint32_t editId, CIGrMaterial* material, const FramePaintPartMsg& part) {
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(part.extra);
    params.SetMaterial(material, {1, 1});
    params.SetModelRect({part.x0, part.y0, part.x1, part.y1});
    FrameSetContent(editId, params);
}

// The indicator's cell of the art, through the UI material cache, which
// stands in the missing-art texture for art the game data lacks.
void CtlEditSkinDrawIndicator(uint32_t editId, const FramePaintPartMsg& part) {
    // The indicator shows only in the edit that has the focus, because the language and mode are
    // asked of the system and not of this edit.
    uint32_t cell = 0;
    if (!FrameHasFocus(editId) || !CtlEditSkinImeCell(EvtOsGetImeLanguage(), EvtOsGetImeMode(), &cell))
        return;
    // Cell 16, for example, lies in column 16 % 7 = 2 and row 16 / 7 = 2, so its corner is at 34,
    // 34 and its far corner at 51, 51.
    const float x = float(cell % CTL_EDIT_SKIN_IME_CELLS_A_ROW) * CTL_EDIT_SKIN_IME_CELL_SIZE;
    const float y = float(cell / CTL_EDIT_SKIN_IME_CELLS_A_ROW) * CTL_EDIT_SKIN_IME_CELL_SIZE;
    FrameContentParams params;
    params.Init();
    params.SetTextureRectAll(UiRectToUv(CTL_EDIT_SKIN_IME_ART_SIZE, {x, y, x + CTL_EDIT_SKIN_IME_CELL_SIZE,
                                                                     y + CTL_EDIT_SKIN_IME_CELL_SIZE}));
    UiArtDrawQuad(editId, CTL_EDIT_SKIN_ART_IME_INDICATOR, CTL_EDIT_SKIN_SHADER_PLAIN, CTL_EDIT_SKIN_IME_ART_SIZE,
                  params, {part.x0, part.y0, part.x1, part.y1}, part.extra);
}

// The game draws the box behind the edit, so the edit's own ground stays
// out; marks and composition clauses keep the toolkit's colours.
bool CtlEditSkinPaintPart(uint32_t editId, const FramePaintPartMsg& part) {
    // True means the part is dealt with and the default procedure must not paint it. The
    // background answers true without drawing anything, which is how it is kept out.
    switch (part.kind) {
    case CTL_EDIT_SKIN_PART_BACKGROUND: return true;
    case CTL_EDIT_SKIN_PART_CARET: CtlEditSkinDrawSolid(editId, s_editSkin.caret, part); return true;
    case CTL_EDIT_SKIN_PART_IME_INDICATOR: CtlEditSkinDrawIndicator(editId, part); return true;
    case CTL_EDIT_SKIN_PART_SELECTION: CtlEditSkinDrawSolid(editId, s_editSkin.selection, part); return true;
    default: return false;
    }
}

void CtlEditSkinDrawText(uint32_t editId, const FrameTextMsg& msg) {
    if (!msg.text)
        return;
    // The third word marks the text as the hint, which affects the colour alone; the first two
    // words go to FrameSetText unchanged.
    const bool hint = msg.words[2] != 0;
    FrameSetText(editId, msg.text, msg.value, {msg.x0, msg.y0, msg.x1, msg.y1}, msg.words[0],
                 uint32_t(CtlEditGetTextStyle(editId)), msg.words[1], CtlEditSkinTextColor(editId, hint), nullptr,
                 CTL_EDIT_SKIN_LAYER_TEXT);
}

CtlEditWarningClass CtlEditSkinWarningClass() {
    // The returned class holds a pointer to this record, so it has to outlive the call. All edits
    // share it, and the text is fetched anew on each request.
    static CtlTextRecord s_record;
    s_record.codedText = TextGetCoded(CTL_EDIT_SKIN_TEXT_CAPS_LOCK);
    return {&s_record, CtlEditSkinWarningProc};
}

}  // namespace

// The hint colour wins over the enabled state, so a disabled edit shows its hint in the same
// colour as an enabled one.
uint32_t CtlEditSkinTextColor(uint32_t editId, bool hint) {
    if (hint)
        return CTL_EDIT_SKIN_COLOR_HINT;
    return FrameIsEnabled(editId) ? CTL_EDIT_SKIN_COLOR_TEXT : CTL_EDIT_SKIN_COLOR_DISABLED;
}

// Picks the indicator's cell and writes it only when the answer is true. A mode below 65536 gives
// cell 0 when it is zero and otherwise the language's own number. A larger mode is accepted for
// the two Chinese languages alone and counts from their first cell: mode 0x20000 gives 2 + 4 = 6
// for IME_LANG_CHT and 2 + 15 = 17 for IME_LANG_CHS, provided the art has that many cells.
bool CtlEditSkinImeCell(uint32_t language, uint32_t mode, uint32_t* cell) {
    if (language == IME_LANG_NONE || language == CTL_EDIT_SKIN_IME_ENGAGED)
        return false;
    uint32_t index = 0;
    if (mode < (1u << CTL_EDIT_SKIN_MODE_SHIFT)) {
        index = mode ? language : 0;
    } else {
        const bool chinese = language == IME_LANG_CHT || language == IME_LANG_CHS;
        ASSERTMSG(chinese, "imeLanguage == IME_LANG_CHT || imeLanguage == IME_LANG_CHS");
        if (!chinese)
            return false;
        const uint32_t first = language == IME_LANG_CHT ? CTL_EDIT_SKIN_CHT_FIRST_CELL : CTL_EDIT_SKIN_CHS_FIRST_CELL;
        index = (mode >> CTL_EDIT_SKIN_MODE_SHIFT) + first;
    }
    if (index >= CTL_EDIT_SKIN_IME_CELLS)
        return false;
    *cell = index;
    return true;
}

// The warning is a text control with a backdrop: the base class is named first, and a paint
// message draws the backdrop and then still goes on to the default procedure.
void CtlEditSkinWarningProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr || CtlAnswerBaseClass(hdr, param, CtlTextFrameProc))
        return;
    if (hdr->msgId == FRAME_MSG_PAINT && param)
        UiArtDrawBackdrop(hdr->frameId, *static_cast<const FramePaintMsg*>(param));
    FrameDefProc(hdr, param, out);
}

void CtlEditSkin(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr)
        return;
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_INIT: CtlEditSkinInit(); return;
    case FRAME_MSG_CLASS_SHUTDOWN: CtlEditSkinShutdown(); return;
    case FRAME_MSG_PAINT_PART:
        if (param && CtlEditSkinPaintPart(hdr->frameId, *static_cast<const FramePaintPartMsg*>(param)))
            return;
        break;
    // The text colour depends on the enabled state, so the edit must be painted again when that
    // changes.
    case FRAME_MSG_ENABLE: FrameInvalidate(hdr->frameId); break;
    // The text is drawn entirely here. Passing the message on as well would let the default
    // procedure handle it a second time.
    case CTL_EDIT_MSG_DRAW_TEXT:
        if (param)
            CtlEditSkinDrawText(hdr->frameId, *static_cast<const FrameTextMsg*>(param));
        return;
    case CTL_EDIT_MSG_GET_WARNING_CLASS:
        if (out)
            *static_cast<CtlEditWarningClass*>(out) = CtlEditSkinWarningClass();
        return;
    case CTL_EDIT_MSG_GET_IME_CLASSES:
        ASSERTMSG(out, "param");
        if (out)
            *static_cast<CtlEditImeClasses*>(out) = {Ui::CtlImeCandProc, Ui::CtlImeReadingProc, CtlScrollBarProc};
        return;
    default: break;
    }
    FrameDefProc(hdr, param, out);
}
