// The frame tree: creation, destruction and closing, the parent's two
// child lists (creation order and layer order) and the lookup by code.

#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameTextInt.h"
#include "Services/SpareList/SpareList.h"

#include <algorithm>
#include <new>
#include <unordered_map>

namespace {

constexpr unsigned FRAME_MEM_CATEGORY = 126;

CSpareList s_records(MEM_ARENA_DEFAULT, FRAME_MEM_CATEGORY);
// A multimap, because nothing stops two siblings from sharing a child code. Unlink therefore
// compares the frame pointer as well as the key.
std::unordered_multimap<uint64_t, CFrame*> s_codeTable;
CFrame* s_root;
// Counts the root too. When FreeRecord brings it to zero, the classes are shut down.
unsigned s_liveCount;

// Packs the parent's id into the high half and the child code into the low half: parent id 5 with
// code 3 gives 0x0000000500000003. The key changes with the parent's id, so the parent must still
// be alive when an entry is looked up for removal.
uint64_t CodeKey(const CFrame* parent, uint32_t childCode) {
    return (uint64_t(parent ? parent->id : 0) << 32) | childCode;
}

void Erase(std::vector<CFrame*>* list, const CFrame* frame) {
    // The frame must be in the list, because erasing the end iterator is undefined.
    list->erase(std::find(list->begin(), list->end(), frame));
}

// Before the first sibling of a greater layer.
void InsertByLayer(CFrame* parent, CFrame* frame) {
    // The comparison is strict, so a frame goes behind siblings of its own layer. With layers 0,
    // 0, 5, a new 0 lands at index 2.
    auto at = std::find_if(parent->depth.begin(), parent->depth.end(),
                           [frame](const CFrame* sibling) { return sibling->layer > frame->layer; });
    parent->depth.insert(at, frame);
}

// Builds a record and enters it in the parent's lists, the id table and the code table before any
// window procedure runs. The state has no FRAME_STATE_CREATED yet, and FrameDestroyRecord refuses
// such a frame.
CFrame* NewRecord(CFrame* parent, uint32_t style, uint32_t childCode) {
    void* memory = s_records.Alloc(sizeof(CFrame), __FILE__);
    ASSERTMSG(memory, "frame");
    if (!memory)
        return nullptr;
    CFrame* frame = new (memory) CFrame;
    frame->parent = parent;
    frame->childCode = childCode;
    // Only the root has no parent, and it must be the first record in the table.
    ASSERTMSG(parent || s_codeTable.empty(), "m_keyCode.m_parent || !s_codeTable.Head()");
    if (parent) {
        parent->children.push_back(frame);
        InsertByLayer(parent, frame);
    }
    frame->style = style;
    frame->id = FrameIdRegister(frame);
    s_codeTable.emplace(CodeKey(parent, childCode), frame);
    ++s_liveCount;
    FrameLayoutJoin(frame);
    FrameContentJoin(frame);
    FrameInvalidateDrawOrder();
    FrameCursorPartCreate();
    return frame;
}

// Removes just this frame's entry from those with an equal key, then takes it out of both sibling
// lists. It reads the parent, so it must run before the parent's record is freed; DestroyChildren
// sees to that by emptying a frame first.
void Unlink(CFrame* frame) {
    const auto range = s_codeTable.equal_range(CodeKey(frame->parent, frame->childCode));
    for (auto entry = range.first; entry != range.second; ++entry) {
        if (entry->second == frame) {
            s_codeTable.erase(entry);
            break;
        }
    }
    if (frame->parent) {
        Erase(&frame->parent->children, frame);
        Erase(&frame->parent->depth, frame);
    }
}

// The record's parts go in reverse order of their making.
void FreeRecord(CFrame* frame) {
    FrameIdRetire(frame->id);
    FrameUnsubscribeAll(frame);
    FrameTimerForget(frame);
    FrameTextForget(frame);
    FrameContentLeave(frame);
    FrameMouseForget(frame);
    FrameCursorPartDestroy(frame);
    FrameKeyForget(frame);
    FramePadForget(frame);
    FrameLayoutLeave(frame);
    // Unlink reads parent and childCode, so it has to come before the destructor.
    Unlink(frame);
    FrameInvalidateDrawOrder();
    // The record was built by placement new in spare-list memory, so the destructor is called by
    // hand and the memory goes back separately. The pointer is dead afterwards.
    frame->~CFrame();
    s_records.Free(frame);
    if (!--s_liveCount)
        FrameClassShutdown();
}

// Where the last neighbour found lies: a walk asks next for the sibling it
// was given last, which is then found without a search.
struct NeighbourHint {
    // Only compared as an address and never followed, so it may outlive the list it points to.
    const std::vector<CFrame*>* list = nullptr;
    size_t index = 0;
};
NeighbourHint s_neighbourHint;

std::vector<CFrame*>::const_iterator FindInList(const std::vector<CFrame*>& list, const CFrame* reference) {
    const NeighbourHint& hint = s_neighbourHint;
    // An insertion or removal may have made the hint stale. The index is checked against the size
    // and the element against the reference, so a wrong hint only costs the search below.
    if (hint.list == &list && hint.index < list.size() && list[hint.index] == reference)
        return list.begin() + std::ptrdiff_t(hint.index);
    return std::find(list.begin(), list.end(), reference);
}

// Without a reference this gives the first element (next) or the last (previous); with one, the
// element beside it, or null at the end of the list. In A, B, C, asking for the one after B
// returns C and stores index 2, so the following question about C needs no search.
CFrame* Neighbour(const std::vector<CFrame*>& list, const CFrame* reference, bool next) {
    if (list.empty())
        return nullptr;
    auto at = next ? list.begin() : list.end() - 1;
    if (reference) {
        at = FindInList(list, reference);
        ASSERT(at != list.end());
        if (at == list.end())
            return nullptr;
        if (next ? at + 1 == list.end() : at == list.begin())
            return nullptr;
        at = next ? at + 1 : at - 1;
    }
    s_neighbourHint = {&list, size_t(at - list.begin())};
    return *at;
}

// Last created first; false when the frame died meanwhile, or a child that
// is still being created cannot die yet.
bool DestroyChildren(uint32_t id) {
    // The frame is looked up by id in each round, because destroying a child runs procedures that
    // may destroy this frame too.
    for (CFrame* frame; (frame = FrameIdGet(id));) {
        if (frame->children.empty())
            return true;
        CFrame* child = frame->children.back();
        FrameDestroyRecord(child);
        frame = FrameIdGet(id);
        // The same child still at the back means FrameDestroyRecord turned it down. Without this
        // exit the loop would never end.
        if (frame && !frame->children.empty() && frame->children.back() == child)
            return false;
    }
    return false;
}

}  // namespace

