#pragma once

// What the checker finds in a test's folder: the three data files read as the program reads
// them, and what an author should know about them.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Encoding.h"
#include "Metrics.h"
#include "QuizContent.h"

namespace make {
struct Finding;
}

namespace check {

// One entry as the program reads it, with what the line rules did to it.
struct Line {
    quiz::Text Text;
    quiz::LineNotes Notes;
};

enum class FileKind { Questions, Items, Variants };

// A data file of the folder, read as the program reads it.
struct DataFile {
    FileKind Kind = FileKind::Questions;
    std::string Name;  // UTF-8
    std::filesystem::path Path;
    int Needed = 0;  // the lines the program reads

    std::optional<int> OpenError;  // the I/O error code when the file could not be opened
    // What lies under the file's name when it is not a file (then OpenError is set): a folder,
    // a pipe, a socket or a device, which the program refuses to read.
    std::filesystem::file_type Type = std::filesystem::file_type::regular;
    std::optional<int> ReadError;  // the code when a read failed, at line Lines.size() + 1
    std::vector<Line> Lines;       // the Needed entries (fewer after a read error)
    // The file's first bytes as they are, before the line rules drop a CR or end a line at a
    // Ctrl-Z: what tells a document or an archive from text. At most HeadSize of them.
    std::string Head;
    static constexpr std::size_t HeadSize = 4096;

    // The test maker's own bytes, in Windows-1251: their encoding is known, never guessed.
    bool Own = false;

    int ExtraLines = 0;          // lines after the last one read, counted up to a limit
    bool ExtraCountCut = false;  // there are more than ExtraLines
    int FirstExtraWithText = 0;  // the first of them that holds text, 0 when none does
    int ExtraWithText = 0;       // how many of them hold text

