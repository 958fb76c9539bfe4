#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include "platform/os/NativeDirectory.h"

// A directory in which the search filed files, shared by all its records:
// the text the program shows and saves ("c:\dos\", lower case, ending in a
// backslash) and the native directory the files really are in.
struct CFolder {
    std::string m_strText;
    CNativeDirectory m_native;

    // The folder whose m_strText text is: records keep only a reference to
    // the text, and the text is the folder's first member.
    static const CFolder& OfText(const std::string& text);
};

static_assert(std::is_standard_layout_v<CFolder> && offsetof(CFolder, m_strText) == 0,
              "a folder's address is its text's");

inline const CFolder& CFolder::OfText(const std::string& text) {
    return *reinterpret_cast<const CFolder*>(&text);
}
