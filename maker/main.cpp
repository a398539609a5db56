// matchtest-make: makes a test's three data files from a description in which every item is
// written with its right answer, fitted to the key built into the program.

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "FormWindow.h"
#include "Forms.h"
#include "Maker.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>
#endif

#ifndef MATCHTEST_VERSION
#define MATCHTEST_VERSION "unknown"
#endif

namespace {

const char* const Usage =
    "Использование: matchtest-make [--force] ОПИСАНИЕ [ПАПКА]\n"
    "               matchtest-make --describe ПАПКА\n"
    "\n"
    "Собирает тест по ОПИСАНИЮ: в ПАПКУ записываются «Вопросы.txt», «таблица.txt» и\n"
    "«варианты.txt», и задания, пункты и варианты стоят там, где их ждёт ключ ответов\n"
    "программы. ПАПКА по умолчанию — имя описания без расширения, рядом с ним; без\n"
    "ОПИСАНИЯ берётся «описание.txt» в текущей папке.\n"
    "\n"
    "Описание — текстовый файл (UTF-8 или Windows-1251):\n"
    "  # комментарий\n"
    "  Задание: Определите вид глагола.\n"
    "  читать = несовершенный вид          (пять строк «пункт = правильный ответ»)\n"
    "  ...\n"
    "  Лишний вариант: возвратный вид       (варианты, не верные ни для одного пункта)\n"
    "Заданий ровно пятнадцать.\n"
    "\n"
    "Параметры:\n"
    "  --force      заменить файлы теста, если они уже есть в ПАПКЕ\n"
    "  --describe   напечатать описание готового теста из ПАПКИ\n"
    "  --help       показать эту справку и выйти\n"
    "  --version    показать версию и выйти\n"
    "\n"
    "Код выхода: 0 — тест собран, 1 — в описании ошибка (ничего не записано),\n"
    "2 — файл не читается или не записывается, или в ПАПКЕ уже есть тест,\n"
    "3 — неверные параметры.\n";

std::vector<std::string> Arguments(int argc, char** argv) {
    std::vector<std::string> arguments;
#ifdef _WIN32
    // The wide command line: a file's name in any script, whatever the code page.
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

int WrongUse(const std::string& why) {
    std::cerr << "matchtest-make: " << why << "\n\n" << Usage;
    return 3;
}

int MakeMain(int argc, char** argv) {
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
#endif
    bool force = false;
    bool describe = false;
    bool endOfOptions = false;
    std::vector<std::string> paths;
    for (const std::string& argument : Arguments(argc, argv)) {
        if (!endOfOptions && argument == "--help") {
            std::cout << Usage;
            return 0;
        }
        if (!endOfOptions && argument == "--version") {
            std::cout << "matchtest-make " MATCHTEST_VERSION "\n";
            return 0;
        }
        if (!endOfOptions && argument == "--force") {
            force = true;
        } else if (!endOfOptions && argument == "--describe") {
            describe = true;
        } else if (!endOfOptions && argument == "--") {
            endOfOptions = true;
        } else if (!endOfOptions && argument.size() > 1 && argument[0] == '-') {
            return WrongUse("неизвестный параметр «" + argument + "»");
        } else {
            paths.push_back(argument);
        }
    }

    make::Outcome outcome;
    if (describe) {
        if (force) return WrongUse("--force не нужен с --describe");
        if (paths.size() != 1) return WrongUse("после --describe укажите одну папку теста");
        outcome = make::DescribeTest(PathOf(paths.front()));
#ifdef _WIN32
        // The description's bytes as they are, LF line ends included: the same on every system.
        std::cout.flush();
        _setmode(_fileno(stdout), _O_BINARY);
#endif
    } else {
        if (paths.size() > 2) return WrongUse("укажите описание и, если нужно, одну папку");
        const std::filesystem::path description =
            paths.empty() ? std::filesystem::path(u8"описание.txt") : PathOf(paths[0]);
        const std::filesystem::path folder =
            paths.size() == 2 ? PathOf(paths[1]) : make::DefaultFolder(description);
        if (folder.empty()) {
            return WrongUse(
                "у имени описания нет расширения, и папку для теста из него не "
                "вывести: укажите ПАПКУ");
        }
        bool started = false;
        std::unique_ptr<check::FormWindow> window;
        outcome = make::MakeTest(description, folder, force, [&]() -> check::Window* {
#ifndef _WIN32
            // Texts are measured in windows that are never shown: no display is needed.
            if (std::getenv("QT_QPA_PLATFORM") == nullptr)
                setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
            forms::Application->Initialize(argc, argv);
            started = true;
            window = std::make_unique<check::FormWindow>();
            return window.get();
        });
        window.reset();
        // The toolkit was started only to measure. Run, with no main form, returns at once and
        // ends it while the program still runs.
        if (started) forms::Application->Run();
    }
    std::cout << outcome.Out << std::flush;
    std::cerr << outcome.Err << std::flush;
    return outcome.Code;
}

}  // namespace

int main(int argc, char** argv) {
    // What could not be foreseen (memory run out, a failing stream) is reported as a file that
    // could not be read or written.
    try {
        return MakeMain(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "matchtest-make: " << error.what() << "\n";
    } catch (...) {
        std::cerr << "matchtest-make: неизвестная ошибка\n";
    }
    return 2;
}
