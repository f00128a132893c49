#include <gtest/gtest.h>

#include <vector>

#include "engine/core/LiveList.h"

using engine::LiveList;

namespace {

struct Member {
    int id = 0;
    size_t slot = 0;
};

std::vector<int> Ids(LiveList<Member>& list) {
    std::vector<int> ids;
    for (Member* m : list.Items()) ids.push_back(m->id);
    return ids;
}

}  // namespace

TEST(LiveList, KeepsJoiningOrderAndEachMembersPlaceThroughRemovals) {
    std::vector<Member> members(6);
    LiveList<Member> list;
    for (int i = 0; i < 6; ++i) {
        members[i].id = i;
        list.Add(&members[i], members[i].slot);
    }
    list.Remove(members[1].slot);
    list.Remove(members[4].slot);
    list.Remove(members[4].slot);  // a second removal changes nothing
    EXPECT_EQ(list.Count(), 4u);
    // Until compacted the places stay put, emptied ones as nulls.
    EXPECT_EQ(list.Places()[1], nullptr);
    EXPECT_EQ(list.Places()[5], &members[5]);
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 2, 3, 5}));
    for (int i : {0, 2, 3, 5}) EXPECT_EQ(list.Places()[members[i].slot], &members[i]) << i;
    // A member that leaves after compaction leaves from its new place.
    list.Remove(members[5].slot);
    list.Add(&members[1], members[1].slot);
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 2, 3, 1}));
}

TEST(LiveList, StaysWithinTwiceItsMembersWhenNothingReadsIt) {
    // Scene after scene joins and leaves a list that is never compacted by a reader.
    std::vector<Member> members(10);
    LiveList<Member> list;
    for (int round = 0; round < 100; ++round) {
        for (int i = 0; i < 10; ++i) {
            members[i].id = round * 10 + i;
            list.Add(&members[i], members[i].slot);
        }
        for (auto& m : members) EXPECT_EQ(list.Places()[m.slot], &m);
        for (auto& m : members) list.Remove(m.slot);
    }
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_LE(list.Places().size(), 20u);

    // Held, the places stay where they are however many are empty.
    for (int i = 0; i < 10; ++i) list.Add(&members[i], members[i].slot);
    list.HoldPlaces(true);
    size_t last = members[9].slot, end = list.Places().size();
    for (int i = 0; i < 9; ++i) list.Remove(members[i].slot);
    Member late{99, 0};
    list.Add(&late, late.slot);
    EXPECT_EQ(members[9].slot, last);
    EXPECT_EQ(late.slot, end);
    list.HoldPlaces(false);
    EXPECT_EQ(Ids(list), (std::vector<int>{members[9].id, 99}));
}
