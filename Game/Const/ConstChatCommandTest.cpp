/*
 * Checks ChatCommandFind against ids, permission masks and categories written out by hand, then
 * against words that must miss, then across a rebuild of the index. The static initialiser has
 * filled the index before main, so the lookups need no setup. Only the rebuild test writes to the
 * index again.
 */
#include "Game/Const/ConstChatCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConstChatCommandTest, TypedWordsFindTheirCommand) {
    struct Case {
        const char16_t* typed;
        uint32_t commandId;
        uint64_t permissionMask;
        uint64_t category;
    };
    const Case cases[] = {
        {u"age", 0, 1, 4},
        {u"나이", 0, 1, 4},
        {u".bug", 1, 1, 4},
        {u"SAY", 22, 1, 4},
        {u"Say", 22, 1, 4},
        {u"local", 22, 1, 4},
        {u"l", 22, 1, 4},
        {u"g", 21, 1, 4},
        {u"w", 27, 1, 4},
        {u"귓말", 27, 1, 4},
        {u"귀", 27, 1, 4},             // twice in its command
        {u"ok", 28, 1, 12},            // twice in its command
        {u"同意", 28, 1, 12},          // three times
        {u"attention", 29, 1, 13},
        {u"dance", 44, 1, 13},
        {u"DANCE", 44, 1, 13},
        {u"跳舞", 44, 1, 13},
        {u"dancenew", 45, 1, 15},
        {u"mueca", 47, 1, 12},         // also command 68's: the earlier wins
        {u"no", 63, 1, 12},
        {u"경례", 72, 1, 12},          // also command 78's
        {u"절도", 72, 1, 12},
        {u"Dąsanie", 68, 1, 12},       // only A to Z fold
        {u"złapanieoddechu", 36, 1, 12},
        {u"ダンス2", 45, 1, 15},
        {u"yes", 88, 1, 12},
        {u".av", 89, 8192, 4},
        {u".clientCrashOutOfMemory", 95, 16384, 4},
        {u".CLIENTCRASHOUTOFMEMORY", 95, 16384, 4},
        {u".lc", 97, 8192, 4},
        {u".LimitedCinematic", 97, 8192, 4},
        {u".lod", 98, 1024, 4},
        {u".ttf", 109, 1024, 4},
        {u".y", 112, 1024, 4},
        {u".portalcli", 113, 1024, 4},
        {u".return", 114, 1024, 4},
    };
    for (const Case& c : cases) {
        const std::u16string typed = c.typed;
        const ChatCommand* command = ChatCommandFind(c.typed);
        // A null record ends the test here, before the reads below. The message narrows each unit
        // to a char, so only ASCII words print readably.
        ASSERT_NE(command, nullptr) << std::string(typed.begin(), typed.end());
        EXPECT_EQ(command->commandId, c.commandId) << std::string(typed.begin(), typed.end());
        EXPECT_EQ(command->permissionMask, c.permissionMask) << c.commandId;
        EXPECT_EQ(command->category, c.category) << c.commandId;
    }
}

TEST(ConstChatCommandTest, UnknownWordsFindNothing) {
    // Near misses of real names: a prefix, a stray space, an extra letter, a misplaced dot.
    // DĄSANIE misses although Dąsanie is listed, because Ą and ą stay different when only A to Z
    // fold.
    for (const char16_t* typed : {u"", u"sa", u"say ", u" say", u"sayy", u"dancenew2", u"DĄSANIE", u"bug.",
                                  u".cinemas", u"unknown"})
        EXPECT_EQ(ChatCommandFind(typed), nullptr);
    EXPECT_EQ(ChatCommandFind(nullptr), nullptr);
}

TEST(ConstChatCommandTest, TheSameNameFindsTheSameRecord) {
    const ChatCommand* first = ChatCommandFind(u"mueca");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::u16string(first->name), u"mueca");
    // Compares pointers, since two commands share this name and every spelling must settle on the
    // same record.
    EXPECT_EQ(ChatCommandFind(u"MUECA"), first);
    // A rebuilt index holds the same records at the same places.
    ChatCommandTableBuild();
    // The pointer was taken before the rebuild, so equality shows that callers may keep a record
    // across one.
    EXPECT_EQ(ChatCommandFind(u"Mueca"), first);
    EXPECT_EQ(ChatCommandFind(u"say")->commandId, 22u);
}

}  // namespace
