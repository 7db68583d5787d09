/*
 * Exercises the list of animation banks a model keeps and the second list of banks whose files are
 * not ready. The cases add banks by file name, from an image or as imports of the own bank, then
 * compare both lists with the expected order through the helpers below. Whether a file becomes
 * ready before or after the add decides which path the add takes, so the place of
 * ModelTestAdvanceFiles in a case matters. Without a device the cases return at once and check
 * nothing.
 */
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelGlueTestUtil.h"
#include "Engine/Model/ModelTestUtil.h"

#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Tests/AssertCatcher.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace NModel;

namespace {

// A bank for the rig: the two clips and a model property.
std::string BanksTestBankText() {
    return std::string("skeleton Rig\n") + ModelTestFiles::kClips + "property BankLoud number 2.5\n";
}

// The body with two imports.
std::string BanksTestImportingText() {
    return ModelTestFiles::SkinnedTwoLodText() +
           "import Models/BanksEmotes.modl\nsequence Cheer 2.5\nsequence Bow 1.25\n"
           "import Models/BanksDances.modl\nsequence Spin 4\n";
}

const Token64 kBanksTestLoud = Token64FromStr("BankLoud");
const Token64 kBanksTestWalk = Token64FromStr("Walk");

// Walks the list from its head, so an own bank comes first and the newest added bank second. A
// null name is swapped for a marker because a string cannot be built from a null pointer.
std::vector<std::u16string> BanksTestNames(const CModel* model) {
    std::vector<std::u16string> names;
    for (const ModelAnimBankDirectory* bank = model->m_animationBanks; bank; bank = bank->next)
        names.push_back(bank->name ? bank->name : u"(null)");
    return names;
}

// Lists the waiting banks in the order they were added, since each add inserts at the tail. This
// is the reverse of the bank list, where a new bank goes in right after the own one.
std::vector<const ModelAnimBankDirectory*> BanksTestPending(CModel* model) {
    std::vector<const ModelAnimBankDirectory*> pending;
    for (ModelAnimBankDirectory* bank = model->m_pendingBanks.Head(); bank; bank = model->m_pendingBanks.Next(bank))
        pending.push_back(bank);
    return pending;
}

// The number in "unnamed (N)", or -1.
int BanksTestUnnamedNumber(const char16_t* name) {
    std::string narrow;
    // Cutting each unit to a char loses nothing for the ASCII names that AddAnimationBankData
    // prints.
    for (const char16_t* c = name; c && *c; ++c)
        narrow.push_back(char(*c));
    int number = -1;
    char close = 0;
    // Both conversions must succeed, so the closing bracket is checked too: "unnamed (12)" reads
    // 12 and ')', while "unnamed (12" converts only the number and gives -1.
    if (std::sscanf(narrow.c_str(), "unnamed (%d%c", &number, &close) != 2 || close != ')')
        return -1;
    return number;
}

class ModelAnimBanksTest : public CModelTest {
protected:
    CModel* Body() { return Finalized(Put(u"Models/BanksBody.modl", ModelTestFiles::SkinnedTwoLodText())); }
};

TEST_F(ModelAnimBanksTest, AddedBanksFollowTheOwnBankNewestFirst) {
    if (!m_device)
        return;
    CModel* model = Body();
    const std::u16string older = Put(u"Models/BanksOlder.modl", BanksTestBankText());
    const std::u16string newer = Put(u"Models/BanksNewer.modl", BanksTestBankText());
    // The files become ready before the adds, so each add loads the properties itself and never
    // puts the bank on the pending list.
    ModelTestAdvanceFiles();
    model->AddAnimationBank(older.c_str());
    model->AddAnimationBank(newer.c_str());
    EXPECT_EQ(BanksTestNames(model), (std::vector<std::u16string>{u"Models/BanksBody.modl", newer, older}));

    // Ready files: indexed and their properties loaded at once.
    EXPECT_TRUE(BanksTestPending(model).empty());
    EXPECT_TRUE(model->m_animationBanks->next->Find(kBanksTestWalk, nullptr));
    // The fallback of -1 differs from the 2.5 written in the bank's text, so a property that was
    // not loaded would show.
    EXPECT_EQ(model->GetFloatProperty(kBanksTestLoud, -1.0f), 2.5f);
    EXPECT_EQ(model->m_animationBanks->next->bankModelFile->m_refCount, 2) << "the test's and the bank's";
    model->Release();
}

struct BanksRemoveCase {
    const char16_t* name;
    std::vector<std::u16string> left;
};

TEST_F(ModelAnimBanksTest, RemovalTakesTheFirstBankOfTheNameWhateverItsCase) {
    if (!m_device)
        return;
    const std::u16string own = u"Models/BanksBody.modl";
    const std::u16string first = u"Models/BanksFirst.modl";
    const std::u16string second = u"Models/BanksSecond.modl";
    // Every case starts from own, second, first, because second is added last. The whole name is
    // compared without regard to case, so the mere prefix "Models/Banks" removes nothing.
    const BanksRemoveCase cases[] = {
        {u"models/banksfirst.MODL", {own, second}},
        {u"Models/BanksNone.modl", {own, second, first}},
        {u"Models/Banks", {own, second, first}},
        {u"MODELS/BANKSBODY.MODL", {second, first}},  // the next bank becomes the first
        {second.c_str(), {own, first}},
    };
    Put(first, BanksTestBankText());
    Put(second, BanksTestBankText());
    // A removal changes the list, so each case gets a new model. The files need not be ready,
    // because removal looks at names only.
    for (const BanksRemoveCase& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        CModel* model = Body();
        model->AddAnimationBank(first.c_str());
        model->AddAnimationBank(second.c_str());
        model->RemoveAnimationBank(c.name);
        EXPECT_EQ(BanksTestNames(model), c.left);
        model->Release();
    }
}

TEST_F(ModelAnimBanksTest, ImagesAreNamedFromOneCounter) {
    if (!m_device)
        return;
    CModel* model = Body();
    CModel* another = Body();
    const std::vector<uint8_t> image = ModelTestFiles::Image(BanksTestBankText());
    model->AddAnimationBankData(image.data(), uint32_t(image.size()));
    const int number = BanksTestUnnamedNumber(model->m_animationBanks->next->name);
    // The counter runs on for the whole process, so the first number depends on earlier adds. Only
    // its successor can be foretold: if this model got 3, the next one must get 4.
    ASSERT_GE(number, 0);
    another->AddAnimationBankData(image.data(), uint32_t(image.size()));
    EXPECT_EQ(BanksTestUnnamedNumber(another->m_animationBanks->next->name), number + 1)
        << "the counter is shared by all models";

    // The bank holds the image's animations and properties once ready.
    ModelTestAdvanceFiles();
    // The pass over the files does not load a waiting bank's properties; this call does.
    model->CheckPendingBanks();
    const ModelAnimBankDirectory* bank = model->m_animationBanks->next;
    EXPECT_TRUE(bank->bankModelFile->IsReady());
    EXPECT_TRUE(bank->Find(kBanksTestWalk, nullptr));
    EXPECT_EQ(model->GetFloatProperty(kBanksTestLoud, -1.0f), 2.5f);
    model->Release();
    another->Release();
}

TEST_F(ModelAnimBanksTest, ABankWaitsForItsFileAndLoadsItsPropertiesOnceReady) {
    if (!m_device)
        return;
    CModel* model = Body();
    ASSERT_TRUE(model->AreBankFilesReady());
    const std::u16string waiting = StoreFile(0x3601, ModelTestFiles::Image(BanksTestBankText()));
    const std::u16string dropped = StoreFile(0x3602, ModelTestFiles::Image(BanksTestBankText()));
    // Neither stored file has been loaded yet, so both banks go on the pending list and the model
    // stops reporting its bank files as ready.
    model->AddAnimationBank(waiting.c_str());
    model->AddAnimationBank(dropped.c_str());
    // The list now reads own, dropped, waiting, so the second step reaches the bank that was added
    // first.
    const ModelAnimBankDirectory* bank = model->m_animationBanks->next->next;
    ASSERT_FALSE(bank->bankModelFile->IsReady());
    EXPECT_FALSE(model->AreBankFilesReady());
    EXPECT_EQ(BanksTestPending(model), (std::vector<const ModelAnimBankDirectory*>{bank, model->m_animationBanks->next}));
    // A removed bank leaves the pending list with its directory.
    model->RemoveAnimationBank(dropped.c_str());
    EXPECT_EQ(BanksTestPending(model), std::vector<const ModelAnimBankDirectory*>{bank});

    // A check made too early must leave the bank waiting, or its properties would never be loaded.
    model->CheckPendingBanks();
    EXPECT_EQ(BanksTestPending(model).size(), 1u) << "not ready yet";
    ModelTestAdvanceFiles();
    ASSERT_TRUE(bank->bankModelFile->IsReady());
    EXPECT_TRUE(bank->Find(kBanksTestWalk, nullptr)) << "indexed when its file told it";
    // Two steps finish a bank: the notice from its file indexes the clips, and CheckPendingBanks
    // loads the properties and unlinks it.
    EXPECT_EQ(model->GetFloatProperty(kBanksTestLoud, -1.0f), -1.0f) << "properties wait for the check";
    model->CheckPendingBanks();
    EXPECT_TRUE(BanksTestPending(model).empty());
    EXPECT_EQ(model->GetFloatProperty(kBanksTestLoud, -1.0f), 2.5f);
    EXPECT_TRUE(model->AreBankFilesReady());
    model->Release();
}

TEST_F(ModelAnimBanksTest, ImportsKnowTheirSequencesBeforeTheirFilesLoad) {
    if (!m_device)
        return;
    // The flag keeps the load from adding the imports, so the list holds the own bank alone until
    // the test adds them.
    CModel* model = Finalized(Put(u"Models/BanksImporting.modl", BanksTestImportingText()), MODEL_CREATE_NO_FILE_BANKS);
    ASSERT_EQ(BanksTestNames(model).size(), 1u);
    const ModelFileAnimationBank* own = model->GetRootFile()->m_animBank;
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->imports.Count(), 2u);
    const std::u16string emotes = own->imports.Data()[0].filename.Get();
    const std::u16string dances = own->imports.Data()[1].filename.Get();

