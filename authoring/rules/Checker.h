#pragma once

// The checker's rules, one file each in this folder, over what they share: the test's files,
// the file being checked, what the rules before found out about it, and the adding of
// findings. A rule is a member of Checker so that it reads as a page of its own; the table
// in Rules.cpp says which rules run, in what order and on what.

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Check.h"
#include "Commands.h"
#include "Cp1251.h"
#include "Encoding.h"
#include "Guide.h"
#include "Output.h"
#include "QuizTables.h"
#include "Report.h"
#include "String.h"
#include "Text.h"
#include "Tool.h"

namespace check::rules {

namespace fs = std::filesystem;
using quiz::PositionCount;
using quiz::TaskCount;
using quiz::Text;
using tool::Quoted;
using tool::Utf8Of;

// How many lines with the same remark are reported one by one; the rest are summed up.
inline constexpr int SameRemarkLimit = 5;

inline bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == Text::npos; }

// The beginning of a line of a file in `encoding` as an editor that reads it right shows it:
// at most `width` characters, "…" after them when there are more. Only that much is decoded.
std::string Meant(const FileEncoding& encoding, std::string_view line, std::size_t width);

class Checker {
  public:
    Checker(fs::path folder, const std::array<DataFile, 3>& files, Window* window, Origin origin,
            Reader reader)
        : folder_(std::move(folder)),
          files_(files),
          window_(window),
          origin_(origin),
          reader_(reader) {}

    // Checks one file with the rules of the table (Rules.cpp) in order; `contents` false
    // leaves what its lines say unchecked.
    void File(const DataFile& file, bool firstFailure, bool contents);

    std::vector<Finding> Take() { return std::move(findings_); }

    // Tells when data files have each other's names, from what each holds: items when most
    // lines begin with an item's letter, else the kind whose number of lines it has (15, 75,
    // 36). The files under another's name, whose texts are then not checked.
    std::array<bool, 3> Swapped();

    // Once, when texts were measured in another face than the window asks for first here:
    // their widths are then not those of a machine that has it.
    void Font();

  private:
    // The lines a finding is about: none (the whole file), some, or all from one on; one line
    // that is an entry of the test is shown with its task and position.
    struct Lines {
        std::vector<int> Numbers;
        bool Onward = false;
        bool Placed = false;
    };

    static Lines At(int n) { return {{n}, false, true}; }

    static Lines Many(std::vector<int> numbers) { return {std::move(numbers)}; }

    static Lines Span(int from, int to) {
        Lines lines;
        for (int n = from; n <= to; ++n) lines.Numbers.push_back(n);
        return lines;
    }

    static Lines From(int n) { return {{n}, true}; }

    // A finding of the rule being run about `where` in the file being checked, that says `says`
    // with the values `with` (their words are in Messages.cpp).
    Finding& Say(Lines where, Message says, Values with = {}, Severity level = Severity::Error);

    // Lines of the file that the program reads and that exist.
    int Present() const { return file_->Present(); }

    // The numbers of the lines read (1 on) for which `holds(line)` is true.
    template <class Holds>
    std::vector<int> LinesWhere(const Holds& holds) const {
        std::vector<int> numbers;
        for (std::size_t i = 0; i < file_->Lines.size(); ++i)
            if (holds(file_->Lines[i])) numbers.push_back(static_cast<int>(i) + 1);
        return numbers;
    }

    void NotOpened(bool firstFailure);

    // A read that failed part way, at the line after the last one read.
    void ReadFailed();

    // The folders inside this one (and inside those) that hold a file of this file's name.
    std::vector<fs::path> InSubfolders() const;

    // Files of the folder whose names an author may have meant for this one, with why.
    std::vector<std::pair<std::string, NearName>> NearNames() const;

    // Windows1251: the texts are worth checking. Garbled: the lines are, the texts are not.
    enum class Coding { Windows1251, Garbled, Unreadable };

    // A finding that says `says` about a file that --fix repairs: how, in which folder, and the
    // characters MissingCharacters found, which are replaced first.
    Finding& SayFixable(Lines where, Message says, Values with, Repair repair);

    // The first line that holds more than ASCII, 0 when none does.
    int FirstNonAscii() const;

    // The first line that the window shows otherwise than it was written in `told`, 0 when
    // none does.
    int FirstShownOtherwise(const FileEncoding& told) const;

    // A file whose letters read differently in two code pages, and the evidence names neither:
    // the lines that differ in both readings, and a command for each.
    void OpenReadings(const FileEncoding& told);

    // Each character the file has and Windows-1251 has not, at its first line, into missing_.
    void MissingCharacters(const FileEncoding& told, bool bom);

    // Tells when the file is not in Windows-1251, what it is, and what shows in the window.
    Coding Encoding();

    void Shape();

    // Reports `lines` one by one, up to SameRemarkLimit, the rest summed up in the message
    // `rest`.
    template <class Report>
    void OneByOne(const std::vector<int>& lines, const Report& report, Message rest) {
        for (std::size_t i = 0; i < lines.size() && i < SameRemarkLimit; ++i) report(lines[i]);
        if (lines.size() > SameRemarkLimit)
            Say(Many({lines.begin() + SameRemarkLimit, lines.end()}), rest);
    }

    // Returns false when the file's lines end in a CR alone, so that it reads as one line.
    bool LineRules();

    void ItemLetters();

    void Ampersands();

    void SameOptions();

    void Fit();

    void Option(int n, const Text& text, const forms::TextFit& fit);

    void Label(int n, const Text& text, const forms::TextFit& fit);

    // A text of line `n` that does not fit its place, or only just: `says` with the fit, the
    // text's excerpt and the font it was measured in.
    void Measured(int n, Message says, std::string excerpt, const forms::TextFit& fit, bool note);

    // What a file's bytes are, told once: the three files together, as a file whose letters
    // tell nothing is likely in the code page of the others.
    const FileEncoding& EncodingOf(FileKind kind) const;

    // Each task's text, first item and options, to see where entries stop belonging together,
    // cell by cell into `with` (a Glance and a text each). A file in another encoding shows its
    // texts as they were written.
    void TasksAtAGlance(Values& with) const;

    // Tells when the file is a document or an archive named .txt, not plain text.
    bool Document();

    // Lines that are only a task's header («Задание 3»): the program reads them as entries.
    void Headers();

    // Characters that the window shows as boxes, and tabs, which it shows as gaps.
    void ControlCharacters();

    void Extra();

    fs::path folder_;

    const std::array<DataFile, 3>& files_;

    mutable std::array<std::optional<FileEncoding>, 3> encodings_;  // by EncodingO;

    Window* window_;

    const DataFile* file_ = nullptr;

    std::vector<Finding> findings_;

    int shifters_ = 0;  // lines of the file that shift every entry after them

    Rule rule_ = Rule::NotOpened;            // the rule whose findings are being added
    Concerns concerns_ = Concerns::AnyFile;  // whom that rule's findings concern

    Origin origin_;
    Reader reader_;  // in a window, advice names no command
    // The characters of the file being checked that Windows-1251 lacks, each at its first
    // line, once MissingCharacters has looked.
    std::map<char32_t, int> missing_;
};

}  // namespace check::rules
