/*
 * Makes two dialogs from a shared template that handles their size messages, leaving each class
 * only the choice of its text. The text is composed once in OnCreate from the map data of that
 * moment; neither class registers for notifications, so a change of map does not alter a notice
 * already open. Both proc functions at the end pass frame messages to the matching class.
 */
#include "Game/Ui/Widgets/Instance/DlgInstanceNotices.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Mission/MsCli.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceShared.h"

namespace Ui::DialogInstanceNotice {

namespace {

// A notice: one text child that fills the page and gives its size.
template <class C>
class TInstanceNotice : public TCtlInstance<C>, public CDialogBase {
public:
    explicit TInstanceNotice(uint32_t dialogId) : CDialogBase(dialogId) {}

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // The this-> is needed because the base depends on C, and the compiler would not look into
        // it for a bare name.
        if (const uint32_t text = this->GetChildFrame(INSTANCE_NOTICE_CHILD_TEXT))
            FrameSetRect(text, {sized->x0, sized->y0, sized->x1, sized->y1});
    }
    // Measuring is left to the shared helper, as there is no layout beyond the one child.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }

protected:
    // Returns the new child's id, or 0 on failure, so that a derived class can adjust the text
    // further.
    uint32_t CreateText(const char16_t* codedText) const {
        return DlgInstanceTextCreate(this->ThisFrame(), INSTANCE_NOTICE_CHILD_TEXT, codedText,
                                     INSTANCE_NOTICE_TEXT_STYLE);
    }
};

// Naming itself as C gives each dialog its own TCtlInstance, and so its own FrameProc.
class CInstanceBoundaryDialog final : public TInstanceNotice<CInstanceBoundaryDialog> {
public:
    CInstanceBoundaryDialog() : TInstanceNotice(DIALOG_ID_INSTANCE_BOUNDARY) {}
    void OnCreate(const void*);
};

class CInstanceClosingDialog final : public TInstanceNotice<CInstanceClosingDialog> {
public:
    CInstanceClosingDialog() : TInstanceNotice(DIALOG_ID_INSTANCE_CLOSING) {}
    void OnCreate(const void*);
};

// The text id by the map's type; 0 for a type without a notice.
uint32_t InstanceBoundaryText(const Content::IMapDef* map) {
    // The map is used without a test, so callers must rule out null first, as OnCreate does.
    switch (map->GetMapType()) {
    case Content::MAP_TYPE_INSTANCE: return INSTANCE_BOUNDARY_TEXT_INSTANCE;
    case Content::MAP_TYPE_PUBLIC: return INSTANCE_BOUNDARY_TEXT_PUBLIC;
    case Content::MAP_TYPE_TUTORIAL: return INSTANCE_BOUNDARY_TEXT_TUTORIAL;
    // The 0 still matters after the assertion: OnCreate reads it as no text and does not look it
    // up.
    default: ASSERT_ALWAYS("No valid case for switch variable 'mapDef->GetMapType()'"); return 0;
    }
}

// Without a map, or on a map of another type, the notice stays empty.
void CInstanceBoundaryDialog::OnCreate(const void*) {
    const Content::IMapDef* map = MsCliGetMapDef();
    ASSERTMSG(map, "mapDef");
    const uint32_t textId = map ? InstanceBoundaryText(map) : 0;
    // The child is made even with a null text, so sizing and measuring still find it.
    const uint32_t text = CreateText(textId ? TextGetCoded(textId) : nullptr);
    if (text)
        FrameEnableMouse(text, 0);
}

void CInstanceClosingDialog::OnCreate(const void*) {
    const Content::IMapDef* map = DlgInstanceLastPublicMap("mapDef");
    // The map name fills the text's one parameter; the list carries no count and must finish with
    // TEXT_PARAM_END. The returned id is dropped, as this text needs no further setup.
    CreateText(TextFormat(INSTANCE_CLOSING_TEXT, TEXT_PARAM_SEGMENT1, DlgInstanceMapName(map), TEXT_PARAM_END));
}

}  // namespace

}  // namespace Ui::DialogInstanceNotice

void InstanceBoundaryDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DialogInstanceNotice::CInstanceBoundaryDialog::FrameProc(hdr, param, out);
}

void InstanceClosingDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DialogInstanceNotice::CInstanceClosingDialog::FrameProc(hdr, param, out);
}
