// Class chains and message delivery: a frame's classes run from the base
// (index 0) to the top; a message goes to the top dispatchable class, which
// passes what it does not handle down with FrameDefProc.

#include "Engine/Frame/FrameInt.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

// Procedures that have had FRAME_MSG_CLASS_INIT, in order of first use.
std::unordered_set<FFrameProc> s_usedSet;
// The set has no order of its own; this list lets FrameClassShutdown go backwards through the
// procedures.
std::vector<FFrameProc> s_usedOrder;

struct FrameSubRecord {
    TList<FrameSubNode> list{0};
};

// No record is ever erased, even when its list runs empty, so the list FrameBroadcast refers to
// stays in place while a handler registers other messages and the map grows.
std::unordered_map<uint32_t, std::unique_ptr<FrameSubRecord>> s_subscriptions;

constexpr unsigned CLASS_GROW_SIZE = 21;

// Addresses a procedure rather than a frame: the frame id is 0 and the instance pointer null, so a
// handler of such a message must not use either.
void SendNull(FFrameProc proc, uint32_t msgId, void* param) {
    const FrameMsgHdr hdr{0, msgId, nullptr, 0, 0, 0};
    proc(&hdr, param, nullptr);
}

void UseProc(FFrameProc proc) {
    // Entered before the message goes out, so a procedure used again from within its own class
    // init is not initialised twice.
    if (!s_usedSet.insert(proc).second)
        return;
    s_usedOrder.push_back(proc);
    SendNull(proc, FRAME_MSG_CLASS_INIT, nullptr);
}

void CallClass(CFrame* frame, unsigned index, uint32_t msgId, void* param, void* out) {
    FrameClassEntry& entry = frame->classes[index];
    // The header points at the entry's instance slot, where a class can keep its object. The last
    // field carries the class index, from which FrameDefProc continues downwards; create and
    // destroy are sent to each class separately and carry 0.
    const FrameMsgHdr hdr{frame->id, msgId, &entry.instance, frame->style, entry.flags,
                          msgId == FRAME_MSG_CREATE || msgId == FRAME_MSG_DESTROY ? 0 : index};
    entry.proc(&hdr, param, out);
}

// Asks proc for its base: the base's proc, flags and create parameter.
FFrameProc QueryBase(CFrame* frame, FFrameProc proc, void** createParam, uint32_t* flags) {
    // The procedure answers through these pointers. Left untouched, the null base ends the chain
    // and the create parameter passes on unchanged. It also gets the frame's style by address, so
    // a class can alter it before the frame is treated as a popup.
    FFrameProc baseProc = nullptr;
    uint32_t baseFlags = 0;
    void* baseParam = *createParam;
    FrameClassQuery query{frame->parent ? frame->parent->id : 0, &frame->style, *createParam,
                          &baseProc, &baseFlags, &baseParam};
    const FrameMsgHdr hdr{0, FRAME_MSG_GET_BASE_CLASS, nullptr, 0, 0, 0};
    proc(&hdr, &query, nullptr);
    ASSERT(!(baseFlags & CLASS_FLAG_DISPATCHABLE));
    ASSERT(baseProc != proc);
    // A class naming itself as its base would never end the chain.
    if (baseProc == proc)
        baseProc = nullptr;
    *flags = baseFlags & ~CLASS_FLAG_DISPATCHABLE;
    *createParam = baseParam;
    return baseProc;
}

}  // namespace

// Only the highest dispatchable class is called; whether lower ones hear the message is up to it.
// While a chain of three is being built and the middle class handles its create, a message reaches
// the middle class, since the top one is not dispatchable yet. With no dispatchable class the
// message is dropped and out keeps its value.
void FrameDeliver(CFrame* frame, uint32_t msgId, void* param, void* out) {
    ASSERT(msgId != FRAME_MSG_CREATE);
    ASSERT(msgId != FRAME_MSG_DESTROY);
    if (msgId == FRAME_MSG_CREATE || msgId == FRAME_MSG_DESTROY)
        return;
    for (unsigned index = frame->classes.Count(); index--;) {
        const FrameClassEntry& entry = frame->classes[index];
        if (entry.proc && (entry.flags & CLASS_FLAG_DISPATCHABLE)) {
            CallClass(frame, index, msgId, param, out);
            return;
        }
    }
}

