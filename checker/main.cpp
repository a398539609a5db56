// matchtest-check: tells the author of a test what the program will make of its three data
// files, before a pupil sees it.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Check.h"
#include "Commands.h"
#include "Compare.h"
#include "Description.h"
#include "Fix.h"
#include "FormWindow.h"
#include "MakerFindings.h"
#include "Messages.h"
#include "Output.h"
#include "QuizContent.h"
#include "Replace.h"
#include "Report.h"
#include "Tool.h"

#ifndef MATCHTEST_VERSION
#define MATCHTEST_VERSION "unknown"
#endif

namespace {

const char* const Usage =
    "Использование: matchtest-check [ПАРАМЕТРЫ] [ПАПКА [ОПИСАНИЕ]]\n"
    "\n"
    "Проверяет тест в ПАПКЕ (по умолчанию — в текущей): файлы «Вопросы.txt», «таблица.txt»\n"
    "и «варианты.txt» читаются так же, как их читает matchtest, и для каждой найденной\n"
    "ошибки сказано, где она (файл, строка, задание, пункт) и что сделать. Тексты\n"
    "измеряются шрифтом и полями окна программы. Затем показан ключ ответов: для каждого\n"
    "пункта — строка «варианты.txt», где должен стоять правильный вариант.\n"
    "\n"
    "С ОПИСАНИЕМ (файлом, по которому matchtest-make собрал тест) тест ещё и сравнивается\n"
    "с ним: названа каждая строка файлов, которая не та, что даёт описание.\n"
    "\n"
    "Параметры:\n"
    "  --fix        сначала перекодировать в Windows-1251 с концами строк CR LF файлы в\n"
    "               другой кодировке (прежний файл остаётся рядом как «ИМЯ.bak»)\n"
    "  --fix=КОДИРОВКА  то же, и файл, буквы которого читаются в двух кодировках,\n"
    "               перекодировать из названной: CP866, KOI8-R, ISO-8859-5 или MAC\n"
    "  --no-key     не показывать ключ ответов\n"
    "  --help       показать эту справку и выйти\n"
    "  --version    показать версию и выйти\n"
    "\n"
    "Код выхода: 0 — тест готов, 1 — найдены ошибки, 2 — файл не читается,\n"
    "3 — неверные параметры.\n";

// How to check a test from Explorer.
const char* const WindowUsage =
    "Как проверить тест: перетащите его папку (где лежат «Вопросы.txt», «таблица.txt» и\n"
    "«варианты.txt») на значок matchtest-check.exe. Чтобы ещё и сравнить тест с описанием, по\n"
    "которому его собрал matchtest-make.exe, выделите в Проводнике папку и файл описания и\n"
    "перетащите их на значок вместе. Больше двух за раз не перетаскивайте.\n"
    "\n"
    "Двойной щелчок по matchtest-check.exe, лежащему в папке теста, проверяет эту папку.\n";

// A long path by its beginning and its end.
std::string Abridged(const std::string& utf8) {
    std::vector<std::size_t> starts;  // where each character begins
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80) starts.push_back(at);
    }
    if (starts.size() <= 100) return utf8;
    return utf8.substr(0, starts[40]) + "…" + utf8.substr(starts[starts.size() - 50]);
}

// Checks the test in `folder` (against `description`, when given), having fixed its files
// first with `fix` (from `choice`, when given), and reports it. The exit status.
int CheckTest(tool::Session& session, const std::filesystem::path& folder,
              const std::optional<std::filesystem::path>& description, bool withKey, bool fix,
              std::optional<check::Encoding> choice) {
    // The files are read under the folder's lock, so that no maker or --fix replaces them
    // meanwhile; what one stopped midway left is put right before anything is read: the test
    // is then whole, the old one or the new.
    authoring::ReadingLock reading;
    const auto lockOrSay = [&] {
        const authoring::Mending mending = reading.Take(folder);
        if (mending.Failed) {
            session.Out() << "Тест в папке «" << tool::Shown(tool::Utf8Of(folder))
                          << "» не проверен: " << authoring::Sentence(mending.Failed, folder)
                          << "\n";
            return false;
        }
        if (mending.Done != authoring::Mended::Nothing) {
            session.Out() << authoring::Sentence(mending.Done, folder) << "\n\n";
        }
        return true;
    };
    if (!lockOrSay()) return 2;

    const check::Reader reader =
        session.InWindow() ? check::Reader::Window : check::Reader::Console;
    session.StartToolkit();
    if (fix) {
        reading.Release();  // --fix takes the lock itself, to write
        session.Out() << check::FixReport(check::FixFolder(folder, choice), reader);
        if (!lockOrSay()) return 2;
    }
    const auto files = check::ReadFolder(folder);
    reading.Release();
    std::vector<check::Finding> findings;
    {
        check::FormWindow window;
        findings = check::Check(folder, files, &window, check::Origin::HandEdited, reader);
    }
    if (description) {
        const make::DescriptionFile read = make::ReadDescriptionFile(*description);
        if (read.Fault != make::FileFault::None) {
            session.Out() << "Описание " << tool::Quoted(tool::Utf8Of(*description))
                          << " не читается: " << make::Worded(read) << ".\n";
            return 2;
        }
        const bool opened = std::none_of(files.begin(), files.end(), [](const check::DataFile& f) {
            return f.OpenError || f.ReadError;
        });
        if (opened) {
            const std::vector<check::Finding> differences =
                check::CompareWithDescription(folder, files, *description, read.Bytes, reader);
            findings.insert(findings.end(), differences.begin(), differences.end());
        }
    }
    session.Out() << check::Report(folder, files, findings, withKey, reader);
    // In a window, each fix that would change something is a button; it fixes the files and
    // checks them again.
    if (session.InWindow()) {
        for (const std::optional<check::Encoding>& readAs : check::FixChoices(folder)) {
            session.Offer(readAs ? std::string("Исправить: читать как ") + check::NameOf(*readAs)
                                 : std::string("Исправить кодировку"),
                          [=](tool::Session& again) {
                              return CheckTest(again, folder, description, withKey, true, readAs);
                          });
        }
    }
    return check::ExitCode(files, findings);
}

