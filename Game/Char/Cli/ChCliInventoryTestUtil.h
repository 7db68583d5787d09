#pragma once
// The bag display preferences, which the inventory's bag requests write,
// set for a test and put back after it.

#include "Game/Pref/Pref.h"

#include <cstdint>
#include <utility>

class CInvTestBagPrefs {
public:
    CInvTestBagPrefs(int32_t bagState, int32_t vendorBagState) {
        PrefInit();
        m_saved[0] = PrefGetValue(PREF_VALUE_BAG_STATE);
        m_saved[1] = PrefGetValue(PREF_VALUE_VENDOR_BAG_STATE);
        Set(bagState, vendorBagState);
    }
    ~CInvTestBagPrefs() { Set(m_saved[0], m_saved[1]); }
    static void Set(int32_t bagState, int32_t vendorBagState) {
        PrefSetValueInternal(PREF_VALUE_BAG_STATE, bagState);
        PrefSetValueInternal(PREF_VALUE_VENDOR_BAG_STATE, vendorBagState);
    }
    static std::pair<int32_t, int32_t> Get() {
        return {PrefGetValue(PREF_VALUE_BAG_STATE), PrefGetValue(PREF_VALUE_VENDOR_BAG_STATE)};
    }

private:
    int32_t m_saved[2] = {};
};
