#pragma once
// Runs the runner program as a child process (headless or in a window) and reads what it wrote: its exit
// status, its standard output and error, and the events of its JSON Lines transcript. Story tests play
// fixture projects through it as a reader would.
#include "JsonValue.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ProgramRun
{
    int exitCode = -1;  // -1: could not start; -2: killed after the time limit; 128 + n: ended by signal n
    std::string output; // standard output and error, interleaved
};

struct ProgramOptions
{
    std::string workingFolder;                               // empty: the test's own
    std::vector<std::pair<std::string, std::string>> env;    // set; an empty value removes the variable
    double timeLimitSeconds = 120;
};

// Runs a program with arguments (argv[0] is the program's path) and waits for it.
ProgramRun RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});

struct DriverRun : ProgramRun
{
    std::string transcript;          // the file's text
    std::vector<JsonValue> events;   // one per line, in order
    bool transcriptValid = true;     // every line parsed as a JSON object

    // The events of one kind ("page", "say", "menu", "error", "end"), in order.
    std::vector<JsonValue> Events(const std::string& kind) const;
    // The last event when it is the "end" event, else a null value.
    JsonValue End() const;
};

struct DriverOptions
{
    std::string choices;             // the --choices list as given ("" = none)
    double maxSeconds = 0;           // 0: the driver's default
    std::string shotsFolder;         // "" = no shots
    std::vector<std::string> extra;  // further arguments, before the path
    ProgramOptions program;
};

// The runner staged in the build's root folder.
std::string RunnerProgramPath();

// Plays `path` headless and reads the transcript (written into a temporary file that is removed again).
DriverRun RunHeadlessDriver(const std::string& path, const DriverOptions& options = {});

} // namespace testsupport
