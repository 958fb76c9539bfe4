// CObList and CMapStringToOb: positions, order, the shared node pool, the
// hash map at scale.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/MapStringToOb.h"
#include "platform/core/ObList.h"

namespace {

// A CObject with a number, so that a container of pointers can be compared as a row of ints. The
// static_casts back from CObject* in this file hold only because CItem objects are what the tests
// store.
class CItem : public CObject {
public:
    explicit CItem(int value = 0) : m_value(value) {}
    int m_value;
};

// Items that live for one test.
class Items {
public:
    // Item i carries the value i, so an expected list such as {0, 1, 2} stands for items[0],
    // items[1], items[2].
    explicit Items(int count) {
        for (int i = 0; i < count; ++i)
            m_items.push_back(std::make_unique<CItem>(i));
    }
    CItem* operator[](int i) const { return m_items[std::size_t(i)].get(); }

private:
    // The containers hold bare pointers into these items, so a test declares its Items before the
    // list or map and they are destroyed after it.
    std::vector<std::unique_ptr<CItem>> m_items;
};

std::vector<int> Values(const CObList& list) {
    std::vector<int> values;
    // GetNext returns the element at pos and moves pos to the following node, or to null after the
    // tail, so the loop has no step of its own. The element is dereferenced, so a list holding a
    // null cannot be passed here.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        values.push_back(static_cast<const CItem*>(list.GetNext(pos))->m_value);
    }
    return values;
}

std::vector<int> ValuesBackwards(const CObList& list) {
    std::vector<int> values;
    // This walk follows the backward links. An insertion or removal that mended only the forward
    // ones would still pass Values and is caught here.
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;) {
        values.push_back(static_cast<const CItem*>(list.GetPrev(pos))->m_value);
    }
    return values;
}

