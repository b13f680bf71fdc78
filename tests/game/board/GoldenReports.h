#pragma once

// The recorded simulator games (tests/game/board/golden): <name>.args holds
// the command line after the program name, <name>.out the report it wrote.
// A script or a layout the command line names is found beside it, a mode's
// parameters among the game's properties. What the tests look up in a
// report: a line by its start, the number after it, the event lines.

#include "tools/boardsim/BoardSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Gliv::Testing {

// Found from the tests' data folder, which the build names by its full path.
inline std::filesystem::path GoldenReportFolder() {
    return std::filesystem::path(GLIV_TEST_DATA_DIR).parent_path() / "game" / "board" / "golden";
}

inline std::string ReadGoldenText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The recorded games whose names start with the prefix, in name order.
inline std::vector<std::filesystem::path> RecordedGames(const std::string& prefix) {
    std::vector<std::filesystem::path> games;
    if (std::filesystem::is_directory(GoldenReportFolder()))
        for (const auto& entry : std::filesystem::directory_iterator(GoldenReportFolder()))
            if (entry.path().extension() == ".args" && entry.path().stem().string().rfind(prefix, 0) == 0)
                games.push_back(entry.path());
    std::sort(games.begin(), games.end());
    return games;
}

// The recorded game's options, its files found where they are kept; false
// with the parser's message when they do not parse.
inline bool RecordedOptions(const std::filesystem::path& argsFile, BoardSim::Options* options, std::string* error) {
    const std::filesystem::path properties =
        std::filesystem::path(GLIV_TEST_DATA_DIR).parent_path().parent_path() / "data" / "properties";
    std::istringstream words(ReadGoldenText(argsFile));
    std::vector<std::string> args;
    for (std::string word; words >> word;) {
        const std::string before = args.empty() ? std::string() : args.back();
        if (before == "--script" || before == "--layout")
            args.push_back((GoldenReportFolder() / word).string());
        else if (before == "--params")
            args.push_back((properties / word).string());
        else
            args.push_back(word);
    }
    return BoardSim::ParseArguments(args, options, error);
}

// The report the options' game writes.
inline std::string PlayReport(const BoardSim::Options& options) {
    std::ostringstream report;
    BoardSim::Run(options, report);
    return report.str();
}

// Whether a line starts with the text (or, exact, is the text).
inline bool HasReportLine(const std::string& report, const std::string& start, bool exact = false) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (exact ? line == start : line.rfind(start, 0) == 0)
            return true;
    return false;
}

// The number after the key in the first line that starts with it; missing
// when there is none (a report leaves out the statistics still at 0).
inline long long ReportValue(const std::string& report, const std::string& key, long long missing = -1) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key, 0) == 0)
            return std::atoll(line.c_str() + key.size());
    return missing;
}

// The report's event lines, without their "event " prefix.
inline std::vector<std::string> ReportEvents(const std::string& report) {
    std::vector<std::string> events;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("event ", 0) == 0)
            events.push_back(line.substr(6));
    return events;
}

} // namespace Gliv::Testing
