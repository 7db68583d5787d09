// The sort orders of the user cells' columns.

#include "Engine/Controls/CtlTextSelectable.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Widgets/User/UsrGridCell.h"
#include "Game/Ui/Widgets/User/UsrStatus.h"

#include <initializer_list>

namespace Ui::User {

namespace {

constexpr uint32_t USER_CELL_TEXT_CHARS = 256;

// The cell's interface when the frame is one of the classes.
template <class I>
const I* UserCellOf(uint32_t cell, std::initializer_list<FFrameProc> procs) {
    // Frame 0 and a frame that is no longer valid both count as missing, and are sorted out before
    // the class is asked for.
    if (!cell || !FrameIsValid(cell))
        return nullptr;
    for (FFrameProc proc : procs) {
        // The cast below checks nothing, so the class test must come first and each proc in the
        // list must belong to a class that implements I.
        if (FrameHasClass(cell, proc))
            return static_cast<const I*>(FrameGetObject(cell));
    }
    return nullptr;
}

// -1, 0 or 1 as a sorts before, with or after b.
template <class T>
int32_t UserCellOrder(const T& a, const T& b) {
    // Comparing instead of subtracting keeps large unsigned values right: 3 against 0x80000000
    // gives -1 with no wrap-around.
    return a < b ? -1 : b < a ? 1 : 0;
}

// Both cells of the classes by the order; a missing cell sorts last.
template <class I, class FOrder>
int32_t UserCellCompare(uint32_t cellA, uint32_t cellB, std::initializer_list<FFrameProc> procs, FOrder order) {
    const I* a = UserCellOf<I>(cellA, procs);
    const I* b = UserCellOf<I>(cellB, procs);
    // Decided outside the order function, so missing cells also go last in columns that sort
    // downwards. Only a present gives -1, only b present gives 1, neither gives 0.
    if (!a || !b)
        return a ? -1 : b ? 1 : 0;
    return order(*a, *b);
}

int32_t UserCellTextOrder(const char16_t* a, const char16_t* b) {
    const int32_t order = CtlTextSelectableCompareNumeric(a, b);
    // Cuts a result of any size down to its sign, so all the comparisons answer -1, 0 or 1.
    return order > 0 ? 1 : order < 0 ? -1 : 0;
}

// Player professions first.
uint32_t UserProfessionGroup(uint32_t profession) {
    return ConstCharProfessionIsPlayer(profession) ? 0 : 1;
}

}  // namespace

int32_t UserCellCompareStatus(uint32_t cellA, uint32_t cellB) {
    return UserCellCompare<IStatusGridCell>(cellA, cellB, {UserStatusGridCellProc}, [](const auto& a, const auto& b) {
        // Goes by weight because the raw numbers are in another order: offline (0) sorts before
        // away (1), but after online (2).
        return UserCellOrder(UserStatusSortWeight(a.GetSortValue()), UserStatusSortWeight(b.GetSortValue()));
    });
}

int32_t UserCellCompareRank(uint32_t cellA, uint32_t cellB) {
    return UserCellCompare<IRankGridCell>(cellA, cellB, {UserRankGridCellProc}, [](const auto& a, const auto& b) {
        return UserCellOrder(a.GetSortValue(), b.GetSortValue());
    });
}

int32_t UserCellCompareName(uint32_t cellA, uint32_t cellB) {
    return UserCellCompare<INameGridCell>(cellA, cellB, {UserNameGridCellProc}, [](const auto& a, const auto& b) {
        char16_t textA[USER_CELL_TEXT_CHARS], textB[USER_CELL_TEXT_CHARS];
        a.GetText(textA, USER_CELL_TEXT_CHARS);
        b.GetText(textB, USER_CELL_TEXT_CHARS);
        return UserCellTextOrder(textA, textB);
    });
}

int32_t UserCellCompareText(uint32_t cellA, uint32_t cellB) {
    // Location and home world cells share this order, so either class is accepted on both sides.
    return UserCellCompare<ITextGridCell>(cellA, cellB, {UserLocationGridCellProc, UserShardGridCellProc},
                                          [](const auto& a, const auto& b) {
                                              char16_t textA[USER_CELL_TEXT_CHARS], textB[USER_CELL_TEXT_CHARS];
                                              a.GetText(textA, USER_CELL_TEXT_CHARS);
                                              b.GetText(textB, USER_CELL_TEXT_CHARS);
                                              // Empty texts go last. For "" against "Abc" the
                                              // flags are true and false, which gives 1; two empty
                                              // texts tie.
                                              if (!*textA || !*textB)
                                                  return UserCellOrder(!*textA, !*textB);
                                              return UserCellTextOrder(textA, textB);
                                          });
}

int32_t UserCellCompareAchPoints(uint32_t cellA, uint32_t cellB) {
    return UserCellCompare<IAchPointsGridCell>(cellA, cellB, {UserAchPointsGridCellProc},
                                               [](const auto& a, const auto& b) {
                                                   // The swapped arguments put high values first: 300
                                                   // against 10 compares 10 with 300 and gives -1.
                                                   // Unknown points (-1) fall to the end without a
                                                   // special case.
                                                   return UserCellOrder(b.GetSortValue(), a.GetSortValue());
                                               });
}

int32_t UserCellCompareLevel(uint32_t cellA, uint32_t cellB) {
    return UserCellCompare<INumberGridCell>(cellA, cellB, {UserLevelGridCellProc}, [](const auto& a, const auto& b) {
        // Swapped in the same way, so the highest level leads and the unknown level 0 comes last.
        return UserCellOrder(b.GetSortValue(), a.GetSortValue());
    });
}

int32_t UserCellCompareProfession(uint32_t cellA, uint32_t cellB) {
    return UserCellCompare<INumberGridCell>(cellA, cellB, {UserProfGridCellProc}, [](const auto& a, const auto& b) {
        const uint32_t professionA = a.GetSortValue(), professionB = b.GetSortValue();
        // The group decides before the number: 4 against 0 gives -1, since 4 is a player
        // profession and 0 is not. Within a group the lower number goes first.
        const int32_t group = UserCellOrder(UserProfessionGroup(professionA), UserProfessionGroup(professionB));
        return group ? group : UserCellOrder(professionA, professionB);
    });
}

int32_t UserCellCompareCraft(uint32_t cellA, uint32_t cellB) {
    return UserCellCompare<ICraftGridCell>(cellA, cellB, {UserCraftGridCellProc}, [](const auto& a, const auto& b) {
        // Disciplines go upwards, and only a tie looks at the ratings, which go downwards: 250
        // against 100 in discipline 3 gives -1. No discipline has a higher number than the real
        // ones and so ends up last.
        const int32_t discipline = UserCellOrder(a.GetDiscipline(), b.GetDiscipline());
        return discipline ? discipline : UserCellOrder(b.GetRating(), a.GetRating());
    });
}

}  // namespace Ui::User
