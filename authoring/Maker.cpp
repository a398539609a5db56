/*
 * Turns a description into a test folder with its answer key, and a test folder back into a
 * description. Both directions first put right what an interrupted run left in the folder; then a
 * private function does the work and the public one sets the note of that repair before its text.
 * Making reads, parses, fits and checks, and each stage may end the run with a report, so the
 * three data files are written only after the last check and the key after them. Describing keeps
 * a lock while it reads.
 */
#include "Maker.h"

#include <algorithm>
#include <sstream>
#include <system_error>

#include "Commands.h"
#include "Describe.h"
#include "Description.h"
#include "Encoding.h"
#include "Fit.h"
#include "Guide.h"
#include "KeySheet.h"
#include "MakerFindings.h"
#include "Messages.h"
#include "Output.h"
#include "QuizContent.h"
#include "Replace.h"
#include "Report.h"
#include "String.h"
#include "TestFiles.h"
#include "Text.h"
#include "Tool.h"

namespace make {

namespace fs = std::filesystem;

namespace {

using tool::Quoted;

// A path as a report shows it: its line breaks and controls as visible marks.
std::string Shown(const fs::path& path) { return tool::Shown(tool::Utf8Of(path)); }

// The report for a description that cannot become a test, with code 1. The closing number comes
// from check::Problems and not from the length of the list, because the list may also hold notes.
// It is called only before WriteTest, which is what makes its words about unwritten files true.
Outcome NotMade(const std::string& name, const std::vector<check::Finding>& findings) {
    Outcome outcome;
    outcome.Code = 1;
    const int problems = check::Problems(findings);
#ifdef _WIN32
    const char* const again =
        ". Исправьте описание, сохраните его и снова перетащите на "
        "matchtest-make.exe.\n";
#else
    const char* const again = ". Исправьте описание и запустите matchtest-make снова.\n";
#endif
    outcome.Out = "Описание " + Quoted(name) + ": тест не собран, файлы не записаны.\n" +
                  check::List(findings, name) +
                  "\nИтог: найдено ошибок: " + std::to_string(problems) + again;
    return outcome;
}

// Whether `folder` holds the three data files with these very bytes.
bool Holds(const fs::path& folder, const std::array<std::string, 3>& files) {
    // The order is that of `files`, which MakeMended fills from the entries: index 0 is the
    // questions, 1 the items, 2 the variants. Another order here would compare one file's bytes
    // with another's and take an unchanged test for a different one.
    const std::array<fs::path, 3> names = {quiz::QuestionsFileName, quiz::ItemsFileName,
                                           quiz::VariantsFileName};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const DescriptionFile held = ReadDescriptionFile(folder / names[i]);
        // A file that is missing or cannot be read counts as different, so the run goes on to
        // WriteTest, which decides what to do.
        if (held.Fault != FileFault::None || held.Bytes != files[i]) return false;
    }
    return true;
}

// What was mended of an earlier run, as a paragraph of the report, or nothing.
std::string Told(authoring::Mended mended, const fs::path& folder) {
    const std::string sentence = authoring::Sentence(mended, folder);
    return sentence.empty() ? sentence : sentence + "\n\n";
}

}  // namespace

fs::path DefaultFolder(const fs::path& description) {
    // «тесты/физика.txt» gives «тесты/физика». Without an extension the stem is the whole file
    // name and the folder would get the description's own path, so the result is empty; «.txt» is
    // such a name too, as a leading dot starts no extension.
    if (!description.has_extension() || !description.has_stem()) return {};
    return description.parent_path() / description.stem();
}

