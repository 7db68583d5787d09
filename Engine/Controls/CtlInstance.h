#pragma once
// The control pattern: one object per frame and class. TCtlInstance<C> is
// class C's frame procedure: it makes a C at FRAME_MSG_CREATE, frees it at
// FRAME_MSG_DESTROY and routes the messages to C's handlers. TFrame<C, I>
// adds the public interface I (FRAME_MSG_GET_OBJECT) and the notify target
// (FRAME_MSG_SET_NOTIFY, FRAME_STYLE_NOTIFY). docs/controls.md shows how a
// class is written. Client context thread only.
//
// What C may declare (each optional):
//   void OnCreate(const R* param);            R is C's create record; null
//                                             when none was given, and with
//                                             FRAME_STYLE_NOTIFY
//   void OnMsg(TCtlMsg<Id>, const FrameMsgHdr& hdr, void* param, void* out);
//                                             one per message 1 to 70 it handles
//   void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
//                                             messages 0 and 71 up
// Handlers may be private when C befriends TCtlInstance<C>.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/FrameCore.h"

#include <array>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

inline constexpr unsigned CTL_MEM_CATEGORY = 26;

// Names the message a handler of C takes.
template <uint32_t Id>
struct TCtlMsg {};

// The create record R of a class whose OnCreate takes a const R*.
template <class K, class R>
std::type_identity<R> CtlCreateRecordOf(void (K::*)(const R*));

// The owner's notification interface of a public interface I: I::Notify.
template <class I>
struct TCtlNotifyOf {
    using Type = void;
};
template <class I>
    requires requires { typename I::Notify; }
struct TCtlNotifyOf<I> {
    using Type = typename I::Notify;
};

// Second interface of every TFrame class; none overrides it. Slots 0 to 4
// assert "0".
class ITFrameNotify {
public:
    virtual void NotImplemented0() final;
    virtual void NotImplemented1() final;
    virtual void NotImplemented2() final;
    virtual void NotImplemented3() final;
    virtual void NotImplemented4() final;
    virtual void* QueryDefault(void* arg) final;  // null
    virtual void NotifyDefault(void* arg) final;  // nothing

protected:
    ~ITFrameNotify() = default;
};

// The notify setter of a class without a notify target: asserts "0".
void TCtlInstanceSetNotifyDefault();

// A FRAME_MSG_GET_NATIVE_SIZE handler for a class as large as its content:
// the native size of its child of code 0 within the message's maxima.
void TCtlInstanceMeasureFromContent(const FrameMsgHdr& hdr, void* param);

template <class C>
class TCtlInstance {
public:
    static void FrameProc(const FrameMsgHdr* hdr, void* param, void* out);
    // The object in the header's slot; null (asserted) when there is none.
    static C* GetInstance(const FrameMsgHdr* hdr);

    uint32_t ThisFrame() const { return m_frameId; }
    // The frame's child of the code; 0 when it has none.
    uint32_t GetChildFrame(uint32_t childCode) const { return FrameGetChild(m_frameId, childCode); }
    // Takes the notify target given at creation: asserted here, since this
    // class has none; TFrame hides it with its own.
    void TakeNotifyTarget(void*) { TCtlInstanceSetNotifyDefault(); }

protected:
    TCtlInstance() = default;
    ~TCtlInstance() = default;

    // FRAME_MSG_CHILD_NOTIFY to the parent; ids from FRAME_NOTIFY_EX.
    void NotifyParent(uint32_t notifyId, uint32_t param, void* data) const {
        FrameNotify(m_frameId, notifyId, param, data);
    }

private:
    using FHandler = void (*)(C* object, const FrameMsgHdr& hdr, void* param, void* out);

