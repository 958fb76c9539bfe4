#include "platform/ui/WindowSystemOptions.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The options Qt's application and its X11 and Wayland platforms take out of
// the command line. Qt offers no way to ask for them without starting the
// window system, which --help must not need, so they are listed here.
constexpr std::array<std::string_view, 17> kOptionsWithValue = {"platform",
                                                                "platformpluginpath",
                                                                "platformtheme",
                                                                "plugin",
                                                                "qwindowgeometry",
                                                                "qwindowicon",
                                                                "qwindowtitle",
                                                                "geometry",
                                                                "title",
                                                                "icon",
                                                                "session",
                                                                "display",
                                                                "name",
                                                                "visual",
                                                                "style",
                                                                "stylesheet",
                                                                "qmljsdebugger"};
constexpr std::array<std::string_view, 6> kFlags = {"reverse", "widgetcount", "testability",
                                                    "sync",    "dograb",      "nograb"};
// The options that take their value after "=" as well.
constexpr std::array<std::string_view, 3> kOptionsWithJoinedValue = {"style", "stylesheet",
                                                                     "qmljsdebugger"};

template <std::size_t N>
bool IsOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The option's name without its dashes; empty for an argument that is none.
std::string_view OptionName(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '-')
        return {};
    arg.remove_prefix(arg[1] == '-' ? 2 : 1);
    return arg;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--") {
            args.insert(args.end(), argv + i, argv + argc);
            break;
        }
        const std::string_view name = OptionName(arg);
        const std::size_t equals = name.find('=');
        if (equals != std::string_view::npos &&
            IsOneOf(name.substr(0, equals), kOptionsWithJoinedValue))
            continue;
        if (IsOneOf(name, kFlags))
            continue;
        if (IsOneOf(name, kOptionsWithValue)) {
            ++i;  // its value
            continue;
        }
        args.emplace_back(arg);
    }
    return args;
}
