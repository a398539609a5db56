#pragma once

// Paths as arguments of the commands a report gives, for the shell or the command prompt of
// this system.

#include <string>
#include <string_view>

namespace check {

// `text` in single quotes for a POSIX shell.
std::string ShellQuote(std::string_view text);

// A path as a command's argument in a POSIX shell: quoted, and with "./" before a relative
// path that begins with "-", so that no command takes it for an option.
std::string ShellPath(std::string_view path);

// A path as one argument of a command typed on this system: ShellPath, or on Windows the path
// in double quotes (no file name there holds one), with ".\" before a relative path that
// begins with "-".
std::string CommandPath(std::string_view path);

}  // namespace check
