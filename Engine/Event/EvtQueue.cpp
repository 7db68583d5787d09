// Event queue: records in reusable nodes; posters append under the lock, the
// owner thread takes all filled nodes at once and reads them without it.

#include "Engine/Event/EvtQueue.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>

namespace Event {

// Carries variable-length event records from posting threads to a reader in the order they were
// posted. Post and PostQueued pack a head and payload into the last filled node or a fresh one.
// The reader calls Take, then Next until it returns null, then Finish, which recycles drained
// nodes and returns unread ones. A node is on one list at a time, filled, free or the reader's,
// which is what lets Next run without the lock.
struct CQueue::Node {
    Node* next;
    uint32_t curr;      // read position
    uint32_t term;      // write position
    uint32_t dataSize;
    alignas(8) uint8_t data[1];
};

namespace {

// Head in front of each payload; id also carries SOURCE_FLAG for live records, and bytes leaves
// out the head and the padding.
struct EvtQueueHdr {
    uint16_t id;
    uint16_t bytes;
};
static_assert(sizeof(EvtQueueHdr) == 4);

constexpr uint32_t EVT_QUEUE_NODE_MIN = 8192;

uint32_t EvtQueueAlign4(uint32_t pos) {
    return (pos + 3) & ~3u;
}

// Room for the record head and payload in a node.
uint32_t EvtQueueNodeBytes(uint32_t totalBytes) {
    // Larger sizes round up to a multiple of 1024, so 9000 becomes 9216. Either way dataSize is a
    // multiple of 4, so padding a record that fits never pushes term past it.
    return totalBytes <= EVT_QUEUE_NODE_MIN ? EVT_QUEUE_NODE_MIN : (totalBytes + 1023) & ~1023u;
}

uint32_t EvtQueueWrite(CQueue::Node* node, uint32_t id, uint32_t bytes, const void* data,
                       uint32_t bytes2, const void* data2) {
    EvtQueueHdr hdr{static_cast<uint16_t>(id), static_cast<uint16_t>(bytes + bytes2)};
    uint8_t* dest = node->data + node->term;
    std::memcpy(dest, &hdr, sizeof(hdr));
    if (bytes)
        std::memcpy(dest + sizeof(hdr), data, bytes);
    if (bytes2)
        std::memcpy(dest + sizeof(hdr) + bytes, data2, bytes2);
    // Padding starts the next head on a multiple of 4: a 5-byte payload takes 4 + 5 = 9, rounded
    // to 12.
    node->term = EvtQueueAlign4(node->term + uint32_t(sizeof(hdr)) + bytes + bytes2);
    return 1;
}

}  // namespace

CQueue::CQueue() = default;

CQueue::~CQueue() {
    for (Node* list : {m_filledHead, m_free}) {
        while (list) {
            Node* next = list->next;
            MemFree(list);
            list = next;
        }
    }
}

CQueue::Node* CQueue::TakeNode(uint32_t totalBytes) {
    Node** link = &m_free;
    Node* ptr = nullptr;
    // Walks by the address of each link, so unlinking the first node needs no special case; the
    // first node large enough is taken.
    for (; *link; link = &(*link)->next) {
        if ((*link)->dataSize >= totalBytes) {
            ptr = *link;
            *link = ptr->next;
            break;
        }
    }
    if (!ptr) {
        const uint32_t dataSize = EvtQueueNodeBytes(totalBytes);
        ptr = static_cast<Node*>(
            MEM_ALLOC(MEM_ARENA_TRANSIENT, offsetof(Node, data) + dataSize, EVT_MEM_CATEGORY));
        ptr->dataSize = dataSize;
    }
    ASSERT(ptr->dataSize >= totalBytes);
    ptr->next = nullptr;
    ptr->curr = 0;
    ptr->term = 0;
    return ptr;
}

CQueue::Node* CQueue::WritableNode(uint32_t totalBytes) {
    // Only the last node is tried, even if an earlier one has room, since filling an earlier one
    // would break the posting order.
    if (m_filledTail && m_filledTail->dataSize - m_filledTail->term >= totalBytes)
        return m_filledTail;
    Node* node = TakeNode(totalBytes);
    if (m_filledTail)
        m_filledTail->next = node;
    else
        m_filledHead = node;
    m_filledTail = node;
    return node;
}

void CQueue::ReleaseNode(Node* node) {
    node->next = m_free;
    m_free = node;
}

uint32_t CQueue::Post(uint32_t id, uint32_t bytes, const void* data, uint32_t bytes2,
                      const void* data2, bool live) {
    struct {
        uint32_t id;
    } hdr{id};
    ASSERT(!bytes || data);
    ASSERT(!bytes2 || data2);
    ASSERT(hdr.id < SOURCE_FLAG);
    const uint64_t payload = uint64_t(bytes) + bytes2;
    ASSERT(payload <= EVT_RECORD_PAYLOAD_MAX);
    if ((bytes && !data) || (bytes2 && !data2) || hdr.id >= SOURCE_FLAG ||
        payload > EVT_RECORD_PAYLOAD_MAX)
        return 0;

    CCritSectScope lock(m_lock);
    if (m_flags & FLAG_CLOSED)
        return 0;
    // Set after the closed check, so the destroy record itself still goes in and is the last one
    // accepted.
    if (id == EVENT_DESTROY)
        m_flags |= FLAG_CLOSED;
    Node* node = WritableNode(uint32_t(sizeof(EvtQueueHdr) + payload));
    return EvtQueueWrite(node, id | (live ? SOURCE_FLAG : 0), bytes, data, bytes2, data2);
}

uint32_t CQueue::Post(uint32_t id, uint32_t bytes, const void* data) {
    return Post(id, bytes, data, 0, nullptr, (m_flags & FLAG_LIVE) != 0);
}

uint32_t CQueue::PostQueued(uint32_t source, uint32_t code, uint32_t count,
                            const uint32_t bytes[], const void* const data[]) {
    uint64_t total = 0;
    bool pieces = true;
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT(!bytes[i] || data[i]);
        pieces = pieces && (!bytes[i] || data[i]);
        total += bytes[i];
    }
    ASSERT(total <= EVT_POST_MAX_BYTES);
    if (!pieces || total > EVT_POST_MAX_BYTES)
        return 0;

