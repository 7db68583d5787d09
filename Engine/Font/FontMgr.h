#pragma once
// The font manager: turns the font file into renderer fonts. The UI asks
// for a font by a two-word key at the current language set and size step;
// fonts are built on first use and kept until the language or the step
// changes. One manager, on the client context thread.

#include <cstdint>

class CIGrFont;

namespace FontMgr {

class IContext {
public:
    // The size of the current step against the base step (set 0, step 0).
    virtual float GetScaleFactor() = 0;
    virtual int32_t GetScale() = 0;
    // False, the manager unchanged, when the file cannot be read, is not a
    // font file or has no font chunk.
    virtual bool Load(const char16_t* path) = 0;
    virtual void SetLanguage(uint32_t set) = 0;
    // Steps may be negative, down to -9.
    virtual void SetScale(int32_t step) = 0;
    // Every out may be null; a font carries one reference for the caller.
    virtual void GetFont(uint32_t keyFirst, uint32_t keySecond, CIGrFont** font, float* height,
                         uint32_t* value) = 0;
    virtual void Shutdown() = 0;
    virtual ~IContext() = default;
    // The number of keys asked for or loaded so far.
    virtual uint32_t GetKeyCount() = 0;
    // Key n, first word in the low half; 0 past the keys.
    virtual uint64_t GetKey(uint32_t n) = 0;
};

}  // namespace FontMgr

FontMgr::IContext* FontMgrGetContext();
