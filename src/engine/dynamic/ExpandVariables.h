#pragma once
// Replaces every game-variable reference "[$name]" of a text by the variable's text, or by "Undefined" when
// the project has no such variable. Replacements are not scanned again. A "[$" without a closing "]" ends the
// scan: it and everything after it stay as written. The dialogue and set-text actions use it.
#include <string>

std::string ExpandVariables(const std::string& text);