// Checks the links both ways and the count.
void ExpectList(const CObList& list, const std::vector<int>& expected) {
    EXPECT_EQ(Values(list), expected);
    // For an expected {0, 1, 2} the walk from the tail has to give {2, 1, 0}.
    std::vector<int> backwards(expected.rbegin(), expected.rend());
    EXPECT_EQ(ValuesBackwards(list), backwards);
    EXPECT_EQ(list.GetCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(list.IsEmpty(), expected.empty());
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizers replace the allocator, so the figures of mallinfo2 say nothing about the pool and the
// test that reads them is skipped.
constexpr bool kMallocStatsMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// The feature test sits in an #if of its own, because a preprocessor without __has_feature could
// not parse the call even behind a defined() in the same condition.
constexpr bool kMallocStatsMeaningful = false;
#else
constexpr bool kMallocStatsMeaningful = true;
#endif
#else
constexpr bool kMallocStatsMeaningful = true;
#endif

}  // namespace

TEST(ObList, AddHeadAddTailAndEnds) {
    Items items(4);
    CObList list;
    ExpectList(list, {});
    list.AddTail(items[1]);
    list.AddTail(items[2]);
    list.AddHead(items[0]);
    list.AddTail(items[3]);
    ExpectList(list, {0, 1, 2, 3});
    EXPECT_EQ(list.GetHead(), items[0]);
    EXPECT_EQ(list.GetTail(), items[3]);
    list.GetHead() = items[3];  // a reference into the node
    EXPECT_EQ(list.GetHead(), items[3]);
    // Put the first item back, so that the removals below see the order 0, 1, 2, 3 again.
    list.GetHead() = items[0];
    EXPECT_EQ(list.RemoveHead(), items[0]);
    EXPECT_EQ(list.RemoveTail(), items[3]);
    ExpectList(list, {1, 2});
    EXPECT_EQ(list.RemoveTail(), items[2]);
    // The last node is head and tail at once, so removing it from either end has to clear both end
    // positions.
    EXPECT_EQ(list.RemoveHead(), items[1]);
    ExpectList(list, {});
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
}

TEST(ObList, PositionsSurviveRemovalOfOtherNodes) {
    Items items(6);
    CObList list;
    std::vector<POSITION> positions;
    for (int i = 0; i < 6; ++i)
        positions.push_back(list.AddTail(items[i]));
    list.RemoveAt(positions[0]);  // the head
    list.RemoveAt(positions[5]);  // the tail
    list.RemoveAt(positions[2]);  // a middle node
    ExpectList(list, {1, 3, 4});
    EXPECT_EQ(list.GetAt(positions[1]), items[1]);
    EXPECT_EQ(list.GetAt(positions[3]), items[3]);
    EXPECT_EQ(list.GetAt(positions[4]), items[4]);
    // Nodes added and removed elsewhere leave them alone too.
    for (int round = 0; round < 100; ++round) {
        POSITION added = list.AddHead(items[0]);
        // The node that held items[5] was removed above, so the one inserted here is its only
        // place in the list and the Find below cannot hit another.
        list.InsertAfter(positions[3], items[5]);
        list.RemoveAt(added);
        list.RemoveAt(list.Find(items[5]));
    }
    // The nodes left are 1, 3 and 4. Each step hands out the element under pos first and then
    // moves pos, which is why every call is followed by a check of both.
    POSITION pos = positions[1];
    EXPECT_EQ(list.GetNext(pos), items[1]);
    EXPECT_EQ(pos, positions[3]);
    EXPECT_EQ(list.GetNext(pos), items[3]);
    EXPECT_EQ(pos, positions[4]);
    // Stepping back works the same way: items[4] is returned, and only then does pos go to the
    // node of 3.
    EXPECT_EQ(list.GetPrev(pos), items[4]);
    EXPECT_EQ(pos, positions[3]);
    // SetAt changes the element and keeps the node, so 3 turns into 2 in the same place and the
    // count stays at three.
    list.SetAt(positions[3], items[2]);
    ExpectList(list, {1, 2, 4});
}

TEST(ObList, AddWholeListKeepsItsOrder) {
    Items items(7);
    CObList list;
    list.AddTail(items[3]);
    list.AddTail(items[4]);
    CObList front;
    front.AddTail(items[0]);
    front.AddTail(items[1]);
    front.AddTail(items[2]);
    CObList back;
    back.AddTail(items[5]);
    back.AddTail(items[6]);
    // The added list keeps its own order in front of 3. Adding its elements singly to the head,
    // first to last, would give 2, 1, 0 instead.
    list.AddHead(&front);
    list.AddTail(&back);
    ExpectList(list, {0, 1, 2, 3, 4, 5, 6});
    ExpectList(front, {0, 1, 2});  // the other list is left as it was
    ExpectList(back, {5, 6});

    CObList empty;
    // Adding an empty list at either end must change neither the links nor the count.
    list.AddHead(&empty);
    list.AddTail(&empty);
    ExpectList(list, {0, 1, 2, 3, 4, 5, 6});
    // With no head to link to, the first node added has to become both ends of the list.
    empty.AddHead(&back);
    ExpectList(empty, {5, 6});
}

TEST(ObList, AddListToItself) {
    Items items(3);
    CObList list;
    for (int i = 0; i < 3; ++i)
        list.AddTail(items[i]);
    // Source and target are one list. A copy that walked until it met the end would run into the
    // nodes it had just added and never stop, so the extent has to be settled before the first one
    // goes in.
    list.AddTail(&list);
    ExpectList(list, {0, 1, 2, 0, 1, 2});
    CObList other;
    other.AddTail(items[1]);
    other.AddTail(items[2]);
    // At the head the danger is the order: the copies must come out as 1, 2 in front of the old 1,
    // 2.
    other.AddHead(&other);
    ExpectList(other, {1, 2, 1, 2});
}

TEST(ObList, InsertBeforeAndAfter) {
    Items items(6);
    CObList list;
    POSITION two = list.AddTail(items[2]);
    POSITION zero = list.InsertBefore(two, items[0]);  // before the head: the new head
    EXPECT_EQ(list.GetHeadPosition(), zero);
    // The position two is still used after nodes have gone in around it, so this test too relies
    // on positions that stay valid.
    list.InsertAfter(zero, items[1]);
    POSITION four = list.InsertAfter(two, items[4]);  // after the tail: the new tail
    EXPECT_EQ(list.GetTailPosition(), four);
    list.InsertBefore(four, items[3]);
    ExpectList(list, {0, 1, 2, 3, 4});
    list.InsertBefore(nullptr, items[5]);  // a null position is the head...
    list.InsertAfter(nullptr, items[5]);   // ...or the tail
    ExpectList(list, {5, 0, 1, 2, 3, 4, 5});
}

TEST(ObList, FindIndexAndFind) {
    Items items(10);
    CObList list;
    std::vector<POSITION> positions;
    // Ten nodes hold five items twice: items[3] is at positions 3 and 8, which gives Find a second
    // match to go on to.
    for (int i = 0; i < 10; ++i)
        positions.push_back(list.AddTail(items[i % 5]));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list.FindIndex(i), positions[std::size_t(i)]) << i;
    // Valid indices run from 0 to GetCount() - 1; on either side of that range, and in an empty
    // list, the answer is a null position.
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    EXPECT_EQ(list.FindIndex(10), nullptr);
    EXPECT_EQ(CObList().FindIndex(0), nullptr);

    EXPECT_EQ(list.Find(items[3]), positions[3]);
    EXPECT_EQ(list.Find(items[3], positions[3]), positions[8]);  // the search starts after
    EXPECT_EQ(list.Find(items[3], positions[8]), nullptr);
    // Starting after position 4, the search passes over the first items[0] at position 0 and stops
    // at the one at position 5.
    EXPECT_EQ(list.Find(items[0], positions[4]), positions[5]);
    // Its value is 0, the same as that of items[0], so a Find that compared contents would hit;
    // only the pointer counts.
    CItem stranger;
    EXPECT_EQ(list.Find(&stranger), nullptr);
    EXPECT_EQ(list.Find(nullptr), nullptr);
    // The cast picks the AddTail that takes an element, since a bare nullptr would fit the one
    // taking a list as well. A stored null is then found like any other element.
    list.AddTail(static_cast<CObject*>(nullptr));
    EXPECT_EQ(list.Find(nullptr), list.GetTailPosition());
}

