#pragma once
// STS/1.0 messages as a server sends them, built by the program's message
// builder.

#include "Services/RapidXml/XParser.h"
#include "Services/StsLib/StsError.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A reply: final ("R") or one of a series ("r"), numbered when number is not
// 0, with that status and body.
std::string DemoStsReply(uint32_t txnId, bool final, uint32_t number, const std::string& body,
                         unsigned status = 200);
// A status 400 reply whose body is the error record.
std::string DemoStsErrorReply(uint32_t txnId, const StsError& error, bool final = true, uint32_t number = 0);
// The reply's body cut into fragments of at most pieceBytes, each with its
// "Content-Range".
std::vector<std::string> DemoStsReplyFragments(uint32_t txnId, bool final, uint32_t number,
                                               const std::string& body, unsigned pieceBytes,
                                               unsigned status = 200);
// A request (or a one-way message with txnId 0) from the server.
std::string DemoStsRequest(const char* protocol, const char* command, uint32_t txnId,
                           const std::string& body = std::string());
// A one-way message of the server's own, with its headers (compact
// letter and value) before the body.
std::string DemoStsNotice(const char* protocol, const char* command,
                          const std::vector<std::pair<char, std::string>>& headers, const std::string& body);

// The <Request> element of a request's body, parsed in place into text
// (which must outlive the element) by parser; null with the reason for a
// body with a zero byte or without that element.
const RapidXml::IXElem* DemoStsRequestBody(const uint8_t* body, size_t bytes, RapidXml::CXParser* parser,
                                           std::string* text, std::string* reason);
