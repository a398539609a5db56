/*
 * Starts the program `matchtest` on a test folder and returns at once, without waiting for it to
 * end. TryTest checks in turn that the folder exists, that its three files are there and that the
 * program is found, and the first check that fails decides the result. On Linux the child gets the
 * environment this process was started with as far as QT_QPA_PLATFORM goes, so
 * KeepStartingEnvironment has to run before the toolkit is started and sets that variable.
 */
#include "Try.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "Guide.h"
#include "QuizContent.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <vector>

extern char** environ;
#endif

namespace make {

namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
// QT_QPA_PLATFORM as the tool was started, unset when it was.
std::optional<std::string> startingPlatform;
// Tells "looked, and it was unset" from "not looked yet", which an empty startingPlatform alone
// cannot.
bool kept = false;
#endif

}  // namespace

void KeepStartingEnvironment() {
#ifndef _WIN32
    // A later call might read the offscreen value set for the toolkit and pass it on to the child,
    // so only the first call counts.
    if (kept) return;
    kept = true;
    if (const char* platform = std::getenv("QT_QPA_PLATFORM")) startingPlatform = platform;
#endif
}

Tried TryTest(const fs::path& folder) {
    Tried tried;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        tried.Result = TryResult::NoFolder;
        return tried;
    }
    const std::array<fs::path, 3> names = {quiz::QuestionsFileName, quiz::ItemsFileName,
                                           quiz::VariantsFileName};
    // The first absent name in the array's order is the one reported. With the error_code
    // overload, a file that cannot be examined counts as missing instead of throwing.
    const auto missing = std::find_if(names.begin(), names.end(), [&](const fs::path& name) {
        return !fs::is_regular_file(folder / name, error);
    });
    if (missing != names.end()) {
        tried.Result = TryResult::NoTest;
        tried.Missing = *missing;
        return tried;
    }
    const fs::path program = check::FindProgram("matchtest");
    tried.Program = program;
    if (program.empty()) {
        tried.Result = TryResult::NoProgram;
        return tried;
    }
#ifdef _WIN32
    // The quotes keep a path with spaces as one argument. CreateProcessW may write into this
    // buffer, so it cannot be a constant.
    std::wstring command = L"\"" + program.native() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        tried.Error = static_cast<int>(GetLastError());
        return tried;
    }
    // Closing the handles does not end the process; it only gives up this side's hold on it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
#else
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to nothing counts as unset; either one with a value is enough.
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
        tried.Result = TryResult::NoDisplay;
        return tried;
    }
    // The environment as the tool got it: the toolkit's offscreen platform is the tool's own.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        // 16 is the length of the prefix with its "=", so QT_QPA_PLATFORMTHEME, for one, is still
        // passed on.
        if (std::strncmp(*variable, "QT_QPA_PLATFORM=", 16) == 0) continue;
        variables.emplace_back(*variable);
    }
    if (startingPlatform) variables.push_back("QT_QPA_PLATFORM=" + *startingPlatform);
    // The extra element stays null and ends the array, as posix_spawn requires.
    std::vector<char*> envp(variables.size() + 1, nullptr);
    // The variables stay writable: posix_spawn takes char*, which only a std::string that is
    // not const gives (Debian 13's cppcheck would have it const).
    std::transform(variables.begin(), variables.end(), envp.begin(),
                   // cppcheck-suppress constParameterReference
                   [](std::string& variable) { return variable.data(); });

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // No terminal: the tool's output is the report's alone, and a pipe that reads it is not
    // held open while the window is.
    for (const int fd : {0, 1, 2}) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    }
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // In a session of its own, the child does not get the hangup when the tool's terminal closes.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::string file = program.native();
    char* argv[] = {file.data(), nullptr};
    pid_t pid = 0;
    // A bare name is looked up in PATH. Both calls return the error number itself rather than
    // setting errno.
    const int failed =
        program.has_parent_path()
            ? posix_spawn(&pid, file.c_str(), &actions, &attributes, argv, envp.data())
            : posix_spawnp(&pid, file.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        tried.Error = failed;
        return tried;
    }
#endif
    tried.Result = TryResult::Started;
    return tried;
}

}  // namespace make