TEST(ObList, RemoveAllAndReuse) {
    Items items(100);
    CObList list;
    // Refilling after RemoveAll shows that both ends and the count were reset; a stale tail would
    // link new nodes to freed ones.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 100; ++i)
            list.AddTail(items[i]);
        EXPECT_EQ(list.GetCount(), 100);
        list.RemoveAll();
        ExpectList(list, {});
    }
    list.AddTail(items[7]);
    ExpectList(list, {7});
}

TEST(ObList, ListsOfOneBlockSizeShareThePool) {
    // A block size no other test uses, so this pool is this test's alone.
    constexpr int kBlockSize = 7;
    Items items(3);
    CObList first(kBlockSize);
    CObList second(kBlockSize);
    POSITION a = first.AddTail(items[0]);
    // The second node of the pool goes to another list than the first. The distance checked below
    // is that of three 8-byte pointers, so it fits a 64-bit build and leaves no room for a header
    // between nodes.
    POSITION b = second.AddTail(items[1]);
    // Both nodes come from one block: a list of one element holds no block of its own.
    EXPECT_EQ(reinterpret_cast<char*>(b) - reinterpret_cast<char*>(a), 24);
    // A freed node is the next one handed out, to any list of the pool.
    first.RemoveAt(a);
    // This list did not exist when the node was freed, yet it gets that very address: the free
    // nodes belong to the block size and not to a list.
    CObList third(kBlockSize);
    EXPECT_EQ(third.AddTail(items[2]), a);
    ExpectList(first, {});
    ExpectList(second, {1});
    ExpectList(third, {2});
}

