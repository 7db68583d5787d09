#pragma once
// The animation context (slot 11 of the thread context table): the
// client's table-driven animation knowledge for characters, built from one
// animation data file of the game archive. It offers per-model animation
// state machines (states, transitions and action lists, each with variants
// chosen by a 64-bit variant key), the animation data of action sequences,
// and hands the animation fallbacks and aim-IK configurations to the model
// kit at load. Everything runs on the thread that owns the context.

#include "Game/Animation/AnimRecords.h"

#include <cstdint>

namespace Content {
class ILurkDef;
class ILurkTiming;
}  // namespace Content

namespace Animation {

// --- Variant keys --------------------------------------------------------------
//
// A key has the bit layout of a Token64 read as three parts: letter 1
// (bits 0-4), letters 2-7 (bits 5-34), letters 8-12 and the number (bits
// 35-63). A variant's token is a pattern over the same layout: a part left 0
// is a wildcard.

inline constexpr uint64_t ANIM_VARIANT_PART1_MASK = 0x000000000000001Full;
inline constexpr uint64_t ANIM_VARIANT_PART2_MASK = 0x00000007FFFFFFE0ull;
inline constexpr uint64_t ANIM_VARIANT_PART3_MASK = 0xFFFFFFF800000000ull;

// The match mask of a pattern: the union of the masks of its non-zero parts.
constexpr uint64_t AnimVariantMask(uint64_t pattern) {
    return ((pattern & ANIM_VARIANT_PART1_MASK) ? ANIM_VARIANT_PART1_MASK : 0) |
           ((pattern & ANIM_VARIANT_PART2_MASK) ? ANIM_VARIANT_PART2_MASK : 0) |
           ((pattern & ANIM_VARIANT_PART3_MASK) ? ANIM_VARIANT_PART3_MASK : 0);
}
// Whether a key matches a pattern whose mask is given.
constexpr bool AnimVariantMatches(uint64_t key, uint64_t pattern, uint64_t mask) {
    return (key & mask) == (pattern & mask);
}
// The key of a character: its one-letter code (a-z or A-Z as 1..26, else 0)
// in part 1 and two further values shifted into parts 2 and 3.
constexpr uint64_t AnimVariantKey(char16_t letter, uint64_t value2, uint64_t value3) {
    const uint64_t code = letter >= u'a' && letter <= u'z'   ? uint64_t(letter - u'a' + 1)
                          : letter >= u'A' && letter <= u'Z' ? uint64_t(letter - u'A' + 1)
                                                             : 0;
    return code | value2 << 5 | value3 << 35;
}

// --- Machine interfaces ----------------------------------------------------------
// A variant key of 0 means that the caller gives no key. Objects handed out
// stay valid until the context is destroyed.

class IMachineActionPlayAnimation;
class IMachineActionSetAnimationOptions;
class IMachineActionSetRotation;

class IMachineAction {
public:
    virtual EMachineActionType GetType() const = 0;
    // The action itself as the interface of its kind, null for the others.
    virtual const IMachineActionPlayAnimation* GetPlayAnimation() const = 0;
    virtual const IMachineActionSetAnimationOptions* GetSetAnimationOptions() const = 0;
    virtual const IMachineActionSetRotation* GetSetRotation() const = 0;

protected:
    ~IMachineAction() = default;
};

class IMachineActionPlayAnimation : public IMachineAction {
public:
    virtual uint64_t GetSequence() const = 0;
    virtual float GetBlendInTime() const = 0;
    virtual float GetBlendOutTime() const = 0;
    virtual uint32_t GetFlags() const = 0;

protected:
    ~IMachineActionPlayAnimation() = default;
};

class IMachineActionSetAnimationOptions : public IMachineAction {
public:
    virtual float GetBlendInTime() const = 0;
    virtual float GetBlendOutTime() const = 0;
    virtual uint32_t GetFlags() const = 0;

protected:
    ~IMachineActionSetAnimationOptions() = default;
};

// The rotation is a quaternion (x, y, z, w as stored).
struct AnimRotation {
    float x, y, z, w;
};

class IMachineActionSetRotation : public IMachineAction {
public:
    virtual AnimRotation GetRotation() const = 0;

protected:
    ~IMachineActionSetRotation() = default;
};

class IMachineActionBlock {
public:
    // 0 for an empty block.
    virtual uint32_t GetActionCount() const = 0;
    // Null when index >= count.
    virtual const IMachineAction* GetAction(uint32_t index) const = 0;

protected:
    ~IMachineActionBlock() = default;
};

class IMachineActionVariant {
public:
    virtual const IMachineActionBlock* GetActionBlock() const = 0;

protected:
    ~IMachineActionVariant() = default;
};

class IMachineActionVariantBlock {
public:
    virtual uint32_t GetVariantCount() const = 0;
    virtual const IMachineActionVariant* GetVariant(uint32_t index) const = 0;

protected:
    ~IMachineActionVariantBlock() = default;
};

class IMachineTransition {
public:
    // Null when the record has no action block.
    virtual const IMachineActionBlock* GetActionBlock() const = 0;

protected:
    ~IMachineTransition() = default;
};

class IMachineState {
public:
    // The state's name (a state variant answers with its state's name).
    virtual const char16_t* GetName() const = 0;
    // With a non-zero key the block of the first matching action variant,
    // else (and when none matches) the state's own block, possibly empty.
    virtual const IMachineActionBlock* GetActionBlock(uint64_t variantKey) const = 0;
    // The transition to the target under the name (null for an unnamed one)
    // in this state's own table; with a non-zero key its first matching
    // variant, else the transition itself; null when there is none.
    virtual const IMachineTransition* FindTransition(const char16_t* targetStateName,
                                                     const char16_t* transitionName,
                                                     uint64_t variantKey) const = 0;

protected:
    ~IMachineState() = default;
};

class IMachine {
public:
    // The state of the name (case-insensitive); with a non-zero key its first
    // matching variant in file order, else the state; null for no such state.
    virtual const IMachineState* FindState(const char16_t* stateName, uint64_t variantKey) const = 0;

protected:
    ~IMachine() = default;
};

// --- The context -------------------------------------------------------------------

class IContext {
public:
    // Opens the animation data file (ANIM_FILE_ID_CLIENT on the client
    // context thread, ANIM_FILE_ID_OTHER elsewhere) and builds from it; true
    // when every chunk needed in this thread context was found and built.
    virtual bool Load() = 0;
    // The first "Lurk" definition whose Token is the sequence token and that
    // has a timing for the model, or null.
    virtual const Content::ILurkDef* FindLurk(uint32_t modelFileId, uint64_t sequence) = 0;
    // The definition's first Timing whose FileModel has the model's archive
    // file id, or null.
    virtual const Content::ILurkTiming* FindLurkTiming(uint32_t modelFileId, const Content::ILurkDef* lurk) = 0;
    // The model's machine, else the file's first machine, else null.
    virtual const IMachine* GetMachine(const char16_t* modelFileName) = 0;
    // The sequence's data for the variant (equal tokens only), or null.
    virtual const PackAnimSequenceData* FindSequenceData(uint64_t sequence, uint64_t variant) = 0;

protected:
    ~IContext() = default;
};

class CManager;

class CContext final : public IContext {
public:
    CContext();
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    bool Load() override;
    const Content::ILurkDef* FindLurk(uint32_t modelFileId, uint64_t sequence) override;
    const Content::ILurkTiming* FindLurkTiming(uint32_t modelFileId, const Content::ILurkDef* lurk) override;
    const IMachine* GetMachine(const char16_t* modelFileName) override;
    const PackAnimSequenceData* FindSequenceData(uint64_t sequence, uint64_t variant) override;

    // Load from a pack file already open (the context takes the caller's
    // reference); client selects the chunks of the client context thread.
    bool LoadFile(IPackFile* packFile, bool client);

private:
    CManager* m_manager;
};

// The calling thread's context (slot 11).
CContext* AnimContextGet();

}  // namespace Animation