    const EvtPostHeader post{code, source, uint32_t(total)};
    const uint32_t payload = uint32_t(sizeof(post) + total);
    CCritSectScope lock(m_lock);
    if (m_flags & FLAG_CLOSED)
        return 0;
    Node* node = WritableNode(uint32_t(sizeof(EvtQueueHdr)) + payload);
    ASSERT(node->dataSize - node->term >= sizeof(EvtQueueHdr) + payload);
    const uint32_t start = node->term;
    // Passing no payload puts down the head and moves term past it alone. The pieces, the count
    // and the final term follow under the same lock, so Take can't see the record half built.
    EvtQueueWrite(node, EVENT_QUEUED | ((m_flags & FLAG_LIVE) ? SOURCE_FLAG : 0), 0, nullptr,
                  0, nullptr);
    // Write the payload behind the head written above, then fix the counts.
    uint8_t* dest = node->data + start + sizeof(EvtQueueHdr);
    std::memcpy(dest, &post, sizeof(post));
    dest += sizeof(post);
    for (uint32_t i = 0; i < count; ++i) {
        if (bytes[i])
            std::memcpy(dest, data[i], bytes[i]);
        dest += bytes[i];
    }
    const uint16_t recordBytes = static_cast<uint16_t>(payload);
    std::memcpy(node->data + start + offsetof(EvtQueueHdr, bytes), &recordBytes,
                sizeof(recordBytes));
    node->term = EvtQueueAlign4(start + uint32_t(sizeof(EvtQueueHdr)) + payload);
    return 1;
}

// Affects records posted later; those already queued keep the mark stored in their own head.
void CQueue::SetLive(bool flag) {
    CCritSectScope lock(m_lock);
    m_flags = flag ? (m_flags | FLAG_LIVE) : (m_flags & ~FLAG_LIVE);
}

