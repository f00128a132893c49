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
