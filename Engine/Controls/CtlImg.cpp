/*
 * Shows one material as a textured quad in a frame and reports mouse events on it to the parent.
 * The create record and the set-image message both go through Store, which keeps the material,
 * texture window and natural size. Each paint hands these to the CtlImgLayout functions, queues
 * the resulting quad and remembers its mapping rectangle. The two conversion messages read that
 * rectangle, so they answer for the last painted layout, and with (0, 0) before the first paint.
 */
#include "Engine/Controls/CtlImg.h"

#include "Engine/Controls/CtlImgLayout.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Gr/GrMaterial.h"

namespace {

class CCtlImg final : public TCtlInstance<CCtlImg> {
public:
    CCtlImg() = default;
    // A copy would release the same material reference a second time.
    CCtlImg(const CCtlImg&) = delete;
    CCtlImg& operator=(const CCtlImg&) = delete;
    ~CCtlImg() { GrMaterialRelease(m_material); }

private:
    friend class TCtlInstance<CCtlImg>;

    // Without a material the whole record is dropped, natural size included, whereas the set-image
    // message stores the rest even then.
    void OnCreate(const CtlImgRecord* record) {
        if (record && record->material)
            Store(*record);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameMouseMsg*>(param);
        NotifyParent(CTL_IMG_NOTIFY_MOUSE_DOWN, msg ? msg->button : 0, msg);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        NotifyParent(CTL_IMG_NOTIFY_MOUSE_OVER, uint32_t(uintptr_t(param)), nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameDragMsg*>(param);
        NotifyParent(CTL_IMG_NOTIFY_DRAG, msg ? msg->effect : 0, msg);
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // The material's reference is taken before the old one goes: the same
    // material again stays alive.
    void Store(const CtlImgRecord& record);
    void Convert(const void* param, void* out, Vec2 (*convert)(const FrameRect&, Vec2)) const;

    // Kept cleaned by Store: neither side is negative or infinite.
    Vec2 m_naturalSize{};
    // The mapping rectangle, not the drawn one: a 2:1 artwork cropped to the centre of a 200 x 200
    // frame gives x from -100 to 300, so u = 0.25 lies on the left edge.
    FrameRect m_quadRect{};  // of the last paint
    CIGrMaterial* m_material = nullptr;
    Vec2 m_uvSize{};
    Vec2 m_uvOrigin{};
};

void CCtlImg::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void*) {
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    if (!msg)
        return;
    const CtlImgQuad quad = CtlImgLayoutQuad(hdr.style, {msg->width, msg->height}, m_naturalSize, m_uvSize, m_uvOrigin);
    // Set before the test below, so conversions also work while there is no material.
    m_quadRect = quad.mapRect;
    const FrameRect& r = quad.rect;
    if (m_material && r.x1 > r.x0 && r.y1 > r.y0)
        FrameSetContentQuad(ThisFrame(), r, m_material, quad.uvSize, quad.uvOrigin, CTL_IMG_CONTENT_LAYER);
}

void CCtlImg::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    ASSERT(msg && msg->answer);
    if (!msg || !msg->answer)
        return;
    // A 128 x 64 artwork under a maximum width of 64 answers 64 x 32.
    const Vec2 size = CtlImgLayoutNativeSize(m_naturalSize, {msg->maxWidth, msg->maxHeight});
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

void CCtlImg::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    switch (hdr.msgId) {
    case CTL_IMG_MSG_TEXTURE_TO_FRAME: Convert(param, out, CtlImgLayoutToFrame); break;
    case CTL_IMG_MSG_FRAME_TO_TEXTURE: Convert(param, out, CtlImgLayoutToTexture); break;
    case CTL_IMG_MSG_SET_IMAGE:
        ASSERTMSG(param, "image");
        if (!param)
            return;
        Store(*static_cast<const CtlImgRecord*>(param));
        // The new artwork may differ in size as well as in looks, so both the picture and the
        // native size are out of date.
        FrameInvalidate(ThisFrame());
        FrameInvalidateNativeSize(ThisFrame());
        break;
    default: break;
    }
}

void CCtlImg::Store(const CtlImgRecord& record) {
    if (record.material)
        GrMaterialAddRef(record.material);
    GrMaterialRelease(m_material);
    m_material = record.material;
    m_uvSize = record.uvSize;
    m_uvOrigin = record.uvOrigin;
    m_naturalSize = CtlImgLayoutNaturalSize(record.naturalSize);
}

void CCtlImg::Convert(const void* param, void* out, Vec2 (*convert)(const FrameRect&, Vec2)) const {
    ASSERT(param && out);
    if (!param || !out)
        return;
    const FrameRect& r = m_quadRect;
    // Equal edges pass, leaving flat rectangles to the conversion itself; an edge that is not a
    // number fails and yields (0, 0).
    const bool valid = r.x0 <= r.x1 && r.y0 <= r.y1;
    ASSERTMSG(valid, "MathRectIsValid(rect)");
    *static_cast<Vec2*>(out) = valid ? convert(r, *static_cast<const Vec2*>(param)) : Vec2{0, 0};
}

}  // namespace

void CtlImgFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlImg>::FrameProc(hdr, param, out);
}