    model->AddImportedAnimationBanks();
    // Emotes is added first and dances second, each directly after the own bank, so dances ends up
    // in front.
    EXPECT_EQ(BanksTestNames(model), (std::vector<std::u16string>{u"Models/BanksImporting.modl", dances, emotes}));
    const ModelAnimBankDirectory* dancesBank = model->m_animationBanks->next;
    const ModelAnimBankDirectory* emotesBank = dancesBank->next;
    EXPECT_FALSE(emotesBank->bankModelFile->IsReady());
    float duration = 0.0f;
    // The duration comes from the sequence list in the importing file, as the emotes file itself
    // is not ready.
    EXPECT_TRUE(emotesBank->Find(Token64FromStr("Bow"), &duration));
    EXPECT_EQ(duration, 1.25f);
    EXPECT_TRUE(dancesBank->Find(Token64FromStr("Spin"), &duration));
    EXPECT_EQ(duration, 4.0f);
    EXPECT_FALSE(dancesBank->Find(Token64FromStr("Cheer"), nullptr));
    EXPECT_EQ(emotesBank->bankModelFile->m_notifiers.Count(), 0u) << "an import is not told by its file";
    EXPECT_EQ(BanksTestPending(model), (std::vector<const ModelAnimBankDirectory*>{emotesBank, dancesBank}));

