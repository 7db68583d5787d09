/*
 * Checks that older record layouts are rebuilt correctly from a change log, first on a small
 * made-up chunk and last on the registered model chunks. Two static definitions, a root and the
 * leaf it refers to, play the current records. The tests write a log against them, build a
 * CModelFileHistory and look at the rows or at the assertions raised. All the work happens in the
 * constructor, so the assert catcher has to exist before the history object.
 */
#include "Engine/ModelFileFormat/ModelFileHistoryBuild.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace NPackFile;
using enum EModelFileHistoryChange;

namespace {

constexpr uint32_t HISTORY_BUILD_TEST_FOURCC = 0x54534554;

const PackTypeDef HistoryBuildTestLeafDef[] = {
    {PACK_TYPE_DWORD, "value", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "HistoryLeaf", nullptr, 4},
};
// The size of 20 is 8 for the token, 8 for the array and 4 for the float; the sizes expected of
// the older versions follow from it.
const PackTypeDef HistoryBuildTestRootDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_ARRAY, "leaves", HistoryBuildTestLeafDef, 0},
    {PACK_TYPE_FLOAT, "scale", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "HistoryRootV2", nullptr, 20},
};

// The field's kind, name and reference, or a failure naming the field.
::testing::AssertionResult HistoryBuildTestField(const PackTypeDef* def, unsigned index, uint32_t type,
                                                 const char* name, const void* ref = nullptr) {
    // The index is not checked, so it must not go past the terminator. References are compared by
    // address, and the default null demands a field without one.
    const PackTypeDef& field = def[index];
    if (field.type == type && !std::strcmp(field.name, name) && field.referenceType == ref)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "field " << index << " is " << field.name << " of type " << field.type;
}

const char* HistoryBuildTestName(const PackTypeDef* def) {
    while (def->type != PACK_TYPE_TERMINATOR)
        ++def;
    return def->name;
}

}  // namespace

