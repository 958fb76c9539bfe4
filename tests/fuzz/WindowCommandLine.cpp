// The window program's command line, parsed only: the window system's
// options taken out, then [X=]DIR and the program's options. The input is
// the arguments separated by NUL bytes, as /proc/PID/cmdline holds them.

#include <cstddef>
#include <cstdint>

#include "app/CommandLine.h"
#include "catalogue/SearchArguments.h"
#include "platform/ui/WindowSystemOptions.h"
#include "tests/fuzz/properties/DriveProperties.h"
#include "tests/fuzz/properties/FuzzInput.h"

namespace {

std::variant<std::vector<CDrive>, CRefusal> Parse(const std::vector<std::string>& args,
                                                  const DirectoryLookup& lookup) {
    std::vector<char*> argv{const_cast<char*>("veltrane")};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    try {
        const int argc = static_cast<int>(argv.size() - 1);
        return ParseCommandLine(ProgramArguments(argc, argv.data()), {lookup, lookup}).drives;
    } catch (const CCommandLineError& e) {
        return CRefusal{e.what()};
    } catch (const CDriveArgumentError& e) {
        return CRefusal{e.what()};
    } catch (const CBadOptionValue& e) {
        return CRefusal{e.what()};
    } catch (const CMissingOptionValue& e) {
        return CRefusal{e.what()};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AbortOnFinding(CheckCommandLine(PartsBetweenNuls(InputText(data, size)), Parse));
    return 0;
}