CFrame* FrameTreeRoot() {
    return s_root;
}

void FrameTreeStart() {
    s_root = NewRecord(nullptr, 0, 0);
    // The root does not pass through FrameCreate, so its flag is set here; without it
    // FrameTreeStop could not destroy the root.
    if (s_root)
        s_root->state |= FRAME_STATE_CREATED;
}

void FrameTreeStop() {
    // Calls the record function directly, since FrameDestroy refuses the root.
    if (s_root)
        FrameDestroyRecord(s_root);
    s_root = nullptr;
    FrameIdReleasePending();
    FrameIdReset();
}

// Parent id 0 stands for the root and adds FRAME_STYLE_ROOT_CHILD. A return of 0 means that no
// record was made; any other id may already be dead, because procedures run before the return.
uint32_t FrameCreate(uint32_t parentId, uint32_t style, uint32_t childCode, FFrameProc proc,
                     void* createParam) {
    CFrame* parent = parentId ? FrameLookup(parentId) : s_root;
    if (!parent)
        return 0;
    if (!parentId)
        style |= FRAME_STYLE_ROOT_CHILD;
    if (style & FRAME_STYLE_TOOLTIP)
        style |= FRAME_STYLE_SIZE_TO_PARENT;
    CFrame* frame = NewRecord(parent, style, childCode);
    if (!frame)
        return 0;
    // Kept now, since the record may be gone by the time the id is returned.
    const uint32_t id = frame->id;
    FrameBuildClasses(frame, proc, createParam);
    // Set only after the classes are built. Until then FrameDestroyRecord refuses the frame, which
    // keeps the pointer valid across FrameBuildClasses.
    frame->state |= FRAME_STATE_CREATED;
    if (style & FRAME_STYLE_TOOLTIP)
        FrameTooltipReplace(frame);
    // Any procedure may have destroyed the new frame.
    if (CFrame* created = FrameIdGet(id))
        FrameDeliver(created, FRAME_MSG_CREATED, nullptr, nullptr);
    return id;
}