TEST(ObList, ManyListsOfOneElement) {
    constexpr int kLists = 100000;
    Items items(3);
    // The second round starts after all lists of the first are destroyed, so it works with nodes
    // or blocks that were given back.
    for (int round = 0; round < 2; ++round) {
        std::vector<std::unique_ptr<CObList>> lists;
        lists.reserve(kLists);
        std::set<POSITION> positions;
        for (int i = 0; i < kLists; ++i) {
            lists.push_back(std::make_unique<CObList>());
            positions.insert(lists.back()->AddTail(items[i % 3]));
        }
        EXPECT_EQ(positions.size(), std::size_t(kLists));  // no node given out twice
        for (int i = 0; i < kLists; ++i) {
            // ASSERT ends the test at the first bad list, where EXPECT could print a hundred
            // thousand failures.
            ASSERT_EQ(lists[std::size_t(i)]->GetCount(), 1);
            ASSERT_EQ(lists[std::size_t(i)]->GetHead(), items[i % 3]);
        }
        // Destroy every other list first, then fill the survivors: freed nodes are reused.
        for (int i = 0; i < kLists; i += 2)
            lists[std::size_t(i)].reset();
        for (int i = 1; i < kLists; i += 2)
            lists[std::size_t(i)]->AddTail(items[0]);
        for (int i = 1; i < kLists; i += 2) {
            // List 5, for example, first got items[5 % 3], whose value is 2, and now has to read
            // {2, 0}. A node handed to two lists would show here as a wrong value or length.
            ASSERT_EQ(Values(*lists[std::size_t(i)]), (std::vector<int>{i % 3, 0}));
        }
    }
}

