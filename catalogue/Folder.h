#pragma once

#include <string>

#include "platform/os/NativeDirectory.h"

// A directory in which the search filed files, shared by all its records:
// the text the program shows and saves ("c:\dos\", lower case, ending in a
// backslash) and the native directory the files really are in.
struct CFolder {
    std::string m_strText;
    CNativeDirectory m_native;
};
