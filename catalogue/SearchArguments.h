#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/KeepRule.h"
#include "catalogue/ListOrder.h"
#include "platform/core/ByteSize.h"
#include "platform/os/DriveArguments.h"

struct CSearchOptions;

// An option's value that cannot be taken, in the one line both programs
// say it in: "--exclude: not a pattern: '[abc'".
class CBadOptionValue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An option given without its value: "--exclude needs a pattern".
class CMissingOptionValue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The options both programs take from a command line, each only when
// given: the search's, the keep rule and the folders protected for the run.
struct CSearchArguments {
    std::optional<std::vector<std::string>> exclude;  // empty patterns left out
    std::optional<std::vector<std::string>> only;
    std::optional<CTypedSize> minSize;
    std::optional<ListOrder> order;
    bool bCopyNames = false;
    std::optional<KeepRule> keep;
    std::vector<std::string> protect;  // real paths (FolderArgument)

    // The options with what was given, on top of base.
    CSearchOptions Over(CSearchOptions base) const;
};

// The value of the option name at args[i], given as "NAME VALUE" (i then
// moves past the value) or "NAME=VALUE"; nothing when args[i] is not that
// option. valueWords name the value where it is missing ("a pattern").
std::optional<std::string> TakeOptionValue(const std::vector<std::string>& args, std::size_t& i,
                                           std::string_view name, std::string_view valueWords);

// Takes args[i] into arguments when it is one of the shared options
// (--exclude PATTERN, --only PATTERN, --min-size SIZE, --sort name|size,
// --copy-names, --keep RULE, --protect DIR), moving i past its value; false
// when it is none of them. Throws CBadOptionValue, CMissingOptionValue or,
// for a folder that is not one, CDriveArgumentError. The folders are looked
// up with folders.
bool TakeSearchArgument(const std::vector<std::string>& args, std::size_t& i,
                        CSearchArguments& arguments,
                        const DirectoryLookup& folders = FolderArgument);