int CheckFolder(tool::Session& session) {
    tool::SplitCommandLine arguments =
        tool::SplitArguments(session, {"--no-key", "--fix", "--fix="});
    // Explorer gives a folder and a file dropped together in either order: the folder is the
    // test's, the file its description.
    if (std::error_code error;
        arguments.Others.size() == 2 &&
        !std::filesystem::is_directory(tool::PathOf(arguments.Others[0]), error) &&
        std::filesystem::is_directory(tool::PathOf(arguments.Others[1]), error)) {
        std::swap(arguments.Others[0], arguments.Others[1]);
    }
    const bool withKey = !arguments.Has("--no-key");
    const std::optional<std::string> named = arguments.Value("--fix=");
    const bool fix = arguments.Has("--fix") || named;
    std::optional<check::Encoding> choice;
    if (named) {
        choice = check::CodePageNamed(*named);
        if (!choice) {
            throw tool::UsageError(
                "неизвестная кодировка «" + tool::Shown(*named) +
                    "» после --fix=: назовите CP866, KOI8-R, ISO-8859-5 или MAC",
                "в ярлыке программы названа неизвестная кодировка «" + tool::Shown(*named) +
                    "»: в поле «Объект» назовите CP866, KOI8-R, ISO-8859-5 или MAC");
        }
    }
    if (arguments.Others.size() > 2) {
        throw tool::UsageError("укажите папку и описание",
                               "перетащено слишком много: проверка берёт папку теста и, если "
                               "нужно, файл описания к нему");
    }

    // In a window, where no prompt shows the current folder, the folder is named in full.
    std::error_code whole;
    const std::filesystem::path folder =
        !arguments.Others.empty() ? tool::PathOf(arguments.Others.front())
        : session.InWindow()      ? std::filesystem::absolute(".", whole).lexically_normal()
                                  : std::filesystem::path(".");
    // A path the system can't take is said so, not taken for a missing folder or file.
    for (const auto& path : {folder, folder / quiz::QuestionsFileName, folder / quiz::ItemsFileName,
                             folder / quiz::VariantsFileName}) {
        const std::string why = tool::TooLong(path);
        if (why.empty()) continue;
        session.Out() << "Путь «" << Abridged(tool::Shown(tool::Utf8Of(path)))
                      << "» слишком длинный: " << why << ".\n"
#ifdef _WIN32
                      << "Программа тоже не откроет по такому пути файлы теста.\n"
                      << "Что сделать: перенесите папку теста ближе к началу диска (например, в "
                         "C:\\Тесты) или сократите имена папок на пути к ней.\n";
#else
                      << "Что сделать: если такая папка есть, перейдите в неё (cd) и запустите "
                         "проверку там, без пути; если нет, проверьте путь.\n";
#endif
        return 2;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        if (const auto blocking = check::BlockingFolder(folder.parent_path());
            error == std::errc::permission_denied && !blocking.empty()) {
            session.Out() << "Папка «" << tool::Shown(tool::Utf8Of(folder))
                          << "» не открывается: программе нельзя заходить в папку «"
                          << tool::Shown(tool::Utf8Of(blocking))
                          << "» на пути к ней.\n  Что сделать: дайте право заходить в неё:\n      "
                          << tool::Shown("chmod a+x " + check::ShellPath(tool::Utf8Of(blocking)))
                          << "\n";
            return 2;
        }
        session.Out() << "Папка «" << tool::Shown(tool::Utf8Of(folder))
                      << "» не найдена (или это не папка).\n"
                      << (session.InWindow() ? "Что сделать: перетащите на значок "
                                               "matchtest-check.exe папку, где лежат"
                                             : "Что сделать: укажите папку, где лежат")
                      << " «Вопросы.txt», «таблица.txt» и «варианты.txt».\n";
        return 2;
    }

    // Started from Explorer in a folder that holds no test (a double click where the program
    // was unpacked): how to check one.
    std::error_code missing;
    if (session.InWindow() && arguments.Others.empty() &&
        !std::filesystem::exists(folder / quiz::QuestionsFileName, missing) &&
        !std::filesystem::exists(folder / quiz::ItemsFileName, missing) &&
        !std::filesystem::exists(folder / quiz::VariantsFileName, missing)) {
        session.Out() << "Здесь, в папке программы, теста нет. Чтобы проверить тест, перетащите "
                         "его папку (где лежат «Вопросы.txt», «таблица.txt» и «варианты.txt») на "
                         "значок matchtest-check.exe.\n\n";
    }

    const std::optional<std::filesystem::path> description =
        arguments.Others.size() == 2
            ? std::optional<std::filesystem::path>(tool::PathOf(arguments.Others[1]))
            : std::nullopt;
    return CheckTest(session, folder, description, withKey, fix, choice);
}

}  // namespace

int main(int argc, char** argv) {
    return tool::Run({"matchtest-check", MATCHTEST_VERSION, Usage, CheckFolder, WindowUsage}, argc,
                     argv);
}
