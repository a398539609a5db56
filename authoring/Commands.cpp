/*
 * Quotes paths for use as command arguments, with CommandPath choosing the form that suits the
 * system.
 */
#include "Commands.h"

namespace check {

std::string ShellQuote(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            // Closes the quotes, adds an escaped quote and opens them again: it's becomes
            // 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string ShellPath(std::string_view path) {
    if (!path.empty() && path.front() == '-') return ShellQuote("./" + std::string(path));
    return ShellQuote(path);
}

std::string CommandPath(std::string_view path) {
#ifdef _WIN32
    const std::string_view before = !path.empty() && path.front() == '-' ? ".\\" : "";
    return "\"" + std::string(before) + std::string(path) + "\"";
#else
    return ShellPath(path);
#endif
}

}  // namespace check
