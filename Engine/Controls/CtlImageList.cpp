/*
 * Shows one image of a shared image list in a frame. Creation and the set-image message go through
 * Store, which swaps the list reference and the index together. Painting and the natural size read
 * that pair through ShowsImage, while presses, hovering and drags are passed on to the parent. The
 * index is -1 whenever there is no list, because Store is reached only with a list and SetIndex
 * refuses to work without one. A list must therefore be set before an index.
 */
#include "Engine/Controls/CtlImageList.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMouse.h"

namespace {

constexpr int32_t CTL_IMAGE_LIST_NO_INDEX = -1;

class CCtlImageList final : public TCtlInstance<CCtlImageList> {
public:
    CCtlImageList() = default;
    // A copy would share the one counted reference, and both destructors would release it.
    CCtlImageList(const CCtlImageList&) = delete;
    CCtlImageList& operator=(const CCtlImageList&) = delete;
    ~CCtlImageList() { FrameImgListRelease(m_imageList); }

private:
    friend class TCtlInstance<CCtlImageList>;

    void OnCreate(const CtlImageListRecord* image) {
        FrameEnableMouse(ThisFrame(), 0);
        // A record without a list is ignored as a whole: {nullptr, 2} leaves the index at -1.
        if (image && image->imageList)
            Store(*image);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameMouseMsg*>(param);
        NotifyParent(CTL_IMAGE_LIST_NOTIFY_MOUSE_DOWN, msg ? msg->button : 0, msg);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // The pointer carries the hover state itself, not an address, so it is converted and must
        // not be dereferenced.
        NotifyParent(CTL_IMAGE_LIST_NOTIFY_MOUSE_OVER, uint32_t(uintptr_t(param)), nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameDragMsg*>(param);
        NotifyParent(CTL_IMAGE_LIST_NOTIFY_DRAG, msg ? msg->effect : 0, msg);
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // Index -1 hides the picture but keeps the list and its reference, so a later SetIndex can
    // show an image again.
    bool ShowsImage() const { return m_imageList && m_imageIndex != CTL_IMAGE_LIST_NO_INDEX; }
    // The new list's reference is taken before the old one goes: the same
    // list again stays alive.
    void Store(const CtlImageListRecord& image);
    void SetIndex(const int32_t* index);
    void SetImage(const CtlImageListRecord* image);
    void Changed() const;

    IFrame::CImgList* m_imageList = nullptr;
    int32_t m_imageIndex = CTL_IMAGE_LIST_NO_INDEX;
};

void CCtlImageList::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    // The image is stretched to the painted size: 32 x 32 in a 256 x 128 frame becomes eight times
    // as wide and four times as high.
    if (msg && ShowsImage())
        FrameSetContentImage(ThisFrame(), {0, 0, msg->width, msg->height}, m_imageList, uint32_t(m_imageIndex),
                             CTL_IMAGE_LIST_CONTENT_LAYER);
}

void CCtlImageList::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    if (!msg || !msg->answer)
        return;
    // The size comes from the list, not the index: going from index 0 to 2 keeps it, going to -1
    // makes it 0 x 0.
    const Vec2 size = ShowsImage() ? FrameImgListGetImageDims(m_imageList) : Vec2{0, 0};
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

void CCtlImageList::Store(const CtlImageListRecord& image) {
    if (image.imageList)
        image.imageList->IncRef();
    FrameImgListRelease(m_imageList);
    m_imageList = image.imageList;
    m_imageIndex = image.index;
}

// The picture and the natural size follow the list and the index.
void CCtlImageList::Changed() const {
    FrameInvalidate(ThisFrame());
    FrameInvalidateNativeSize(ThisFrame());
}

void CCtlImageList::SetIndex(const int32_t* index) {
    ASSERTMSG(index, "imageIndex");
    ASSERTMSG(m_imageList, "m_imageList");
    // Repeats the asserted conditions, so the state stays unchanged when an assert returns.
    if (!index || !m_imageList)
        return;
    m_imageIndex = *index;
    Changed();
}

void CCtlImageList::SetImage(const CtlImageListRecord* image) {
    ASSERTMSG(image, "image");
    // A null record passes here, so it is reported once, by the assert above, and is not
    // dereferenced.
    ASSERTMSG(!image || image->imageList, "image.imageList");
    if (!image || !image->imageList)
        return;
    Store(*image);
    Changed();
}

void CCtlImageList::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    switch (hdr.msgId) {
    case CTL_IMAGE_LIST_MSG_GET_IMAGE:
        ASSERTMSG(out, "image");
        if (!out)
            return;
        // Runs only after out is known to be present, because the added reference needs a caller
        // to release it. Without a list the answer is {nullptr, -1}.
        if (m_imageList)
            m_imageList->IncRef();
        *static_cast<CtlImageListRecord*>(out) = {m_imageList, m_imageIndex};
        break;
    case CTL_IMAGE_LIST_MSG_GET_INDEX:
        ASSERTMSG(out, "imageIndex");
        if (out)
            *static_cast<int32_t*>(out) = m_imageIndex;
        break;
    case CTL_IMAGE_LIST_MSG_SET_INDEX: SetIndex(static_cast<const int32_t*>(param)); break;
    case CTL_IMAGE_LIST_MSG_SET_IMAGE: SetImage(static_cast<const CtlImageListRecord*>(param)); break;
    default: break;
    }
}

}  // namespace

void CtlImageListFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlImageList>::FrameProc(hdr, param, out);
}
