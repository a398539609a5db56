/*
 * Writes the teacher's answer key for a fitted test, as text in the order the pupil sees.
 * KeySheetPath names the sheet after the test's folder and puts it next to that folder,
 * KeySheetText words it from the description and its Fitting, KeySheetBytes gives it the
 * platform's form, and WriteKeySheet saves those bytes.
 */
#include "KeySheet.h"

#include "QuizTables.h"
#include "Replace.h"
#include "Text.h"

namespace make {

namespace fs = std::filesystem;

namespace {

// A data file's text as the window shows it: "&&" is one "&", a lone "&" underlines and is
// not seen.
std::string Readable(const quiz::Text& cp1251) {
    const std::string utf8 = text::EncodeUtf8(text::DecodeCp1251(cp1251));
    std::string shown;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        // Skips the first "&" and copies the byte after it: "A && B" gives "A & B", "&Да" gives
        // "Да". Going byte by byte is fine in UTF-8, where "&" is never part of a longer
        // character.
        if (utf8[at] == '&' && at + 1 < utf8.size()) ++at;
        shown += utf8[at];
    }
    return shown;
}

}  // namespace

// "tests/algebra/" gives "tests/algebra-ключ.txt": the closing slash leaves no file name, so the
// parent is taken. For "." or ".." the real folder name is known only from the absolute path.
fs::path KeySheetPath(const fs::path& folder) {
    fs::path named = folder.lexically_normal();
    if (!named.has_filename()) named = named.parent_path();
    if (named.empty() || named.filename() == "." || named.filename() == "..") {
        std::error_code error;
        named = fs::absolute(folder, error).lexically_normal();
        if (!named.has_filename()) named = named.parent_path();
    }
    fs::path name = named.filename();
    // += lengthens the name itself; / would make a file inside a folder of that name.
    name += u8"-ключ.txt";
    return named.parent_path() / name;
}

std::string KeySheetText(std::string_view test, std::string_view source,
                         const Description& description, const Fitting& fitting) {
    std::string out;
    out += "Ключ к тесту «" + std::string(test) + "» — только для учителя, ученикам не давать.\n";
    out += "Тест собран по описанию «" + std::string(source) + "».\n\n";
    out +=
        "Задания стоят в том порядке, в котором их видит ученик. «Задание 3, позиция 2»\n"
        "в отчёте ученика — задание 3 ниже, пункт Б (позиции 1–5 — пункты А–Д).\n";
    // Needs a Fitting without faults: a place left unfilled has Task -1, which is no index. t and
    // p count from 1 as AnswerKey does, the vectors from 0: task 3, position 2 reads Places[2],
    // Items[1] and AnswerKey[3][2], and a key of 4 there means Options[3].
    for (int t = 1; t <= quiz::TaskCount; ++t) {
        const Placement& place = fitting.Places[static_cast<std::size_t>(t - 1)];
        const Task& task = description.Tasks[static_cast<std::size_t>(place.Task)];
        out += "\nЗадание " + std::to_string(t) + " (в описании — задание " +
               std::to_string(place.Task + 1) + ", строка " + std::to_string(task.Line) +
               "): " + Readable(task.Text) + "\n";
        for (int p = 1; p <= quiz::PositionCount; ++p) {
            const Item& item = task.Items[static_cast<std::size_t>(place.Items[p - 1])];
            const int k = quiz::AnswerKey[t][p];
            const Option& answer = place.Options[static_cast<std::size_t>(k - 1)];
            out += "  " + std::string(text::ItemLetter(p)) + " (позиция " + std::to_string(p) +
                   "): " + Readable(item.Text) + " → " + Readable(answer.Text) + " (вариант " +
                   std::to_string(k) + ")\n";
        }
        for (std::size_t k = 0; k < place.Options.size(); ++k) {
            if (!place.Options[k].Wrong) continue;
            out += "  Лишний вариант " + std::to_string(k + 1) + ": " +
                   Readable(place.Options[k].Text) + "\n";
        }
    }
    return out;
}

std::string KeySheetBytes(std::string_view text) {
#ifdef _WIN32
    // Starts with the UTF-8 byte order mark and puts a CR before each LF, so `text` must come with
    // LF alone: a CR LF would turn into CR CR LF.
    std::string bytes = "\xEF\xBB\xBF";
    for (const char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
#else
    return std::string(text);
#endif
}

std::string WriteKeySheet(const fs::path& path, std::string_view bytes) {
    // The same safe replacement as the test's own files: flushed before it takes the name,
    // the old sheet whole until then.
    authoring::ReplaceOptions options;
    options.Replace = true;
    // A bare file name has an empty parent path, so the current folder is named outright.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const authoring::Replaced replaced =
        authoring::ReplaceFiles(folder, {{path.filename(), std::string(bytes)}}, options);
    // The reason is the error result; an empty string means the sheet was written.
    if (replaced.Failed) return authoring::Reason(replaced.Failed);
    return {};
}

}  // namespace make
