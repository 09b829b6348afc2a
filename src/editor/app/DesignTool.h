#pragma once
// Starting the markup design tool from any window: the main window installs the starter, which runs the tool
// with an argument vector (never a command line), tracks its process and, when it ends, offers to reload the
// asset library.
#include <functional>
#include <string>
#include <vector>

namespace designtool {

using Starter = std::function<void(const std::vector<std::string>& arguments)>;

// Installs the starter (an empty one removes it).
void SetStarter(Starter starter);
// Starts the tool with the arguments after its path; false when no starter is installed.
bool Start(const std::vector<std::string>& arguments);

} // namespace designtool
