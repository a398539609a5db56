// matchtest-make: makes a test's three data files from a description in which every item is
// written with its right answer, fitted to the key built into the program.

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "Commands.h"
#include "FormWindow.h"
#include "Guide.h"
#include "Maker.h"
#include "Output.h"
#include "QuizContent.h"
#include "Text.h"
#include "Tool.h"
#include "Try.h"

#ifndef MATCHTEST_VERSION
// The fallback keeps the program compiling when the build defines no version; --version then has
// only the word "unknown" to show.
#define MATCHTEST_VERSION "unknown"
#endif

namespace {

// The options and exit codes listed here must stay in step with the code below. The names --force,
// --describe and --try are the ones MakeOrDescribe passes to SplitArguments, and 2 is what Try and
// FolderGiven return when nothing could be opened or made.
const char* const Usage =
    "Использование: matchtest-make [--force] [--try] ОПИСАНИЕ [ПАПКА]\n"
    "               matchtest-make --try ПАПКА\n"
    "               matchtest-make --describe ПАПКА\n"
    "\n"
    "Собирает тест по ОПИСАНИЮ: в ПАПКУ записываются «Вопросы.txt», «таблица.txt» и\n"
    "«варианты.txt», и задания, пункты и варианты стоят там, где их ждёт ключ ответов\n"
    "программы. ПАПКА по умолчанию — имя описания без расширения, рядом с ним; без\n"
    "ОПИСАНИЯ берётся «описание.txt» в текущей папке. Рядом с ПАПКОЙ (не в ней)\n"
    "записывается ключ для учителя «ПАПКА-ключ.txt».\n"
    "\n"
    "Описание — текстовый файл (UTF-8, Windows-1251 или UTF-16 с меткой):\n"
    "  # комментарий\n"
    "  Задание: Определите вид глагола.\n"
    "  читать = несовершенный вид          (пять строк «пункт = правильный ответ»)\n"
    "  ...\n"
    "  Лишний вариант: возвратный вид       (варианты, не верные ни для одного пункта)\n"
    "Заданий ровно пятнадцать.\n"
    "\n"
    "Параметры:\n"
    "  --force      заменить файлы теста, если они уже есть в ПАПКЕ\n"
    "  --try        открыть собранный тест (или тест в ПАПКЕ) так, как его увидит\n"
    "               ученик: запустить в ПАПКЕ программу matchtest\n"
    "  --describe   напечатать описание готового теста из ПАПКИ\n"
    "  --help       показать эту справку и выйти\n"
    "  --version    показать версию и выйти\n"
    "\n"
    "Код выхода: 0 — тест собран, 1 — в описании ошибка (ничего не записано),\n"
    "2 — файл не читается или не записывается (или вместо описания указана папка),\n"
    "в ПАПКЕ уже есть тест, или тест не открылся (--try),\n"
    "3 — неверные параметры.\n";

// How to make a test from Explorer.
const char* const WindowUsage =
    "Как собрать тест: перетащите файл его описания (например, «описание.txt») на значок\n"
    "matchtest-make.exe. Тест запишется в папку рядом с описанием, под его именем без\n"
    "«.txt», а ключ для учителя — рядом с этой папкой. Перетаскивайте один файл за раз.\n"
    "\n"
    "Двойной щелчок по matchtest-make.exe собирает тест по «описание.txt», лежащему рядом.\n";

// For paths inside sentences. Commands meant to be typed are built with check::CommandPath
// instead, because these quotation marks mean nothing to a shell.
std::string Quoted(const std::filesystem::path& path) {
    return "«" + tool::Shown(tool::Utf8Of(path)) + "»";
}

// The report on trying the test in `folder`, and the exit status: 0 when it was started.
int Try(tool::Session& session, const std::filesystem::path& folder) {
    // TryTest does the looking and starting; the rest of this function only turns its result into
    // a message and a status. Program, Missing and Error are read only in the cases whose messages
    // need them.
    const make::Tried tried = make::TryTest(folder);
    const std::filesystem::path here = check::ProgramFolder();
    switch (tried.Result) {
        case make::TryResult::Started:
            session.Out() << "Тест открыт так, как его увидит ученик: программа "
                          << Quoted(tried.Program) << " запущена в папке " << Quoted(folder)
                          << ".\n";
            // The only successful way out. Every other case breaks to the shared return of 2, so a
            // result added to TryResult without a case here would end with status 2 and no
            // explanation.
            return 0;
        case make::TryResult::NoFolder:
            session.Out() << "Папка " << Quoted(folder) << " не найдена (или это не папка).\n";
            break;
        case make::TryResult::NoTest:
            session.Out() << "В папке " << Quoted(folder) << " нет файла " << Quoted(tried.Missing)
                          << ": теста в ней нет, открывать нечего.\n";
            break;
        case make::TryResult::NoProgram:
#ifdef _WIN32
            session.Out() << "Тест не открыт: программа matchtest не найдена — её ищут рядом с "
                             "matchtest-make.exe, в папке "
                          << Quoted(here)
                          << ". Положите matchtest.exe туда (он есть в архиве программы).\n";
#else
            // The second place named is derived from the program's own folder: if that is
            // build/maker, its parent is build and the message shows build/app.
            session.Out() << "Тест не открыт: программа matchtest не найдена — её ищут рядом с "
                             "matchtest-make (в папке "
                          << Quoted(here) << "), в папке " << Quoted(here.parent_path() / "app")
                          << " сборки из исходного кода и в PATH.\n";
#endif
            break;
        case make::TryResult::NoDisplay:
            session.Out() << "Тест не открыт: нет экрана, на котором показать окно (не заданы "
                             "DISPLAY и WAYLAND_DISPLAY).\n";
            break;
        // Error is a system error number whose kind depends on the platform: Windows prints the
        // number itself, elsewhere it is an errno value that strerror turns into words.
        case make::TryResult::NotStarted:
#ifdef _WIN32
            session.Out() << "Тест не открыт: " << Quoted(tried.Program)
                          << " не запускается (ошибка Windows " << tried.Error << ").\n";
#else
            session.Out() << "Тест не открыт: " << Quoted(tried.Program)
                          << " не запускается в папке " << Quoted(folder) << " ("
                          << std::strerror(tried.Error) << ").\n";
#endif
            break;
    }
    return 2;
}

// A folder given where a description was expected (dropped on the maker): what can be done
// with it. The description can't be read, so the status is 2.
int FolderGiven(tool::Session& session, const std::filesystem::path& folder) {
    session.Out() << Quoted(folder) << " — это папка, а не описание теста.\n\n";
    // Passing an error_code makes the checks below answer false instead of throwing, so a folder
    // that can't be examined is reported as holding neither a test nor a description.
    std::error_code error;
    const bool test = std::filesystem::is_regular_file(folder / quiz::QuestionsFileName, error);
    // The u8 prefix makes the path from UTF-8 whatever the system's narrow code page is; a plain
    // literal with Cyrillic letters could name a different file on Windows.
    const bool description = std::filesystem::is_regular_file(folder / u8"описание.txt", error);
    // In a window the advice is given as files to drag and a button to press, while the console
    // branch below prints commands to type. The two checks are independent, so a folder holding
    // both a test and a description gets both hints.
    if (session.InWindow()) {
        if (description) {
            session.Out() << "Чтобы собрать тест по описанию из неё, перетащите на "
                             "matchtest-make.exe файл «описание.txt» из этой папки.\n";
        }
        session.Out() << (test ? "Чтобы проверить тест в ней, перетащите эту папку на "
                                 "matchtest-check.exe. Чтобы открыть его так, как его увидит "
                                 "ученик, нажмите «Открыть тест».\n"
                               : "Теста (файла «Вопросы.txt») в ней нет. Чтобы собрать тест, "
                                 "перетащите на matchtest-make.exe файл его описания.\n");
        if (test) {
            // The path is captured by copy, so the action doesn't depend on this function's
            // reference parameter still being alive when it runs.
            session.Offer("Открыть тест",
                          [folder](tool::Session& again) { return Try(again, folder); });
        }
        return 2;
    }
    const std::string path = check::CommandPath(tool::Utf8Of(folder));
    const std::string maker = check::ToolCommand("matchtest-make");
    session.Out() << "Что с ней можно сделать:\n";
    if (description) {
        session.Out() << "  собрать тест по описанию из неё:\n      "
                      << tool::Shown(maker + " " +
                                     check::CommandPath(tool::Utf8Of(folder / u8"описание.txt")))
                      << "\n";
    }
    // A folder with only a description gets just the command for making the test, printed above.
    // The "nothing can be done" line is kept for a folder that has neither.
    if (test) {
        session.Out() << "  проверить тест в ней:\n      "
                      << tool::Shown(check::CheckerCommand() + " " + path) << "\n"
                      << "  напечатать описание этого теста:\n      "
                      << tool::Shown(maker + " --describe " + path) << "\n"
                      << "  открыть тест так, как его увидит ученик:\n      "
                      << tool::Shown(maker + " --try " + path) << "\n";
    } else if (!description) {
        session.Out() << "  ничего: в ней нет ни теста, ни описания «описание.txt».\n";
    }
    return 2;
}

// Makes the test of `description` in `folder` and reports it; with `tryIt`, opens it once it
// is made. In a window, a test the folder already holds is offered to be replaced («Заменить»),
// and a test made to be opened («Открыть тест»). The exit status.
int Make(tool::Session& session, const std::filesystem::path& description,
         const std::filesystem::path& folder, bool force, bool tryIt) {
    // Declared outside the callback because the callback hands MakeTest a bare pointer: the window
    // has to live until MakeTest is done with it, and is destroyed when Make returns. It stays
    // null if MakeTest never asks for a window, and then the toolkit isn't started from here
    // either. StartToolkit comes before the window is constructed.
    std::unique_ptr<check::FormWindow> window;
    make::Outcome outcome =
        make::MakeTest(description, folder, {force, session.InWindow()}, [&]() -> check::Window* {
            session.StartToolkit();
            window = std::make_unique<check::FormWindow>();
            return window.get();
        });
    session.Out() << outcome.Out;
    // Try's status replaces the 0 of a successful making, so with --try a test that was written
    // but could not be opened ends with 2. The files stay made, and the report on them has already
    // been printed above.
    if (tryIt && outcome.Code == 0) {
        session.Out() << "\n";
        outcome.Code = Try(session, folder);
    } else if (outcome.Code == 0) {
        session.Offer("Открыть тест",
                      [folder](tool::Session& again) { return Try(again, folder); });
    } else if (outcome.Present) {
        // Replacing is a second full run of Make with the same description and folder but with
        // force set to true, so the description is read again. tryIt is passed on, so a run begun
        // with --try still opens the test after the replacement.
        session.Offer(
            "Заменить",
            [description, folder, tryIt](tool::Session& again) {
                return Make(again, description, folder, true, tryIt);
            },
            tool::Session::Leave::Cancel, true);
    }
    session.Err() << outcome.Err;
    return outcome.Code;
}

// Chooses one of three routes: describing a finished test, dealing with a single folder, or making
// a test from a description. Wrong combinations of arguments leave as tool::UsageError exceptions,
// not as a returned status.
int MakeOrDescribe(tool::Session& session) {
    // Has to stay ahead of the routes below, since Make may start the toolkit and Try may start
    // another program.
    make::KeepStartingEnvironment();
    const tool::SplitCommandLine arguments =
        tool::SplitArguments(session, {"--force", "--describe", "--try"});
    const bool force = arguments.Has("--force");
    const bool describe = arguments.Has("--describe");
    const bool tryIt = arguments.Has("--try");
    const std::vector<std::string>& paths = arguments.Others;

    // Filled only by --describe. The other routes return the status of Make, Try or FolderGiven
    // directly and never reach the end of this function.
    make::Outcome outcome;
    if (describe) {
        // Given only by a shortcut's command line, in a window too.
        const std::string shortcut =
            "в ярлыке программы (поле «Объект») лишнее: уберите всё, что после имени программы";
        // Each UsageError here carries two texts: the first speaks of the options as typed, the
        // second tells a window user what to change in the shortcut.
        if (force) throw tool::UsageError("--force не нужен с --describe", shortcut);
        if (tryIt) throw tool::UsageError("--try не нужен с --describe", shortcut);
        // Unlike making, describing has no default path: no path is refused just as two are.
        if (paths.size() != 1)
            throw tool::UsageError("после --describe укажите одну папку теста", shortcut);
        outcome = make::DescribeTest(tool::PathOf(paths.front()), session.InWindow());
        session.Data(outcome.Out);
    } else {
        if (paths.size() > 2) {
            throw tool::UsageError("укажите описание и, если нужно, одну папку",
                                   "перетащено слишком много: перетащите на значок один файл "
                                   "описания");
        }
        std::error_code error;
        // Only a lone path is tested for being a folder; with two, the first is taken as the
        // description whatever it is. A path that doesn't exist gives false here and goes on as a
        // description, leaving the failure to MakeTest.
        if (paths.size() == 1 && std::filesystem::is_directory(tool::PathOf(paths[0]), error)) {
            // A folder is opened only when --try asks for it. With --force alone it still gets the
            // explanation, since the check for a needless --force comes after this return.
            if (!tryIt) return FolderGiven(session, tool::PathOf(paths[0]));
            if (force) {
                throw tool::UsageError(
                    "--force не нужен, когда открывается готовый тест",
                    "в ярлыке программы (поле «Объект») лишнее: уберите всё, что после имени "
                    "программы");
            }
            return Try(session, tool::PathOf(paths[0]));
        }
        // With no arguments the name is relative, so it is looked up in the current folder.
        const std::filesystem::path description =
            paths.empty() ? std::filesystem::path(u8"описание.txt") : tool::PathOf(paths[0]);
        const std::filesystem::path folder =
            paths.size() == 2 ? tool::PathOf(paths[1]) : make::DefaultFolder(description);
        // The default folder is the description's name without its extension: tests/verbs.txt
        // gives tests/verbs. A description named just tests/verbs would give its own path, so no
        // folder can be derived and one has to be named. In a window there is nowhere to type it,
        // so the second text asks for the file to be renamed.
        if (folder.empty()) {
            throw tool::UsageError(
                "у имени описания нет расширения, и папку для теста из него не вывести: "
                "укажите ПАПКУ",
                "у имени описания нет расширения, и папку для теста из него не вывести: "
                "переименуйте файл описания так, чтобы имя кончалось на «.txt», и перетащите "
                "его снова");
        }
        return Make(session, description, folder, force, tryIt);
    }
    // Reached only after --describe, whose description has already been passed to Data; messages
    // go to Err, apart from it.
    session.Err() << outcome.Err;
    return outcome.Code;
}

}  // namespace

// Run gets MakeOrDescribe as a callback along with both help texts, and its result becomes the
// exit status.
int main(int argc, char** argv) {
    return tool::Run({"matchtest-make", MATCHTEST_VERSION, Usage, MakeOrDescribe, WindowUsage},
                     argc, argv);
}
