#pragma once
// Test helpers of the preference store: an event context on the test thread
// whose clock the test moves (the save timers run on it), a listener that
// records what it hears, a secret store and an asset back end in memory.

#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefStoreSecret.h"

#include "Core/Common/Prop.h"
#include "Engine/Event/EvtContext.h"
#include "Game/Net/GcTrans.h"
#include "Services/Asset/Asset.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct PrefStoreTestHeard {
    std::vector<std::pair<uint32_t, int32_t>> flags;
    std::vector<std::pair<uint32_t, int32_t>> values;
    std::vector<uint32_t> windows;
    std::vector<std::pair<uint32_t, bool>> loads;  // location, with a pack file
    std::vector<uint32_t> saves;
    std::vector<std::vector<uint8_t>> characterData;
};

class CPrefStoreTestListener : public IPrefNotify {
public:
    void OnPrefFlagChanged(uint32_t pref, int32_t value) override {
        heard.flags.emplace_back(pref, value);
    }
    void OnPrefValueChanged(uint32_t pref, int32_t value) override {
        heard.values.emplace_back(pref, value);
    }
    void OnPrefWindowChanged(uint32_t pref, const PrefWindow*) override {
        heard.windows.push_back(pref);
    }
    void OnPrefLoad(uint32_t location, IPackFile* packFile) override {
        heard.loads.emplace_back(location, packFile != nullptr);
    }
    void OnPrefSave(uint32_t location, IPackFile*) override { heard.saves.push_back(location); }
    void OnPrefCharacterData(const uint8_t* bytes, uint32_t byteCount) override {
        heard.characterData.emplace_back(bytes, bytes + byteCount);
    }

    PrefStoreTestHeard heard;
};

// Secrets in memory; `answers` false plays a desktop without secret service.
class CPrefStoreTestSecrets final : public IPrefSecretStore {
public:
    bool Store(const char16_t* reference, const char16_t* secret) override {
        if (!answers)
            return false;
        secrets[reference] = secret;
        return true;
    }
    bool Lookup(const char16_t* reference, char16_t* secret, unsigned chars) override {
        const auto found = secrets.find(reference);
        if (!answers || found == secrets.end() || found->second.size() >= chars)
            return false;
        std::memcpy(secret, found->second.c_str(), (found->second.size() + 1) * sizeof(char16_t));
        return true;
    }
    void Clear(const char16_t* reference) override { secrets.erase(reference); }

    bool answers = true;
    std::map<std::u16string, std::u16string> secrets;
};

// Files of the asset service in memory, by path.
inline std::map<std::u16string, std::vector<uint8_t>>& PrefStoreTestFiles() {
    static std::map<std::u16string, std::vector<uint8_t>> s_files;
    return s_files;
}

inline bool PrefStoreTestGetInfo(const char16_t* path, uint32_t* size) {
    const auto found = PrefStoreTestFiles().find(path);
    if (found == PrefStoreTestFiles().end())
        return false;
    *size = uint32_t(found->second.size());
    return true;
}

inline void PrefStoreTestLoad(const char16_t* path, uint32_t size, void* buffer, ILoadNotify*,
                              ILoadHandle** handle) {
    auto* record = new CLoadRecord(buffer, size, nullptr);
    record->AddRef();
    LoadRecordBegin(record);
    const std::vector<uint8_t>& file = PrefStoreTestFiles()[path];
    std::memcpy(buffer, file.data(), std::min<size_t>(size, file.size()));
    LoadRecordComplete(record);
    if (handle)
        *handle = record;
    else
        record->Release();
}

inline bool PrefStoreTestWrite(const char16_t* path, uint32_t size, const void* data) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    PrefStoreTestFiles()[path].assign(bytes, bytes + size);
    return true;
}

inline bool PrefStoreTestDelete(const char16_t* path) {
    return PrefStoreTestFiles().erase(path) != 0;
}

// Installs the asset back end in memory, empty.
inline void PrefStoreTestUseMemoryAssets() {
    PrefStoreTestFiles().clear();
    AssetClearBackend();
    AssetSetBackend(PrefStoreTestGetInfo, PrefStoreTestLoad, PrefStoreTestWrite,
                    PrefStoreTestDelete);
}

// The store at its defaults, the context with every location closed, a
// live event context on the test thread and the listener subscribed; Stop
// closes the locations again, which drops every pending save.
class CPrefStoreTestRig {
public:
    void Start() {
        m_previousSecrets = PrefSecretStoreSet(&secrets);
        EvtContextDesc desc;
        m_context = EvtCreateContext(desc);
        m_now = m_context->lastTick;
        Step(0);
        DropPendingSaves();
        PrefInit();
        // Flags start as at program start (0) before the defaults of the
        // locations are set again: an earlier test's remembered sign-in
        // does not carry over.
        ClearFlags();
        PrefReinit();
        ClearStrings();
        GcAccountReceiveConfigData(nullptr, 0);
        PrefContextGet()->Subscribe(&listener);
    }
    void Stop() {
        PrefContextGet()->Unsubscribe(&listener);
        PrefContextGet()->CloseCharacter();
        PrefContextGet()->CloseAccount();
        PrefContextGet()->OpenLocal();
        PrefContextGet()->CloseLocal();
        GcTransShutdown();  // saves of the account blob queue transactions
        EvtDestroyContext(m_context);
        PropContextSet(nullptr);
        // The login session goes while the rig's secrets are installed: no
        // later test resolves or clears it in another store.
        ClearStrings();
        PrefSecretStoreSet(m_previousSecrets);
    }
    // Moves the event clock on by ms; due timers run.
    void Step(uint32_t ms) {
        m_now += ms;
        ASSERT_TRUE(EvtFrame(m_now, m_context));
    }

    CPrefStoreTestListener listener;
    CPrefStoreTestSecrets secrets;

private:
    // Saves an earlier test left due would hold back the saves of this
    // one, though their timers went with that test's event context. A
    // blocked save stays due, and closing the local location then drops
    // every due save without writing one.
    static void DropPendingSaves() {
        PrefSetSaveBlockedQuery([] { return true; });
        PrefContextGet()->OpenLocal();
        PrefContextGet()->CloseLocal();
        PrefSetSaveBlockedQuery(nullptr);
    }
    // The resets leave the strings as they were.
    static void ClearFlags() {
        for (uint32_t pref = 0; pref < PREF_FLAGS; ++pref)
            PrefSetFlagInternal(pref, 0);
    }
    static void ClearStrings() {
        for (uint32_t pref = 0; pref < PREF_STRINGS; ++pref)
            PrefSetStringInternal(pref, u"");
    }

    IPrefSecretStore* m_previousSecrets = nullptr;
    Event::CContext* m_context = nullptr;
    uint32_t m_now = 0;
};

// The rig over the asset back end in memory.
class CPrefStoreTestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        PrefStoreTestUseMemoryAssets();
        m_rig.Start();
    }
    void TearDown() override {
        m_rig.Stop();
        AssetClearBackend();
    }
    void Step(uint32_t ms) { m_rig.Step(ms); }
    PrefStoreTestHeard& Heard() { return m_rig.listener.heard; }
    CPrefStoreTestSecrets& Secrets() { return m_rig.secrets; }

    CPrefStoreTestRig m_rig;
};
