#include "Game/Ui/Scenes/ScnBlank.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Scenes/ScnCharCreateCinema.h"
#include "Game/View/ViewContext.h"

namespace {

// Holds only its frame id.
class CScnBlank final : public TCtlInstance<CScnBlank> {};

// Character creation's load view: done once the cut-scenes are started,
// told to the view on the first advance (not while the root frame is
// still making this scene).
class CScnPreload final : public TCtlInstance<CScnPreload> {
public:
    void OnCreate(const void*) { CharCreatePreloadScenes(); }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
        if (m_told)
            return;
        m_told = true;
        ViewOnCharCreateLoaded();
    }

private:
    bool m_told = false;
};

}  // namespace

void UiScnBlankProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CScnBlank>::FrameProc(hdr, param, out);
}

void UiScnPreloadProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CScnPreload>::FrameProc(hdr, param, out);
}

void UiScnEditorProc(const FrameMsgHdr* hdr, void*, void*) {
    if (hdr && hdr->msgId == FRAME_MSG_CREATE)
        ASSERT_ALWAYS("!\"Editor frame cannot be created outside of KxTest\"");
}
