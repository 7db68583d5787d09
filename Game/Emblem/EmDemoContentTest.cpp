// The demonstration content's emblems: four backgrounds of one picture and
// four foregrounds of a figure, two dye masks and a cut, each file one of
// the art pack's archive files, and the guild emblem dye set of at least
// eight colours.

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Emblem/EmContext.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(EmDemoContent, TheListsAndTheDyeSetServeTheEmblemEditor) {
    CContentTestThreadContext thread;
    const CContentTestBuiltPacks packs(KX_CONTENT_PACK_DEMO_DIR,
                                       std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/ContentKey.txt");
    ASSERT_TRUE(packs.Loaded());
    Emblem::IContext* emblems = EmblemContextGet();
    emblems->ClearCache();
    struct List {
        const Content::IEmblemImageListDef* def;
        unsigned files;
    };
    const List lists[] = {{emblems->GetBackgroundListDef(), 1}, {emblems->GetForegroundListDef(), 4}};
    std::set<uint32_t> fileIds;
    for (const List& list : lists) {
        ASSERT_NE(list.def, nullptr);
        ASSERT_GE(list.def->GetEmblemImageCount(), 4u);
        std::set<int> sequenceIds;
        for (unsigned i = 0; i < list.def->GetEmblemImageCount(); ++i) {
            const Content::IEmblemImage* image = list.def->GetEmblemImage(i);
            EXPECT_TRUE(sequenceIds.insert(image->GetSequenceId()).second) << "ids are distinct";
            ASSERT_EQ(image->GetImageCount(), list.files) << image->GetSequenceId();
            for (unsigned f = 0; f < list.files; ++f) {
                fileIds.insert(ExtractArchiveFileId(image->GetImage(f)->m_FileImage.m_str, nullptr));
            }
        }
    }
    // Every picture its own art file, in the art pack's emblem range.
    EXPECT_EQ(fileIds.size(), 4u + 4u * 4u);
    EXPECT_EQ(*fileIds.begin(), 0x7E00u);
    EXPECT_EQ(*fileIds.rbegin(), 0x7E13u);
    const Content::IColorPaletteDef* palette = emblems->GetColorPaletteDef();
    ASSERT_NE(palette, nullptr);
    ASSERT_GE(palette->GetColorCount(), 8u);
    for (uint32_t i = 0; i < palette->GetColorCount(); ++i)
        EXPECT_NE(palette->GetColor(i)->GetName(), nullptr) << i;
    emblems->ClearCache();
}

}  // namespace
