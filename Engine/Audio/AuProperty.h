#pragma once
// Property managers: named values (a Token64 name to a float and a token)
// that cue scripts, their byte code and the dynamic parameters of meta
// sounds read and write on both engine threads. The engine has one global
// manager; every root script has its own, shared with its sub-scripts.
// Every access holds the manager's stripe; nothing happens while the
// engine does not run.

#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Token/Token.h"

#include <atomic>
#include <cstdint>

template <class T>
class TAudioPool;

namespace Audio {

class CPropertyManager;

// One named value of a manager; it lives until the manager's last Release.
class CPropertyEntry : public THashKeyVal<Token64> {
public:
    CPropertyEntry(Token64 name, unsigned stripe) : THashKeyVal<Token64>(name), m_stripe(stripe) {}

    Token64 GetName() const { return GetKey(); }
    // Read under the manager's stripe.
    float GetFloat() const;
    Token64 GetToken() const;

private:
    friend class CPropertyManager;

    float m_float = 0.0f;
    Token64 m_token = 0;
    unsigned m_stripe;
};

class CPropertyManager final : public IRefCount {
public:
    // A manager from the pool with one reference; null when memory runs out.
    static CPropertyManager* Create();

    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;

    // False (and out cleared) when the name has no entry.
    bool GetFloat(Token64 name, float* out) const;
    bool GetToken(Token64 name, Token64* out) const;
    // The other value of the entry becomes 0.
    void SetFloat(Token64 name, float value);
    void SetToken(Token64 name, Token64 value);
    // target's entry of the name takes both values of this manager's entry,
    // which is created (float 0, token 0) when missing.
    void Copy(Token64 name, CPropertyManager* target);
    int Count() const;
    // The name of the index-th entry in order of creation; 0 past the end.
    Token64 Name(int index) const;
    // The entry of the name, created when missing (null while the engine
    // does not run).
    CPropertyEntry* FindOrCreate(Token64 name);

    unsigned GetStripe() const { return m_stripe; }

private:
    friend class ::TAudioPool<CPropertyManager>;

    CPropertyManager();
    ~CPropertyManager() override;

    // Callers hold the stripe.
    CPropertyEntry* Find(Token64 name) const;
    CPropertyEntry* FindOrCreateLocked(Token64 name);
    // The field of the name's entry; false and cleared when it has none.
    template <class V>
    bool GetValue(Token64 name, V* out, V CPropertyEntry::*field) const;
    void SetValues(Token64 name, float value, Token64 token);
    void DeleteEntries();

    std::atomic<uint32_t> m_refCount{1};
    unsigned m_stripe;
    int m_count = 0;
    using CEntryTable = THashTable<CPropertyEntry, THashKeyVal<Token64>>;
    // The table's first eight slot lists live in the manager, so a pooled
    // manager allocates nothing until its table grows.
    alignas(TList<CPropertyEntry>) unsigned char m_slotStorage[sizeof(TList<CPropertyEntry>) *
                                                               CEntryTable::MIN_SLOT_COUNT];
    CEntryTable m_entries;
};

}  // namespace Audio
