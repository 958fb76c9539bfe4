// The report's whole request, parsed only. The input is the arguments
// separated by NUL bytes, as /proc/PID/cmdline holds them.

#include <cstddef>
#include <cstdint>

#include "app/list/ReportRequest.h"
#include "catalogue/SearchArguments.h"
#include "tests/fuzz/properties/DriveProperties.h"
#include "tests/fuzz/properties/FuzzInput.h"

namespace {

std::variant<std::vector<CDrive>, CRefusal> Parse(const std::vector<std::string>& args,
                                                  const DirectoryLookup& lookup) {
    try {
        return ParseReportRequest(args, {lookup, lookup}).drives;
    } catch (const CUsageError& e) {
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