namespace {

// MakeTest, the folder mended.
Outcome MakeMended(const fs::path& path, const fs::path& folder, const Making& making,
                   const std::function<check::Window*()>& window) {
    const std::string name = Shown(path.filename());
    Outcome outcome;
    const DescriptionFile file = ReadDescriptionFile(path);
    if (file.Fault != FileFault::None) {
        outcome.Code = 2;
        outcome.Out = "Описание " + Quoted(Shown(path)) + " не читается: " + Worded(file) + ".\n";
        return outcome;
    }

    const Description description = ReadDescription(file.Bytes);
    // The description's notes come first, whatever else is found.
    std::vector<check::Finding> findings = Found(description.Faults);
    // Notes alone do not stop the run; they stay in `findings` for the report of a finished test.
    // A problem stops it before Fit sees the description.
    if (HasProblems(description.Faults)) return NotMade(name, findings);
    const Fitting fitting = Fit(description);
    if (!fitting.Faults.empty()) {
        const std::vector<check::Finding> faults = Found(fitting.Faults);
        findings.insert(findings.end(), faults.begin(), faults.end());
        return NotMade(name, findings);
    }
    const Entries entries = EntriesOf(description, fitting);
    const std::vector<check::Finding> checked = CheckEntries(folder, entries, window());
    findings.insert(findings.end(), checked.begin(), checked.end());
    if (check::Problems(findings) > 0) return NotMade(name, findings);

    std::array<std::string, 3> files;
    for (std::size_t i = 0; i < files.size(); ++i) files[i] = FileBytes(entries[i]);
    // Made again from the same description, the test is already there: nothing to replace.
    const bool same = Holds(folder, files);
    // Force is not asked when the bytes are the same. The default Replaced then goes through the
    // code below as a write without failure and without repairs.
    const authoring::Replaced written =
        same ? authoring::Replaced{} : WriteTest(folder, files, making.Force, path);
    if (written.Failed) {
        outcome.Code = 2;
        outcome.Out = "Тест по описанию " + Quoted(name) +
                      " не записан: " + authoring::Sentence(written.Failed, folder) + "\n";
        const bool existed = written.Failed.What == authoring::Failure::Kind::Present;
        outcome.Present = existed;
        // Only a test that is already present can be replaced on request, so only that failure
        // gets advice: the button's name in a window, the command with --force in a console. Other
        // failures end with Sentence's words.
        if (existed && making.InWindow) {
            outcome.Out += "Что сделать: нажмите «Заменить», и тест будет собран по описанию " +
                           Quoted(name) + " заново: три прежних файла теста в папке " +
                           Quoted(Shown(folder)) +
                           " заменятся новыми, а само описание не изменится. «Отмена» оставит "
                           "всё как есть.\n";
        } else if (existed) {
            outcome.Out +=
                "Что сделать: чтобы заменить их, добавьте --force (или назовите другую "
                "папку):\n      " +
                tool::Shown(check::ToolCommand("matchtest-make") + " --force " +
                            check::CommandPath(tool::Utf8Of(path)) + " " +
                            check::CommandPath(tool::Utf8Of(folder))) +
                "\n";
        }
        return outcome;
    }

    std::ostringstream out;
    out << Told(written.Earlier.Done, folder) << "Тест собран: в папке " << Quoted(Shown(folder))
        << (same ? " уже были эти же" : " записаны") << " "
        << Quoted(tool::Utf8Of(quiz::QuestionsFileName)) << ", "
        << Quoted(tool::Utf8Of(quiz::ItemsFileName)) << " и "
        << Quoted(tool::Utf8Of(quiz::VariantsFileName)) << ".\n";
    std::ostringstream places;
    places << "\nЗадания по местам теста (в скобках — строка описания):\n";
    // Places are numbered from 1 for the reader and from 0 in the array, and place.Task is again
    // an index from 0: place 3 is Places[2], and a Task of 7 there means the eighth task of the
    // description. The two or three leading blanks keep the numbers' right edges in line.
    for (int t = 1; t <= quiz::TaskCount; ++t) {
        const Placement& place = fitting.Places[static_cast<std::size_t>(t - 1)];
        const Task& task = description.Tasks[static_cast<std::size_t>(place.Task)];
        places << (t < 10 ? "   " : "  ") << t << ". (строка " << task.Line << ") "
               << text::Excerpt(task.Text, 60);
        if (place.ItemsMoved > 0) {
            places << " — пункты переставлены под ключ";
        }
        places << "\n";
    }
    // What is left in `findings` here are notes, since a problem would have ended the run above.
    if (!findings.empty()) places << check::List(findings, name);
    // The key beside the folder: the folder itself goes to the pupils.
    std::ostringstream verdict;
    const fs::path sheet = KeySheetPath(folder);
    // The sheet is written even when the three files were already there, so running again restores
    // one that was deleted.
    const std::string unwritten = WriteKeySheet(
        sheet, KeySheetBytes(KeySheetText(Shown(folder), name, description, fitting)));
    if (unwritten.empty()) {
        verdict << "\nКлюч для учителя записан рядом с папкой теста: " << Quoted(Shown(sheet))
                << " (ученикам его не давать).\n";
    } else {
        outcome.Code = 2;
        verdict << "\nОшибка: ключ для учителя не записан в " << Quoted(Shown(sheet)) << ": "
                << unwritten << ". Сам тест записан.\n";
    }
#ifdef _WIN32
    verdict << "\nИтог: тест готов. Чтобы открыть его, положите в папку " << Quoted(Shown(folder))
            << " копию matchtest.exe (или ярлык на него, у которого «Рабочая папка» — эта папка) "
               "и откройте её двойным щелчком.\n";
#else
    verdict << "\nИтог: тест готов. Запустите matchtest в папке " << Quoted(Shown(folder))
            << " (или откройте его так: "
            << tool::Shown(check::ToolCommand("matchtest-make") + " --try " +
                           check::CommandPath(tool::Utf8Of(folder)))
            << ").\n";
#endif
    // In a console the verdict ends the report, where the eye is; a window is read from its
    // top, and the list of places comes after it.
    if (making.InWindow) {
        out << verdict.str() << places.str();
    } else {
        out << places.str() << verdict.str();
    }
    outcome.Out = out.str();
    return outcome;
}

// DescribeTest, the folder found and mended.
Outcome DescribeMended(const fs::path& folder, bool inWindow) {
    Outcome outcome;
    const auto files = check::ReadFolder(folder);
    for (const check::DataFile& file : files) {
        if (!file.OpenError && !file.ReadError) continue;
        // Files with an error are all gathered before the return below, so one run names each of
        // them. OpenError is looked at first; ReadError is dereferenced only without it, and the
        // test above ensures that it is then set.
        const int code = file.OpenError ? *file.OpenError : *file.ReadError;
        outcome.Code = 2;
        outcome.Err +=
            "Файл " + Quoted(file.Name) + " в папке " + Quoted(Shown(folder)) + " не читается: " +
            forms::WithFullStop(forms::String::FromUtf8(quiz::IoErrorMessage(code))).Utf8() + "\n";
    }
    if (outcome.Code != 0) return outcome;
    // A file in another encoding would be told as the program shows it, garbled: converted
    // first, it is told as its author wrote it.
    std::vector<check::Finding> encodings;
    for (const check::DataFile& file : files) {
        const check::FileEncoding encoding = check::EncodingOf(file);
        if (encoding.Readable()) continue;
        check::Finding finding;
        finding.Of = check::Rule::Encoding;
        finding.File = file.Name;
        finding.Says = check::Message::NotDescribable;
        // 0 means no advice under this finding. Three such files end up with 0, 0 and 1, so the
        // advice stands once.
        finding.With.Numbers = {0};
        finding.With.Coding = encoding;
        finding.With.Folder = folder;
        finding.ReadIn = inWindow ? check::Reader::Window : check::Reader::Console;
        encodings.push_back(std::move(finding));
    }
    if (!encodings.empty()) {
        // One advice for them all, under the last.
        encodings.back().With.Numbers = {1};
        outcome.Code = 1;
        outcome.Err =
            "Тест в папке " + Quoted(Shown(folder)) + " не описан:\n" + check::List(encodings);
        return outcome;
    }
    Described described = Describe(files);
    if (!described.Faults.empty()) {
        outcome.Code = 1;
        outcome.Err = "Тест в папке " + Quoted(Shown(folder)) +
                      " нельзя записать описанием, которое соберёт его снова:\n" +
                      check::List(described.Faults) +
                      "\nИтог: найдено ошибок: " + std::to_string(described.Faults.size()) +
                      ". Исправьте файлы теста (или напишите описание сами).\n";
        return outcome;
    }
    outcome.Out = std::move(described.Text);
    return outcome;
}

}  // namespace

