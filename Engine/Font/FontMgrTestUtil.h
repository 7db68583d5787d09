#pragma once
// A font manager without fonts, for tests of its users: tests derive from
// it to watch the calls they care about.

#include "Engine/Font/FontMgr.h"

class CTestFontMgr : public FontMgr::IContext {
public:
    float GetScaleFactor() override { return 1.0f; }
    int32_t GetScale() override { return 0; }
    bool Load(const char16_t*) override { return false; }
    void SetLanguage(uint32_t) override {}
    void SetScale(int32_t) override {}
    void GetFont(uint32_t, uint32_t, CIGrFont** font, float* height, uint32_t* value) override {
        if (font)
            *font = nullptr;
        if (height)
            *height = 0;
        if (value)
            *value = 0;
    }
    void Shutdown() override {}
    uint32_t GetKeyCount() override { return 0; }
    uint64_t GetKey(uint32_t) override { return 0; }
};
