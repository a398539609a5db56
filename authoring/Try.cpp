#include "Try.h"

#include <cstdlib>
#include <optional>
#include <system_error>

#include "Guide.h"
#include "Output.h"
#include "QuizContent.h"
#include "Text.h"
#include "Tool.h"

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

std::string Quoted(const fs::path& path) { return "«" + tool::Shown(tool::Utf8Of(path)) + "»"; }

#ifndef _WIN32
// QT_QPA_PLATFORM as the tool was started, unset when it was.
std::optional<std::string> startingPlatform;
bool kept = false;
#endif

// Where the program is looked for, for a report that did not find it.
std::string WhereLooked() {
    const fs::path folder = check::ProgramFolder();
#ifdef _WIN32
    return "его ищут рядом с matchtest-make.exe, в папке " + Quoted(folder) +
           ". Положите matchtest.exe туда (он есть в архиве программы).";
#else
    return "его ищут рядом с matchtest-make (в папке " + Quoted(folder) + "), в папке " +
           Quoted(folder.parent_path() / "app") + " сборки из исходного кода и в PATH.";
#endif
}

}  // namespace

void KeepStartingEnvironment() {
#ifndef _WIN32
    if (kept) return;
    kept = true;
    if (const char* platform = std::getenv("QT_QPA_PLATFORM")) startingPlatform = platform;
#endif
}

Tried TryTest(const fs::path& folder) {
    Tried tried;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        tried.Said = "Папка " + Quoted(folder) + " не найдена (или это не папка).";
        return tried;
    }
    for (const fs::path name :
         {quiz::QuestionsFileName, quiz::ItemsFileName, quiz::VariantsFileName}) {
        if (!fs::is_regular_file(folder / name, error)) {
            tried.Said = "В папке " + Quoted(folder) + " нет файла «" + tool::Utf8Of(name) +
                         "»: теста в ней нет, открывать нечего.";
            return tried;
        }
    }
    const fs::path program = check::FindProgram("matchtest");
    if (program.empty()) {
        tried.Said = "Тест не открыт: программа matchtest не найдена — " + WhereLooked();
        return tried;
    }
#ifdef _WIN32
    std::wstring command = L"\"" + program.native() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        tried.Said = "Тест не открыт: " + Quoted(program) + " не запускается (ошибка " +
                     std::to_string(GetLastError()) + ").";
        return tried;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
#else
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
        tried.Said =
            "Тест не открыт: нет экрана, на котором показать окно (не заданы DISPLAY и "
            "WAYLAND_DISPLAY).";
        return tried;
    }
    // The environment as the tool got it: the toolkit's offscreen platform is the tool's own.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "QT_QPA_PLATFORM=", 16) == 0) continue;
        variables.emplace_back(*variable);
    }
    if (startingPlatform) variables.push_back("QT_QPA_PLATFORM=" + *startingPlatform);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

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
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::string file = program.native();
    char* argv[] = {file.data(), nullptr};
    pid_t pid = 0;
    const int failed =
        program.has_parent_path()
            ? posix_spawn(&pid, file.c_str(), &actions, &attributes, argv, envp.data())
            : posix_spawnp(&pid, file.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        tried.Said = "Тест не открыт: " + Quoted(program) + " не запускается в папке " +
                     Quoted(folder) + " (" + std::strerror(failed) + ").";
        return tried;
    }
#endif
    tried.Started = true;
    tried.Said = "Тест открыт так, как его увидит ученик: программа " + Quoted(program) +
                 " запущена в папке " + Quoted(folder) + ".";
    return tried;
}

}  // namespace make
