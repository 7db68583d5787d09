// The generic context menu: its entries (one per command, no twins), the
// owner told of the chosen command, a disabled entry, its placement
// hanging down from the point, and a new menu in place of the old one.

#include "Game/Ui/Widgets/ContextMenu/CmInt.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The commands the owner heard of.
std::vector<uint32_t> s_cmIntTestChosen;

void CmIntTestOwnerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        if (notify->notifyId == CONTEXT_MENU_NOTIFY_CHOSEN)
            s_cmIntTestChosen.push_back(notify->param);
    }
    FrameDefProc(hdr, param, out);
}

class CmIntTest : public CCtlSkinTestBase {
public:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        s_cmIntTestChosen.clear();
    }
    void TearDown() override {
        s_cmIntTestChosen.clear();
        CCtlSkinTestBase::TearDown();
    }
};

}  // namespace

TEST_F(CmIntTest, EntriesTellTheOwnerTheirCommand) {
    const uint32_t owner = FrameCreate(m_parent, 0, 4, CmIntTestOwnerProc, nullptr);
    FrameSetRect(owner, {0, 0, 400, 400});
    const uint32_t menu = ContextMenuCreate(owner, 1);
    ContextMenuInit(menu, 7, TextGetCoded(1), 0);
    ContextMenuInit(menu, 2, TextGetCoded(2), CONTEXT_MENU_ENTRY_DISABLED);
    ContextMenuInit(menu, 7, TextGetCoded(3), 0);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::IContextMenu>(menu)->GetEntryCount(), 2u);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(menu, 2)));

    ContextMenuPlace(menu, {100, 300});
    Advance();
    const FrameRect placed = FrameGetRect(menu);
    const Vec2 size = FrameGetNativeSize(menu);
    EXPECT_EQ(placed.x0, 100);
    EXPECT_EQ(placed.y1, 300);
    EXPECT_EQ(placed.y0, 300 - size.y);
    // The first entry on top.
    EXPECT_GT(FrameGetRect(FrameGetChild(menu, 7)).y0, FrameGetRect(FrameGetChild(menu, 2)).y0);

    CtlBtnClick(FrameGetChild(menu, 7));
    EXPECT_EQ(s_cmIntTestChosen, std::vector<uint32_t>{7});

    // A new menu replaces the old one.
    const uint32_t again = ContextMenuCreate(owner, 1);
    EXPECT_EQ(FrameGetChild(owner, 1), again);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::IContextMenu>(again)->GetEntryCount(), 0u);
    FrameDestroy(owner);
}