// Collects the chain from the top class down by asking each procedure for its base, turns it
// round, then creates the classes from the base up, so that each finds its bases already set up.
void FrameBuildClasses(CFrame* frame, FFrameProc proc, void* createParam) {
    frame->classes.SetGrowSize(CLASS_GROW_SIZE);
    std::vector<void*> params;
    uint32_t flags = 0;
    while (proc) {
        // Class init must come before the base query, which is otherwise the first message the
        // procedure sees.
        UseProc(proc);
        frame->classes.Add({proc, nullptr, flags});
        params.push_back(createParam);
        proc = QueryBase(frame, proc, &createParam, &flags);
    }
    const unsigned count = frame->classes.Count();
    // Only the classes are reversed, not the parameters. With top T, middle M and base B, the
    // classes become B, M, T while params stays T, M, B, so B at index 0 takes params[2].
    for (unsigned index = 0; index < count / 2; ++index)
        std::swap(frame->classes[index], frame->classes[count - 1 - index]);
    // Later parts finish their set-up here: content backdrop, the parent's
    // natural size and layout.
    FrameMouseOnCreate(frame);
    FrameModalPush(frame);
    if (frame->style & FRAME_STYLE_POPUP)
        FramePopupAdd(frame);
    for (unsigned index = 0; index < count; ++index) {
        // Set before the create message, so that messages the class causes during its own creation
        // already reach it.
        frame->classes[index].flags |= CLASS_FLAG_DISPATCHABLE;
        CallClass(frame, index, FRAME_MSG_CREATE, &params[count - 1 - index], nullptr);
    }
}

// Runs from the top down, the reverse of creation. Each class stays dispatchable through its own
// destroy message and is then switched off, so later messages go to the classes still standing.
// Empty entries come from FrameAddClass with a null procedure.
void FrameDestroyClasses(CFrame* frame) {
    for (unsigned index = frame->classes.Count(); index--;) {
        if (!frame->classes[index].proc)
            continue;
        CallClass(frame, index, FRAME_MSG_DESTROY, nullptr, nullptr);
        frame->classes[index].flags &= ~CLASS_FLAG_DISPATCHABLE;
    }
    frame->classes.Free();
}

void FrameClassShutdown() {
    std::vector<FFrameProc> procs;
    // Both containers are emptied before any handler runs: a procedure used again during shutdown
    // is recorded anew instead of changing the list being walked.
    procs.swap(s_usedOrder);
    s_usedSet.clear();
    for (auto proc = procs.rbegin(); proc != procs.rend(); ++proc)
        SendNull(*proc, FRAME_MSG_CLASS_SHUTDOWN, nullptr);
}

void FrameDefProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CFrame* frame = FrameIdGet(hdr->frameId);
    if (!frame || hdr->msgId == FRAME_MSG_CREATE || hdr->msgId == FRAME_MSG_DESTROY)
        return;
    ASSERTMSG(hdr->reserved < frame->classes.Count(), "hdr.reserved < frame->msg.m_classes.Count()");
    // Starts one below the calling class: from index 2 it goes to 1, and from 0 the loop does not
    // run and the message ends there. The minimum keeps the index in range should the chain be
    // shorter than the header says.
    for (unsigned index = std::min(hdr->reserved, frame->classes.Count()); index--;) {
        FrameClassEntry& entry = frame->classes[index];
        if (!entry.proc)
            continue;
        // The caller's header is left as it was; the copy carries the lower class's own instance,
        // flags and index.
        FrameMsgHdr copy = *hdr;
        copy.param = &entry.instance;
        copy.classFlags = entry.flags;
        copy.reserved = index;
        entry.proc(&copy, param, out);
        return;
    }
}

// Puts a class on top of a finished chain, where it gets messages first. Its procedure is not
// asked for a base, and its create parameter is null. A null procedure merely takes up an index
// that delivery skips. An unknown frame answers 0.
uint32_t FrameAddClass(uint32_t frameId, FFrameProc proc, uint32_t classFlags) {
    CFrame* frame = FrameLookup(frameId);
    if (!frame)
        return 0;
    const unsigned index = frame->classes.Add({proc, nullptr, classFlags | CLASS_FLAG_DISPATCHABLE});
    if (!proc)
        return index;
    UseProc(proc);
    void* createParam = nullptr;
    CallClass(frame, index, FRAME_MSG_CREATE, &createParam, nullptr);
    return index;
}

bool FrameHasClass(uint32_t frameId, FFrameProc proc) {
    const CFrame* frame = FrameLookup(frameId);
    if (!frame)
        return false;
    for (const FrameClassEntry& entry : frame->classes) {
        if (entry.proc == proc)
            return true;
    }
    return false;
}

void FrameSendMsg(uint32_t frameId, uint32_t msgId, void* param, void* out) {
    CFrame* frame = FrameLookup(frameId);
    if (!frame)
        return;
    ASSERT(msgId >= FRAME_MSG_EX);
    if (msgId >= FRAME_MSG_EX)
        FrameDeliver(frame, msgId, param, out);
}

void FrameRegisterMsg(uint32_t frameId, uint32_t msgId) {
    CFrame* frame = FrameLookup(frameId);
    if (!frame)
        return;
    // One node per frame and message, so that a broadcast reaches the frame once however often it
    // registers.
    for (const FrameSubNode* node : frame->subs) {
        if (node->msgId == msgId)
            return;
    }
    std::unique_ptr<FrameSubRecord>& record = s_subscriptions[msgId];
    if (!record)
        record = std::make_unique<FrameSubRecord>();
    // The frame's subs own the node and are where it gets deleted; the subscription list only
    // links it.
    FrameSubNode* node = new FrameSubNode{{}, frame, msgId};
    record->list.InsertTail(node);
    frame->subs.push_back(node);
}

