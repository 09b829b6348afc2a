/*
 * Holds one process-wide callback, which Start hands its arguments to.
 */
#include "editor/app/DesignTool.h"

namespace designtool {

namespace {
Starter& Installed()
{
    static Starter starter;
    return starter;
}
} // namespace

void SetStarter(Starter starter) { Installed() = std::move(starter); }

bool Start(const std::vector<std::string>& arguments)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (!Installed()) return false;
    Installed()(arguments);
    return true;
}

} // namespace designtool
