#pragma once
// Records every log line written while it exists, for tests that check what was logged.
#include "engine/core/hcDebug.h"

#include <string>
#include <vector>

struct LogCapture : hcObserver<hcDebug>
{
    LogCapture() { hcDebug::Get()->AddObserver(this); }
    ~LogCapture() override
    {
        if (hcDebug::Exists()) hcDebug::Get()->RemoveObserver(this);
    }
    void OnLogMessage(const std::string& message, int level) override
    {
        lines.push_back(message);
        levels.push_back(level);
    }
    // How many lines contain the text.
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : lines) n += line.find(text) != std::string::npos;
        return n;
    }
    bool Has(const std::string& text) const { return Count(text) > 0; }
    // Whether a line of that level contains the text.
    bool Has(int level, const std::string& text) const
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (levels[i] == level && lines[i].find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
    std::vector<int> levels;
};
