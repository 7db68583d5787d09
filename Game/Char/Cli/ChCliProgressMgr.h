#pragma once
// The player's progress: the server-kept tallies of the progress
// definitions (content type 26), single flags, sets of flags, counters and
// maxima, each kept per lifetime (daily, monthly, account-wide and so on).
// The manager makes one progress object per definition on the server's
// first message for it, answers value and completion queries and tells its
// listeners of every change. Client context thread only.
//
// The setters the progress messages feed (ChCliMsgHandleTask.cpp) answer
// the check that refused them (a text the handler logs), or null once
// applied: a definition whose type is not the message's (one outside the
// four types among them), a word count that is no multiple of the words per lifetime and
// more counts than kept lifetimes change nothing.

#include "Core/Collections/Array.h"
#include "Core/Collections/BitArray.h"
#include "Core/Collections/TagList.h"

#include <cstdint>
#include <variant>

namespace Content {
class IProgressDef;
}  // namespace Content

namespace CharClient {

class IProgress;

// The lifetimes, by index; bit i of a definition's Lifetime flags says
// that lifetime i is kept.
enum : uint32_t {
    PROGRESS_LIFETIME_DAILY = 0,
    PROGRESS_LIFETIME_MONTHLY = 1,
    PROGRESS_LIFETIME_WEEKLY = 2,
    PROGRESS_LIFETIME_PERMANENT = 3,
    PROGRESS_LIFETIME_ACCOUNT_DAILY = 4,
    PROGRESS_LIFETIME_ACCOUNT_MONTHLY = 5,
    PROGRESS_LIFETIME_ACCOUNT_PERMANENT = 6,
    PROGRESS_LIFETIME_INSTANCE = 7,
    PROGRESS_LIFETIME_SESSION = 8,
    PROGRESS_LIFETIME_UNTIL_DEATH = 9,
    PROGRESS_LIFETIMES = 11,
    // The bounds of the progress messages' lists.
    PROGRESS_BIT_MASK_WORDS_MAX = 255,
    PROGRESS_COUNTS_MAX = 4,
};

// Listeners of the progress manager; every operation has an empty default.
class IProgressNotify {
public:
    virtual void OnProgressChanged(IProgress* progress) {}

protected:
    ~IProgressNotify() = default;
};

// A bit progress: one flag per lifetime.
class IProgressBit {
public:
    virtual bool IsSet(uint32_t lifetime) const = 0;

protected:
    ~IProgressBit() = default;
};

// A bit-mask progress: a bit set per lifetime.
class IProgressBitMask {
public:
    virtual uint32_t CountBits(uint32_t lifetime) const = 0;
    // False beyond the stored words.
    virtual bool IsBitSet(uint32_t lifetime, uint32_t bit) const = 0;

protected:
    ~IProgressBitMask() = default;
};

// A counter or maximum progress: a count per lifetime.
class IProgressCounter {
public:
    virtual uint32_t GetCount(uint32_t lifetime) const = 0;

protected:
    ~IProgressCounter() = default;
};

// The tally of one definition. A lifetime past PROGRESS_LIFETIMES reads
// as 0 (incomplete); the data getters assert their type and answer null
// for another.
class IProgress {
public:
    virtual const Content::IProgressDef* GetProgressDef() const = 0;
    virtual const IProgressBit* GetBit() const = 0;
    virtual const IProgressBitMask* GetBitMask() const = 0;
    virtual const IProgressCounter* GetCounter() const = 0;
    // Content::PROGRESS_DATA_TYPE_...
    virtual uint32_t GetProgressType() const = 0;
    // 1 or 0 for a bit, the set bits of a bit mask, the count of a counter
    // or maximum.
    virtual uint32_t GetValue(uint32_t lifetime) const = 0;
    // The bit set, the bit mask's CompleteCount reached, the counter's
    // ValueMax reached.
    virtual bool IsComplete(uint32_t lifetime) const = 0;

protected:
    ~IProgress() = default;
};

class IProgressMgr {
public:
    // Asserts "progressName"; null (asserting "progressDef") when content
    // has no progress of that full name, or when the server sent nothing
    // for it.
    virtual IProgress* GetProgressByName(const char16_t* fullName) = 0;
    // Null when the server has sent nothing for the definition.
    virtual IProgress* GetProgress(uint32_t progressDataId) = 0;
    // A listener is kept once; removing an absent one is ignored.
    virtual void AddNotify(IProgressNotify* notify) = 0;
    virtual void RemoveNotify(IProgressNotify* notify) = 0;

protected:
    ~IProgressMgr() = default;
};

// The data objects, all 0 at first.
class CProgressBit final : public IProgressBit {
public:
    bool IsSet(uint32_t lifetime) const override;
    void SetBits(uint16_t bits) { m_bits = bits; }

private:
    uint32_t m_bits = 0;
};

class CProgressBitMask final : public IProgressBitMask {
public:
    uint32_t CountBits(uint32_t lifetime) const override;
    bool IsBitSet(uint32_t lifetime, uint32_t bit) const override;
    void SetWords(uint32_t lifetime, const uint32_t* words, uint32_t wordCount);

private:
    TBitArray<> m_bits[PROGRESS_LIFETIMES];
};

class CProgressCounter final : public IProgressCounter {
public:
    uint32_t GetCount(uint32_t lifetime) const override;
    void SetCount(uint32_t lifetime, uint32_t count) { m_counts[lifetime] = count; }

private:
    uint32_t m_counts[PROGRESS_LIFETIMES] = {};
};

class CProgress final : public IProgress {
public:
    // The definition's type must be one of the four (CProgressMgr checks).
    explicit CProgress(const Content::IProgressDef* progressDef);
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;

