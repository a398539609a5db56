/*
 * Reads a folder's three data files, tells each one's encoding from its bytes and rewrites those
 * that need it in Windows-1251 with CR LF. FixFolder tells all three encodings first, since the
 * other two can help with a doubtful file, then runs Convert on each and hands the converted bytes
 * to ReplaceFiles in one call. FixChoices runs the same Convert but writes nothing, to list the
 * choices FixFolder can be given. FixReport words what FixFolder returned. Files and their told
 * encodings are matched by position alone, so the loops over the three names must keep one order.
 */
#include "Fix.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "Cp1251.h"
#include "QuizContent.h"
#include "Replace.h"
#include "Text.h"
#include "Tool.h"

namespace check {

namespace fs = std::filesystem;
using tool::Utf8Of;

namespace {

// %04X pads to four digits and lets longer codes through: U+2212 for the minus sign, U+1F600 for a
// code above 16 bits. Eight digits, "U+" and the closing zero take 11 of the 16 chars at most.
std::string Hex(char32_t code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
    return hex;
}

// The options that choose between a file's two readings: "--fix=CP866 или --fix=MAC"; when one
// of them is Windows-1251, the other alone (the file stays as it is if Windows-1251 is right).
std::string ChoiceCommands(const FileEncoding& from) {
    // Needs from.Or set and at least one reading other than Windows-1251, or options[0] would not
    // exist. With Windows-1251 and MAC open, the result is "--fix=MAC" alone.
    std::vector<std::string> options;
    for (const Encoding encoding : {from.In, *from.Or}) {
        if (encoding != Encoding::Windows1251)
            options.push_back(std::string("--fix=") + ChoiceNameOf(encoding));
    }
    return options.size() == 2 ? options[0] + " или " + options[1] : options[0];
}

// What each of the three data files of `folder` is in, told from its bytes (Windows-1251 for
// one that can't be read).
std::vector<FileEncoding> TellEach(const fs::path& folder) {
    // One entry for each name, also for a missing file, whose empty bytes are told like any
    // others: callers erase entries by index, so a skipped name would shift the rest.
    std::vector<FileEncoding> told;
    for (const fs::path name :
         {quiz::QuestionsFileName, quiz::ItemsFileName, quiz::VariantsFileName}) {
        std::error_code error;
        std::string bytes;
        if (fs::is_regular_file(folder / name, error)) {
            std::ifstream in(folder / name, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        told.push_back(TellEncoding({bytes}));
    }
    return told;
}

}  // namespace

// Works in three steps: settle the code page (sibling first, then choice), look at the line ends,
// and only then re-encode. The first two steps can return early with Bytes empty.
Conversion Convert(std::string_view bytes, std::optional<Encoding> choice,
                   std::optional<Encoding> sibling) {
    Conversion change;
    change.From = TellEncoding({bytes});
    // Comes before the test of From.Or, so that a doubt the sibling settles never asks for a
    // choice.
    if (sibling) WithSibling(change.From, *sibling);
    if (change.From.Or) {
        // A choice that is neither of the two readings counts as no choice: with CP866 and MAC
        // open, Windows-1251 still gives Undecided.
        if (!choice || (*choice != change.From.In && *choice != *change.From.Or)) {
            change.Result = Conversion::Outcome::Undecided;
            return change;
        }
        // The teacher's choice settles it: the file is read in that code page alone.
        change.From.In = *choice;
        // From now on From names a single reading, which both ForEachChar and the report go by.
        // When the choice was Windows-1251, the file can still come out Right below.
        change.From.Or.reset();
        change.Chosen = true;
    }
    // Lines end in CR alone when the text has CRs and no LF (told by characters: a UTF-16 unit
    // may hold a byte 10 that is no LF).
    bool cr = false, lf = false;
    if (change.From.In == Encoding::Utf16Le || change.From.In == Encoding::Utf16Be) {
        ForEachChar(change.From, bytes, [&](char32_t c) {
            cr = cr || c == U'\r';
            lf = lf || c == U'\n';
        });
    } else {
        // Searching bytes is enough here: in UTF-8 and in the single-byte code pages, 13 and 10
        // stand for CR and LF only.
        cr = bytes.find('\r') != std::string_view::npos;
        lf = bytes.find('\n') != std::string_view::npos;
    }
    change.CrEnds = cr && !lf;
    // A readable file with CR line ends goes on: it is decoded and encoded in the same code page
    // just to get its line breaks changed.
    if (change.From.Readable() && !change.CrEnds) return change;

    // Decoded and encoded a character at a time: the file and its new bytes, nothing more.
    std::string out;
    // Room for one added CR per 16 bytes, so that usual texts need no second allocation: 1600
    // bytes reserve 1702. Shorter lines only make the string grow.
    out.reserve(bytes.size() + bytes.size() / 16 + 2);
    int line = 1;
    char32_t previous = 0;
    bool missing = false;
    const bool valid = ForEachChar(change.From, bytes, [&](char32_t c) {
        // The callback cannot stop the walk, so after the first character without a Windows-1251
        // code the rest is passed over, and Missing and Line keep that first one.
        if (missing) return;
        if (c == U'\n' || (c == U'\r' && change.CrEnds)) {
            // In a CR LF file the CR was already copied as an ordinary character, so its LF adds
            // no second one: "a\r\nb" stays the same, while "a\nb" becomes "a\r\nb". With CR ends
            // each CR is a break of its own, and the CrEnds test gives an empty line ("\r\r") two
            // full CR LF pairs.
            if (previous != U'\r' || change.CrEnds) out += '\r';
            out += '\n';
            ++line;
        } else {
            const int byte = text::cp1251::Encode(c);
            if (byte < 0) {
                missing = true;
                change.Missing = c;
                change.Line = line;
                return;
            }
            out += static_cast<char>(byte);
        }
        previous = c;
    });
    if (!valid || missing) {
        change.Result = Conversion::Outcome::Unconvertible;
        // Bytes that do not decode outweigh a missing character met before them: zeros tell
        // FixReport to say that the file is not text in that encoding, not to name a character.
        // The part of `out` made so far is dropped either way.
        if (!valid) change.Missing = 0, change.Line = 0;
        return change;
    }
    change.Result = Conversion::Outcome::Converted;
    change.Bytes = std::move(out);
    return change;
}

// Runs in two passes over the files and a final write: the first finds whether any file is still
// undecided, the second converts in memory, and nothing on disk changes before ReplaceFiles.
std::vector<FixedFile> FixFolder(const fs::path& folder, std::optional<Encoding> choice) {
    const std::vector<FileEncoding> told = TellEach(folder);
    // A file whose code page the choice does not settle keeps the others as they are.
    bool waiting = false;
    // Must end before the first conversion, because an undecided third file has to hold back the
    // first two as well. The test mirrors the one in Convert; if the two drift apart, files could
    // be written while another is Undecided.
    for (std::size_t i = 0; i < told.size(); ++i) {
        std::vector<FileEncoding> others = told;
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
        FileEncoding one = told[i];
        if (const auto sibling = SiblingCodePage(others)) WithSibling(one, *sibling);
        if (one.Or && !(choice && (*choice == one.In || *choice == *one.Or))) waiting = true;
    }
    std::vector<FixedFile> files;
    std::vector<std::size_t> converted;  // the files to write, by their place in `files`
    for (const fs::path name :
         {quiz::QuestionsFileName, quiz::ItemsFileName, quiz::VariantsFileName}) {
        // The code page of the test's other files, for a file whose letters tell nothing.
        std::vector<FileEncoding> others = told;
        // files.size() serves as the index of the current name, so every way through this loop
        // must push exactly one entry, the `continue` branches included.
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(files.size()));
        // Taken from `told`, the encodings before any conversion, so the answer does not depend on
        // which file comes first.
        const std::optional<Encoding> sibling = SiblingCodePage(others);
        FixedFile file;
        file.Name = Utf8Of(name);
        const fs::path path = folder / name;
        std::error_code error;
        // Only a regular file is read: a pipe or a device under the name is the check's to name.
        if (!fs::is_regular_file(path, error)) {
            files.push_back(std::move(file));
            continue;
        }
        std::string bytes;
        {
            // The inner block closes the stream before HeldOpen looks at the file and before it is
            // replaced.
            std::ifstream in(path, std::ios::binary);
            std::vector<char> buffer(std::size_t{1} << 16);
            // The last block is usually short: read() then fails, yet gcount() is above zero and
            // its bytes still count. The next read gets nothing and ends the loop.
            while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
                   in.gcount() > 0) {
                bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
            }
            // Only reaching the end counts as read whole. A stream that did not open has no eof
            // set and lands here too, so a partial text is never converted.
            if (!in.eof() || in.bad()) {
                file.Result = FixedFile::Outcome::Failed;
                file.Error = "файл не читается";
                files.push_back(std::move(file));
                continue;
            }
        }
        file.Change = Convert(bytes, choice, sibling);
        // Frees the original at once; from here on only the converted copy is held.
        bytes.clear();
        bytes.shrink_to_fit();
        switch (file.Change.Result) {
            case Conversion::Outcome::Right:
                file.Result = FixedFile::Outcome::Right;
                break;
            case Conversion::Outcome::Unconvertible:
                file.Result = FixedFile::Outcome::Unconvertible;
                break;
            case Conversion::Outcome::Undecided:
                file.Result = FixedFile::Outcome::Undecided;
                break;
            case Conversion::Outcome::Converted: {
                // Only files that would be written wait; Right, Unconvertible and Undecided keep
                // their own outcome.
                if (waiting) {
                    file.Result = FixedFile::Outcome::Waiting;
                    file.Change.Bytes.clear();
                    break;
                }
                // A file another program holds open cannot be replaced: it is left alone, and
                // the others are fixed.
                if (tool::HeldOpen(path)) {
                    file.Result = FixedFile::Outcome::Failed;
                    file.Error =
                        "не удалось записать новый файл: " +
                        tool::FileError(std::make_error_code(std::errc::device_or_resource_busy));
                    file.Change.Bytes.clear();
                    break;
                }
                // The index `file` will get from the push_back below. Its Result stays at the
                // default until the write has succeeded or failed.
                converted.push_back(files.size());
                break;
            }
        }
        files.push_back(std::move(file));
    }
    if (converted.empty()) return files;