bool CQueue::IsClosed() {
    CCritSectScope lock(m_lock);
    return (m_flags & FLAG_CLOSED) != 0;
}

bool CQueue::IsEmpty() {
    CCritSectScope lock(m_lock);
    // A node on the list means something is unread, because Finish puts back only nodes with
    // records left. Nodes out with a reader don't count.
    return m_filledHead == nullptr;
}

// Heads and padding are counted too; records a reader has taken are not.
uint32_t CQueue::PendingBytes() {
    CCritSectScope lock(m_lock);
    uint32_t pending = 0;
    for (Node* node = m_filledHead; node; node = node->next)
        pending += node->term - node->curr;
    return pending;
}

void CQueue::Take(Reader* reader) {
    CCritSectScope lock(m_lock);
    reader->head = reader->node = m_filledHead;
    if (!m_filledHead)
        return;
    // Spares are freed only when there is something to take, so nodes recycled by Finish can serve
    // posts until then.
    while (m_free) {
        Node* next = m_free->next;
        MemFree(m_free);
        m_free = next;
    }
    m_filledHead = m_filledTail = nullptr;
}

const void* CQueue::Next(Reader* reader, uint32_t* id, uint32_t* bytes, bool* live) {
    ASSERT(id);
    ASSERT(bytes);
    Node* node = reader->node;
    // At the end reader->node stays on the node last read, so PutBack still works after a null
    // return.
    while (node && node->curr >= node->term)
        node = node->next;
    if (!node || !id || !bytes)
        return nullptr;
    reader->node = node;
    EvtQueueHdr hdr;
    std::memcpy(&hdr, node->data + node->curr, sizeof(hdr));
    const uint8_t* data = node->data + node->curr + sizeof(hdr);
    ASSERT(data);
    // Moves on before the caller uses the payload; the returned pointer holds until Finish, which
    // hands the drained node back for reuse.
    node->curr = EvtQueueAlign4(node->curr + uint32_t(sizeof(hdr)) + hdr.bytes);
    *id = hdr.id & ~uint32_t(SOURCE_FLAG);
    *bytes = hdr.bytes;
    if (live)
        *live = (hdr.id & SOURCE_FLAG) != 0;
    return data;
}

void CQueue::PutBack(Reader* reader, uint32_t id, uint32_t bytes, bool live) {
    Node* node = reader->node;
    ASSERT(node);
    if (!node)
        return;
    const uint32_t recordBytes = EvtQueueAlign4(bytes + uint32_t(sizeof(EvtQueueHdr)));
    ASSERT((int)(bytes + sizeof(EvtQueueHdr)) <= (int)node->curr);
    if (recordBytes > node->curr)
        return;
    // Undoes the step Next made: with 5 bytes and curr at 20, the record took 12 and starts at 8.
    // The sizes must be those Next returned, or the head isn't found.
    const uint32_t start = node->curr - recordBytes;
    EvtQueueHdr hdr;
    std::memcpy(&hdr, node->data + start, sizeof(hdr));
    ASSERTMSG(hdr.id == (id | (live ? SOURCE_FLAG : 0)) && hdr.bytes == bytes,
              "hdr->id == id && hdr->bytes == bytes");
    if (hdr.bytes == bytes)
        node->curr = start;
}

void CQueue::Finish(Reader* reader) {
    Node* keepHead = nullptr;
    Node* keepTail = nullptr;
    CCritSectScope lock(m_lock);
    for (Node* node = reader->head; node;) {
        Node* next = node->next;
        if (node->curr >= node->term) {
            ReleaseNode(node);
        } else {
            node->next = nullptr;
            if (keepTail)
                keepTail->next = node;
            else
                keepHead = node;
            keepTail = node;
        }
        node = next;
    }
    *reader = Reader{};
    if (!keepHead)
        return;
    // Unread nodes go ahead of whatever was posted meanwhile, which keeps the order: with A
    // drained, B part read and C new, the list becomes B, C.
    keepTail->next = m_filledHead;
    m_filledHead = keepHead;
    if (!m_filledTail)
        m_filledTail = keepTail;
}

}  // namespace Event