    template <uint32_t Id>
    static void Call(C* object, const FrameMsgHdr& hdr, void* param, void* out) {
        object->OnMsg(TCtlMsg<Id>{}, hdr, param, out);
    }
    template <uint32_t Id>
    static constexpr FHandler HandlerOf() {
        if constexpr (requires(C* c, const FrameMsgHdr& h, void* p) {
                          c->OnMsg(TCtlMsg<Id>{}, h, p, p);
                      })
            return &Call<Id>;
        else
            return nullptr;
    }
    // C's handler of a message 1 to 70; null when C has none.
    static FHandler Handler(uint32_t msgId);
    static void Create(const FrameMsgHdr* hdr, void* param);
    static void Destroy(const FrameMsgHdr* hdr);
    static void RouteControl(const FrameMsgHdr* hdr, void* param, void* out);
    static void RouteNativeSize(const FrameMsgHdr* hdr, void* param, void* out);
    // False when there is no object; the message then goes no further.
    static bool Route(const FrameMsgHdr* hdr, void* param, void* out);

    uint32_t m_frameId = 0;
};

// TCtlInstance<C> with the public interface I and a notify target of type
// I::Notify (void when I names none). C derives from TFrame<C, I>.
template <class C, class I>
class TFrame : public I, public ITFrameNotify, public TCtlInstance<C> {
public:
    using Notify = typename TCtlNotifyOf<I>::Type;

    // Answers FRAME_MSG_GET_OBJECT and FRAME_MSG_SET_NOTIFY, passes the rest
    // to TCtlInstance<C>::FrameProc.
    static void FrameProc(const FrameMsgHdr* hdr, void* param, void* out);

    Notify* GetNotifyTarget() const { return static_cast<Notify*>(m_notifyTarget); }
    void TakeNotifyTarget(void* target) { m_notifyTarget = target; }

protected:
    TFrame() = default;
    ~TFrame() = default;

    // Calls (target->*op)(child code, args...) when there is a target; false
    // when there is none (the caller then notifies the parent).
    template <class Op, class... Args>
    bool NotifyTarget(Op op, Args&&... args) const {
        Notify* target = GetNotifyTarget();
        if (!target)
            return false;
        (target->*op)(FrameGetChildCode(this->ThisFrame()), std::forward<Args>(args)...);
        return true;
    }

private:
    void* m_notifyTarget = nullptr;
};

// The interface of a TFrame control that an owner knows by id.
template <class I>
I* CtlInstanceFromFrame(uint32_t frameId) {
    ASSERT(frameId);
    if (!frameId)
        return nullptr;
    void* ptr = FrameGetObject(frameId);
    ASSERT(ptr);
    return static_cast<I*>(ptr);
}

template <class C>
C* TCtlInstance<C>::GetInstance(const FrameMsgHdr* hdr) {
    ASSERTMSG(hdr->param, "hdr.param");
    if (!hdr->param)
        return nullptr;
    ASSERTMSG(*hdr->param, "*hdr.param");
    return static_cast<C*>(*hdr->param);
}

template <class C>
auto TCtlInstance<C>::Handler(uint32_t msgId) -> FHandler {
    static constexpr auto s_table = []<uint32_t... Ids>(std::integer_sequence<uint32_t, Ids...>) {
        return std::array<FHandler, sizeof...(Ids)>{HandlerOf<Ids>()...};
    }(std::make_integer_sequence<uint32_t, FRAME_MSG_FOCUS_CHANGED>{});
    return msgId < s_table.size() ? s_table[msgId] : nullptr;
}

template <class C>
void TCtlInstance<C>::Create(const FrameMsgHdr* hdr, void* param) {
    ASSERTMSG(hdr->param, "hdr.param");
    if (!hdr->param)
        return;
    ASSERTMSG(!*hdr->param, "!*hdr.param");
    if (*hdr->param)
        return;
    void* memory = MemAlloc(MEM_ARENA_DEFAULT, sizeof(C), alignof(C), false, __FILE__, __LINE__,
                            CTL_MEM_CATEGORY, 0);
    C* object = new (memory) C;
    *hdr->param = object;
    static_cast<TCtlInstance*>(object)->m_frameId = hdr->frameId;
    void* createParam = param ? *static_cast<void* const*>(param) : nullptr;
    const bool notify = hdr->style & FRAME_STYLE_NOTIFY;
    if (notify) {
        // The create parameter is the owner's notify interface; the create
        // handler then gets none.
        object->TakeNotifyTarget(createParam);
        createParam = nullptr;
    }
    for (uint32_t msgId = FRAME_MSG_ADVANCE; msgId < FRAME_MSG_FOCUS_CHANGED; ++msgId) {
        if (Handler(msgId))
            FrameRegisterMsg(hdr->frameId, msgId);
    }
    // Last: OnCreate may destroy the frame, and the object with it.
    if constexpr (requires { &C::OnCreate; }) {
        using Record = typename decltype(CtlCreateRecordOf(&C::OnCreate))::type;
        object->OnCreate(static_cast<const Record*>(createParam));
    }
}

