// The weapons of the demonstration set: the items the demo characters wield
// name the weapon models of the set, which the visual character's equipment
// hangs on the skeleton's grip and stow points.

#include "Apps/AssetContent/ContentDemo.h"
#include "Game/Content/Content.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

namespace {

class ContentDemoWeaponsTest : public testing::Test {
protected:
    CContentTestThreadContext m_thread;
    const CContentTestBuiltPacks m_packs{KX_CONTENT_PACK_DEMO_DIR, std::string(ContentDemoSourceDir()) +
                                                                       "/Apps/ContentPack/Demo/ContentKey.txt"};
};

}  // namespace

TEST_F(ContentDemoWeaponsTest, TheStartingWeaponsNameTheirModels) {
    ASSERT_TRUE(m_packs.Loaded());
    const struct {
        uint32_t itemId;
        uint32_t fileId;
    } cases[] = {
        {101, CONTENT_DEMO_WEAPON_SWORD_FILE_ID},       // Recruit Sword
        {104, CONTENT_DEMO_WEAPON_GREATBLADE_FILE_ID},  // Recruit Greatblade
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.itemId);
        const Content::IItemDef* item = CnContextGet()->GetItem(c.itemId);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->GetItemWeapon(), nullptr);
        const CStrPtr file = item->GetItemWeapon()->GetFileModel();
        ASSERT_FALSE(file.IsNull());
        EXPECT_EQ(ExtractArchiveFileId(file.GetStr(), nullptr), c.fileId);
    }
}
