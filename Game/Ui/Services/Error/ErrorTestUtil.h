#pragma once
// The error service's tests: a decoder that shows a coded string's
// structure instead of its text - "id(n1=5,l2='text',s1=[id])", "+"
// between concatenated segments - so a test reads which texts a message
// was built of and with what, and a fixture of the dialog tests with it.

#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextWords.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <string>

// The structure of the coded string at pos, through its end word; pos
// moves past it.
inline std::string ErrorTestRenderAt(const char16_t*& pos) {
    const auto number = [&pos] {
        uint64_t value = 0;
        for (;;) {
            const char16_t word = *pos++;
            value = value * WORD_VALUE_RANGE + ((word & ~WORD_BIT_MORE) - WORD_VALUE_BASE);
            if (!(word & WORD_BIT_MORE))
                return value;
        }
    };
    std::string out;
    for (;;) {
        out += std::to_string(number());
        std::string params;
        while (IsParam(*pos)) {
            const unsigned tag = *pos++ - WORD_VALUE_BASE;
            params += params.empty() ? "" : ",";
            if (tag <= TEXT_PARAM_NUMERIC6) {
                params += "n" + std::to_string(tag) + "=" + std::to_string(number());
            } else if (tag <= TEXT_PARAM_LITERAL6) {
                params += "l" + std::to_string(tag - TEXT_PARAM_LITERAL1 + 1) + "='";
                for (; *pos != TERM_INTERMEDIATE; ++pos) {
                    if (*pos == u'\\')
                        ++pos;
                    params += *pos < 0x80 ? char(*pos) : '?';
                }
                ++pos;
                params += "'";
            } else {
                params += "s" + std::to_string(tag - TEXT_PARAM_SEGMENT1 + 1) + "=[" + ErrorTestRenderAt(pos) + "]";
            }
        }
        if (!params.empty())
            out += "(" + params + ")";
        if (*pos != CONCAT_CODED) {
            ++pos;
            return out;
        }
        ++pos;
        out += "+";
    }
}

inline std::string ErrorTestRender(const char16_t* coded) {
    if (!coded || !*coded)
        return "";
    return ErrorTestRenderAt(coded);
}

// The decoded message an error box shows (the body of its message box).
inline std::u16string ErrorTestBoxMessage(uint32_t box) {
    const uint32_t page = CtlDialogGetPage(FrameGetChild(box, 0));
    TFArray<char16_t> text;
    CtlTextGetDecodedText(FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_TEXT), &text);
    return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
}

class CErrorTestDecoder final : public ITextDecoder {
public:
    void Start(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData, unsigned, bool) override {
        const std::string text = ErrorTestRender(codedString);
        resultFunc(userData, std::u16string(text.begin(), text.end()).c_str());
    }
    void Cancel(FTextDecodeResult, uint32_t) override {}
};

class CErrorTest : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        CCtlDialogTestBase::SetUp();
        TextSetDecoder(&m_render);
    }
    static std::string Decoded(uint32_t textFrame) {
        TFArray<char16_t> text;
        CtlTextGetDecodedText(textFrame, &text);
        const std::u16string shown = text.Count() ? std::u16string(text.Ptr()) : std::u16string();
        return std::string(shown.begin(), shown.end());
    }

    CErrorTestDecoder m_render;
};

// CErrorTest for widgets whose skins make textures: the recording device
// and the UI material cache; skipped without the device.
class CErrorSkinTest : public CErrorTest {
protected:
    void SetUp() override {
        if (!m_device.Open())
            GTEST_SKIP() << "no recording device";
        CErrorTest::SetUp();
        UiMaterialCache()->Startup();
    }
    void TearDown() override {
        CErrorTest::TearDown();
        UiMaterialCache()->Shutdown();
        m_device.Close();
    }

    CCtlDialogTestDevice m_device;
};
