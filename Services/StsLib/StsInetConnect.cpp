/*
 * Turns connection info into the bytes of a Connect request, and fills connection info from the
 * first message of an accepted connection. Writing goes from element tables through an XML body
 * into a message that is appended to the caller's array. Reading picks one of three forms of first
 * message; the two that name their caller share one template, which gets a table of names and a
 * lookup function. The sides swap on the way: what the sender writes about itself lands in the
 * reader's peer fields, and the "Conn" elements land in the reader's own.
 */
#include "Services/StsLib/StsInetConnect.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Services/InetMsg/InetMsgOut.h"

#include <cstring>

namespace {

constexpr uint32_t STS_INET_MAX_BYTE = 0xFF;
constexpr const char* STS_INET_CONNECT_HEADER = "X-Sts-Connect";

// One child element of the Connect body; an optional one is left out when 0.
struct StsInetConnectElement {
    const char* name;
    uint32_t value;
    bool optional;
};

void StsInetConnectWriteElements(RapidXml::IXBuilder* writer, const StsInetConnectElement* elements,
                                 unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        // Leaving out a zero loses nothing, because the reader takes a missing number as 0.
        if (elements[i].optional && !elements[i].value)
            continue;
        // The largest value, 4294967295, needs 10 digits and a terminator, so 16 bytes are enough.
        char text[16];
        StrPrintf(text, arrsize(text), "%u", elements[i].value);
        writer->ElementText(elements[i].name, text);
    }
}

void StsInetConnectWriteBody(RapidXml::IXBuilder* writer, const StsInetConnInfo& info,
                             const StsAddress& target) {
    char address[ADDRESS_V6_TEXT_CHARS + 1];
    AddressToString(info.localAddr, address, arrsize(address),
                    AddressGetPort(info.localAddr) ? ADDRESS_FORMAT_WITH_PORT : ADDRESS_FORMAT_ADDRESS);
    // What the caller asks for: the connection type and the target it wants to reach. Unset target
    // fields are dropped, so a target that is only a network address yields ConnType alone.
    const StsInetConnectElement requested[] = {
        {"ConnType", info.connType, false},
        {"ConnProductType", target.productType, true},
        {"ConnAppIndex", target.appIndex, true},
        {"ConnDeployment", target.deployment, true},
        {"ConnEpoch", target.epoch, true},
    };
    // What the caller says of itself. AppIndex and Epoch are written even when 0, Deployment and
    // the flags only when set.
    const StsInetConnectElement caller[] = {
        {"AppIndex", info.appIndex, false},
        {"Deployment", info.deployment, true},
        {"Epoch", info.epoch, false},
        {"Program", info.program, false},
        {"Build", info.build, false},
        {"Process", info.process, false},
        {"NotifyFlags", info.notifyFlags, true},
        {"VersionFlags", info.versionFlags, true},
    };
    writer->BeginElement("Connect");
    StsInetConnectWriteElements(writer, requested, arrsize(requested));
    writer->ElementText("Address", address);
    // Written apart from the caller table so that ProductName can follow it directly, ahead of
    // AppIndex.
    const StsInetConnectElement productType = {"ProductType", info.productType, false};
    StsInetConnectWriteElements(writer, &productType, 1);
    if (info.productName[0])
        writer->ElementText("ProductName", info.productName);
    StsInetConnectWriteElements(writer, caller, arrsize(caller));
    writer->EndElement();
}

// A u32 in decimal; "-1" reads as 0xFFFFFFFF, a missing text as 0.
uint32_t StsInetConnectNumber(const char* text) {
    return text ? uint32_t(StrToInt64(text)) : 0;
}

bool StsInetConnectAddress(const char* text, NetAddress* address) {
    // The null test comes first, so a missing address fails here and is never parsed.
    return text && AddressFromString(address, text, 0);
}

void StsInetConnectCopyName(char* dest, const char* text) {
    // The limit counts the terminator: of a 40-character ASCII name 31 characters remain. A
    // missing name becomes an empty string.
    StrUtf8Copy(dest, text ? text : "", STS_PRODUCT_NAME_BYTES);
}

// The names under which a first message states who is calling: the Connect
// request's elements or the "X-Sts-Connect" parameters (null: the value's
// main token).
struct StsInetConnectNames {
    const char* connType;
    const char* process;
    const char* address;
    const char* program;
    const char* build;
    const char* productType;
    const char* appIndex;
    const char* deployment;
    const char* epoch;
    const char* productName;
    const char* notifyFlags;
    const char* versionFlags;
};

// Both tables are filled by position and must keep the order of the struct's fields. A field added
// to the struct without an entry here would be null, which the header form takes as a request for
// the main token.
constexpr StsInetConnectNames STS_INET_CONNECT_ELEMENTS = {
    "ConnType", "Process", "Address", "Program", "Build", "ProductType", "AppIndex",
    "Deployment", "Epoch", "ProductName", "NotifyFlags", "VersionFlags"};
constexpr StsInetConnectNames STS_INET_CONNECT_PARAMS = {
    nullptr, "process", "address", "program", "build", "product", "index",
    "deployment", "epoch", "productName", "notify", "version"};

