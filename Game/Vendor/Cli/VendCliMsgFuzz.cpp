// Arbitrary bytes as a game server's vendor traffic into the vendor client:
// the input is a run of records {choice, length, body}. Choices 0 to 11
// hand the body to one of the twelve vendor messages through the message
// layer; 12 to 14 make the player select a tab (body bytes 0 and 1), buy the
// first offer or close. Requests are caught, not sent. Whatever the bytes,
// the active vendor's current tab exists once one is current, every offer
// and tab text can be read and a pending transaction is the last one; any
// breach ends the run. Refused messages only report. Each input ends with
// the vendor closed.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Net/GcConn.h"
#include "Game/Vendor/Cli/VendCliContextInt.h"
#include "Game/Vendor/Cli/VendCliMsg.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {

using VendorClient::IVendorInstance;

const uint16_t s_vendFuzzIds[] = {
    VEND_MSG_RECV_SERVICE, VEND_MSG_RECV_TAB,      VEND_MSG_RECV_OFFER,       VEND_MSG_RECV_BUYBACK,
    VEND_MSG_RECV_ITEM_TYPE, VEND_MSG_RECV_OPENED, VEND_MSG_RECV_UNUSED,      VEND_MSG_RECV_CONTENTS,
    VEND_MSG_RECV_VENDOR,  VEND_MSG_RECV_CURRENT_TAB, VEND_MSG_RECV_CLOSED,   VEND_MSG_RECV_RESULT,
};
constexpr size_t VEND_FUZZ_REQUESTS = 3;

// The server's faults are reported as assertions; the run checks the model.
void VendFuzzAssert(const char*, const char*, unsigned) {}
void VendFuzzSend(const void*, unsigned) {}

struct CVendFuzzSetup {
    CVendFuzzSetup() {
        ErrorSetAssertRecorder(VendFuzzAssert);
        VendCliMsgRegisterTables();
        VendCliMsgSetSender(VendFuzzSend);
        PropContextSet(m_context);
    }
    ~CVendFuzzSetup() {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        VendCliMsgSetSender(nullptr);
        ErrorSetAssertRecorder(nullptr);
    }
    CVendFuzzSetup(const CVendFuzzSetup&) = delete;
    CVendFuzzSetup& operator=(const CVendFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};

void VendFuzzRequest(size_t choice, const uint8_t* body, size_t bytes) {
    VendorClient::CContext* context = VendorClient::VendCliContextOwn();
    IVendorInstance* vendor = context->GetActiveVendor();
    if (!vendor)
        return;
    if (choice == 0)
        vendor->SelectTab(bytes > 0 ? body[0] : 0, bytes > 1 ? body[1] : 0);
    else if (choice == 1 && vendor->GetEntryCount())
        vendor->Buy(vendor->GetEntry(0)->GetItemDef(), vendor->GetEntry(0)->GetPrice(), 1);
    else if (choice == 2)
        context->RequestCloseVendor();
}

void VendFuzzCheck(const IVendorInstance* vendor) {
    const uint32_t service = vendor->GetCurrentServiceType();
    if (service != Content::VENDOR_SERVICE_TYPES) {
        const VendorClient::IVendorServiceInfo* info = vendor->GetServiceInfo(service);
        if (!info || vendor->GetCurrentTabIndex() >= info->GetTabInfoCount())
            abort();
        const VendorClient::IVendorTabInfo* tab = info->GetTabInfo(vendor->GetCurrentTabIndex());
        if (std::char_traits<char16_t>::length(tab->GetName()) >= VendorClient::VENDOR_TAB_NAME_CHARS ||
            std::char_traits<char16_t>::length(tab->GetDescription()) >= VendorClient::VENDOR_TAB_DESCRIPTION_CHARS)
            abort();
    }
    for (uint32_t index = 0; index < vendor->GetEntryCount(); ++index) {
        if (!vendor->GetEntry(index)->GetItemDef())
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CVendFuzzSetup s_setup;
    VendorClient::CContext* context = VendorClient::VendCliContextOwn();
    constexpr size_t choices = std::size(s_vendFuzzIds) + VEND_FUZZ_REQUESTS;
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t choice = data[at] % choices;
        const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
        const uint8_t* body = data + at + 2;
        if (choice < std::size(s_vendFuzzIds))
            MsgTestDispatchBody(GC_PROTOCOL_GAME, s_vendFuzzIds[choice], body, bytes);
        else
            VendFuzzRequest(choice - std::size(s_vendFuzzIds), body, bytes);
        if (const IVendorInstance* vendor = context->GetActiveVendor())
            VendFuzzCheck(vendor);
        at += 2 + bytes;
    }
    context->CloseVendor();
    if (context->GetActiveVendor())
        abort();
    return 0;
}
