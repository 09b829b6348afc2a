// The script dialect's rewriter on any text: it ends, stays within the text, never adds or removes a line feed
// (compiler messages keep the author's line numbers) and records handlers only for the sixteen events. The
// include scan only overwrites characters.
#include "FuzzSupport.h"

#include "engine/script/ScriptPreprocessor.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = fuzz::AsText(data, size);
    const auto lineFeeds = std::count(text.begin(), text.end(), '\n');

    std::string rewritten = text;
    PreprocessScript(rewritten, [](int index, const std::string& handler, const std::string& declaration) {
        if (index < 0 || index > 15 || handler.empty() || declaration.rfind("void event_", 0) != 0) std::abort();
    });
    if (std::count(rewritten.begin(), rewritten.end(), '\n') != lineFeeds) std::abort();

    std::string scanned = text;
    std::vector<std::string> names;
    ScanScriptIncludes(scanned, names);
    if (scanned.size() != text.size()) std::abort();
    for (const std::string& name : names)
        if (name.find('\n') != std::string::npos) std::abort();
    return 0;
}
