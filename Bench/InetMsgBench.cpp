// Parse and build of a typical portal request (10 headers, 2 KB XML body)
// against a plain memchr/memcpy pass over the same bytes.
#include "Bench/BenchRatioReporter.h"
#include "Services/InetMsg/InetMsgOut.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Composes one request and measures parsing and building it, each against a bare pass over the
// same bytes. InetBenchBuild fills a message around the body made here, and InetBenchMessage
// flattens it into the input of both parsers and both peers, so a change to the request reaches
// every row. The body grows by 36-byte lines until it holds at least 2030 bytes, which gives 2073
// with the closing tag. main pairs the rows by name.
std::string InetBenchBody() {
    std::string body = "<Request>\n";
    while (body.size() < 2030)
        body += "  <Item id=\"1234\">value text</Item>\n";
    return body + "</Request>\n";
}

// Keeps one order of calls: request line, headers, body, end of the head, and the transaction
// last, after the head is closed.
void InetBenchBuild(CInetMsgOut* out, const std::string& body) {
    out->SetRequest("GetItems", "Portal");
    out->AddHeader(INET_TO, "user@example");
    out->AddHeader(INET_FROM, "client");
    out->AddHeader(INET_CONTENT_TYPE, "text/xml");
    out->AddHeader(INET_TRACE_ID, "0123456789abcdef");
    out->AddHeader(INET_SEQUENCE, "42");
    out->AddHeader(INET_TIMESTAMP, "1700000000");
    out->AddHeader(INET_STREAM, "3");
    out->AddHeader(INET_VIA, "gate");
    out->PutText(body.data(), int(body.size()));
    out->EndHead();
    out->SetRequestTxn(77, 30000);
}

std::string InetBenchMessage() {
    CInetMsgOut out;
    InetBenchBuild(&out, InetBenchBody());
    // The string is sized from Bytes() first, since ReadAllMessage writes into memory the caller
    // provides.
    std::string text(out.Bytes(), '\0');
    out.ReadAllMessage(text.data(), unsigned(text.size()));
    return text;
}

void BM_InetMsgParse(benchmark::State& state) {
    const std::string message = InetBenchMessage();
    std::vector<uint8_t> bytes(message.begin(), message.end());
    CInetMsg msg;
    for (auto _ : state) {
        // One message object serves all iterations, so the previous parse has to be cleared before
        // the next.
        msg.Reset();
        bool complete = false;
        unsigned used = 0;
        benchmark::DoNotOptimize(msg.Parse(&complete, &used, bytes.data(), unsigned(bytes.size())));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// A steady stream of transactions through pooled messages: no allocation
// once the pool holds a message.
void BM_InetMsgPooledParse(benchmark::State& state) {
    const std::string message = InetBenchMessage();
    std::vector<uint8_t> bytes(message.begin(), message.end());
    for (auto _ : state) {
        CInetMsg* msg = InetMsgPoolGet();
        benchmark::DoNotOptimize(msg->ParseRecord({bytes.data(), unsigned(bytes.size())}));
        // Returned within the same iteration, so the next InetMsgPoolGet can reuse it. The pointer
        // must not be used after this.
        InetMsgPoolPut(msg);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// The floor: find every line end of the head with memchr, then copy the body.
void BM_InetMsgScanPeer(benchmark::State& state) {
    const std::string message = InetBenchMessage();
    std::vector<uint8_t> copy(message.size());
    for (auto _ : state) {
        const char* at = message.data();
        const char* end = at + message.size();
        while (const char* lf = static_cast<const char*>(memchr(at, '\n', size_t(end - at)))) {
            at = lf + 1;
            // A line that starts with a carriage return is the blank one ending the head. The
            // break leaves at on it, so the copy below takes its two bytes along with the body.
            // Without such a line the loop ends when memchr finds no more line ends.
            if (at + 1 < end && at[0] == '\r')
                break;
        }
        memcpy(copy.data(), at, size_t(end - at));
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(message.size()));
}

void BM_InetMsgBuild(benchmark::State& state) {
    const std::string body = InetBenchBody();
    for (auto _ : state) {
        // Built anew each time, so its construction and destruction are timed too, while the body
        // is prepared outside the loop.
        CInetMsgOut out;
        InetBenchBuild(&out, body);
        unsigned count = 0;
        benchmark::DoNotOptimize(out.GetFirstChunk(&count));
    }
}

// The least a build could cost: one copy of the finished message into memory allocated beforehand.
void BM_InetMsgBuildPeer(benchmark::State& state) {
    const std::string message = InetBenchMessage();
    std::vector<char> out(message.size());
    for (auto _ : state) {
        memcpy(out.data(), message.data(), message.size());
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(BM_InetMsgParse);
BENCHMARK(BM_InetMsgPooledParse);
BENCHMARK(BM_InetMsgScanPeer);
BENCHMARK(BM_InetMsgBuild);
BENCHMARK(BM_InetMsgBuildPeer);

}  // namespace

int main(int argc, char** argv) {
    // Each entry holds a label, our row and its peer. The names are those of the functions above
    // without BM_, so renaming one means changing it here too. Both parsers share the scan as
    // their peer.
    return BenchMainWithRatios(argc, argv, "Portal request, the plain pass's time over ours:",
                               {{"Parse", "InetMsgParse", "InetMsgScanPeer"},
                                {"PooledParse", "InetMsgPooledParse", "InetMsgScanPeer"},
                                {"Build", "InetMsgBuild", "InetMsgBuildPeer"}});
}