// Undoing each version's changes gives the older records: added fields go,
// retyped ones get their old type, removed ones come back after the field
// they followed, new records go and dropped ones come back. The unchanged
// current record is shared; the older root and record are named apart.
TEST(ModelFileHistoryBuild, UndoesEachVersion) {
    // Undoing the last entry removes scale and leaves token and leaves. Undoing the middle one
    // turns token back into a dword, removes leaves and puts count and then old behind token. The
    // first entry has no changes, as there is no version before it.
    const ModelFileHistoryChunk chunk = {HISTORY_BUILD_TEST_FOURCC, HistoryBuildTestRootDef, {
        {"HistoryRootV0", 0, {}},
        {"HistoryRootV1", MODEL_HISTORY_SKIP, {
            {Retyped, "HistoryRoot", "token", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}, nullptr, {PACK_TYPE_DWORD}},
            {.kind = New, .record = "HistoryLeaf", .fields = {{"value", {PACK_TYPE_DWORD}}}},
            {Added, "HistoryRoot", "leaves", {PACK_TYPE_ARRAY, "HistoryLeaf"}, "token"},
            {Removed, "HistoryRoot", "count", {PACK_TYPE_WORD}, "token"},
            {Removed, "HistoryRoot", "old", {PACK_TYPE_POINTER, "HistoryOld"}, "count"},
            {.kind = Dropped, .record = "HistoryOld", .fields = {{"bytes", {PACK_TYPE_ARRAY, PackDefByte}}}},
        }},
        {"HistoryRootV2", MODEL_HISTORY_CONVERTER, {
            {Added, "HistoryRoot", "scale", {PACK_TYPE_FLOAT}, "leaves"},
        }},
    }};
    CAssertCatcher asserts;
    const CModelFileHistory history({&chunk, 1});
    // A log that fits raises nothing, so a single assertion here means a check is too strict.
    EXPECT_EQ(asserts.Count(), 0u);
    unsigned count = 0;
    const ModelFileVersionRow* rows = history.Rows(HISTORY_BUILD_TEST_FOURCC, &count);
    // This must stop the test on failure, because the rows are indexed up to 2 below.
    ASSERT_EQ(count, 3u);
    // The last row must be the current definition itself, not an equal copy.
    EXPECT_EQ(rows[2].rootType, HistoryBuildTestRootDef);
    EXPECT_TRUE(rows[2].converter);
    EXPECT_TRUE(rows[1].skip && !rows[1].converter && !rows[0].skip);

    const PackTypeDef* v1 = rows[1].rootType;
    EXPECT_TRUE(HistoryBuildTestField(v1, 0, PACK_TYPE_QWORD | PACK_HINT_TOKEN, "token"));
    // Comparing the reference by address shows that version 1 shares the current leaf definition.
    EXPECT_TRUE(HistoryBuildTestField(v1, 1, PACK_TYPE_ARRAY, "leaves", HistoryBuildTestLeafDef));
    EXPECT_EQ(v1[2].type, PACK_TYPE_TERMINATOR);
    EXPECT_STREQ(v1[2].name, "HistoryRootV1");
    // 16 is the current 20 without the 4 bytes of scale.
    EXPECT_EQ(v1[2].arrayCount, 16u);

    const PackTypeDef* v0 = rows[0].rootType;
    EXPECT_TRUE(HistoryBuildTestField(v0, 0, PACK_TYPE_DWORD, "token"));
    EXPECT_TRUE(HistoryBuildTestField(v0, 1, PACK_TYPE_WORD, "count"));
    // The reference of this field is followed below, so a wrong type ends the test here.
    ASSERT_EQ(v0[2].type, PACK_TYPE_POINTER);
    EXPECT_STREQ(v0[3].name, "HistoryRootV0");
    // 10 is 4 for the dword token, 2 for count and 4 for the pointer.
    EXPECT_EQ(v0[3].arrayCount, 10u);
    const PackTypeDef* old = PackDefReference(&v0[2]);
    EXPECT_TRUE(HistoryBuildTestField(old, 0, PACK_TYPE_ARRAY, "bytes", PackDefByte));
    // The log names the record without a suffix; version 0 is the first to have this layout and
    // supplies the V0.
    EXPECT_STREQ(old[1].name, "HistoryOldV0");
    EXPECT_EQ(old[1].arrayCount, 8u);

    // The count still holds 3 from the call above, so this also shows that a failed lookup resets
    // it.
    EXPECT_EQ(history.Rows(HISTORY_BUILD_TEST_FOURCC + 1, &count), nullptr);
    EXPECT_EQ(count, 0u);
}

