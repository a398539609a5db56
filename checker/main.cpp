// matchtest-check: tells the author of a test what the program will make of its three data
// files, before a pupil sees it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "Check.h"
#include "Fix.h"
#include "FormWindow.h"
#include "Forms.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

#ifndef MATCHTEST_VERSION
#define MATCHTEST_VERSION "unknown"
#endif

namespace {

const char* const Usage =
    "Использование: matchtest-check [ПАРАМЕТРЫ] [ПАПКА]\n"
    "\n"
    "Проверяет тест в ПАПКЕ (по умолчанию — в текущей): файлы «Вопросы.txt», «таблица.txt»\n"
    "и «варианты.txt» читаются так же, как их читает matchtest, и для каждой найденной\n"
    "ошибки сказано, где она (файл, строка, задание, пункт) и что сделать. Тексты\n"
    "измеряются шрифтом и полями окна программы. Затем показан ключ ответов: для каждого\n"
    "пункта — строка «варианты.txt», где должен стоять правильный вариант.\n"
    "\n"
    "Параметры:\n"
    "  --fix        сначала перекодировать в Windows-1251 с концами строк CR LF файлы в\n"
    "               другой кодировке (прежний файл остаётся рядом как «ИМЯ.bak»)\n"
    "  --no-key     не показывать ключ ответов\n"
    "  --help       показать эту справку и выйти\n"
    "  --version    показать версию и выйти\n"
    "\n"
    "Код выхода: 0 — тест готов, 1 — найдены ошибки, 2 — файл не читается,\n"
    "3 — неверные параметры.\n";

std::vector<std::string> Arguments(int argc, char** argv) {
    std::vector<std::string> arguments;
#ifdef _WIN32
    // The wide command line: a folder's name in any script, whatever the code page.
    (void)argv;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), size, nullptr, nullptr);
        arguments.push_back(std::move(utf8));
    }
    LocalFree(wide);
    (void)argc;
#else
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
#endif
    return arguments;
}

std::filesystem::path PathOf(const std::string& utf8) {
    return {std::u8string(utf8.begin(), utf8.end())};
}

int CheckMain(int argc, char** argv) {
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
#endif
    std::string folderArgument;
    bool withKey = true;
    bool fix = false;
    bool endOfOptions = false;
    int folders = 0;
    for (const std::string& argument : Arguments(argc, argv)) {
        if (!endOfOptions && argument == "--help") {
            std::cout << Usage;
            return 0;
        }
        if (!endOfOptions && argument == "--version") {
            std::cout << "matchtest-check " MATCHTEST_VERSION "\n";
            return 0;
        }
        if (!endOfOptions && argument == "--no-key") {
            withKey = false;
        } else if (!endOfOptions && argument == "--fix") {
            fix = true;
        } else if (!endOfOptions && argument == "--") {
            endOfOptions = true;
        } else if (!endOfOptions && argument.size() > 1 && argument[0] == '-') {
            std::cerr << "matchtest-check: неизвестный параметр «" << argument << "»\n\n" << Usage;
            return 3;
        } else {
            folderArgument = argument;
            ++folders;
        }
    }
    if (folders > 1) {
        std::cerr << "matchtest-check: укажите одну папку\n\n" << Usage;
        return 3;
    }

    const std::filesystem::path folder =
        folders == 0 ? std::filesystem::path(".") : PathOf(folderArgument);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        const auto name = folder.u8string();
        std::cout << "Папка «" << std::string(name.begin(), name.end())
                  << "» не найдена (или это не папка).\n"
                  << "Что сделать: укажите папку, где лежат «Вопросы.txt», «таблица.txt» и "
                     "«варианты.txt».\n";
        return 2;
    }

#ifndef _WIN32
    // Texts are measured in windows that are never shown: no display is needed.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
    forms::Application->Initialize(argc, argv);

    if (fix) std::cout << check::FixReport(check::FixFolder(folder));
    const auto files = check::ReadFolder(folder);
    std::vector<check::Finding> findings;
    {
        check::FormWindow window;
        findings = check::Check(folder, files, &window);
    }
    std::cout << check::Report(folder, files, findings, withKey) << std::flush;
    // The toolkit was started only to measure. Run, with no main form, returns at once and
    // ends it while the program still runs: torn down among the static objects at exit, it
    // would outlive statics of its own.
    forms::Application->Run();
    return check::ExitCode(files, findings);
}

}  // namespace

int main(int argc, char** argv) {
    // What could not be foreseen (memory run out, a failing stream) is reported as a folder
    // that could not be read.
    try {
        return CheckMain(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "matchtest-check: " << error.what() << "\n";
    } catch (...) {
        std::cerr << "matchtest-check: неизвестная ошибка\n";
    }
    return 2;
}