    // The number of lines that the file has among the first Needed.
    int Present() const;
};

// Opens the three files in `folder` in the program's order, all before reading, and reads
// them as the program does; a file that fails to open or read is recorded, and the others
// are read all the same.
std::array<DataFile, 3> ReadFolder(const std::filesystem::path& folder);

// File `kind` read as the program would read it from `bytes` if it stood in `folder`: a file
// that is about to be written there.
DataFile ReadBytes(const std::filesystem::path& folder, FileKind kind, std::string_view bytes);

// What a file's bytes are, told from the entries read (Windows-1251 for the maker's own).
FileEncoding EncodingOf(const DataFile& file);

// The command that converts the data files of `folder` to Windows-1251 (--fix, or with
// `choice` --fix=CP866 and so on), as a teacher types it on this system: the folder quoted for
// its shell, and left out for the current one.
std::string FixCommand(const std::filesystem::path& folder,
                       std::optional<Encoding> choice = std::nullopt);

// The first folder on the way from the root down to `folder` (itself included) that this
// process may not enter; empty when there is none, and on Windows, where rights are told in
// words instead.
std::filesystem::path BlockingFolder(const std::filesystem::path& folder);

// How the window shows a text: the task text in Label1, an item in its label (position 1
// to 5), an option in the closed field of a combo box.
class Window {
  public:
    virtual ~Window() = default;
    virtual forms::TextFit Question(const quiz::Text& text) = 0;
    virtual forms::TextFit Item(int position, const quiz::Text& text) = 0;
    virtual forms::TextFit Option(const quiz::Text& text) = 0;
    // The font the texts are measured in; its face is empty when not known.
    virtual forms::MeasuringFont Font() { return {}; }
};

// Which check a finding comes from.
enum class Rule {
    NotOpened,          // a data file that can't be opened, and what lies near it
    ReadFailed,         // a read that failed part way
    Swapped,            // two data files under each other's names
    Document,           // a document or an archive named .txt
    Encoding,           // not Windows-1251, or letters lost, a byte order mark, null bytes
    CtrlZ,              // a Ctrl-Z that ends an entry
    LineEnds,           // CRs: lines ended by a CR alone, or a CR inside a line
    Headers,            // a line that is only a task's header
    BlankSeparators,    // blank lines put between the entries
    Missing,            // fewer lines than the program reads
    Empty,              // an entry that shows nothing
    ControlCharacters,  // characters that the window shows as boxes
    Tabs,               // tabs, shown as gaps
    ItemLetters,        // an item that does not begin with its letter
    Ampersands,         // a lone "&", which underlines the next letter
    SameOptions,        // two equal options of one task
    Width,              // a text that does not fit its place in the window
    ExtraLines,         // lines after the last one read
    Font,               // texts measured in another face than the window's
    Description,        // the maker: a fault of the description
    Fitting,            // the maker: tasks that do not fit the key's places
    Described,          // --describe: a text a description can't carry
    Differs,            // a line of a data file that is not what its description makes
};

// Whom a rule concerns: any file, or only a file a person edited (a header, blank lines
// between entries, two files swapped: faults that the maker's own output never has).
enum class Concerns { AnyFile, HandEdited };

// A data file's entry: its file and line, shown with its task and position in the test.
struct Place {
    FileKind Kind = FileKind::Questions;
    int Line = 0;
};

// How much a finding matters, as the report heads it.
enum class Severity {
    Error,  // the test is not ready until it is fixed
    Note,   // worth knowing, but nothing to fix
};

// What a finding says: each has its words in Messages.cpp, made from the finding's values
// (the ones each needs are told here).
enum class Message {
    Headers,           // Texts: an excerpt of the first header
    Ampersand,         // (none)
    AmpersandsRest,    // (none)
    SameOptions,       // Numbers: the task; Texts: an excerpt of the option
    ExtraWithText,     // Numbers: lines read, lines after them, their count cut (0/1), the
                       // first with text, whether lines above shifted them all (0/1)
    ExtraBlank,        // Numbers: the blank lines after the last one read, their count cut
    FontMissing,       // Texts: the face the window wants, the face measured in
    Document,          // Numbers: the Container
    ShiftedLetters,    // Numbers: the first line, the last, the letter there and the one due
                       // (1..5), whether an item was lost (1) or a line added (0) above
    WrongLetter,       // Numbers: the letter due, another item's letter found (0 none), whether
                       // the first letter is its Latin look-alike; Texts: the line's beginning
    WrongLettersRest,  // (none)
    Control,  // Numbers: the byte, its place in the line (1 on); Texts: an excerpt of the line,
              // the text just before the byte
    ControlsRest,  // (none)
    Tab,           // Numbers: the first tab's place in the line (1 on); Texts: an excerpt
    TabsRest,      // (none)
    // A text measured against its place, with Fit, and Texts: an excerpt, the face measured
    // in ("" when not known); Numbers: its pixel size.
    OptionTight,      // an option that fits with almost no room left
    OptionNearlyFit,  // an option a little wider than its field
    OptionTooWide,    // an option wider than its field
    LabelTight,       // a task's text or an item that fits with almost no room left
    LabelNearlyFit,   // a little too big for its label
    LabelTooBig,      // too big for its label
    CtrlZ,            // Texts: an excerpt of what is left of the entry
    CtrlZRest,        // (none)
    LoneCr,           // Numbers: how many CRs; Texts: an excerpt of the entry
    LoneCrsRest,      // (none)
    CrLineEnds,       // Numbers: how many CRs the one line has; with Fix
    // The file's encoding, with Coding; those with an example have Numbers: its line, and
    // Texts: the line as the window shows it and as it was written.
    Utf16File,          // with Fix
    OtherCodePage,      // with the example and Fix
    LettersRestorable,  // UTF-8 of text that went through a Western code page; the example, Fix
    NullBytes,          // (none)
    LostLetters,        // Numbers: the first line; Texts: its beginning as written
    LostMarks,          // the same
    Utf8File,           // with the example and Fix
    Utf8Lines,          // (none)
    ByteOrderMark,      // with Fix
    // Letters that read differently in Coding's In and Or: Numbers: how many lines, then the
    // lines shown; Texts: each shown line in In and in Or; commands for Folder.
    TwoReadings,
    // Lines whose entries are missing, blank or empty, told task by task from Lines.
    BlankSeparators,  // Numbers: the lines with text pushed past the last one read, lines read
    // Numbers: the lines present, lines read, then for a list of the tasks (when some lines are
    // present) how each cell of it stands (a Glance); Texts: the cells' texts as written.
    Missing,
    Empty,  // (none)
    // Data files under each other's names; Texts: the names of the three files.
    ItemsOptionsSwapped,  // the items and the options
    // Numbers: how many files moved, then for each its index, the kind it holds, its lines and
    // whether they begin with item letters (1), then the files in the order of their renames
    // (the first goes aside, each next into the name of the one before, the first's last).
    FilesSwapped,
    ReadFailed,  // Numbers: the I/O error code
    // A data file that can't be opened. Numbers: the I/O error code, what lies under the name
    // (a std::filesystem::file_type), whether it is the first such file (1), the advice (an
    // Opening), then why each near name is near (a NearName); Texts: the folder, the file's
    // path, a subfolder that holds the file (or ""), then each near name and the extension it
    // has (or "").
    NotOpened,
    // The maker's finding on a description, in Described; Numbers: whether it stops a
    // comparison with the test (1).
    Description,
    // A line of a data file that is not what a description makes. Numbers: the description's
    // line, whether the file's line and the description's are empty (1), whether lines follow
    // below (1); Texts: excerpts of the file's line and the description's, and what the
    // description's line holds ("ответ").
    LineChanged,
    LineLacking,
    LineExtra,
    // Numbers: how many lines differ; Texts: the description's name, its path and the
    // folder's, for the command that makes the test again.
    DiffersFromDescription,
    // The maker, describing a test: a data file not in Windows-1251, with Coding; Numbers:
    // whether the advice for all such files comes under it (1), with Folder for its command.
    NotDescribable,
    // --describe: an entry a description can't carry, of the text the file's kind holds.
    EmptyEntry,       // (none)
    BlankEdges,       // blanks at its ends
    NullInEntry,      // a null byte
    SameOptionAbove,  // Numbers: the line of the equal option
    NoItemLetter,     // Numbers: the item's position (1..5)
    EqualsInItem,     // " = " within the item
    SameItemAbove,    // Numbers: the line of the equal item
};

// What a data file that can't be opened calls for.
enum class Opening {
    NotAFile,       // what lies under its name is taken away
    NearDocument,   // a document of a near name is saved as text
    NearName,       // a file of a near name is renamed
    Subfolder,      // the program is run from the subfolder that holds it
    ReadRight,      // the right to read the file is given
    EnterRight,     // the right to enter the folder is given
    EnterWayRight,  // the right to enter a folder on the way to it, in Texts' third, is given
    PutFile,        // the file is put into the folder
};

// Why a file's name is near one of the data files' names.
enum class NearName {
    WindowsCodePage,  // the name is in Windows-1251, which the system does not take for it
    Case,             // other case, or Latin letters that look Russian
    NoExtension,
    DoubleExtension,  // ".txt.txt"
    OtherExtension,
    Similar,  // a letter or two apart
};

// How an entry stands in a list of the tasks with their texts.
enum class Glance { Text, NotOpened, PastEnd, Blank };

// What --fix does for a file, and what else does it.
enum class Repair {
    Convert,   // from UTF-8 or UTF-16 to Windows-1251; an editor can save it so too
    Recode,    // from another Cyrillic code page, which Notepad cannot even read; --fix alone
    Mark,      // the byte order mark taken off; so can an editor
    LineEnds,  // to CR LF; so can an editor
    Restore,   // the letters, from what a Western code page made of them; --fix alone
};

// What a file named .txt turns out to be, from its first bytes.
enum class Container { WordDoc, WordDocx, OpenDocument, Zip, Rtf, Pdf };

// What a finding's words are made of; which ones a message uses is told at Message.
struct Values {
    Values() = default;
    explicit Values(std::vector<long long> numbers) : Numbers(std::move(numbers)) {}
    Values(std::vector<long long> numbers, std::vector<std::string> texts,
           std::optional<forms::TextFit> fit = {})
        : Numbers(std::move(numbers)), Texts(std::move(texts)), Fit(fit) {}