void FrameUnregisterMsg(uint32_t frameId, uint32_t msgId) {
    CFrame* frame = FrameLookup(frameId);
    if (!frame)
        return;
    for (auto node = frame->subs.begin(); node != frame->subs.end(); ++node) {
        if ((*node)->msgId == msgId) {
            delete *node;
            frame->subs.erase(node);
            // The erase invalidates the iterator, and there is no second node to look for.
            return;
        }
    }
}

void FrameUnsubscribeAll(CFrame* frame) {
    for (FrameSubNode* node : frame->subs)
        delete node;
    frame->subs.clear();
}

void FrameBroadcast(uint32_t msgId, void* param, void* out) {
    const auto found = s_subscriptions.find(msgId);
    if (found == s_subscriptions.end())
        return;
    TList<FrameSubNode>& list = found->second->list;
    // Nodes wait on a list of their own: one that leaves during the
    // broadcast is not called, one that joins is not called this time.
    TList<FrameSubNode> waiting{0};
    waiting.Splice(&list);
    while (FrameSubNode* node = waiting.Head()) {
        ASSERTMSG(node->msgId == msgId, "node->id == GetValue()");
        // Put back before the call, because the handler may unregister and so delete this very
        // node; the loop then reads the head of the waiting list afresh. Going to the tail keeps
        // the order of registration.
        list.InsertTail(node);
        FrameDeliver(node->frame, msgId, param, out);
    }
}

void FrameBroadcastMsg(uint32_t msgId, void* param, void* out) {
    ASSERT(msgId >= FRAME_MSG_EX);
    if (msgId >= FRAME_MSG_EX)
        FrameBroadcast(msgId, param, out);
}

// The frame's own classes see the notification first; a nonzero handled keeps it from the parent.
// A frame without a parent sends nothing, not even to itself.
void FrameNotifyInternal(CFrame* frame, uint32_t notifyId, uint32_t param, void* data) {
    if (!frame->parent)
        return;
    const uint32_t id = frame->id;
    FrameNotifyMsg msg{id, frame->childCode, notifyId, param, data};
    uint32_t handled = 0;
    FrameDeliver(frame, FRAME_MSG_NOTIFY_SELF, &msg, &handled);
    // The handler may have destroyed the frame, so it is looked up again by id before its parent
    // is read.
    frame = FrameIdGet(id);
    if (frame && !handled && frame->parent)
        FrameDeliver(frame->parent, FRAME_MSG_CHILD_NOTIFY, &msg, nullptr);
}

void FrameNotify(uint32_t childId, uint32_t notifyId, uint32_t param, void* data) {
    ASSERTMSG(childId, "childId");
    CFrame* frame = childId ? FrameLookup(childId) : nullptr;
    if (!frame)
        return;
    ASSERT(notifyId >= FRAME_NOTIFY_EX);
    if (notifyId >= FRAME_NOTIFY_EX)
        FrameNotifyInternal(frame, notifyId, param, data);
}

void* FrameGetObject(uint32_t frameId) {
    CFrame* frame = FrameLookup(frameId);
    if (!frame)
        return nullptr;
    // Stays null when no class answers, which callers get back after the assert.
    void* object = nullptr;
    FrameDeliver(frame, FRAME_MSG_GET_OBJECT, nullptr, &object);
    ASSERT(object);
    return object;
}

void FrameFreeObjectData(void* objectData, unsigned objectByteCount) {
    ASSERT(objectData);
    ASSERT(objectByteCount);
    if (objectData)
        MemFree(objectData);
}

void FrameSetNotifyTarget(uint32_t frameId, void* notify) {
    if (CFrame* frame = FrameLookup(frameId))
        FrameDeliver(frame, FRAME_MSG_SET_NOTIFY, nullptr, notify);
}

void FrameSendPaintPart(uint32_t frameId, uint32_t kind, uint32_t value, const float rect[4],
                        uint32_t extra) {
    CFrame* frame = FrameLookup(frameId);
    if (!frame)
        return;
    // The message lives on the stack, so a handler that needs it after returning must copy it.
    FramePaintPartMsg msg{kind, value, rect[0], rect[1], rect[2], rect[3], extra};
    FrameDeliver(frame, FRAME_MSG_PAINT_PART, &msg, nullptr);
}

void FrameSendTextMsg(uint32_t frameId, uint32_t msgId, const char16_t* text, uint32_t value,
                      const float rect[4], const uint32_t words[4]) {
    CFrame* frame = FrameLookup(frameId);
    if (!frame)
        return;
    ASSERT(msgId >= FRAME_MSG_EX);
    ASSERT(text);
    if (msgId < FRAME_MSG_EX || !text)
        return;
    // The text is passed by pointer and must outlive the delivery; rect and words must each hold
    // four values.
    FrameTextMsg msg{text, value, rect[0], rect[1], rect[2], rect[3],
                     {words[0], words[1], words[2], words[3]}};
    FrameDeliver(frame, msgId, &msg, nullptr);
}