template <class C>
void TCtlInstance<C>::Destroy(const FrameMsgHdr* hdr) {
    static_assert(!HandlerOf<FRAME_MSG_DESTROY>(), "FRAME_MSG_DESTROY runs ~C: C lets go of what it holds there");
    C* object = GetInstance(hdr);
    if (!object)
        return;
    // The slot empties first: what the dying object sends finds no object.
    *hdr->param = nullptr;
    object->~C();
    FrameFreeObjectData(object, sizeof(C));
}

template <class C>
void TCtlInstance<C>::RouteControl(const FrameMsgHdr* hdr, void* param, void* out) {
    ASSERTMSG(!hdr->param || *hdr->param, "hdr.param == NULL || *hdr.param != NULL");
    if (hdr->param && !*hdr->param)
        return;
    if constexpr (requires(C* c, const FrameMsgHdr& h, void* p) { c->OnControlMsg(h, p, p); }) {
        if (hdr->param)
            static_cast<C*>(*hdr->param)->OnControlMsg(*hdr, param, out);
    }
    FrameDefProc(hdr, param, out);
}

template <class C>
void TCtlInstance<C>::RouteNativeSize(const FrameMsgHdr* hdr, void* param, void* out) {
    C* object = GetInstance(hdr);
    if (!object)
        return;
    // The default answer first; C may replace it. The object lives as long
    // as its frame, which the lower classes may have destroyed.
    const uint32_t frameId = hdr->frameId;
    FrameDefProc(hdr, param, out);
    const FHandler handler = Handler(FRAME_MSG_GET_NATIVE_SIZE);
    if (handler && FrameIsValid(frameId))
        handler(object, *hdr, param, out);
}

template <class C>
bool TCtlInstance<C>::Route(const FrameMsgHdr* hdr, void* param, void* out) {
    C* object = GetInstance(hdr);
    if (!object)
        return false;
    if (const FHandler handler = Handler(hdr->msgId))
        handler(object, *hdr, param, out);
    return true;
}

template <class C>
void TCtlInstance<C>::FrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    // Class set-up may come without a header; there is nothing to pass on.
    if (!hdr)
        return;
    const uint32_t msgId = hdr->msgId;
    if (msgId == 0 || msgId >= FRAME_MSG_FOCUS_CHANGED) {
        RouteControl(hdr, param, out);
        return;
    }
    switch (msgId) {
    case FRAME_MSG_GET_BASE_CLASS:
    case FRAME_MSG_CLASS_INIT:
    case FRAME_MSG_CLASS_SHUTDOWN:
    case FRAME_MSG_GET_OBJECT:
    case FRAME_MSG_SET_NOTIFY:
        break;
    case FRAME_MSG_CREATE:
        Create(hdr, param);
        break;
    case FRAME_MSG_DESTROY:
        Destroy(hdr);
        break;
    case FRAME_MSG_GET_NATIVE_SIZE:
        RouteNativeSize(hdr, param, out);
        return;
    default:
        if (!Route(hdr, param, out))
            return;
    }
    FrameDefProc(hdr, param, out);
}

template <class C, class I>
void TFrame<C, I>::FrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    const uint32_t msgId = hdr ? hdr->msgId : 0;
    if (msgId != FRAME_MSG_GET_OBJECT && msgId != FRAME_MSG_SET_NOTIFY) {
        TCtlInstance<C>::FrameProc(hdr, param, out);
        return;
    }
    C* object = TCtlInstance<C>::GetInstance(hdr);
    if (!object)
        return;
    if (msgId == FRAME_MSG_SET_NOTIFY) {
        // FrameSetNotifyTarget passes the target in the out position.
        object->TakeNotifyTarget(out);
        return;
    }
    ASSERT(out);
    if (out)
        *static_cast<void**>(out) = static_cast<I*>(object);
}