    const Content::IProgressDef* GetProgressDef() const override { return m_progressDef; }
    const IProgressBit* GetBit() const override;
    const IProgressBitMask* GetBitMask() const override;
    const IProgressCounter* GetCounter() const override;
    uint32_t GetProgressType() const override;
    uint32_t GetValue(uint32_t lifetime) const override;
    bool IsComplete(uint32_t lifetime) const override;

    // The data object of its type, or null.
    CProgressBit* Bit() { return std::get_if<CProgressBit>(&m_data); }
    CProgressBitMask* BitMask() { return std::get_if<CProgressBitMask>(&m_data); }
    CProgressCounter* Counter() { return std::get_if<CProgressCounter>(&m_data); }

private:
    // The counter serves both the counter and the maximum types.
    std::variant<CProgressBit, CProgressBitMask, CProgressCounter> m_data;
    const Content::IProgressDef* m_progressDef;
};

class CProgressMgr final : public IProgressMgr {
public:
    CProgressMgr();
    // Deletes the progress objects; the listeners must be gone ("!m_head").
    ~CProgressMgr();
    CProgressMgr(const CProgressMgr&) = delete;
    CProgressMgr& operator=(const CProgressMgr&) = delete;

    IProgress* GetProgressByName(const char16_t* fullName) override;
    IProgress* GetProgress(uint32_t progressDataId) override;
    void AddNotify(IProgressNotify* notify) override { m_notifyList.AddUnique(notify); }
    void RemoveNotify(IProgressNotify* notify) override { m_notifyList.RemoveTag(notify); }

    // What the progress messages feed; each answers the refusing check or
    // null, and tells the listeners once applied.
    const char* SetBits(const Content::IProgressDef* progressDef, uint16_t bits);
    const char* SetBitMask(const Content::IProgressDef* progressDef, const uint32_t* words, uint32_t wordCount);
    const char* SetCounters(const Content::IProgressDef* progressDef, const uint32_t* counts, uint32_t countCount);

private:
    struct ProgressEntry {
        uint32_t progressDataId;
        CProgress* progress;
    };

    // The entry's lower bound in the sorted array.
    unsigned LowerBound(uint32_t progressDataId) const;
    // Made on first use; the caller checked the definition's type.
    CProgress* GetOrCreate(const Content::IProgressDef* progressDef);
    void Notify(CProgress* progress);

    TTagList<IProgressNotify> m_notifyList;
    TFArray<ProgressEntry> m_progress;
};

// The progress definition of a full name in the thread's content, or null
// (no report): for readers that may ask for progress content lacks.
const Content::IProgressDef* ChCliProgressFindDef(const char16_t* fullName);

}  // namespace CharClient
