#include "Engine/Map/Shadow/Windows/WinTexture2dWindow.h"

#include "Engine/Gr/GrTextureTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Notes each page it is asked to fill and writes the image page's number
// into the page's first texel.
class CWinTestNotify final : public IGrTexture2dWindowNotify {
public:
    void FillPage(JmGroup*, int32_t x, int32_t y, uint8_t* dest, uint32_t pitch) override {
        pages.push_back(std::to_string(x) + "," + std::to_string(y));
        const float mark[2] = {float(x), float(y)};
        std::memcpy(dest, mark, sizeof(mark));
        lastPitch = pitch;
    }
    std::vector<std::string> pages;
    uint32_t lastPitch = 0;
};

class WinTexture2dWindowTest : public CGrTextureDeviceTest {
protected:
    // A window of 4 x 2 pages of 64 x 64 texels.
    void MakeWindow() {
        m_window = GrTexture2dWindowCreate(GR_FORMAT_RG_3232F, {256, 128}, {64, 64}, &m_notify);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override {
        if (m_window)
            m_window->Release();
        CGrTextureDeviceTest::TearDown();
    }
    // The dirty rectangles the last unlock uploaded.
    static std::vector<std::string> DirtyRects() {
        std::vector<std::string> rects = D3dRecordTestCallsIf(
            [](const std::string& line) { return line.find("AddDirtyRect") != std::string::npos; });
        return rects;
    }
    CWinTestNotify m_notify;
    IGrTexture2dWindow* m_window = nullptr;
};

TEST_F(WinTexture2dWindowTest, TheFirstOriginFillsEveryPageAndUploadsThemAll) {
    MakeWindow();
    EXPECT_EQ(m_window->GetOrigin(), (GrTexWindowPage{-1, -1}));
    m_window->SetOrigin(3, 5);
    EXPECT_EQ(m_notify.pages, (std::vector<std::string>{"3,5", "4,5", "5,5", "6,5", "3,6", "4,6", "5,6", "6,6"}));
    EXPECT_GE(m_notify.lastPitch, 256u * 8);
    EXPECT_EQ(m_window->GetOrigin(), (GrTexWindowPage{3, 5}));
    EXPECT_EQ(m_window->GetRingOffset().u, 0.0f);
    D3dRecordClearLog();
    GrTextureEndLockById(GrTextureGetDdiId(m_window->GetTexture()));
    EXPECT_EQ(DirtyRects().size(), 8u);
}

// Moving one page in x refills the one column of pages that now shows the
// new image column (texture column 0, the ring's old first column) and
// uploads only it.
TEST_F(WinTexture2dWindowTest, AOnePageScrollRefillsExactlyOneColumn) {
    MakeWindow();
    m_window->SetOrigin(0, 0);
    m_notify.pages.clear();
    m_window->SetOrigin(1, 0);
    EXPECT_EQ(m_notify.pages, (std::vector<std::string>{"4,0", "4,1"}));
    EXPECT_EQ(m_window->GetRingOffset().u, 0.25f);
    EXPECT_EQ(m_window->GetRingOffset().v, 0.0f);
    D3dRecordClearLog();
    GrTextureEndLockById(GrTextureGetDdiId(m_window->GetTexture()));
    EXPECT_EQ(DirtyRects(), (std::vector<std::string>{"AddDirtyRect({0, 0, 64, 64}) -> D3D_OK",
                                                      "AddDirtyRect({0, 64, 64, 128}) -> D3D_OK"}));
    // And back: the same column again, with the ring where it began.
    m_notify.pages.clear();
    m_window->SetOrigin(0, 0);
    EXPECT_EQ(m_notify.pages, (std::vector<std::string>{"0,0", "0,1"}));
    EXPECT_EQ(m_window->GetRingOffset().u, 0.0f);
}

TEST_F(WinTexture2dWindowTest, AMoveInBothAxesRefillsTheNewRowAndColumn) {
    MakeWindow();
    m_window->SetOrigin(2, 2);
    m_notify.pages.clear();
    m_window->SetOrigin(1, 3);
    // Image row 4 and image column 1 are new: 4 + 2 - 1 pages, in texture
    // order (the ring's first column is texture column 3 now).
    EXPECT_EQ(m_notify.pages, (std::vector<std::string>{"2,4", "3,4", "4,4", "1,4", "1,3"}));
    EXPECT_EQ(m_window->GetRingOffset().u, 0.75f);
    EXPECT_EQ(m_window->GetRingOffset().v, 0.5f);
}

TEST_F(WinTexture2dWindowTest, TheSameOriginAgainNeitherLocksNorFills) {
    MakeWindow();
    m_window->SetOrigin(0, 0);
    m_notify.pages.clear();
    D3dRecordClearLog();
    m_window->SetOrigin(0, 0);
    EXPECT_TRUE(m_notify.pages.empty());
    EXPECT_TRUE(D3dRecordTestLines("LockRect").empty());
}

TEST_F(WinTexture2dWindowTest, AFailedLockLeavesTheWindowWhereItWas) {
    MakeWindow();
    m_window->SetOrigin(0, 0);
    m_notify.pages.clear();
    GrTextureEndLockById(GrTextureGetDdiId(m_window->GetTexture()));
    D3dRecordFailCall("LockRect", D3DERR_INVALIDCALL);
    m_window->SetOrigin(1, 0);
    EXPECT_TRUE(m_notify.pages.empty());
    EXPECT_EQ(m_window->GetOrigin(), (GrTexWindowPage{0, 0}));
    m_asserts.Clear();
}

}  // namespace
