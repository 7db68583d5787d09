#pragma once
// The image list control: a frame that shows one image of an image list
// (IFrame::CImgList), chosen by its index and drawn to fill the frame; its
// natural size is the list's image size. It holds one reference on its
// list. It tells its parent about presses, hovering and drags once the
// owner enables the mouse on it again (FrameEnableMouse); a new one takes
// none. A bottom class. Client context thread only.

#include "Engine/Controls/CtlSend.h"
#include "Engine/Frame/FrameContent.h"

#include <cstdint>

// The create parameter (a pointer to it, or null) and the record of
// messages 72 and 75. Index -1 shows no image.
struct CtlImageListRecord {
    IFrame::CImgList* imageList;
    int32_t index;
};

// Messages.
enum : uint32_t {
    // out CtlImageListRecord*; the caller receives one added reference on
    // the list (release it with FrameImgListRelease).
    CTL_IMAGE_LIST_MSG_GET_IMAGE = 72,
    CTL_IMAGE_LIST_MSG_GET_INDEX = 73,  // out int32_t*
    CTL_IMAGE_LIST_MSG_SET_INDEX = 74,  // param const int32_t*; a list must be set
    // param const CtlImageListRecord* with a list: the control references
    // it and releases the old one.
    CTL_IMAGE_LIST_MSG_SET_IMAGE = 75,
};

// Notifications to the parent.
enum : uint32_t {
    CTL_IMAGE_LIST_NOTIFY_MOUSE_OVER = 3,  // param 1 entered, 0 left
    CTL_IMAGE_LIST_NOTIFY_MOUSE_DOWN = 4,  // param the button, data the FrameMouseMsg
    CTL_IMAGE_LIST_NOTIFY_DRAG = 5,        // a drag from it ended: param the effect, data the FrameDragMsg
};

inline constexpr uint32_t CTL_IMAGE_LIST_CONTENT_LAYER = 5;

void CtlImageListFrameProc(const FrameMsgHdr* hdr, void* param, void* out);

// Typed messages. The image's record is too large for the word getter
// (CtlGetMsg72): read it here.
inline CtlImageListRecord CtlImageListGetImage(uint32_t frameId) {
    CtlImageListRecord image{nullptr, -1};
    TCtlGetRecord<CTL_IMAGE_LIST_MSG_GET_IMAGE>(frameId, &image);
    return image;
}
inline int32_t CtlImageListGetIndex(uint32_t frameId) {
    int32_t index = -1;
    TCtlGetRecord<CTL_IMAGE_LIST_MSG_GET_INDEX>(frameId, &index);
    return index;
}
inline void CtlImageListSetIndex(uint32_t frameId, int32_t index) {
    FrameSendMsgEx2(frameId, &index);
}
inline void CtlImageListSetImage(uint32_t frameId, CtlImageListRecord image) {
    TCtlSend<CTL_IMAGE_LIST_MSG_SET_IMAGE>(frameId, &image);
}
