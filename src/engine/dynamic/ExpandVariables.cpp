/*
 * Works on a copy of the text in one pass from left to right and asks the installed story access
 * for each name, without creating missing variables.
 */
#include "engine/dynamic/ExpandVariables.h"

#include "engine/dynamic/tesStoryAccess.h"
#include "engine/script/ASVariant.h"

std::string ExpandVariables(const std::string& text)
{
    std::string result = text;
    tesStoryAccess* story = tesStoryAccess::Get();
    size_t pos = result.find('[');
    while (pos != std::string::npos) {
        size_t next = pos + 1;
        // At least one character must follow "[$"; other brackets are stepped over.
        if (pos + 2 < result.size() && result[pos + 1] == '$') {
            const size_t close = result.find(']', pos);
            if (close == std::string::npos) break;
            const std::string name = result.substr(pos + 2, close - pos - 2);
            ASVariant* variable = story != nullptr ? story->GetVariable(name, false) : nullptr;
            const std::string replacement = variable != nullptr ? variable->GetText() : "Undefined";
            // With gold = 5, "[$gold]!" has pos 0 and close 6: seven characters give way to "5"
            // and the scan resumes at index 1.
            result.replace(pos, close - pos + 1, replacement);
            next = pos + replacement.size();
        }
        pos = result.find('[', next);
    }
    return result;
}
