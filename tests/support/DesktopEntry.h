#pragma once
// Reads a desktop entry the way a desktop starts it: a key's string value unescaped, and the Exec command
// split into its arguments with the quoting rules and field codes of the format (%k: the entry's location).
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// The value of `key` in the "[Desktop Entry]" group with "\s", "\n", "\t", "\r" and "\\" unescaped; every
// line the group holds for the key, so a key written twice shows up twice.
inline std::vector<std::string> DesktopEntryValues(const std::string& entry, const std::string& key)
{
    std::vector<std::string> values;
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string value;
        for (size_t i = key.size() + 1; i < line.size(); ++i) {
            if (line[i] != '\\' || i + 1 == line.size()) {
                value += line[i];
                continue;
            }
            const char next = line[++i];
            value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        }
        values.push_back(value);
    }
    return values;
}

// The arguments of an Exec value: blanks separate them, double quotes group them (a backslash inside
// escapes the next character), "%%" is a percent sign, "%k" the entry's path; other field codes expand to
// nothing.
inline std::vector<std::string> DesktopExecArguments(const std::string& exec, const std::string& entryPath)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false, quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) current += exec[++i];
            else if (c == '"') quoted = false;
            else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') current += exec[++i];
            else current += c;
            continue;
        }
        if (c == ' ') {
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == '"') {
            quoted = true;
        } else if (c == '%' && i + 1 < exec.size()) {
            const char code = exec[++i];
            if (code == '%') current += '%';
            else if (code == 'k') current += entryPath;
        } else {
            current += c;
        }
    }
    if (inArgument) arguments.push_back(current);
    return arguments;
}

} // namespace testsupport