// Tears a frame down in stages: notification, children, mouse, classes, then the record itself.
// Procedures run along the way and may re-enter for the same frame, so the pointer is fetched
// again by id after the stages that can free it.
void FrameDestroyRecord(CFrame* frame) {
    ASSERT(frame);
    ASSERTMSG(frame && (frame->state & FRAME_STATE_CREATED), "frame->state.Test(FRAME_STATE_CREATED)");
    if (!frame || !(frame->state & FRAME_STATE_CREATED))
        return;
    const uint32_t id = frame->id;
    // A nested or repeated call carries on with the teardown but does not send the destroy
    // notification again.
    const bool wasDestroying = frame->state & FRAME_STATE_DESTROYING;
    frame->state |= FRAME_STATE_DESTROYING;
    if (!wasDestroying)
        FrameNotifyInternal(frame, FRAME_NOTIFY_DESTROY, 0, nullptr);
    // False means that a nested call already freed this frame or that a child cannot die yet. In
    // the second case the frame stays marked as being destroyed, and a later call resumes here.
    if (!DestroyChildren(id))
        return;
    if (!FrameMouseRelease(FrameIdGet(id)))
        return;
    frame = FrameIdGet(id);
    FrameForgetTooltip(frame);
    FrameDestroyClasses(frame);
    if (frame->style & FRAME_STYLE_POPUP)
        FramePopupRemove(frame);
    FrameForgetFocus(frame);
    FreeRecord(frame);
}

// An id whose frame is already gone is ignored without an assertion.
void FrameDestroy(uint32_t frameId) {
    ASSERTMSG(frameId, "frameId");
    CFrame* frame = FrameIdGet(frameId);
    // The root lives until shutdown.
    ASSERTMSG(!frame || frame != s_root, "frame != root");
    if (frame && frame != s_root)
        FrameDestroyRecord(frame);
}

void FrameDestroyChildren(uint32_t frameId) {
    ASSERTMSG(frameId, "frameId");
    DestroyChildren(frameId);
}

// Asks the frame by message first, then through the notification, and destroys it if neither sets
// the veto. True means the frame is gone, including when a procedure destroyed it on the way;
// false covers an unknown id, the root and a veto.
bool FrameClose(uint32_t frameId) {
    CFrame* frame = FrameLookup(frameId);
    ASSERTMSG(!frame || frame != s_root, "frame != root");
    if (!frame || frame == s_root)
        return false;
    void* veto = nullptr;
    FrameDeliver(frame, FRAME_MSG_CLOSE, nullptr, &veto);
    // Tested before the veto: a frame that died while handling the message counts as closed
    // whatever the veto holds.
    if (!(frame = FrameIdGet(frameId)))
        return true;
    if (veto)
        return false;
    FrameNotifyInternal(frame, FRAME_NOTIFY_CLOSE, 0, &veto);
    if (!(frame = FrameIdGet(frameId)))
        return true;
    if (veto)
        return false;
    FrameDestroyRecord(frame);
    return true;
}

void FrameSetUserData(uint32_t frameId, void* data) {
    if (CFrame* frame = FrameLookup(frameId))
        frame->userData = data;
}

void* FrameGetUserData(uint32_t frameId) {
    const CFrame* frame = FrameLookup(frameId);
    return frame ? frame->userData : nullptr;
}

uint32_t FrameGetParent(uint32_t frameId) {
    const CFrame* frame = FrameLookup(frameId);
    return frame && frame->parent ? frame->parent->id : 0;
}

uint32_t FrameGetChildCode(uint32_t frameId) {
    const CFrame* frame = FrameLookup(frameId);
    return frame ? frame->childCode : 0;
}

uint32_t FrameGetChild(uint32_t parentId, uint32_t childCode) {
    const CFrame* parent = parentId ? FrameLookup(parentId) : s_root;
    if (!parent)
        return 0;
    // If several children share the code, which one is returned is unspecified.
    const auto found = s_codeTable.find(CodeKey(parent, childCode));
    return found == s_codeTable.end() ? 0 : found->second->id;
}

