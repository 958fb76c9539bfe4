/*
 * Turns the argument list into a CReportRequest or throws with a one-line reason. Help and version
 * are looked for first and end the parsing. Otherwise one pass offers each argument to the search
 * options, then to the report's own, and collects the rest as directories. Combinations are
 * checked only after the pass, so the order of options does not matter, and the directories are
 * bound to drives last.
 */
#include "app/list/ReportRequest.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <string_view>

#include "catalogue/SearchArguments.h"
#include "platform/os/DriveArguments.h"

namespace {

// An option that takes a value, and what its message calls the value.
struct ValueOption {
    std::string_view name;
    std::string_view value;
};

constexpr ValueOption kFormat{"--format", "a format"};
constexpr ValueOption kJobs{"--jobs", "a number of threads"};
constexpr ValueOption kSave{"--save", "a file name"};

// The value of option at args[i], given as "--name VALUE" (i then moves past
// the value) or "--name=VALUE"; nothing when args[i] is not that option.
std::optional<std::string> TakeValue(const std::vector<std::string>& args, std::size_t& i,
                                     const ValueOption& option) {
    const std::string& arg = args[i];
    if (arg == option.name) {
        // The next argument is taken as the value whatever it looks like, even when it starts with
        // a dash.
        if (i + 1 == args.size())
            throw CUsageError(std::string(option.name) + " needs " + std::string(option.value));
        return args[++i];
    }
    // The character after the name must be "=", so a longer option with the same beginning is not
    // taken. For "--format=tsv" the name has 8 characters, arg[8] is "=" and the value starts at
    // 9. An empty value is returned as an empty string, and judging it is left to the caller.
    if (arg.size() > option.name.size() && arg.starts_with(option.name) &&
        arg[option.name.size()] == '=') {
        return arg.substr(option.name.size() + 1);
    }
    return std::nullopt;
}

ListFormat ParseFormat(const std::string& text) {
    if (text == "lines")
        return ListFormat::lines;
    if (text == "tsv")
        return ListFormat::tsv;
    if (text == "json")
        return ListFormat::json;
    if (text == "paths0")
        return ListFormat::paths0;
    throw CUsageError("unknown format '" + text + "' (lines, tsv, json or paths0)");
}

// As many threads as the window's Jobs= takes at most: past it, threads cost
// memory and start-up time and read nothing faster.
constexpr unsigned kMostJobs = 1024;

unsigned ParseJobs(const std::string& text) {
    unsigned n = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, n);
    // Tells a number that is too large from text that is no number, as each has its own message.
    // "5000" is all digits and over 1024, so it gets the limit; "5000x" gets the whole-number
    // message below.
    const bool bDigits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    if (bDigits && (error == std::errc::result_out_of_range || n > kMostJobs)) {
        throw CUsageError("--jobs is at most " + std::to_string(kMostJobs) + ", not '" + text +
                          "'");
    }
    // from_chars stops at the first character it cannot use: "12x" yields 12 with stop before the
    // "x", so stop has to be compared with end. "-1" fails because an unsigned parse accepts no
    // sign.
    if (text.empty() || error != std::errc() || stop != end || n == 0)
        throw CUsageError("--jobs needs a whole number of 1 or more, not '" + text + "'");
    return n;
}

// Whether an argument before "--" is one of spellings.
bool HasOption(const std::vector<std::string>& args,
               std::initializer_list<std::string_view> spellings) {
    // Arguments after "--" are directories, so one named "--help" there does not ask for help.
    const auto end = std::find(args.begin(), args.end(), "--");
    return std::any_of(args.begin(), end, [&](const std::string& arg) {
        return std::find(spellings.begin(), spellings.end(), arg) != spellings.end();
    });
}

}  // namespace

CReportRequest ParseReportRequest(const std::vector<std::string>& args,
                                  const CFolderLookup& lookup) {
    CReportRequest request;
    // Looked for before anything is parsed, so help is given even when another argument would
    // throw. The other fields then keep their defaults.
    request.bHelp = HasOption(args, {"--help", "-h"});
    request.bVersion = !request.bHelp && HasOption(args, {"--version"});
    if (request.bHelp || request.bVersion)
        return request;
    std::vector<CDriveArgument> dirs;
    CSearchArguments search;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The reference stays on the argument this round began with, even when TakeValue moves i
        // on to its value.
        const std::string& arg = args[i];
        if (TakeSearchArgument(args, i, search, lookup.folder))
            continue;
        if (auto format = TakeValue(args, i, kFormat)) {
            request.format = ParseFormat(*format);
            request.bFormatGiven = true;
        } else if (arg == "--content") {
            request.bContent = true;
        } else if (arg == "--folders") {
            request.bFolders = true;
        } else if (arg == "--dedupe") {
            request.bDedupe = true;
        } else if (auto jobs = TakeValue(args, i, kJobs)) {
            request.nJobs = ParseJobs(*jobs);
        } else if (auto save = TakeValue(args, i, kSave)) {
            if (save->empty())
                throw CUsageError("--save needs a file name");
            request.savePath = std::move(*save);
        } else if (arg == "--") {
            // Uses up the remaining arguments with the outer loop's own index, which is then
            // args.size(), so the outer loop ends as well.
            for (++i; i < args.size(); ++i)
                dirs.push_back(ParseDriveArgument(args[i]));
        } else if (!arg.empty() && arg[0] == '-') {
            throw CUsageError("unknown option '" + arg + "'");
        } else {
            dirs.push_back(ParseDriveArgument(arg));
        }
    }
    // The default format is lines, so --content without --format is refused too.
    if (request.bContent && request.format != ListFormat::tsv &&
        request.format != ListFormat::json) {
        throw CUsageError("--content goes with --format tsv or --format json");
    }
    if (request.bFolders && (request.savePath || (request.format != ListFormat::tsv &&
                                                  request.format != ListFormat::json))) {
        throw CUsageError("--folders goes with --format tsv or --format json, without --save");
    }
    // As --content already requires tsv or json, --dedupe does so through this check.
    if (request.bDedupe && !request.bContent)
        throw CUsageError("--dedupe goes with --content");
    if (dirs.empty())
        throw CUsageError("no directory given");
    request.searchOptions = search.Over({});
    request.keep = search.keep.value_or(KeepRule::oldest);
    request.protect = std::move(search.protect);
    request.drives = BindDriveArguments(dirs, lookup.drive);
    return request;
}
