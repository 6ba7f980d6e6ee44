// TscOwnedList: the items keep their order through every edit, and each
// item is freed exactly once, by the list or by whoever took it out.
#include "script/ownedlist.h"

#include <gtest/gtest.h>

#include <vector>

using namespace bralvo::script;

namespace {

// Notes its number in a shared record when freed.
struct Tracked {
    Tracked(int number, std::vector<int> &freed) : number(number), freed(freed) {}
    ~Tracked() { freed.push_back(number); }
    int number;
    std::vector<int> &freed;
};

std::vector<int> numbersOf(const TscOwnedList<Tracked> &list)
{
    std::vector<int> numbers;
    for (Tracked *item : list)
        numbers.push_back(item->number);
    return numbers;
}

} // namespace

TEST(OwnedList, EditsKeepTheOrderAndFreeEachItemOnce)
{
    std::vector<int> freed;
    {
        TscOwnedList<Tracked> list;
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(list.begin(), list.end());
        for (int n = 1; n <= 20; ++n) // grows through several blocks
            list.push_back(std::make_unique<Tracked>(n, freed));
        list.insert(0, std::make_unique<Tracked>(0, freed));
        list.insert(5, std::make_unique<Tracked>(100, freed));
        list.insert(list.size(), std::make_unique<Tracked>(200, freed));
        EXPECT_EQ(list.size(), 23);
        EXPECT_EQ(list.front()->number, 0);
        EXPECT_EQ(list.back()->number, 200);
        EXPECT_EQ(list[5]->number, 100);

        std::unique_ptr<Tracked> taken = list.take(5);
        EXPECT_EQ(taken->number, 100);
        list.erase(0);
        EXPECT_EQ(freed, std::vector<int>{0});
        std::vector<int> expected;
        for (int n = 1; n <= 20; ++n)
            expected.push_back(n);
        expected.push_back(200);
        EXPECT_EQ(numbersOf(list), expected);

        TscOwnedList<Tracked> other;
        other.push_back(std::make_unique<Tracked>(300, freed));
        other = std::move(list); // frees 300, takes the rest
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(freed, (std::vector<int>{0, 300}));
        EXPECT_EQ(numbersOf(other), expected);
        freed.clear();
    }
    // The list's items first to last, then (declared before it) the one taken.
    std::vector<int> expected;
    for (int n = 1; n <= 20; ++n)
        expected.push_back(n);
    expected.push_back(200);
    expected.push_back(100);
    EXPECT_EQ(freed, expected);
}

TEST(OwnedList, ReserveMakesRoomWithoutLosingItems)
{
    std::vector<int> freed;
    TscOwnedList<Tracked> list;
    list.reserve(3);
    list.push_back(std::make_unique<Tracked>(1, freed));
    list.reserve(40);
    for (int n = 2; n <= 40; ++n)
        list.push_back(std::make_unique<Tracked>(n, freed));
    list.reserve(2); // less than held: nothing changes
    EXPECT_EQ(list.size(), 40);
    EXPECT_EQ(list.back()->number, 40);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(freed.size(), 40u);
    list.push_back(std::make_unique<Tracked>(41, freed)); // usable again after clear
    EXPECT_EQ(numbersOf(list), std::vector<int>{41});
}
