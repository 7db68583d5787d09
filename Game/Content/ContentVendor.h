#pragma once
// The vendor services by number, as a vendor definition's services and the
// server name them. The buyback service is no service a vendor definition
// lists (its token table has no word for it); VENDOR_SERVICE_TYPES (6) also
// means no service.

#include <cstdint>

namespace Content {

enum EVendorServiceType : uint32_t {
    VENDOR_SERVICE_TYPE_BUY     = 0,
    VENDOR_SERVICE_TYPE_BUYBACK = 1,
    VENDOR_SERVICE_TYPE_DONATE  = 2,
    VENDOR_SERVICE_TYPE_KARMA   = 3,
    VENDOR_SERVICE_TYPE_REWARD  = 4,
    VENDOR_SERVICE_TYPE_SELL    = 5,
    VENDOR_SERVICE_TYPES        = 6,
};

}  // namespace Content