    std::vector<long long> Numbers;
    std::vector<std::string> Texts;     // UTF-8, unquoted
    std::optional<forms::TextFit> Fit;  // how a text fits its place in the window
    // A file that --fix repairs: how, in which folder, and the characters that Windows-1251
    // lacks, each at its first line, which are to be replaced first.
    std::optional<Repair> Fix;
    std::filesystem::path Folder;
    std::vector<std::pair<char32_t, int>> Lacking;
    std::optional<FileEncoding> Coding;              // what the file's bytes are
    std::shared_ptr<const make::Finding> Described;  // the maker's finding on a description
};

// Where the report is read: in a console, where a command can be typed, or in a window (a
// tool started from Explorer), where advice speaks of Explorer and Notepad, of what to drop
// on which program, and never of a command or an option.
enum class Reader { Console, Window };

// One thing the author should know: where, how much it matters, whom it concerns, and what
// it says with its values. All of it is data: the words (what, what to do, the lines under it
// and the commands) are made by Messages.h, for the renderer (Report.h).
struct Finding {
    Rule Of = Rule::NotOpened;
    std::string File;              // the file's name, or empty
    std::optional<FileKind> Kind;  // set when Lines are lines of a data file
    std::vector<int> Lines;        // the lines it is about, ascending; empty for the whole file
    bool Onward = false;           // about Lines.front() and every line after it
    std::optional<Place> At;       // the one entry it is about, shown with its place in the test
    // The maker, where the finding was made on a data file about to be written: what the
    // description lines of Lines hold ("пункт"), and the data file's name, told when no
    // line of the description is concerned.
    std::string Role;
    std::string MadeFile;
    Severity Level = Severity::Error;
    Concerns For = Concerns::AnyFile;  // a finding about hand editing, or about any file
    Message Says{};                    // set by whoever makes the finding
    Values With;
    Reader ReadIn = Reader::Console;  // where its words are read
    int Line = 0;                     // the first line it is about, 0 for the whole file

    bool Problem() const { return Level == Severity::Error; }
};

// Who wrote the files checked: a person, or the maker itself.
enum class Origin { HandEdited, Made };

// Everything found in the files, file by file and line by line. `window` may be null: then
// no text is measured. Files the maker made are not checked by the rules that concern
// hand-edited files only. For Reader::Window no finding holds Commands.
std::vector<Finding> Check(const std::filesystem::path& folder,
                           const std::array<DataFile, 3>& files, Window* window,
                           Origin origin = Origin::HandEdited, Reader reader = Reader::Console);

}  // namespace check