uint32_t FrameGetRelated(uint32_t frameId, uint32_t relation, uint32_t referenceId) {
    const CFrame* frame = FrameLookup(frameId);
    if (!frame)
        return 0;
    const CFrame* reference = referenceId ? FrameLookup(referenceId) : nullptr;
    // A reference that no longer resolves must not pass as null, since Neighbour would then answer
    // with the first or last element.
    if (referenceId && !reference)
        return 0;
    const CFrame* found = nullptr;
    switch (relation) {
    case FRAME_REL_FIRST_DEPTH: found = Neighbour(frame->depth, nullptr, true); break;
    case FRAME_REL_FIRST_CHILD: found = Neighbour(frame->children, nullptr, true); break;
    case FRAME_REL_NEXT_DEPTH: found = Neighbour(frame->depth, reference, true); break;
    case FRAME_REL_LAST_CHILD: found = Neighbour(frame->children, nullptr, false); break;
    case FRAME_REL_PREV_DEPTH: found = Neighbour(frame->depth, reference, false); break;
    case FRAME_REL_NEXT_CHILD: found = Neighbour(frame->children, reference, true); break;
    case FRAME_REL_PREV_CHILD: found = Neighbour(frame->children, reference, false); break;
    case FRAME_REL_LAST_DEPTH: found = Neighbour(frame->depth, nullptr, false); break;
    default: ASSERT_SWITCH_DEFAULT(relation); break;
    }
    return found ? found->id : 0;
}

// A frame counts as its own ancestor. An id that does not resolve on either side gives false.
bool FrameIsAncestor(uint32_t ancestorId, uint32_t frameId) {
    const CFrame* ancestor = FrameIdGet(ancestorId);
    for (const CFrame* frame = FrameIdGet(frameId); ancestor && frame; frame = frame->parent) {
        if (frame == ancestor)
            return true;
    }
    return false;
}

int32_t FrameGetLayer(uint32_t frameId) {
    const CFrame* frame = FrameLookup(frameId);
    return frame ? frame->layer : 0;
}

void FrameSetLayer(uint32_t frameId, int32_t layer) {
    CFrame* frame = FrameLookup(frameId);
    // Setting the same layer again leaves the frame's place among its equals alone.
    if (!frame || frame->layer == layer)
        return;
    frame->layer = layer;
    if (frame->parent) {
        // Taken out and put back to keep the list sorted, which places the frame behind siblings
        // already on the new layer. The creation-order list is not touched.
        Erase(&frame->parent->depth, frame);
        InsertByLayer(frame->parent, frame);
    }
    FrameInvalidateDrawOrder();
}

// Moves a frame within the parent's creation-order list only. In A, B, C, D, placing B after D
// gives A, C, D, B. With sibling id 0, "after" means the front of the list and "before" the back.
void FrameSetChildOrder(uint32_t frameId, uint32_t mode, uint32_t siblingId) {
    CFrame* frame = FrameLookup(frameId);
    if (!frame)
        return;
    CFrame* parent = frame->parent;
    CFrame* sibling = siblingId ? FrameLookup(siblingId) : nullptr;
    ASSERT(parent);
    ASSERTMSG(!sibling || sibling->parent == parent, "!sibling || sibling->relation.GetParent() == parent");
    // The frame itself is rejected as sibling because it is erased before the search, which would
    // then find nothing to stand beside.
    if (!parent || (sibling && sibling->parent != parent) || (siblingId && !sibling) || sibling == frame)
        return;
    // Checked before the erase, so an unknown mode leaves the list whole.
    if (mode != FRAME_ORDER_AFTER && mode != FRAME_ORDER_BEFORE)
        return;
    std::vector<CFrame*>& list = parent->children;
    Erase(&list, frame);
    // Searched after the erase, which invalidates earlier iterators and shifts positions.
    auto at = sibling ? std::find(list.begin(), list.end(), sibling)
                      : (mode == FRAME_ORDER_AFTER ? list.begin() : list.end());
    if (sibling && mode == FRAME_ORDER_AFTER)
        ++at;
    list.insert(at, frame);
}