// Reads the caller's fields through text(name); false when connection type,
// process, address, program or build is missing. A program of -1 stands
// for the receiver's own.
template <class FText>
bool StsInetConnectReadCaller(const StsInetConnectNames& names, FText text, uint32_t ownProgram,
                              StsInetConnInfo* info) {
    auto number = [&text](const char* name) { return StsInetConnectNumber(text(name)); };
    info->connType = number(names.connType);
    info->process = number(names.process);
    const uint32_t program = number(names.program);
    info->build = number(names.build);
    // Zero counts as missing, so "0" is refused just like an absent element. The address is parsed
    // last, only once the four numbers have passed. On failure connType, process and build are
    // already stored, but program is not.
    if (!info->connType || !info->process || !program || !info->build ||
        !StsInetConnectAddress(text(names.address), &info->peer.address))
        return false;
    info->program = program == STS_INET_PROGRAM_SELF ? ownProgram : program;
    // From here on nothing can fail: missing numbers become 0 and missing names empty.
    info->peer.productType = number(names.productType);
    info->peer.appIndex = number(names.appIndex);
    info->peer.deployment = number(names.deployment);
    info->peer.epoch = number(names.epoch);
    StsInetConnectCopyName(info->peerProductName, text(names.productName));
    info->notifyFlags = number(names.notifyFlags);
    info->versionFlags = number(names.versionFlags);
    return true;
}

bool StsInetConnectReadRequest(IInetMsg* msg, uint32_t ownProgram, StsInetConnInfo* info) {
    const RapidXml::IXElem* root = msg->GetXml();
    if (!root || strcmp(root->Name(), "Connect") != 0)
        return false;
    auto child = [root](const char* name) { return root->ChildValue(name); };
    if (!StsInetConnectReadCaller(STS_INET_CONNECT_ELEMENTS, child, ownProgram, info))
        return false;
    // The "Conn" elements name the target the caller wanted, which is this side, so they fill the
    // info's own fields and not peer.
    info->productType = StsInetConnectNumber(child("ConnProductType"));
    StsInetConnectCopyName(info->productName, child("ConnProductName"));
    info->appIndex = StsInetConnectNumber(child("ConnAppIndex"));
    info->deployment = StsInetConnectNumber(child("ConnDeployment"));
    info->epoch = StsInetConnectNumber(child("ConnEpoch"));
    // Set only after every check has passed, so a refused request leaves firstMsg null and the
    // info holds no message.
    info->firstMsg = msg;
    return true;
}

// Fills only what the caller says of itself. The info's own productType, productName, appIndex,
// deployment and epoch keep the values they came in with.
bool StsInetConnectReadHeader(IInetMsg* msg, IInetValue* value, uint32_t ownProgram,
                              StsInetConnInfo* info) {
    auto param = [msg, value](const char* name) { return msg->GetValueParam(value, name); };
    return StsInetConnectReadCaller(STS_INET_CONNECT_PARAMS, param, ownProgram, info);
}

}  // namespace

void StsInetConnectBuild(const StsInetConnInfo& info, const StsAddress& target, bool connTypeByte,
                         TFArray<uint8_t>* out) {
    if (connTypeByte) {
        ASSERTMSG(info.connType > STS_INET_MAX_BYTE, "accept.connType > MAX_BYTE");
        // Tested again so that, should the assert return, a type such as 255 sends no byte while
        // the request still follows. Type 400 is 0x190 and sends 0x90.
        if (info.connType > STS_INET_MAX_BYTE)
            out->Push(uint8_t(info.connType & STS_INET_MAX_BYTE));
    }
    // The body is written apart: the message builder's byte count includes
    // its head, which the XML writer's end tags would misplace.
    TFArray<uint8_t> body;
    RapidXml::CXArrayBuilder writer(&body);
    StsInetConnectWriteBody(&writer, info, target);
    CInetMsgOut builder;
    builder.SetRequest("Connect", "Sts");
    builder.PutText(reinterpret_cast<const char*>(body.Ptr()), int(body.Count()));
    builder.EndHead();
    const unsigned start = out->Count();
    // Grows the array past what it already holds, such as the type byte. The pointer is fetched
    // after the resize, since growing may move the storage.
    out->SetCount(start + builder.Bytes());
    builder.ReadAllMessage(out->Ptr() + start, builder.Bytes());
}

bool StsInetConnectRead(IInetMsg* msg, uint32_t ownProgram, StsInetConnInfo* info) {
    info->firstMsg = nullptr;
    // The order decides: a Connect request that fails its checks is refused here and never tried
    // as one of the later forms. In the same way a bad header is not taken for a plain HTTP
    // client.
    if (msg->IsRequest() && !strcmp(msg->GetProtocol(), "Sts") && !strcmp(msg->GetCommand(), "Connect"))
        return StsInetConnectReadRequest(msg, ownProgram, info);
    if (IInetValue* value = msg->FindValue(STS_INET_CONNECT_HEADER))
        return StsInetConnectReadHeader(msg, value, ownProgram, info);
    // Nothing is known of a plain client, so only these two fields and firstMsg are set; the rest
    // stays as the caller passed it.
    info->connType = STS_CONN_TYPE_HTTP;
    info->notifyFlags = 0;
    return true;
}
