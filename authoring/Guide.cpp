#include "Guide.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef MATCHTEST_GUIDE_FROM_BINDIR
#define MATCHTEST_GUIDE_FROM_BINDIR "../share/doc/matchtest/TEACHERS.md"
#endif
#ifndef MATCHTEST_SOURCE_GUIDE
#define MATCHTEST_SOURCE_GUIDE ""
#endif

namespace check {

namespace {

std::filesystem::path ProgramFolder() {
    std::error_code error;
#ifdef _WIN32
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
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
        const auto installed = (folder / MATCHTEST_GUIDE_FROM_BINDIR).lexically_normal();
#endif
        if (std::filesystem::is_regular_file(installed, error)) return Utf8(installed);
    }
    const std::filesystem::path source(std::u8string_view(u8"" MATCHTEST_SOURCE_GUIDE));
    if (!source.empty() && std::filesystem::is_regular_file(source, error)) return Utf8(source);
    return "docs/TEACHERS.md";
}

}  // namespace

const std::string& GuidePath() {
    static const std::string path = FindGuide();
    return path;
}

std::string ToolCommand(std::string_view tool) {
#ifdef _WIN32
    const std::filesystem::path folder = ProgramFolder();
    if (!folder.empty()) return "\"" + Utf8(folder / (std::string(tool) + ".exe")) + "\"";
#endif
    return std::string(tool);
}

const std::string& CheckerCommand() {
    static const std::string command = ToolCommand("matchtest-check");
    return command;
}

}  // namespace check
