/*
 * Reads search options from a command line in two steps: each argument is matched by name and its
 * value checked and stored, then what was given is laid over a base set of options. Optionals keep
 * "not given" apart from a given value, so the base shows through only where nothing was said. A
 * bad value ends the reading with an exception. The keep rule and protected folders stay out of
 * the merge.
 */
#include "catalogue/SearchArguments.h"

#include "catalogue/SearchOptions.h"
#include "catalogue/SearchPatterns.h"
#include "platform/os/DriveArguments.h"

namespace {

[[noreturn]] void Refuse(std::string_view option, std::string_view what, const std::string& value,
                         std::string_view tail = {}) {
    throw CBadOptionValue(std::string(option) + ": " + std::string(what) + ": '" + value + "'" +
                          std::string(tail));
}

// Adds a pattern to the list that holds it (made when first given); an
// empty pattern is ignored.
void AddPattern(std::optional<std::vector<std::string>>& patterns, std::string pattern) {
    // Made even for an empty pattern: "--exclude=" alone gives a present but empty list, which in
    // Over replaces the base's patterns with none.
    if (!patterns)
        patterns.emplace();
    if (!pattern.empty())
        patterns->push_back(std::move(pattern));
}

}  // namespace

CSearchOptions CSearchArguments::Over(CSearchOptions base) const {
    if (exclude)
        base.exclude = *exclude;
    if (only)
        base.only = *only;
    if (minSize)
        base.nMinSize = minSize->nBytes;
    if (order)
        base.order = *order;
    // Can only switch joining on; a base that has it keeps it.
    if (bCopyNames)
        base.bCopyNames = true;
    return base;
}

std::optional<std::string> TakeOptionValue(const std::vector<std::string>& args, std::size_t& i,
                                           std::string_view name, std::string_view valueWords) {
    const std::string& arg = args[i];
    if (arg == name) {
        // The next argument is taken whatever it looks like: "--only --sort" makes "--sort" the
        // pattern.
        if (i + 1 == args.size())
            throw CMissingOptionValue(std::string(name) + " needs " + std::string(valueWords));
        // i ends on the value, not after it, so the caller's loop still has to step on.
        return args[++i];
    }
    // The "=" check keeps a longer option from matching its prefix; "--sort=" yields an empty
    // value, not nullopt.
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
        return arg.substr(name.size() + 1);
    return std::nullopt;
}

bool TakeSearchArgument(const std::vector<std::string>& args, std::size_t& i,
                        CSearchArguments& arguments, const DirectoryLookup& folders) {
    if (args[i] == "--copy-names") {
        arguments.bCopyNames = true;
        return true;
    }
    if (auto pattern = TakeOptionValue(args, i, "--exclude", "a pattern")) {
        if (!pattern->empty() && ExclusionKindOf(*pattern) == ExclusionKind::none)
            Refuse("--exclude", "not a pattern", *pattern);
        AddPattern(arguments.exclude, std::move(*pattern));
        return true;
    }
    if (auto pattern = TakeOptionValue(args, i, "--only", "a pattern")) {
        if (!pattern->empty() && !IsOnlyPattern(*pattern))
            Refuse("--only", "not a pattern", *pattern);
        AddPattern(arguments.only, std::move(*pattern));
        return true;
    }
    if (auto size = TakeOptionValue(args, i, "--min-size", "a size")) {
        // Overwrites an earlier size, so the last one given wins, whereas patterns and folders add
        // up.
        arguments.minSize = ParseTypedSize(*size);
        if (!arguments.minSize)
            Refuse("--min-size", "not a size", *size);
        return true;
    }
    if (auto word = TakeOptionValue(args, i, "--sort", "name or size")) {
        arguments.order = ParseListOrder(*word);
        if (!arguments.order)
            Refuse("--sort", "not an order", *word, " (name or size)");
        return true;
    }
    if (auto word = TakeOptionValue(args, i, "--keep", "a keep rule")) {
        arguments.keep = KeepRuleNamed(*word);
        if (!arguments.keep) {
            Refuse("--keep", "not a keep rule", *word,
                   " (oldest, newest, first-drive or shortest-path)");
        }
        return true;
    }
    if (auto folder = TakeOptionValue(args, i, "--protect", "a folder")) {
        if (folder->empty())
            throw CMissingOptionValue("--protect needs a folder");
        arguments.protect.push_back(folders(*folder));
        return true;
    }
    return false;
}
