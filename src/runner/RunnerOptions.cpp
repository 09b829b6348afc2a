/*
 * Turns the argument list into RunnerOptions in a single left-to-right pass that stops at the
 * first argument it can't accept. List and number values go through small parsers that write their
 * output only on success, while options already read stay set when a later argument fails. A
 * repeated option replaces its earlier value, but a second path is an error.
 */
#include "runner/RunnerOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

const char* const kRunnerUsage =
    "Usage: Runner [PACKAGE.tsz | PROJECT.tes] [-debug]\n"
    "       Runner --headless [--choices LIST] [--answers TEXTS] [--transcript FILE] [--shots DIR] [--max-seconds N] PATH\n"
    "  LIST is comma-separated option numbers (1 = the first option shown), one per menu.\n"
    "  TEXTS are comma-separated answers (\\, is a comma inside one), one per request for text.\n";

namespace {

bool ParsePositiveInt(const std::string& text, int& value)
{
    // Nine digits reach at most 999999999, which fits a 32-bit int, so atoi below can't overflow.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::atoi(text.c_str());
    return value > 0;
}

bool ParseSeconds(const std::string& text, double& seconds)
{
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Text after the number stops short of the terminator, as in "10s"; errno catches values out
    // of double's range, and isfinite turns away "inf" and "nan", which strtod accepts.
    if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(value) || value <= 0) return false;
    if (value > kMaxHeadlessSeconds) return false;
    seconds = value;
    return true;
}

} // namespace

bool ParseChoiceList(const std::string& text, std::vector<int>& choices)
{
    std::vector<int> parsed;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        int value = 0;
        // An empty piece fails here, so "1,,2" and a trailing comma as in "1,2," reject the whole
        // list.
        if (!ParsePositiveInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), value))
            return false;
        parsed.push_back(value);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    choices = std::move(parsed);
    return true;
}

std::vector<std::string> ParseAnswerList(const std::string& text)
{
    // Starting with one entry makes empty text a single empty answer, and "a," two answers, the
    // second empty.
    std::vector<std::string> answers(1);
    for (size_t i = 0; i < text.size(); ++i) {
        // The text a\,b,c gives "a,b" and "c". A backslash before anything but a comma is kept as
        // it stands.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == ',') {
            answers.back() += ',';
            ++i;
        } else if (text[i] == ',') {
            answers.emplace_back();
        } else {
            answers.back() += text[i];
        }
    }
    return answers;
}

bool ParseRunnerArguments(const std::vector<std::string>& args, RunnerOptions& options, std::string& error)
{
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Options that take a value read the next argument, whatever it starts with.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            // Moves the loop's own index, captured by reference, so the value isn't read again as
            // an option or path.
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "-debug") {
            options.debug = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--choices") {
            if (!value(text)) return false;
            if (!ParseChoiceList(text, options.choices)) {
                error = "--choices takes positive whole numbers separated by commas, not \"" + text + "\"";
                return false;
            }
        } else if (arg == "--answers") {
            if (!value(text)) return false;
            options.answers = ParseAnswerList(text);
        } else if (arg == "--transcript") {
            if (!value(options.transcript)) return false;
        } else if (arg == "--shots") {
            if (!value(options.shotsFolder)) return false;
        } else if (arg == "--max-seconds") {
            if (!value(text)) return false;
            if (!ParseSeconds(text, options.maxSeconds)) {
                error = "--max-seconds takes a positive number of seconds up to 1000000, not \"" + text + "\"";
                return false;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (options.path.empty()) {
            options.path = arg;
        } else {
            error = "more than one file to play: " + options.path + " and " + arg;
            return false;
        }
    }
    // Having no path is not an error here: options.path is then still empty, and the caller has to
    // check for it.
    return true;
}
