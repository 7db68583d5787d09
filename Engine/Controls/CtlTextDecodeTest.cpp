// The text control over the text system's own decoder and a string file
// written with the text data writer: player text given as a literal
// parameter reaches the markup as a literal run, so a tag in it opens
// nothing while the string's own link still works.

#include "Engine/Controls/CtlText.h"

#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextTestUtil.h"
#include "Tests/TestFolder.h"
#include "Tests/TestPropContext.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> CtlTextDecodeEntry(const std::u16string& text) {
    std::vector<uint8_t> entry;
    std::string error;
    EXPECT_TRUE(TextPackEncodeEntry({0, 0, TEXTPACK_PLAIN, 0, text}, &entry, &error)) << error;
    return entry;
}

class CtlTextDecodeTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        std::vector<uint8_t> file = CtlTextDecodeEntry(u"");
        const std::vector<uint8_t> says = CtlTextDecodeEntry(u"%str1% says <a=3>hello</a>");
        file.insert(file.end(), says.begin(), says.end());
        m_manifest = TextTestSetupStrings(m_folder.Path("en0"), file, 2);
        ASSERT_TRUE(m_manifest);
        FrameSystemStart(0);
    }
    void TearDown() override {
        FrameSystemStop();
        FontMgrGetContext()->Shutdown();
        CTestPropContext::TearDown();  // the string cache goes before its manifest
        if (m_manifest)
            m_manifest->Release();
    }

    CTestFolder m_folder{"CtlTextDecodeTest"};
    IPackFile* m_manifest = nullptr;
};

}  // namespace

TEST_F(CtlTextDecodeTest, ATagInPlayerTextOpensNothing) {
    const uint32_t id = FrameCreate(0, 0, 0, CtlTextFrameProc, nullptr);
    FrameSetPosAndSize(id, {0, 0}, {600, 100});
    CtlTextSetCodedText(id, TextFormat(1, TEXT_PARAM_LITERAL1, u"<a=9>Mallory</a>", TEXT_PARAM_END));
    TFArray<char16_t> decoded;
    ASSERT_TRUE(TestWaitUntil("the decode", [&] {
        TextAdvance(0);
        CtlTextGetDecodedText(id, &decoded);
        return decoded.Count() > 1;
    }));
    EXPECT_EQ(std::u16string(decoded.Ptr()), u"<quote=16><a=9>Mallory</a> says <a=3>hello</a>");
    FrameSystemAdvance(0, 0, 0);
    std::vector<uint32_t> links;
    for (uint32_t child = FrameGetRelated(id, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelated(id, FRAME_REL_NEXT_CHILD, child))
        links.push_back(uint32_t(uintptr_t(FrameGetUserData(child))));
    EXPECT_EQ(links, (std::vector<uint32_t>{3}));
}