namespace {

// The heap's memory in use, the blocks it maps on their own included.
std::size_t HeapInUse() {
    // glibc counts blocks carved from its arenas in uordblks and blocks mapped singly in hblkhd.
    // Which one a pool block falls under depends on its size, so the sum is what stays comparable.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace

TEST(ObList, PoolGivesMemoryBackWhenEmptied) {
    if (!kMallocStatsMeaningful)
        GTEST_SKIP() << "malloc statistics are not kept under the sanitizer";
    constexpr int kBlockSize = 1000;  // this test's own pool
    CItem item;
    // Measured after the item exists and before the list does, so the growth seen below comes from
    // the nodes.
    const std::size_t before = HeapInUse();
    {
        CObList list(kBlockSize);
        for (int i = 0; i < 1000000; ++i)
            list.AddTail(&item);
        // The nodes take at least 24,000,000 bytes; the lower bound leaves some slack and still
        // proves that the memory shows up in the figures.
        EXPECT_GT(HeapInUse(), before + 20000000);  // a million nodes of 24 bytes
    }
    // The list is gone at the end of the inner scope. The slack of 100,000 bytes is about four
    // blocks of 1000 nodes, against the thousand blocks that a million nodes need.
    EXPECT_LT(HeapInUse(), before + 100000);
}

// ---------------------------------------------------------------------------

TEST(MapStringToOb, SetLookupRemove) {
    Items items(3);
    CMapStringToOb map;
    EXPECT_TRUE(map.IsEmpty());
    CObject* value = items[2];
    EXPECT_FALSE(map.Lookup("a.txt", value));
    EXPECT_EQ(value, items[2]);  // left alone when the key is missing
    EXPECT_EQ(map.LookupKey("a.txt"), std::nullopt);

    // SetAt returns a view of the key as the map holds it. Its address serves below as the mark of
    // the entry: the same pointer means that no second entry was made.
    const std::string_view stored = map.SetAt("a.txt", items[0]);
    EXPECT_EQ(stored, "a.txt");
    EXPECT_EQ(map.LookupKey("a.txt")->data(), stored.data());
    ASSERT_TRUE(map.Lookup("a.txt", value));
    EXPECT_EQ(value, items[0]);
    EXPECT_EQ(map.SetAt("a.txt", items[1]).data(), stored.data());  // a new value, the same entry
    ASSERT_TRUE(map.Lookup("a.txt", value));
    EXPECT_EQ(value, items[1]);
    EXPECT_EQ(map.GetCount(), 1);

    map.SetAt("", items[2]);  // the empty key is a key like another
    ASSERT_TRUE(map.Lookup("", value));
    EXPECT_EQ(value, items[2]);
    EXPECT_EQ(map.GetCount(), 2);

    EXPECT_TRUE(map.RemoveKey("a.txt"));
    EXPECT_FALSE(map.RemoveKey("a.txt"));
    EXPECT_FALSE(map.Lookup("a.txt", value));
    EXPECT_EQ(map.GetCount(), 1);
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    EXPECT_FALSE(map.Lookup("", value));
    // An emptied map has to take new keys without being built again.
    map.SetAt("again", items[0]);
    EXPECT_EQ(map.GetCount(), 1);
}

TEST(MapStringToOb, KeysDifferingOnlyInCaseAreDistinct) {
    Items items(4);
    CMapStringToOb map;
    map.SetAt("readme.txt", items[0]);
    map.SetAt("README.TXT", items[1]);
    map.SetAt("ReadMe.txt", items[2]);
    EXPECT_EQ(map.GetCount(), 3);
    CObject* value = nullptr;
    ASSERT_TRUE(map.Lookup("readme.txt", value));
    EXPECT_EQ(value, items[0]);
    ASSERT_TRUE(map.Lookup("README.TXT", value));
    EXPECT_EQ(value, items[1]);
    ASSERT_TRUE(map.Lookup("ReadMe.txt", value));
    EXPECT_EQ(value, items[2]);
    // A fourth spelling that was never added; a map that folded case would find it.
    EXPECT_FALSE(map.Lookup("Readme.txt", value));
    EXPECT_TRUE(map.RemoveKey("README.TXT"));
    EXPECT_TRUE(map.Lookup("readme.txt", value));
    EXPECT_FALSE(map.Lookup("README.TXT", value));
}

TEST(MapStringToOb, HundredThousandKeysAndAWalkVisitingEachOnce) {
    constexpr int kKeys = 100000;
    Items items(kKeys);
    CMapStringToOb map(64);
    std::vector<std::string_view> stored;
    stored.reserve(kKeys);
    for (int i = 0; i < kKeys; ++i) {
        // Short names with shared prefixes and suffixes, like file names; some long.
        std::string key = "file" + std::to_string(i) + (i % 3 == 0 ? ".txt" : ".c");
        // Key 30, for instance, is "file30.txt" followed by 40 times x, too long for the inline
        // buffer of a std::string.
        if (i % 10 == 0)
            key += std::string(40, 'x');
        // The local key dies with each round, so the view kept here has to point into the map's
        // own copy. It stays valid only as long as its entry does.
        stored.push_back(map.SetAt(key, items[i]));
    }
    EXPECT_EQ(map.GetCount(), kKeys);

    // The table grew many times: every stored key is still where it was.
    for (int i = 0; i < kKeys; ++i) {
        ASSERT_EQ(map.LookupKey(stored[std::size_t(i)])->data(), stored[std::size_t(i)].data())
            << i;
        CObject* value = nullptr;
        ASSERT_TRUE(map.Lookup(stored[std::size_t(i)], value));
        ASSERT_EQ(value, items[i]);
    }

    std::vector<int> visits(kKeys, 0);
    int walked = 0;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        std::string_view key;
        CObject* value = nullptr;
        // Fills in key and value from the entry at pos and moves pos on, to null after the last
        // entry.
        map.GetNextAssoc(pos, key, value);
        // The test relies on no order of the walk: the item's value tells which key this should
        // be.
        const int index = static_cast<CItem*>(value)->m_value;
        ASSERT_EQ(key.data(), stored[std::size_t(index)].data());
        ++visits[std::size_t(index)];
        ++walked;
    }
    // The total alone would also fit one key visited twice and another missed; the count for each
    // key rules that out.
    EXPECT_EQ(walked, kKeys);
    EXPECT_TRUE(std::all_of(visits.begin(), visits.end(), [](int n) { return n == 1; }));

    // The copying walk gives the same.
    int copied = 0;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr; ++copied) {
        std::string key;
        CObject* value = nullptr;
        // With a std::string the overload that copies the key is chosen, so the text does not
        // depend on the entry staying in the map.
        map.GetNextAssoc(pos, key, value);
        ASSERT_EQ(key, stored[std::size_t(static_cast<CItem*>(value)->m_value)]);
    }
    EXPECT_EQ(copied, kKeys);

