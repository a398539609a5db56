#pragma once

// The one runner of the teachers' tools (matchtest-check, matchtest-make): a tool says its
// name, version and usage, and gives a body that writes its report and returns the exit
// status; everything around that is done here, once, for every tool alike:
//
// - The command line arrives as UTF-8 (on Windows from the wide command line, whatever the
//   code page). "--help" (and "/?" on Windows) before any "--" writes the usage, "--version"
//   writes "<name> <version>"; both exit 0 without running the body.
// - What the body writes goes through Safe() (Output.h): no control character, escape
//   sequence, C1 code or bidirectional control reaches the terminal raw. Outside text in it
//   (names, arguments, lines of files) goes through Shown() first, so that it cannot break a
//   line either. The report is kept until the body returns and then written whole, in the
//   terminal's encoding: on Linux the locale's code set (UTF-8, CP1251, KOI8-R, CP866 or
//   ISO-8859-5; UTF-8 for any other, which could not show Russian), on Windows UTF-16 to the
//   console itself, and through a pipe or into a file the console's code page (the OEM code
//   page without a console; UTF-8 where the code page has no Russian letters). Complaints
//   (Err) are written as they come.
// - On Windows, a tool started from Explorer (a double click, or something dropped on it: a
//   console that is the tool's alone) or with no output at all shows the report, and what
//   went to standard error, in a window of its own (forms::ShowText) once the body is done,
//   and the console is let go; started from cmd or PowerShell it writes to the console. There
//   the body may offer choices (Session::Offer), which the window shows as buttons.
// - A write that fails (a full disk, a closed output, a reader that has gone) is said on
//   standard error if that can be written, and the exit status is 2.
// - The body's UsageError: "<name>: <message>", a blank line and the usage on standard error,
//   exit status 3; in a window the tool's WindowUsage in place of the usage, and the error's
//   words for a window. Memory run out: "<name>: не хватает памяти", exit status 2, never a crash.
//   Any other exception: "<name>: <its message>", exit status 2.
// - The toolkit, when the body asks for it (Session::StartToolkit), is started once, with an
//   offscreen platform on Linux where none is set (an empty QT_QPA_PLATFORM counts as none):
//   measuring needs no display. It ends with the process, on every way out.
//
// A tool's whole main.cpp around its work:
//
//     int Make(tool::Session& session) {
//         const tool::SplitCommandLine arguments = tool::SplitArguments(session, {"--force"});
//         if (arguments.Others.size() > 2) throw tool::UsageError("укажите описание и папку");
//         session.StartToolkit();  // only if it measures texts
//         session.Out() << "Тест записан в папку «" << tool::Shown(tool::Utf8Of(folder)) << "»\n";
//         return 0;
//     }
//     int main(int argc, char** argv) {
//         return tool::Run({"matchtest-make", MATCHTEST_VERSION, Usage, Make}, argc, argv);
//     }

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace tool {

// A wrong command line; its message names what was wrong (pass outside text through Shown()).
// `inWindow`, when given, says it for a window (a tool started from Explorer, its arguments
// what was dropped on it or what a shortcut holds), naming no option and no command.
class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const std::string& message, std::string inWindow = {})
        : std::runtime_error(message), inWindow_(std::move(inWindow)) {}
    // The words for a window: `inWindow`, or the message when none was given.
    std::string InWindow() const { return inWindow_.empty() ? what() : inWindow_; }

  private:
    std::string inWindow_;
};

class Session;

// A command line split into a tool's options and its other arguments.
struct SplitCommandLine {
    std::vector<std::string> Options;  // those given, each once, as written
    std::vector<std::string> Others;   // the rest, in order
    bool Has(std::string_view option) const;
    // The value of an option that takes one ("--fix=" given as "--fix=CP866": "CP866"), the
    // last one given; nothing when it is not given.
    std::optional<std::string> Value(std::string_view option) const;
};

// The session's arguments split: each of `known` given is an option (given twice, once); a
// known option that ends in "=" takes a value after it. After "--", and for a lone "-", every
// argument is one of the others. Any other argument that begins with "-" throws UsageError,
// naming it.
SplitCommandLine SplitArguments(const Session& session,
                                std::initializer_list<std::string_view> known);

