/*
 * Feeds command lines to ProgramArguments and compares what is left once the window system's
 * options are taken out. Each case names the fault that a mismatch would reveal.
 */
#include "platform/ui/WindowSystemOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts a program name in front, as main receives it; the expected lists do not contain it. The
// pointers lead into args, which is a copy and lives until the call has returned.
std::vector<std::string> Arguments(std::vector<std::string> args) {
    args.insert(args.begin(), "veltrane");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    return ProgramArguments(static_cast<int>(argv.size()), argv.data());
}

TEST(ProgramArguments, LeaveOutTheWindowSystemsOptionsAndKeepTheRest) {
    struct Case {
        const char* fault;
        std::vector<std::string> args;
        std::vector<std::string> expected;
    };
    // "-platform" takes the next word with it, "-reverse" goes alone, and from "--" on everything
    // stays, the dashes included.
    const Case cases[] = {
        {"an option's value taken for a directory", {"-platform", "offscreen", "/docs"}, {"/docs"}},
        {"the two-dash form kept", {"--style", "Fusion", "e=/b"}, {"e=/b"}},
        {"a joined value kept", {"-style=Fusion", "/docs"}, {"/docs"}},
        {"a flag's neighbour swallowed", {"-reverse", "/docs", "-nograb"}, {"/docs"}},
        {"an option after -- taken out", {"--", "-style", "x"}, {"--", "-style", "x"}},
        {"the program's own options taken out",
         {"--help", "-x", "--version"},
         {"--help", "-x", "--version"}},
        {"a joined value on an option that has none accepted",
         {"-platform=xcb"},
         {"-platform=xcb"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Arguments(c.args), c.expected) << c.fault;
}

}  // namespace