// A change that does not fit the records asserts, is passed over, and the
// versions are still laid out.
TEST(ModelFileHistoryBuild, ImpossibleChangesAssert) {
    // Each change is logged in version 1 and tried when version 0 is derived. For scale, the cases
    // in turn give a wrong predecessor, claim the first place, and give the right place with a
    // wrong type. In the last case the new leaf matches its definition and is removed, but the
    // root of version 0 still refers to it, which only the layout step notices.
    const struct {
        const char* assertion;
        ModelFileHistoryChange change;
    } cases[] = {
        {"Model history: an added field is not where its change puts it",
         {Added, "HistoryRoot", "missing", {PACK_TYPE_DWORD}, nullptr}},
        {"Model history: an added field is not where its change puts it",
         {Added, "HistoryRoot", "scale", {PACK_TYPE_FLOAT}, "token"}},
        {"Model history: an added field is not where its change puts it",
         {Added, "HistoryRoot", "scale", {PACK_TYPE_FLOAT}, nullptr}},
        {"Model history: an added field is not where its change puts it",
         {Added, "HistoryRoot", "scale", {PACK_TYPE_DWORD}, "leaves"}},
        {"Model history: a retyped field is not of its new type",
         {Retyped, "HistoryRoot", "token", {PACK_TYPE_DWORD}, nullptr, {PACK_TYPE_WORD}}},
        {"Model history: a removed field follows a field the record lacks",
         {Removed, "HistoryRoot", "gone", {PACK_TYPE_BYTE}, "nowhere"}},
        {"Model history: a new record differs from its definition",
         {.kind = New, .record = "HistoryLeaf", .fields = {{"other", {PACK_TYPE_DWORD}}}}},
        {"Model history: a dropped record is still defined",
         {.kind = Dropped, .record = "HistoryLeaf", .fields = {{"value", {PACK_TYPE_DWORD}}}}},
        {"Model history: a changed record is not defined",
         {Added, "HistoryMissing", "value", {PACK_TYPE_DWORD}, nullptr}},
        {"Model history: a record refers to a record that is not defined",
         {.kind = New, .record = "HistoryLeaf", .fields = {{"value", {PACK_TYPE_DWORD}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assertion);
        const ModelFileHistoryChunk chunk = {HISTORY_BUILD_TEST_FOURCC, HistoryBuildTestRootDef,
                                             {{"HistoryRootV0", 0, {}}, {"HistoryRootV1", 0, {c.change}}}};
        CAssertCatcher asserts;
        const CModelFileHistory history({&chunk, 1});
        // The test looks for the message and not for a count, since one change can raise two: the
        // leaf with the field "other" differs from its definition and, once removed, is also
        // missing for the root.
        EXPECT_TRUE(asserts.Saw(c.assertion));
        unsigned count = 0;
        const ModelFileVersionRow* rows = history.Rows(HISTORY_BUILD_TEST_FOURCC, &count);
        ASSERT_EQ(count, 2u);
        // The older root must still be laid out under its own name after the failed change.
        EXPECT_STREQ(HistoryBuildTestName(rows[0].rootType), "HistoryRootV0");
    }
}

// A record the older version no longer defines is laid out as an empty one.
TEST(ModelFileHistoryBuild, UndefinedRecordIsEmpty) {
    // Only the leaf is logged as new, while the root's leaves field is not logged as added, so
    // version 0 keeps a reference to a record it does not define.
    const ModelFileHistoryChunk chunk = {HISTORY_BUILD_TEST_FOURCC, HistoryBuildTestRootDef, {
        {"HistoryRootV0", 0, {}},
        {"HistoryRootV1", 0, {{.kind = New, .record = "HistoryLeaf", .fields = {{"value", {PACK_TYPE_DWORD}}}}}},
    }};
    CAssertCatcher asserts;
    const CModelFileHistory history({&chunk, 1});
    unsigned count = 0;
    const PackTypeDef* v0 = history.Rows(HISTORY_BUILD_TEST_FOURCC, &count)[0].rootType;
    // Entry 1 is leaves. Its reference must be a real definition holding just a terminator, so
    // that code walking the older version can follow it.
    EXPECT_EQ(PackDefSize(PackDefReference(&v0[1])), 0u);
    EXPECT_EQ(PackDefReference(&v0[1])->type, PACK_TYPE_TERMINATOR);
}

// The last version is the current root's.
TEST(ModelFileHistoryBuild, LastVersionNamesTheCurrentRoot) {
    // With a single version nothing is undone or laid out, so only the comparison of the base
    // names OtherRoot and HistoryRoot can assert.
    const ModelFileHistoryChunk chunk = {HISTORY_BUILD_TEST_FOURCC, HistoryBuildTestRootDef, {{"OtherRootV0", 0, {}}}};
    CAssertCatcher asserts;
    const CModelFileHistory history({&chunk, 1});
    EXPECT_TRUE(asserts.Saw("Model history: the last version is not the current root"));
}

// The model chunks' change log fits the current records at every step, and
// every version it lists gets its definitions.
TEST(ModelFileHistoryBuild, ModelChunkHistoryFitsItsRecords) {
    CAssertCatcher asserts;
    const CModelFileHistory history(ModelFileHistoryChunks());
    // Every collected text becomes a failure of its own, so one run reports all the places where
    // the log and the records disagree.
    for (const std::string& text : asserts.Texts())
        ADD_FAILURE() << text;
    for (const ModelFileHistoryChunk& chunk : ModelFileHistoryChunks()) {
        unsigned count = 0;
        const ModelFileVersionRow* rows = history.Rows(chunk.fourcc, &count);
        // A count of 0 would come with null rows, so the test must stop before count - 1 is used
        // as an index.
        ASSERT_EQ(count, chunk.versions.size());
        EXPECT_EQ(rows[count - 1].rootType, chunk.current);
    }
}
