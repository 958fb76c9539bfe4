#pragma once

#include <string>
#include <vector>

// The record lines of a saved list's bytes, each without its line feed, in
// order: the count (16 bits, or 0xFFFF and 32 bits), the class tag and
// descriptor before the first record, the tag 0x8001 before each later one.
// Fails the test on bytes of any other form.
std::vector<std::string> SavedListLines(const std::string& bytes);
