// Cuts a byte stream into messages, fed in pieces whose sizes come from the
// input, and joins the fragments among them by key. A shadow of every body
// checks each answer of the join: a piece is taken exactly when it lies in
// bytes not yet received of a body of the same total, and a complete body
// holds every piece that was taken. The first byte seeds the splits.
#include "Services/InetMsg/InetMsg.h"
#include "Services/StsLib/StsInetIncomplete.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// What the joined body must hold.
struct StsInetFragmentShadow {
    std::vector<uint8_t> bytes;
    std::vector<bool> received;
    size_t missing = 0;
};

struct StsInetFragmentJoin {
    CStsInetIncomplete incomplete;
    StsInetFragmentShadow shadow;
};

bool StsInetFragmentFits(const StsInetFragmentShadow& shadow, uint32_t first, uint32_t bytes, uint32_t total) {
    if (!bytes || total > STS_INET_MAX_JOINED_BYTES || first >= total || bytes > total - first)
        return false;
    if (shadow.bytes.empty())
        return true;
    if (total != shadow.bytes.size())
        return false;
    for (uint32_t i = first; i < first + bytes; ++i) {
        if (shadow.received[i])
            return false;
    }
    return true;
}

void StsInetFragmentTake(StsInetFragmentShadow* shadow, uint32_t first, uint32_t bytes, uint32_t total,
                         const uint8_t* data) {
    if (shadow->bytes.empty()) {
        shadow->bytes.assign(total, 0);
        shadow->received.assign(total, false);
        shadow->missing = total;
    }
    memcpy(shadow->bytes.data() + first, data, bytes);
    for (uint32_t i = first; i < first + bytes; ++i)
        shadow->received[i] = true;
    shadow->missing -= bytes;
}

void StsInetFragmentCheck(const StsInetFragmentJoin& join) {
    if (join.incomplete.IsComplete() != (!join.shadow.bytes.empty() && join.shadow.missing == 0))
        abort();
    if (join.incomplete.IsComplete() &&
        memcmp(join.incomplete.GetBody(), join.shadow.bytes.data(), join.shadow.bytes.size()) != 0)
        abort();
}

void StsInetFragmentJoinMsg(CInetMsg* msg, std::map<uint32_t, std::unique_ptr<StsInetFragmentJoin>>* joins) {
    uint32_t first = 0, total = 0;
    if (!StsInetFragmentRange(msg, &first, &total))
        return;
    const uint32_t key = StsInetFragmentKey(msg);
    if (!key)
        return;
    std::unique_ptr<StsInetFragmentJoin>& join = (*joins)[key];
    if (!join)
        join = std::make_unique<StsInetFragmentJoin>();
    const uint8_t* body = msg->GetBody();
    const uint32_t bytes = msg->GetBodyBytes();
    const bool fits = StsInetFragmentFits(join->shadow, first, bytes, total);
    if (join->incomplete.Add(first, bytes, total, body) != fits)
        abort();
    if (fits)
        StsInetFragmentTake(&join->shadow, first, bytes, total, body);
    StsInetFragmentCheck(*join);
    if (join->incomplete.IsComplete())
        joins->erase(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 17))
        return 0;
    unsigned seed = data[0];
    std::vector<uint8_t> stream(data + 1, data + size);
    std::map<uint32_t, std::unique_ptr<StsInetFragmentJoin>> joins;
    CInetMsg msg;
    size_t start = 0;
    while (start < stream.size()) {
        seed = seed * 1103515245u + 12345u;
        const size_t piece = 1 + (seed >> 16) % 211;
        const size_t end = start + piece < stream.size() ? start + piece : stream.size();
        bool complete = false;
        unsigned used = 0;
        if (!msg.Parse(&complete, &used, stream.data() + start, unsigned(end - start)))
            return 0;
        if (used > end - start || (!complete && used != end - start))
            abort();
        if (complete) {
            StsInetFragmentJoinMsg(&msg, &joins);
            msg.Reset();
        }
        start += used;
        if (!used && !complete)
            break;
    }
    return 0;
}
