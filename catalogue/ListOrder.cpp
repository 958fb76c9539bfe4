/*
 * Reorders the duplicate list by whole name groups, and turns the order to and from its option
 * word. A first walk copies the record pointers into one flat vector and notes where each group
 * starts, how long it is and its sort keys. Only these notes are sorted; a second walk from the
 * head then writes the pointers back into the same nodes, group by group.
 */
#include "catalogue/ListOrder.h"

#include <algorithm>
#include <limits>
#include <string>

#include "catalogue/CollationPrefix.h"
#include "catalogue/ContentMarks.h"
#include "catalogue/FileInfo.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/core/Text.h"

namespace {

struct Group {
    std::size_t nFirst;  // in the list's records
    std::size_t nCount;
    std::uint64_t nBeyondLargest;
    std::uint64_t prefix;  // CollationPrefix of name
    std::string name;      // the name its records are filed under
};

bool NameFirst(const Group& a, const Group& b) {
    // Unequal prefixes settle the order without reading the names; equal ones settle nothing, so
    // the full comparison follows.
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix;
    return lstrcmp(a.name, b.name) < 0;
}

bool LargerFirst(const Group& a, const Group& b) {
    if (a.nBeyondLargest != b.nBeyondLargest)
        return a.nBeyondLargest > b.nBeyondLargest;
    return NameFirst(a, b);
}

}  // namespace

std::optional<ListOrder> ParseListOrder(std::string_view word) {
    if (word == "name")
        return ListOrder::byName;
    if (word == "size")
        return ListOrder::bySize;
    return std::nullopt;
}

std::string_view ListOrderWord(ListOrder order) {
    return order == ListOrder::bySize ? "size" : "name";
}

std::uint64_t BytesBeyondLargest(const std::vector<CFileInfo*>& group) {
    std::uint64_t nTotal = 0;
    std::uint64_t nLargest = 0;
    for (const CFileInfo* pRecord : group) {
        const std::uint64_t nSize = pRecord->m_dwSize;
        // The total stops at the largest 64-bit value instead of wrapping, so it is never below
        // nLargest and the subtraction cannot underflow.
        nTotal = nSize > std::numeric_limits<std::uint64_t>::max() - nTotal
                     ? std::numeric_limits<std::uint64_t>::max()
                     : nTotal + nSize;
        nLargest = std::max(nLargest, nSize);
    }
    // Sizes 5, 9 and 3 give 17 - 9 = 8; a group of one gives 0.
    return nTotal - nLargest;
}

void OrderDuplicateList(CVeltraneDoc& doc, ListOrder order) {
    std::vector<CFileInfo*> records;
    records.reserve(static_cast<std::size_t>(doc.m_listDuplicates.GetCount()));
    std::vector<Group> groups;
    std::vector<CFileInfo*> group;
    std::string storage;
    for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
        pos = NextNameGroup(doc, pos, group);
        std::string name(doc.FilingNameOf(*group.front(), storage));
        const std::uint64_t prefix = CollationPrefix(name);
        // records.size() is read before the insert below, so it is the index of this group's first
        // record.
        groups.push_back(
            {records.size(), group.size(), BytesBeyondLargest(group), prefix, std::move(name)});
        records.insert(records.end(), group.begin(), group.end());
    }
    // Names are distinct, so no two groups compare equal.
    std::sort(groups.begin(), groups.end(), order == ListOrder::bySize ? LargerFirst : NameFirst);
    POSITION pos = doc.m_listDuplicates.GetHeadPosition();
    for (const Group& sorted : groups) {
        for (std::size_t i = 0; i < sorted.nCount; ++i) {
            doc.m_listDuplicates.SetAt(pos, records[sorted.nFirst + i]);
            doc.m_listDuplicates.GetNext(pos);
        }
    }
}