Outcome MakeTest(const fs::path& path, const fs::path& folder, const Making& making,
                 const std::function<check::Window*()>& window) {
    // What an earlier run stopped midway left in the folder is put right first, whatever this
    // run makes of its description.
    std::string mended;
    std::error_code error;
    // With the error_code overload a folder that is missing or cannot be examined gives false and
    // no exception; mending is then skipped and MakeMended goes on.
    if (fs::is_directory(folder, error)) {
        const authoring::Mending mending = authoring::Mend(folder);
        if (mending.Failed) {
            Outcome outcome;
            outcome.Code = 2;
            outcome.Out = "Тест по описанию " + Quoted(Shown(path.filename())) +
                          " не записан: " + authoring::Sentence(mending.Failed, folder) + "\n";
            return outcome;
        }
        mended = Told(mending.Done, folder);
    }
    Outcome outcome = MakeMended(path, folder, making, window);
    // Put in front of failures too: a repair changed the folder even if this run made no test.
    outcome.Out.insert(0, mended);
    return outcome;
}

Outcome DescribeTest(const fs::path& folder, bool inWindow) {
    Outcome outcome;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        outcome.Code = 2;
        outcome.Err = "Папка " + Quoted(Shown(folder)) + " не найдена (или это не папка).\n";
        return outcome;
    }
    // Read under the folder's lock: no other run replaces a file while the test is read.
    authoring::ReadingLock reading;
    // `reading` lives until this function returns, so the lock covers the reads in DescribeMended
    // as well. Take also does the mending that MakeTest gets from Mend.
    const authoring::Mending mending = reading.Take(folder);
    if (mending.Failed) {
        outcome.Code = 2;
        outcome.Err = "Тест в папке " + Quoted(Shown(folder)) +
                      " не описан: " + authoring::Sentence(mending.Failed, folder) + "\n";
        return outcome;
    }
    outcome = DescribeMended(folder, inWindow);
    // The repair is told in Err even when all went well: Out is then the description itself, and a
    // report line in it would spoil a saved copy.
    outcome.Err.insert(0, Told(mending.Done, folder));
    return outcome;
}

}  // namespace make