// Where a body writes: UTF-8 text, made safe on its way out (Output.h).
class Stream {
  public:
    virtual ~Stream() = default;
    Stream& operator<<(std::string_view utf8) {
        Write(utf8);
        return *this;
    }
    Stream& operator<<(const std::string& utf8) { return *this << std::string_view(utf8); }
    Stream& operator<<(const char* utf8) { return *this << std::string_view(utf8); }
    Stream& operator<<(char c) { return *this << std::string_view(&c, 1); }
    Stream& operator<<(long long number) { return *this << std::to_string(number); }
    Stream& operator<<(int number) { return *this << static_cast<long long>(number); }

  protected:
    virtual void Write(std::string_view utf8) = 0;
};

// What a body is given.
class Session {
  public:
    virtual ~Session() = default;
    // The arguments after the program's name, in UTF-8, all of them ("--" included): the
    // runner's own options never reach a body.
    virtual const std::vector<std::string>& Arguments() const = 0;
    // The report (standard output) and the complaints (standard error).
    virtual Stream& Out() = 0;
    virtual Stream& Err() = 0;
    // Bytes for standard output exactly as they are, after the report: data meant for a file
    // or a pipe (a description to be made again), so neither made safe nor put in the
    // terminal's encoding there. On a terminal or a console, where it is read, and in a window
    // it is text (UTF-8) shown as the report is.
    virtual void Data(std::string_view bytes) = 0;
    // Whether the report goes into a window (a tool started from Explorer on Windows): advice
    // then speaks of what to drop on the program, not of commands to type.
    virtual bool InWindow() const = 0;
    // Starts the component layer's toolkit for measuring, once; it ends with the process.
    virtual void StartToolkit() = 0;

    // What a choice does when it is taken: writes its own report to the session and returns
    // the exit status.
    using Action = std::function<int(Session&)>;
    // The words of the last button of a window that offers choices, the one that does nothing:
    // «Закрыть», or «Отмена» where the choices would change something.
    enum class Leave { Close, Cancel };
    // In a window only: offers `label` as a button under the report, in the order offered, and
    // after them a last button that does nothing (its words are `last` of the latest offer).
    // The first offer made `byDefault` has the focus and Enter; with none, the last button
    // has them, so that Enter changes nothing unless the body means it to. When the teacher presses
    // it, `action` runs: the report it writes (and what it writes to Err) is shown in a new window,
    // which shows the offers `action` makes in turn; the exit status is that of the last body or
    // action run. An action that throws ends as a body that throws (its complaint in the new
    // window, status 2 or 3). Outside a window, where the report's commands say what can be done,
    // and after the body or action has thrown, nothing is offered: this does nothing then.
    virtual void Offer(std::string label, Action action, Leave last = Leave::Close,
                       bool byDefault = false) = 0;
};

struct Tool {
    std::string_view Name;     // "matchtest-check": the start of every complaint
    std::string_view Version;  // "1.4.0"
    std::string_view Usage;    // what --help shows, ending in a line feed
    std::function<int(Session&)> Body;
    // What a window shows after a usage error in place of Usage: how to use the tool from
    // Explorer, with no option or command in it; ending in a line feed.
    std::string_view WindowUsage;
};

// Runs `tool` on the process's command line and returns the exit status for main().
int Run(const Tool& tool, int argc, char** argv);

// The path an argument names (UTF-8 on every system).
std::filesystem::path PathOf(std::string_view utf8);
// A path's name as UTF-8, as the system shows it: with "/" between folders, on Windows "\\"
// (a "/" the user typed included). The one form every report shows a path in.
std::string Utf8Of(const std::filesystem::path& path);

// Whether an allocation has failed since Run began (a failure that code below caught and
// turned into another, such as a read error, included).
bool MemoryRanOut();

// Why the system would refuse `path` as too long, in words for the report ("в нём 300 знаков,
// а Windows принимает не больше 259"), or empty when it is not. On Linux a name in it longer
// than 255 bytes, or the whole path as given longer than 4095; on Windows the whole
// path, made absolute, longer than 259 UTF-16 units (a program that is not made for longer
// paths opens no file past that, whatever the file system holds).
std::string TooLong(const std::filesystem::path& path);

// Whether another program holds the file `path` open so that it cannot be renamed, replaced or
// removed: on Windows, one that opened it without letting others delete it (as an editor may);
// never elsewhere, where an open file can always be renamed.
bool HeldOpen(const std::filesystem::path& path);

// Why a file could not be read, written, replaced or renamed, in the report's words: the one
// wording of the system's reason for both tools, Russian for every reason a teacher meets
// (a full disk, a missing file, no right to write...), and the system's code for any other.
std::string FileError(const std::error_code& error);

}  // namespace tool
