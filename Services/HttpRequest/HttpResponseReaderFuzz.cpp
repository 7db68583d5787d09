// Feeds an HTTP reply to the response reader in pieces whose sizes come from
// the input, as a connection would: one reply after another, each started
// afresh. The first byte seeds the splits and, when even, sets a body limit
// that no reply may pass.
#include "Services/HttpRequest/HttpResponseReader.h"
#include "Services/InetMsg/InetMsgPool.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Checks the calls a reply gets: one first, then data, one last.
class CHttpFuzzOwner : public IHttpRequestNotify {
public:
    void OnHttpResponse(CInetMsg*, CChunkedBuffer*) override {}
    void OnHttpError(const StsError&) override {}
    void OnHttpDone() override {}
    void OnHttpData(CChunkedBuffer*, CInetMsg*, const uint8_t* data, unsigned bytes, unsigned flags) override {
        if (m_last || ((flags & HTTP_DATA_FIRST) != 0) == m_started || (bytes && !data))
            abort();
        m_started = true;
        m_last = (flags & HTTP_DATA_LAST) != 0;
        m_bodyBytes += bytes;
        volatile uint8_t sum = 0;
        for (unsigned i = 0; i < bytes; ++i)
            sum = uint8_t(sum + data[i]);
    }
    bool Finished() const { return m_last; }
    uint64_t BodyBytes() const { return m_bodyBytes; }
    void Next() {
        m_started = m_last = false;
        m_bodyBytes = 0;
    }

private:
    bool m_started = false;
    bool m_last = false;
    uint64_t m_bodyBytes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    std::unique_ptr<CInetMsg> message(InetMsgCreate(4096, 16384));
    CHttpResponseReader reader(message.get());
    CChunkedBuffer buffer(0, nullptr, 0);
    CHttpFuzzOwner owner;
    unsigned seed = data[0];
    const uint64_t limit = (data[0] & 1) ? HTTP_BODY_UNLIMITED : uint64_t(data[0]) * 64;
    reader.SetBodyLimit(limit);
    size_t at = 0;
    while (at < bytes.size()) {
        seed = seed * 1103515245u + 12345u;
        const unsigned piece = unsigned(std::min<size_t>(1 + (seed >> 16) % 64, bytes.size() - at));
        unsigned used = 0;
        const CHttpResponseReader::EResult result = reader.Feed(&owner, &buffer, bytes.data() + at, piece, &used);
        if (used > piece || (result == CHttpResponseReader::HTTP_READ_MORE && used != piece))
            abort();
        at += used;
        if (owner.BodyBytes() > limit)
            abort();
        if (result == CHttpResponseReader::HTTP_READ_ERROR)
            break;
        if (result == CHttpResponseReader::HTTP_READ_DONE) {
            if (!owner.Finished())
                abort();
            reader.WantsClose();
            reader.Reset();
            reader.SetBodyLimit(limit);
            owner.Next();
        }
    }
    return 0;
}
