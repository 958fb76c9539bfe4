#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/properties/Finding.h"

// How an Open of a file went.
struct OpenOutcome {
    bool bOpened = false;
    std::vector<std::string> messages;  // what the user was told, in order
    // The same records in the same order and, when it did not open, the
    // catalogue as changed since its last save as it was.
    bool bCatalogueUnchanged = false;
    std::size_t nLargestAllocation = 0;  // bytes, the most asked for at once while it opened
};

// Opens a file of these bytes as the program's Open does.
using SavedListOpen = std::function<OpenOutcome(std::string_view bytes)>;

// A saved list of no records, in either count form: the 16-bit word 0, or
// the escape 0xFFFF and the 32-bit count 0. Nothing follows the count.
bool IsEmptySavedList(std::string_view bytes);

// Only an empty saved list opens, silently; anything else says "Unexpected
// file format." once. Either way the catalogue stays as it was, and no
// allocation is larger than the file's size warrants: twice the file, and
// 64 KiB for buffers and texts.
Finding CheckSavedListOpen(std::string_view bytes, const SavedListOpen& open);
