#include "Game/Ui/Scenes/ScnBlank.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Scenes/ScnCharCreateCinema.h"

namespace {

// Holds only its frame id.
class CScnBlank final : public TCtlInstance<CScnBlank> {};

class CScnPreload final : public TCtlInstance<CScnPreload> {
public:
    void OnCreate(const void*) { CharCreatePreloadScenes(); }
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
