/*
 * Finds the project's own files from where the running executable lies: the teacher's guide and
 * the sibling programs. ProgramFolder is the base of both searches, and an empty result from it
 * makes them skip the places beside the program. ToolCommand turns a found program into text a
 * teacher can type. GuidePath and CheckerCommand search on the first call and keep the answer for
 * the life of the process.
 */
#include "Guide.h"

#include <filesystem>
#include <system_error>

#include "Commands.h"
#include "Text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <cstdlib>
#endif

#ifndef MATCHTEST_GUIDE_FROM_BINDIR
#define MATCHTEST_GUIDE_FROM_BINDIR "../share/doc/matchtest/TEACHERS.md"
#endif
#ifndef MATCHTEST_SOURCE_GUIDE
#define MATCHTEST_SOURCE_GUIDE ""
#endif

namespace check {

std::filesystem::path ProgramFolder() {
    std::error_code error;
#ifdef _WIN32
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        // A name that does not fit is cut and the returned size equals the buffer's, so only a
        // smaller size means the whole path: the buffer goes from 260 to 520 characters and so on.
        // Zero is a failure.
        const DWORD size =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (size == 0) return {};
        if (size < name.size()) {
            name.resize(size);
            break;
        }
        name.resize(name.size() * 2);
    }
    return std::filesystem::path(name).parent_path();
#else
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
#endif
}

namespace {

std::string Utf8(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

std::string FindGuide() {
    std::error_code error;
    const std::filesystem::path folder = ProgramFolder();
    if (!folder.empty()) {
#ifdef _WIN32
        const auto installed = folder / "TEACHERS.txt";
#else
        // lexically_normal folds the "..": /usr/bin gives /usr/share/doc/matchtest/TEACHERS.md.
        const auto installed = (folder / MATCHTEST_GUIDE_FROM_BINDIR).lexically_normal();
#endif
        if (std::filesystem::is_regular_file(installed, error)) return Utf8(installed);
    }
    // The u8 literal joins with the macro's, which makes the whole path UTF-8 whatever the
    // system's code page.
    const std::filesystem::path source(std::u8string_view(u8"" MATCHTEST_SOURCE_GUIDE));
    if (!source.empty() && std::filesystem::is_regular_file(source, error)) return Utf8(source);
    return "docs/TEACHERS.md";
}

}  // namespace

const std::string& GuidePath() {
    static const std::string path = FindGuide();
    return path;
}

namespace {

bool IsProgram(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
#ifdef _WIN32
    return true;
#else
    // Folders usually have the execute bit as well, so this test means something only after the
    // check for a regular file.
    return access(path.c_str(), X_OK) == 0;
#endif
}

}  // namespace

bool OnPath(std::string_view name) {
#ifdef _WIN32
    (void)name;
    return false;
#else
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    const std::string_view all(path);
    // `<=` lets an empty last entry count: for "/bin:" the second pass starts at 5, the size, and
    // looks in the current folder. After the last entry start is size + 1, which ends the loop.
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find(':', start);
        if (end == std::string_view::npos) end = all.size();
        // An empty entry is the current folder, as the shell takes it.
        const std::filesystem::path folder(end > start ? all.substr(start, end - start) : ".");
        if (IsProgram(folder / name)) return true;
        start = end + 1;
    }
    return false;
#endif
}

std::filesystem::path FindProgram(std::string_view name) {
    const std::filesystem::path folder = ProgramFolder();
#ifdef _WIN32
    const std::filesystem::path beside = folder / (std::string(name) + ".exe");
    if (!folder.empty() && IsProgram(beside)) return beside;
    return {};
#else
    if (!folder.empty()) {
        if (IsProgram(folder / name)) return folder / name;
        // The build's folder of each program, as the project's CMakeLists name them.
        const std::string_view built = name == "matchtest"         ? "app"
                                       : name == "matchtest-check" ? "checker"
                                       : name == "matchtest-make"  ? "maker"
                                                                   : "";
        // From build/checker, "matchtest" is looked for as build/app/matchtest. For a name outside
        // the list `built` is empty and this path is not tried.
        std::filesystem::path there = folder.parent_path() / built / name;
        if (!built.empty() && IsProgram(there)) return there;
    }
    // The bare name, not a full path: whoever starts it has to search the PATH again.
    if (OnPath(name)) return {name};
    return {};
#endif
}

std::string ToolCommand(std::string_view tool) {
#ifdef _WIN32
    const std::filesystem::path folder = ProgramFolder();
    if (!folder.empty()) {
        // Appended, not `"\"" + string`, which makes GCC 12 warn -Wrestrict, wrongly.
        std::string quoted("\"");
        quoted.append(Utf8(folder / (std::string(tool) + ".exe"))).append("\"");
        return quoted;
    }
#else
    // A source build's tools are on no PATH: the command names the file itself.
    if (!OnPath(tool)) {
        // Not on the PATH, so this can only find it beside this program or in its build folder. If
        // neither has it, the bare name is returned below.
        const std::filesystem::path found = FindProgram(tool);
        if (!found.empty()) return ShellPath(Utf8(found));
    }
#endif
    return std::string(tool);
}

const std::string& CheckerCommand() {
    static const std::string command = ToolCommand("matchtest-check");
    return command;
}

}  // namespace check