    // Remove half; the rest stay put and the walk sees exactly them.
    for (int i = 0; i < kKeys; i += 2) {
        // The stored view points into the very entry being removed, so the key is copied first and
        // stays readable throughout the call.
        const std::string key(stored[std::size_t(i)]);
        ASSERT_TRUE(map.RemoveKey(key));
    }
    EXPECT_EQ(map.GetCount(), kKeys / 2);
    // Only odd indices are read from here on, because the views of the removed even keys no longer
    // point at live text.
    for (int i = 1; i < kKeys; i += 2) {
        ASSERT_EQ(map.LookupKey(stored[std::size_t(i)])->data(), stored[std::size_t(i)].data());
    }
    int left = 0;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr; ++left) {
        std::string_view key;
        CObject* value = nullptr;
        map.GetNextAssoc(pos, key, value);
        ASSERT_EQ(static_cast<CItem*>(value)->m_value % 2, 1);
    }
    EXPECT_EQ(left, kKeys / 2);
}

TEST(MapStringToOb, RemovedKeysCanComeBack) {
    Items items(2);
    CMapStringToOb map(4);
    map.SetAt("keep", items[0]);
    // If removals left marks in the table, a thousand rounds on so few entries would pile them up,
    // until a search for a missing key slowed down or found no end.
    for (int round = 0; round < 1000; ++round) {
        map.SetAt("gone", items[1]);
        ASSERT_TRUE(map.RemoveKey("gone"));
    }
    map.SetAt("back", items[1]);
    CObject* value = nullptr;
    EXPECT_TRUE(map.Lookup("keep", value));
    EXPECT_TRUE(map.Lookup("back", value));
    EXPECT_FALSE(map.Lookup("gone", value));
    EXPECT_EQ(map.GetCount(), 2);
}

// A catalogue files names it keeps itself, hashed elsewhere: the map must
// not copy them, and must find them by any copy.
TEST(MapStringToOb, KeptKeysAreNotCopied) {
    Items items(2);
    CMapStringToOb map;
    // This string owns the bytes the map will point at, so it has to stay alive and unchanged
    // while the map uses the entry.
    const std::string kept = "shared.txt";
    // The hash passed in has to be the one HashKey gives for the same text, since the lookups by
    // text further down must arrive at the same entry.
    const std::uint64_t hash = CMapStringToOb::HashKey(kept);
    map.Prefetch(hash);  // harmless on an empty map
    bool bAdded = false;
    // The call returns a reference to the value slot, and bAdded tells whether the entry is new;
    // the caller fills a new slot through the reference.
    map.LookupOrAddKept(kept, hash, bAdded) = items[0];
    EXPECT_TRUE(bAdded);
    EXPECT_EQ(map.LookupKey(std::string("shared.txt"))->data(), kept.data());
    const std::string copy = kept;
    // An equal text at another address leads to the entry already there, so the slot shows
    // items[0] and the count stays at one.
    CObject*& value = map.LookupOrAddKept(copy, CMapStringToOb::HashKey(copy), bAdded);
    EXPECT_FALSE(bAdded);
    EXPECT_EQ(value, items[0]);
    EXPECT_EQ(map.GetCount(), 1);
}
