/*
 * Turns an argument list into option and value pairs in one forward pass, keeping their order and
 * any repeats.
 */
#include "game/app/CommandLine.h"

namespace Gliv {

namespace {

// A lone "-" can therefore serve as a value, while "-5" counts as an option.
bool IsOption(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-';
}

} // namespace

std::vector<std::pair<std::string, std::string>> ParseCommandLine(const std::vector<std::string>& args) {
    std::vector<std::pair<std::string, std::string>> options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!IsOption(arg))
            continue;
        // The first '=' splits: "-a=b=c" gives ("-a", "b=c").
        const size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            options.emplace_back(arg.substr(0, equals), arg.substr(equals + 1));
        } else if (i + 1 < args.size() && !IsOption(args[i + 1])) {
            options.emplace_back(arg, args[i + 1]);
            ++i;
        } else {
            options.emplace_back(arg, std::string());
        }
    }
    return options;
}

} // namespace Gliv
