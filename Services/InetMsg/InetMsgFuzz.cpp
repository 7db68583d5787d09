// Feeds a message in pieces whose sizes come from the input, then walks
// everything a completed message offers, down to its readable copy. The
// first byte seeds the splits.
#include "Services/InetMsg/InetMsg.h"
#include "Services/InetMsg/InetMsgFormat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void InetMsgFuzzWalk(CInetMsg* msg) {
    msg->GetUri();
    msg->GetExtension("");
    for (CInetMsg::Header* header = msg->GetFirstHeader(); header; header = header->GetNext()) {
        if (strlen(msg->GetHeaderText(header)) > 0x100000)
            abort();
        for (CInetMsg::HeaderValue* value = header->GetFirstValue(); value; value = value->GetNext())
            for (const CInetMsg::Part* part = msg->GetValuePart(value, nullptr); part; part = part->GetNext())
                if (part->GetValue() && strlen(part->GetValue()) != part->GetValueBytes())
                    abort();
    }
    const uint8_t* body = msg->GetBody();
    const unsigned bytes = msg->GetBodyBytes();
    if (bytes != unsigned(msg->GetContentLength()) || (bytes && !body))
        abort();
    volatile uint8_t sum = 0;
    for (unsigned i = 0; i < bytes; ++i)
        sum = uint8_t(sum + body[i]);
    msg->GetXml();
    TFArray<uint8_t> shown;
    InetMsgFormat(&shown, msg, nullptr);
    if (shown.Ptr()[shown.Count()] != 0)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 17))
        return 0;
    unsigned seed = data[0];
    std::vector<uint8_t> bytes(data + 1, data + size);
    CInetMsg msg;
    size_t start = 0;
    while (start < bytes.size()) {
        seed = seed * 1103515245u + 12345u;
        const size_t piece = 1 + (seed >> 16) % 97;
        const size_t end = start + piece < bytes.size() ? start + piece : bytes.size();
        std::vector<uint8_t> copy(bytes.begin() + long(start), bytes.begin() + long(end));
        bool complete = false;
        unsigned used = 0;
        if (!msg.Parse(&complete, &used, copy.data(), unsigned(copy.size())))
            return 0;
        if (used > copy.size())
            abort();
        if (complete) {
            InetMsgFuzzWalk(&msg);
            msg.Reset();
        }
        start += used ? used : copy.size();
    }
    return 0;
}
