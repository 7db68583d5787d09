/*
 * Builds whole STS messages as strings with CInetMsgOut and finds the <Request> element in a
 * received body. The builders share one order: the status or request line first, then a range or
 * headers, then the body text, then EndHead, and last the transaction where there is one.
 * DemoStsText then takes the finished bytes out. Each message gets a builder of its own, so no
 * state passes from one to the next.
 */
#include "Apps/DemoServers/DemoSts.h"

#include "Services/InetMsg/InetMsgOut.h"
#include "Services/RapidXml/XBuilder.h"

#include <algorithm>
#include <cstring>

namespace {

// Sizes the string by Bytes() and then cuts it to the count ReadAllMessage returns, so no filler
// zeros are left at the end when that count is smaller.
std::string DemoStsText(CInetMsgOut* out) {
    std::string text(out->Bytes(), '\0');
    text.resize(out->ReadAllMessage(text.data(), unsigned(text.size())));
    return text;
}

}  // namespace

std::string DemoStsReply(uint32_t txnId, bool final, uint32_t number, const std::string& body, unsigned status) {
    CInetMsgOut out;
    out.StartStatus(status);
    out.PutText(body.data(), int(body.size()));
    out.EndHead();
    out.SetReplyTxn(txnId, final, number);
    return DemoStsText(&out);
}

std::string DemoStsErrorReply(uint32_t txnId, const StsError& error, bool final, uint32_t number) {
    // The record is written apart and then copied in as the body.
    TFArray<uint8_t> record;
    RapidXml::CXArrayBuilder writer(&record);
    StsErrorWrite(&writer, error);
    return DemoStsReply(txnId, final, number,
                        std::string(reinterpret_cast<const char*>(record.Ptr()), record.Count()), 400);
}

std::vector<std::string> DemoStsReplyFragments(uint32_t txnId, bool final, uint32_t number, const std::string& body,
                                               unsigned pieceBytes, unsigned status) {
    std::vector<std::string> fragments;
    // A range's end is inclusive and the last piece may be shorter: 10 bytes in pieces of 4 give 0
    // to 3, 4 to 7 and 8 to 9. An empty body gives no fragments. pieceBytes must be above 0, as it
    // is the loop's step.
    for (size_t first = 0; first < body.size(); first += pieceBytes) {
        const size_t bytes = std::min<size_t>(pieceBytes, body.size() - first);
        CInetMsgOut out;
        out.StartStatus(status);
        out.SetContentRange(first, first + bytes - 1, body.size());
        out.PutText(body.data() + first, int(bytes));
        out.EndHead();
        out.SetReplyTxn(txnId, final, number);
        fragments.push_back(DemoStsText(&out));
    }
    return fragments;
}

std::string DemoStsRequest(const char* protocol, const char* command, uint32_t txnId, const std::string& body) {
    CInetMsgOut out;
    out.SetRequest(command, protocol);
    out.PutText(body.data(), int(body.size()));
    out.EndHead();
    if (txnId)
        out.SetRequestTxn(txnId, 0);
    return DemoStsText(&out);
}

std::string DemoStsNotice(const char* protocol, const char* command,
                          const std::vector<std::pair<char, std::string>>& headers, const std::string& body) {
    CInetMsgOut out;
    out.SetRequest(command, protocol);
    for (const auto& [letter, value] : headers)
        out.AddHeader(letter, value.c_str(), int(value.size()));
    out.PutText(body.data(), int(body.size()));
    out.EndHead();
    return DemoStsText(&out);
}

const RapidXml::IXElem* DemoStsRequestBody(const uint8_t* body, size_t bytes, RapidXml::CXParser* parser,
                                           std::string* text, std::string* reason) {
    // The parser works in place on terminated text.
    *text = body ? std::string(reinterpret_cast<const char*>(body), bytes) : std::string();
    // A zero byte would end the terminated text early and hide what follows it, so such a body is
    // turned down before parsing.
    if (text->find('\0') != std::string::npos) {
        *reason = "a body with a zero byte";
        return nullptr;
    }
    const RapidXml::IXElem* request = parser->Parse(text->data());
    if (!request || std::strcmp(request->Name(), "Request") != 0) {
        *reason = "no <Request> body";
        return nullptr;
    }
    return request;
}