    // All converted files are replaced together, each original kept as its backup.
    std::vector<authoring::NewFile> replacing;
    for (const std::size_t i : converted) {
        replacing.push_back({tool::PathOf(files[i].Name), std::move(files[i].Change.Bytes)});
        // A moved-from string has no specified content; clearing it makes sure that the returned
        // entry holds no bytes.
        files[i].Change.Bytes.clear();
    }
    authoring::ReplaceOptions options;
    options.Replace = true;
    options.KeepBackups = true;
    const authoring::Replaced replaced = authoring::ReplaceFiles(folder, replacing, options);
    // replacing[j], replaced.Backups[j] and files[converted[j]] are the same file, as both lists
    // were filled in the order of `converted`. On a failure all the converted files become Failed,
    // not just one.
    for (std::size_t j = 0; j < converted.size(); ++j) {
        FixedFile& file = files[converted[j]];
        if (replaced.Failed) {
            file.Result = FixedFile::Outcome::Failed;
            file.Error = "не удалось записать новый файл: " + authoring::Reason(replaced.Failed);
        } else {
            file.Result = FixedFile::Outcome::Fixed;
            file.Backup = Utf8Of(replaced.Backups[j]);
        }
    }
    return files;
}

std::string FixReport(const std::vector<FixedFile>& files, Reader reader) {
    const bool window = reader == Reader::Window;
    std::string out = window ? "Исправление файлов\n\n" : "Исправление файлов (--fix)\n\n";
    for (const FixedFile& file : files) {
        const Conversion& change = file.Change;
        // Built for every file, even where the outcome does not use it: an Absent or unread file
        // has a default Conversion here.
        std::string from = NameOf(change.From.In);
        if (change.From.Via) {
            from += std::string(" (текст в ") + NameOf(*change.From.Via) + ", прочитанный как " +
                    (change.From.ViaCp1251 ? "Windows-1251)" : "Latin-1)");
        }
        if (change.From.Bom) from += " с меткой в начале";
        out += "  " + file.Name + ": ";
        switch (file.Result) {
            case FixedFile::Outcome::Absent:
                out += "не найден, не изменён.\n";
                break;
            case FixedFile::Outcome::Right:
                out += "уже в Windows-1251, не изменён.\n";
                break;
            case FixedFile::Outcome::Fixed:
                // Convert returns a readable file as Right unless it has CR ends, so a readable
                // file that was written changed only its line breaks.
                if (change.From.Readable()) {
                    out += "концы строк CR заменены на CR LF";
                } else {
                    out += "перекодирован из " + from + (change.Chosen ? " (как выбрано)" : "") +
                           " в Windows-1251";
                    if (change.CrEnds) out += ", концы строк CR заменены на CR LF";
                }
                out += "; прежний файл сохранён как «" + file.Backup + "».\n";
                break;
            case FixedFile::Outcome::Unconvertible:
                if (change.Missing != 0) {
                    out += "не перекодирован: в строке " + std::to_string(change.Line) + " знак «" +
                           text::EncodeUtf8(std::u32string(1, change.Missing)) + "» (" +
                           Hex(change.Missing) +
                           ") в Windows-1251 не существует; файл оставлен как был. Замените "
                           "этот знак (например, «−» на «-») и " +
                           (window ? "проверьте тест снова: кнопка «Исправить кодировку» "
                                     "исправит его тогда.\n"
                                   : "запустите --fix снова.\n");
                } else {
                    out +=
                        "не перекодирован: это не текст в " + from + "; файл оставлен как был.\n";
                }
                break;
            case FixedFile::Outcome::Undecided:
                // Or is set here: Convert gives Undecided only while both readings are open.
                out += std::string("не перекодирован: его буквы читаются и в ") +
                       NameOf(change.From.In) + ", и в " + NameOf(*change.From.Or) +
                       ", и по ним не сказать, в какой он кодировке; файл оставлен как был. "
                       "Выберите её сами (см. замечание ниже)" +
                       (window ? std::string(": кнопкой «Исправить: читать как …» под отчётом.")
                               : ": " + ChoiceCommands(change.From) + ".") +
                       "\n";
                break;
            case FixedFile::Outcome::Waiting:
                out +=
                    "не перекодирован, пока не выбрана кодировка другого файла (его буквы "
                    "помогают её узнать); файл оставлен как был.\n";
                break;
            case FixedFile::Outcome::Failed:
                out += file.Error + "; файл оставлен как был.\n";
                break;
        }
    }
    return out + "\n";
}

// A dry run of FixFolder without a choice: the same siblings and the same Convert, with the bytes
// thrown away.
std::vector<std::optional<Encoding>> FixChoices(const fs::path& folder) {
    const std::vector<FileEncoding> told = TellEach(folder);
    std::vector<std::optional<Encoding>> readings;
    bool converts = false, undecided = false;
    std::size_t i = 0;
    for (const fs::path name :
         {quiz::QuestionsFileName, quiz::ItemsFileName, quiz::VariantsFileName}) {
        std::vector<FileEncoding> others = told;
        // i moves on here, before the check for a regular file, so that a missing file does not
        // put the later names out of step with `told`.
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(i++));
        std::error_code error;
        if (!fs::is_regular_file(folder / name, error)) continue;
        std::ifstream in(folder / name, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        const Conversion change = Convert(bytes, std::nullopt, SiblingCodePage(others));
        converts = converts || change.Result == Conversion::Outcome::Converted;
        if (change.Result != Conversion::Outcome::Undecided) continue;
        undecided = true;
        for (const Encoding reading : {change.From.In, *change.From.Or}) {
            // Windows-1251 is left out because choosing it converts nothing, and a reading shared
            // by two files is offered once. CP866 or MAC in one file and Windows-1251 or MAC in
            // another give CP866, MAC.
            if (reading != Encoding::Windows1251 &&
                std::find(readings.begin(), readings.end(), reading) == readings.end())
                readings.emplace_back(reading);
        }
    }
    // An undecided file comes first: until it is settled FixFolder would leave the convertible
    // ones Waiting, so a run without a choice would write nothing.
    if (undecided) return readings;
    if (converts) return {std::nullopt};
    return {};
}

}  // namespace check
