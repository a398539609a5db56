// matchtest-make: makes a test's three data files from a description in which every item is
// written with its right answer, fitted to the key built into the program.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FormWindow.h"
#include "Maker.h"
#include "Output.h"
#include "Tool.h"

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

int MakeOrDescribe(tool::Session& session) {
    const tool::SplitCommandLine arguments =
        tool::SplitArguments(session, {"--force", "--describe"});
    const bool force = arguments.Has("--force");
    const bool describe = arguments.Has("--describe");
    const std::vector<std::string>& paths = arguments.Others;

    make::Outcome outcome;
    if (describe) {
        if (force) throw tool::UsageError("--force не нужен с --describe");
        if (paths.size() != 1) throw tool::UsageError("после --describe укажите одну папку теста");
        outcome = make::DescribeTest(tool::PathOf(paths.front()));
        session.Data(outcome.Out);
    } else {
        if (paths.size() > 2) throw tool::UsageError("укажите описание и, если нужно, одну папку");
        const std::filesystem::path description =
            paths.empty() ? std::filesystem::path(u8"описание.txt") : tool::PathOf(paths[0]);
        const std::filesystem::path folder =
            paths.size() == 2 ? tool::PathOf(paths[1]) : make::DefaultFolder(description);
        if (folder.empty()) {
            throw tool::UsageError(
                "у имени описания нет расширения, и папку для теста из него не вывести: "
                "укажите ПАПКУ");
        }
        std::unique_ptr<check::FormWindow> window;
        outcome = make::MakeTest(description, folder, force, [&]() -> check::Window* {
            session.StartToolkit();
            window = std::make_unique<check::FormWindow>();
            return window.get();
        });
        session.Out() << outcome.Out;
    }
    session.Err() << outcome.Err;
    return outcome.Code;
}

}  // namespace

int main(int argc, char** argv) {
    return tool::Run({"matchtest-make", MATCHTEST_VERSION, Usage, MakeOrDescribe}, argc, argv);
}