    // The names to remove are read from the own bank's imports, so the own bank, which is not
    // among them, stays.
    model->RemoveImportedAnimationBanks();
    EXPECT_EQ(BanksTestNames(model), std::vector<std::u16string>{u"Models/BanksImporting.modl"});
    EXPECT_TRUE(BanksTestPending(model).empty());
    model->Release();
}

TEST_F(ModelAnimBanksTest, TheLoadAddsTheOwnBanksImports) {
    if (!m_device)
        return;
    const std::u16string name = Put(u"Models/BanksImporting.modl", BanksTestImportingText());
    for (const uint32_t flags : {0u, uint32_t(MODEL_CREATE_NO_FILE_BANKS)}) {
        SCOPED_TRACE(flags);
        CModel* model = Finalized(name, flags);
        // Three banks are the own one and its two imports; with the flag only the own one is left.
        EXPECT_EQ(BanksTestNames(model).size(), flags ? 1u : 3u);
        model->Release();
    }
}

TEST_F(ModelAnimBanksTest, WithoutAnOwnBankNothingIsAdded) {
    if (!m_device)
        return;
    CModel* model = ModelTestNewEmpty();
    CAssertCatcher asserts;
    model->AddAnimationBank(u"Models/BanksNone.modl");
    // The missing own bank ends the call before the null image is used.
    model->AddAnimationBankData(nullptr, 0);
    model->AddImportedAnimationBanks();
    model->RemoveImportedAnimationBanks();
    model->RemoveAnimationBank(u"Models/BanksNone.modl");
    model->CheckPendingBanks();
    EXPECT_EQ(model->m_animationBanks, nullptr);
    // The two plain adds and AddImportedAnimationBanks assert once each; the removals and the
    // check pass quietly.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>(3, "m_animationBanks")));
    model->Release();
}

// An import whose file name the file left null is passed over.
TEST_F(ModelAnimBanksTest, AnImportWithoutAFileNameIsSkipped) {
    if (!m_device)
        return;
    CModel* model = Finalized(Put(u"Models/BanksBody.modl", ModelTestFiles::SkinnedTwoLodText()),
                              MODEL_CREATE_NO_FILE_BANKS);
    CModelGlueTestRecords records;
    auto* bank = records.New<ModelFileAnimationBank>();
    auto* imports = records.New<ModelAnimationImportData>(2);
    const std::u16string late = u"Models/BanksLate.modl";
    // One element more than the length, so that the copy below takes the terminator along.
    auto* lateName = records.New<char16_t>(unsigned(late.size() + 1));
    std::copy(late.c_str(), late.c_str() + late.size() + 1, lateName);
    // Only the second import gets a name; the first is the one to be passed over.
    imports[1].filename.Set(lateName);
    bank->imports.Set(imports, 2);
    CModelFile* root = model->GetRootFile();
    const ModelFileAnimationBank* stored = root->m_animBank;
    // Adding and removing imports both read the root file's bank, so the hand-made record must
    // stay in place for both calls.
    root->m_animBank = bank;

    model->AddImportedAnimationBanks();
    EXPECT_EQ(BanksTestNames(model), (std::vector<std::u16string>{u"Models/BanksBody.modl", late}));
    // Removal meets the same null name first and must go on to the second import.
    model->RemoveImportedAnimationBanks();
    EXPECT_EQ(BanksTestNames(model), std::vector<std::u16string>{u"Models/BanksBody.modl"});
    // Put back before the release, so that the file does not keep pointing at a record made for
    // this test.
    root->m_animBank = stored;
    model->Release();
}

}  // namespace
