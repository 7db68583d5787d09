#pragma once
// Feeds whole texts to a message in chosen pieces.

#include "Services/InetMsg/InetMsg.h"

#include <string>
#include <vector>

struct InetFeedResult {
    bool ok = false;
    bool complete = false;
    unsigned used = 0;  // bytes of all pieces that the message took
};

// Feeds the text split at the given offsets (ascending); stops at an error or
// at completion. The parser may write into the text, and a body that arrives
// with its head stays in it: the text must outlive the message's use.
inline InetFeedResult InetFeedSplit(CInetMsg* msg, std::string& copy, const std::vector<unsigned>& splits) {
    InetFeedResult result;
    unsigned start = 0;
    for (size_t i = 0; i <= splits.size(); ++i) {
        const unsigned end = i < splits.size() ? splits[i] : unsigned(copy.size());
        bool complete = false;
        unsigned used = 0;
        result.ok = msg->Parse(&complete, &used, reinterpret_cast<uint8_t*>(copy.data()) + start, end - start);
        result.used += used;
        if (!result.ok || complete) {
            result.complete = complete;
            return result;
        }
        start = end;
    }
    return result;
}

inline InetFeedResult InetFeedWhole(CInetMsg* msg, std::string& text) {
    InetFeedResult result;
    result.ok = msg->Parse(&result.complete, &result.used, reinterpret_cast<uint8_t*>(text.data()), unsigned(text.size()));
    return result;
}
