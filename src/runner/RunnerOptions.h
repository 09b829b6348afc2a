#pragma once
// The runner's command line: what to play and how (in a window, or headless as the test driver).
#include <string>
#include <vector>

// Exit statuses of the runner.
enum RunnerExit {
    kExitEnded = 0,        // the story ended (finished, "exit", or the window was closed)
    kExitLoadFailed = 1,   // nothing playable could be opened, or no display
    kExitUsage = 2,        // the command line is not understood
    kExitNoChoiceLeft = 3, // headless: a menu was shown and --choices had no entry left
    kExitTimeOut = 4,      // headless: --max-seconds of story time passed
};

// The longest --max-seconds: about eleven and a half days of story time. Larger values are refused, so the
// driver's frame count (60 a second) always fits its integer.
constexpr double kMaxHeadlessSeconds = 1e6;

struct RunnerOptions
{
    std::string path;         // first argument not starting with "-": a package or project file
    bool debug = false;       // "-debug": windowed, every log level also to standard error
    bool headless = false;
    std::vector<int> choices; // 1-based option numbers, one per menu shown
    std::vector<std::string> answers; // headless: the texts typed at the requests for text, one per request
    std::string transcript;
    std::string shotsFolder;
    double maxSeconds = 3600.0;
};

// Reads the arguments (argv[0] is skipped). False with a message in `error` when they are not understood;
// the caller prints the message and the usage and exits with kExitUsage.
bool ParseRunnerArguments(const std::vector<std::string>& args, RunnerOptions& options, std::string& error);
// Comma-separated positive integers; false for anything else (an empty entry, a sign, zero, letters).
bool ParseChoiceList(const std::string& text, std::vector<int>& choices);
// Comma-separated texts; a backslash before a comma makes it part of the text. Every text may be empty.
std::vector<std::string> ParseAnswerList(const std::string& text);

extern const char* const kRunnerUsage;
