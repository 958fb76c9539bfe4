#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class CFileInfo;
class CVeltraneDoc;

// The order of the duplicate list's name groups: by name (the collation's
// own), or by the bytes each group holds beyond its largest file (what
// keeping one file of each name would free), largest first, ties by name.
enum class ListOrder { byName, bySize };

// The order a word names ("name", "size"), as options write it; nothing for
// another word.
std::optional<ListOrder> ParseListOrder(std::string_view word);
std::string_view ListOrderWord(ListOrder order);

// Puts the duplicate list's name groups in order, from what the list holds
// now; each group's records keep their order, and every record its
// highlight and marks. The list's nodes stay, so positions stay valid.
void OrderDuplicateList(CVeltraneDoc& doc, ListOrder order);

// The bytes of a group's files beyond its largest one.
std::uint64_t BytesBeyondLargest(const std::vector<CFileInfo*>& group);
