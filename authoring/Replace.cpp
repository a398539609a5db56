#include "Replace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

#include "Output.h"
#include "Tool.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#endif

namespace authoring {

namespace fs = std::filesystem;
using Kind = Failure::Kind;

namespace {

// ---- The system's calls, each failure as a portable error code

#ifdef _WIN32
// A Windows error in the portable codes that tool::FileError words.
std::error_code SystemError(DWORD code) {
    switch (code) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return std::make_error_code(std::errc::device_or_resource_busy);
        case ERROR_ACCESS_DENIED:
            return std::make_error_code(std::errc::permission_denied);
        case ERROR_WRITE_PROTECT:
            return std::make_error_code(std::errc::read_only_file_system);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::make_error_code(std::errc::no_space_on_device);
        case ERROR_FILENAME_EXCED_RANGE:
            return std::make_error_code(std::errc::filename_too_long);
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return std::make_error_code(std::errc::no_such_file_or_directory);
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return std::make_error_code(std::errc::file_exists);
        default:
            return std::make_error_code(std::errc::io_error);
    }
}
std::error_code LastError() { return SystemError(GetLastError()); }
#else
std::error_code LastError() { return {errno, std::generic_category()}; }
#endif

bool Missing(const std::error_code& error) { return error == std::errc::no_such_file_or_directory; }

bool Exists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// A file open for writing, closed with its owner.
class File {
  public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { (void)Close(); }

    // Makes `path`, which must not exist yet; `like` is a file whose permissions it gets
    // (POSIX), or empty.
    std::error_code Create(const fs::path& path, const fs::path& like = {}) {
#ifdef _WIN32
        (void)like;
        handle_ = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) return LastError();
#else
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) return LastError();
        struct stat old = {};
        if (!like.empty() && ::stat(like.c_str(), &old) == 0) {
            (void)::fchmod(fd_, old.st_mode & 07777);
        }
#endif
        return {};
    }

    std::error_code OpenToAppend(const fs::path& path) {
#ifdef _WIN32
        handle_ = CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) return LastError();
#else
        fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd_ < 0) return LastError();
#endif
        return {};
    }

    std::error_code Write(std::string_view bytes) {
        while (!bytes.empty()) {
#ifdef _WIN32
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
            DWORD written = 0;
            if (!WriteFile(handle_, bytes.data(), chunk, &written, nullptr)) return LastError();
#else
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) continue;
                return LastError();
            }
#endif
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return {};
    }

    // Flushes what was written to the disk, and closes the file.
    std::error_code FlushAndClose() {
#ifdef _WIN32
        if (!FlushFileBuffers(handle_)) {
            const std::error_code error = LastError();
            (void)Close();
            return error;
        }
#else
        if (::fsync(fd_) != 0) {
            const std::error_code error = LastError();
            (void)Close();
            return error;
        }
#endif
        return Close();
    }

  private:
    std::error_code Close() {
#ifdef _WIN32
        if (handle_ == INVALID_HANDLE_VALUE) return {};
        const bool closed = CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed ? std::error_code() : LastError();
#else
        if (fd_ < 0) return {};
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return closed ? std::error_code() : LastError();
#endif
    }

#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
};

// Makes the names the folder holds lasting (POSIX: the folder flushed); a file system that
// can't flush a folder is no failure.
void FlushFolder(const fs::path& folder) {
#ifndef _WIN32
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
#else
    (void)folder;  // MOVEFILE_WRITE_THROUGH does it for each rename
#endif
}

// Writes the new file `path` whole and flushes it, with the permissions of `like` when that is
// not empty; `written`, when not empty, names the step after the writing, before the flush. A
// failed file is closed but left, for the caller to remove.
std::error_code WriteNew(const fs::path& path, const fs::path& like, std::string_view bytes,
                         const std::string& written);

// Gives `to` the file `from`, replacing the one it held at once.
std::error_code Rename(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return {};
    }
    return LastError();
#else
    if (::rename(from.c_str(), to.c_str()) == 0) return {};
    return LastError();
#endif
}

// Removes a file; one that is not there is no failure. On Windows a read-only file is
// made writable first.
std::error_code Remove(const fs::path& path) {
#ifdef _WIN32
    if (DeleteFileW(path.c_str())) return {};
    DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
            SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
            if (DeleteFileW(path.c_str())) return {};
            code = GetLastError();
            SetFileAttributesW(path.c_str(), attributes);
        }
    }
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return {};
    return SystemError(code);
#else
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return LastError();
#endif
}

// Whether a file is read-only (Windows: its attribute; elsewhere the permissions say it, and
// they go with the file's copy).
bool ReadOnly(const fs::path& path) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
#else
    (void)path;
    return false;
#endif
}

void SetReadOnly(const fs::path& path, bool readOnly) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    const DWORD wanted =
        readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~FILE_ATTRIBUTE_READONLY;
    if (wanted != attributes) SetFileAttributesW(path.c_str(), wanted);
#else
    (void)path;
    (void)readOnly;
#endif
}

// Whether a second name of a file is tried as a link: not under the test hook
// MATCHTEST_NO_HARD_LINKS=1, which makes every run copy, as on a file system without links.
bool TryLinks() {
    static const bool links = [] {
        const char* value = std::getenv("MATCHTEST_NO_HARD_LINKS");
        return value == nullptr || std::string_view(value) != "1";
    }();
    return links;
}

// `copy` made a second name of the file `path`: a link, or a flushed copy where the file
// system has none (FAT, some network shares) or refuses one.
std::error_code Keep(const fs::path& path, const fs::path& copy) {
    if (TryLinks()) {
#ifdef _WIN32
        if (CreateHardLinkW(copy.c_str(), path.c_str(), nullptr)) return {};
#else
        if (::link(path.c_str(), copy.c_str()) == 0) return {};
#endif
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::make_error_code(std::errc::io_error);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::make_error_code(std::errc::io_error);
    const std::error_code error =
        WriteNew(copy, path, bytes, "copy the old " + tool::Utf8Of(path.filename()));
    if (error) (void)Remove(copy);
    return error;
}

// What tells two names of one file apart from two files: the device and the file's number.
struct Identity {
    unsigned long long Device = 0, Number = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> IdentityOf(const fs::path& path) {
#ifdef _WIN32
    const HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool got = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!got) return std::nullopt;
    return Identity{information.dwVolumeSerialNumber,
                    (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) |
                        information.nFileIndexLow};
#else
    struct stat status = {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return Identity{static_cast<unsigned long long>(status.st_dev),
                    static_cast<unsigned long long>(status.st_ino)};
#endif
}

void Sleep50ms() {
#ifdef _WIN32
    ::Sleep(50);
#else
    ::usleep(50 * 1000);
#endif
}

// How long a run waits for another that holds the folder: 100 × 50 ms.
constexpr int LockTries = 100;

}  // namespace

// The folder's lock, held while the object lives.
class FolderLock {
  public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
#else
        if (fd_ >= 0) ::close(fd_);
#endif
    }

    // Takes the lock of `folder`, waiting for another run a while: a failure is Busy or, when
    // the lock can't be had at all, Write with the reason.
    Failure Take(const fs::path& folder) {
        Failure failure;
#ifdef _WIN32
        const fs::path path = folder / LockName;
        for (int attempt = 0; attempt < LockTries; ++attempt) {
            handle_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                  nullptr);
            if (handle_ != INVALID_HANDLE_VALUE) return failure;
            const DWORD code = GetLastError();
            // Held by another, or still there while the last holder's handle goes.
            const bool held =
                code == ERROR_SHARING_VIOLATION || (code == ERROR_ACCESS_DENIED && Exists(path));
            if (!held) {
                failure.What = Kind::Write;
                failure.Reason = SystemError(code);
                return failure;
            }
            Sleep50ms();
        }
#else
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) {
            failure.What = Kind::Write;
            failure.Reason = LastError();
            return failure;
        }
        for (int attempt = 0; attempt < LockTries; ++attempt) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return failure;
            // A file system that has no locks (some network shares) is written without one,
            // as it would be with no other run.
            if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return failure;
            if (errno != EWOULDBLOCK && errno != EINTR) {
                failure.What = Kind::Write;
                failure.Reason = LastError();
                return failure;
            }
            Sleep50ms();
        }
#endif
        failure.What = Kind::Busy;
        return failure;
    }

  private:
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
};

namespace {

// ---- The test hook

int StepFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : 0;
}

// A step of a run done: the test hook may stop the process here.
void Step(const std::string& what) {
    static int count = 0;
    static const int stopAfter = StepFromEnvironment("MATCHTEST_STOP_AFTER_STEP");
    static const int pauseAfter = StepFromEnvironment("MATCHTEST_PAUSE_AFTER_STEP");
    ++count;
    if (count != stopAfter && count != pauseAfter) return;
    std::fprintf(stderr, "step %d: %s\n", count, what.c_str());
    std::fflush(stderr);
    if (count == stopAfter) {
#ifdef _WIN32
        TerminateProcess(GetCurrentProcess(), 137);
#else
        std::raise(SIGKILL);
#endif
    }
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
    }
}

std::error_code WriteNew(const fs::path& path, const fs::path& like, std::string_view bytes,
                         const std::string& written) {
    File file;
    if (const std::error_code error = file.Create(path, like)) return error;
    if (const std::error_code error = file.Write(bytes)) return error;
    if (!written.empty()) Step(written);
    return file.FlushAndClose();
}

// ---- The journal

constexpr std::string_view JournalHeader = "matchtest-journal 1";

// A file the journal tells of: its name, the temporary file that holds its new bytes, and the
// second name of its old file (empty when the name held none).
struct Entry {
    fs::path Name, Temporary, Old;
    bool Backup = false;    // the old file stays under Old
    bool ReadOnly = false;  // the old file was read-only (Windows)
};

struct Journal {
    enum class State { Incomplete, Written, Done } Is = State::Incomplete;
    std::vector<Entry> Entries;
};

// Adds the line that marks the journal `path` done, flushed.
std::error_code MarkDone(const fs::path& path) {
    File file;
    if (const std::error_code error = file.OpenToAppend(path)) return error;
    if (const std::error_code error = file.Write("done\n")) return error;
    return file.FlushAndClose();
}

std::string JournalText(const std::vector<Entry>& entries) {
    std::string text = std::string(JournalHeader) + "\n";
    for (const Entry& entry : entries) {
        text += tool::Utf8Of(entry.Name) + "\t" + tool::Utf8Of(entry.Temporary) + "\t" +
                tool::Utf8Of(entry.Old) + "\t" + (entry.Backup ? "1" : "0") + "\t" +
                (entry.ReadOnly ? "1" : "0") + "\n";
    }
    return text + "end\n";
}

bool Digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether `text` is `before` + digits + `after`.
bool Numbered(std::string_view text, std::string_view before, std::string_view after) {
    return text.size() > before.size() + after.size() && text.starts_with(before) &&
           text.ends_with(after) &&
           Digits(text.substr(before.size(), text.size() - before.size() - after.size()));
}

// A journal's line about a file, or nothing when it is not one this program writes: every name
// one in the folder, the others made of the first as ReplaceFiles makes them.
std::optional<Entry> EntryOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
        const std::size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab - at));
        if (tab == std::string_view::npos) break;
        at = tab + 1;
    }
    if (fields.size() != 5) return std::nullopt;
    const std::string_view name = fields[0], temporary = fields[1], old = fields[2];
    if (name.empty() || name.find_first_of("/\\:") != std::string_view::npos || name == "." ||
        name == ".." || name == JournalName || name == LockName) {
        return std::nullopt;
    }
    const std::string dotted = "." + std::string(name) + ".";
    const std::string plain = std::string(name) + ".";
    if (!Numbered(temporary, dotted, ".tmp")) return std::nullopt;
    if (!old.empty() && !Numbered(old, dotted, ".old") && old != plain + "bak" &&
        !Numbered(old, plain, ".bak")) {
        return std::nullopt;
    }
    if ((fields[3] != "0" && fields[3] != "1") || (fields[4] != "0" && fields[4] != "1")) {
        return std::nullopt;
    }
    return Entry{tool::PathOf(name), tool::PathOf(temporary), tool::PathOf(old), fields[3] == "1",
                 fields[4] == "1"};
}

// The journal in `folder`, or nothing when it is not one of this program's.
std::optional<Journal> ReadJournal(const fs::path& folder) {
    constexpr std::streamsize Largest = 1 << 16;
    std::ifstream in(folder / JournalName, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(static_cast<std::size_t>(Largest) + 1, '\0');
    in.read(text.data(), Largest + 1);
    if (in.bad() || in.gcount() > Largest) return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));

    Journal journal;
    std::size_t at = 0;
    bool first = true;
    // Only whole lines count: a line that was being written when the run stopped is not one.
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         at = end + 1, end = text.find('\n', at)) {
        const std::string_view line = std::string_view(text).substr(at, end - at);
        if (first) {
            if (line != JournalHeader) return std::nullopt;
            first = false;
        } else if (journal.Is == Journal::State::Incomplete && line == "end") {
            journal.Is = Journal::State::Written;
        } else if (journal.Is == Journal::State::Written && line == "done") {
            journal.Is = Journal::State::Done;
        } else if (journal.Is == Journal::State::Incomplete) {
            std::optional<Entry> entry = EntryOf(line);
            if (!entry) return std::nullopt;
            journal.Entries.push_back(std::move(*entry));
        } else {
            return std::nullopt;
        }
    }
    // A journal stopped in its first line is one being written, too.
    if (first && !std::string_view(JournalHeader).starts_with(text)) return std::nullopt;
    return journal;
}

// ---- Undoing and finishing

// Gives each name of the journal its old file back (removes a name that had none) and removes
// the temporary files and the second names: a name whose temporary file is still there never
// got its new file. A failure names the file it could not put back.
Failure Undo(const fs::path& folder, const std::vector<Entry>& entries) {
    Failure failure;
    const auto fail = [&](const fs::path& name, const std::error_code& error) {
        if (!failure) failure = {Kind::Unmended, {name}, error, false};
    };
    for (const Entry& entry : entries) {
        const fs::path name = folder / entry.Name;
        if (Exists(folder / entry.Temporary)) {
            if (const auto error = Remove(folder / entry.Temporary)) fail(entry.Name, error);
            if (!entry.Old.empty()) {
                if (const auto error = Remove(folder / entry.Old)) fail(entry.Name, error);
            }
            continue;
        }
        if (entry.Old.empty()) {
            if (const auto error = Remove(name)) fail(entry.Name, error);
            continue;
        }
        // The new file may be read-only, as the old one was: on Windows it can't be replaced so.
        SetReadOnly(name, false);
        const std::error_code error = Rename(folder / entry.Old, name);
        if (error && !Missing(error)) fail(entry.Name, error);
        SetReadOnly(name, entry.ReadOnly);
    }
    return failure;
}

// Removes what a run that gave every name its new file left: its temporary files (none) and
// the old files not kept as backups. Whether all went.
bool Finish(const fs::path& folder, const std::vector<Entry>& entries, bool steps) {
    bool all = true;
    for (const Entry& entry : entries) {
        all = !Remove(folder / entry.Temporary) && all;
        if (entry.Old.empty() || entry.Backup) continue;
        all = !Remove(folder / entry.Old) && all;
        if (steps) Step("remove the old " + tool::Utf8Of(entry.Name));
    }
    return all;
}

// Removes what a maker of an earlier version left beside the names of `entries`
// («.NAME.<n>.old» and «.NAME.<n>.tmp»: it wrote no journal, and on Windows it left its old
// copies of read-only files on every run), stale once the names hold their new files.
void RemoveLeftovers(const fs::path& folder, const std::vector<Entry>& entries) {
    std::vector<fs::path> stale;
    std::error_code error;
    for (const fs::directory_entry& item : fs::directory_iterator(folder, error)) {
        const std::string name = tool::Utf8Of(item.path().filename());
        for (const Entry& entry : entries) {
            const std::string dotted = "." + tool::Utf8Of(entry.Name) + ".";
            if (Numbered(name, dotted, ".old") || Numbered(name, dotted, ".tmp")) {
                stale.push_back(item.path());
            }
        }
    }
    for (const fs::path& path : stale) (void)Remove(path);
}

// Mends `folder` under its lock, taken.
Mending MendLocked(const fs::path& folder) {
    Mending mending;
    const fs::path journalPath = folder / JournalName;
    if (!Exists(journalPath)) return mending;
    const std::optional<Journal> journal = ReadJournal(folder);
    if (!journal) {
        mending.Failed = {Kind::BadJournal, {JournalName}, {}, true};
        return mending;
    }
    if (journal->Is == Journal::State::Done) {
        (void)Finish(folder, journal->Entries, false);
        mending.Done = Mended::Finished;
    } else {
        // A journal not yet written whole: none of the files it names was made.
        if (journal->Is == Journal::State::Written) {
            mending.Failed = Undo(folder, journal->Entries);
            if (mending.Failed) return mending;
        }
        mending.Done = Mended::Undone;
    }
    FlushFolder(folder);
    if (const auto error = Remove(journalPath)) {
        mending.Failed = {Kind::Unmended, {JournalName}, error, false};
        return mending;
    }
    FlushFolder(folder);
    return mending;
}

// A name beside the others that nothing holds: `before` + a number + `after`.
fs::path FreeName(const fs::path& folder, const std::string& before, const std::string& after) {
    static std::mt19937 random{std::random_device{}()};
    for (;;) {
        std::string free = before;
        free += std::to_string(random() % 1000000000U);
        free += after;
        fs::path name = tool::PathOf(free);
        if (!Exists(folder / name)) return name;
    }
}

// «NAME.bak», or «NAME.1.bak» and on, the first that nothing holds.
fs::path FreeBackup(const fs::path& folder, const fs::path& name) {
    for (int n = 0;; ++n) {
        std::string backup = tool::Utf8Of(name);
        if (n > 0) {
            backup += '.';
            backup += std::to_string(n);
        }
        backup += ".bak";
        if (!Exists(folder / tool::PathOf(backup))) return tool::PathOf(backup);
    }
}

// The failure of a run that had begun to change the folder: what it made is undone.
Failure Abandon(const fs::path& folder, const std::vector<Entry>& entries, Failure failure) {
    if (Undo(folder, entries)) {
        failure.OldKept = false;  // the journal stays for the next run
        return failure;
    }
    FlushFolder(folder);
    if (Remove(folder / JournalName)) failure.OldKept = false;
    FlushFolder(folder);
    return failure;
}

}  // namespace

Mending Mend(const fs::path& folder) {
    if (!Exists(folder / JournalName)) return {};
    FolderLock lock;
    Mending mending;
    if (Failure failure = lock.Take(folder)) {
        mending.Failed = std::move(failure);
        return mending;
    }
    return MendLocked(folder);
}

ReadingLock::ReadingLock() = default;
ReadingLock::~ReadingLock() = default;

Mending ReadingLock::Take(const fs::path& folder) {
    lock_ = std::make_unique<FolderLock>();
    Mending mending;
    Failure failure = lock_->Take(folder);
    if (failure.What == Kind::Busy) {
        lock_.reset();
        mending.Failed = std::move(failure);
        return mending;
    }
    // No lock to be had at all (a medium or a folder this user may not write to): no other
    // run can write there either, and the files are read as they are, unless a stopped run
    // left its journal there, which can't be put right without the lock.
    if (failure) {
        lock_.reset();
        if (Exists(folder / JournalName)) mending.Failed = std::move(failure);
        return mending;
    }
    mending = MendLocked(folder);
    if (mending.Failed) lock_.reset();
    return mending;
}

void ReadingLock::Release() { lock_.reset(); }

Replaced ReplaceFiles(const fs::path& folder, const std::vector<NewFile>& files,
                      const ReplaceOptions& options) {
    Replaced replaced;
    Failure& failed = replaced.Failed;
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (fs::exists(status) && !fs::is_directory(status)) {
        failed.What = Kind::NotAFolder;
        return replaced;
    }
    if (!fs::exists(status)) {
        if (options.MakeFolder) fs::create_directories(folder, error);
        if (error || !options.MakeFolder) {
            failed = {Kind::FolderNotMade,
                      {},
                      error ? error : std::make_error_code(std::errc::no_such_file_or_directory)};
            return replaced;
        }
    }

    FolderLock lock;
    if (Failure failure = lock.Take(folder)) {
        failed = std::move(failure);
        return replaced;
    }
    Step("lock");
    replaced.Earlier = MendLocked(folder);
    if (replaced.Earlier.Failed) {
        failed = std::move(replaced.Earlier.Failed);
        replaced.Earlier.Failed = {};
        return replaced;
    }

    // What stops the run before anything is made.
    const std::optional<Identity> kept =
        options.Protected.empty() ? std::nullopt : IdentityOf(options.Protected);
    std::vector<fs::path> present;
    for (const NewFile& file : files) {
        const fs::path path = folder / file.Name;
        const fs::file_status target = fs::symlink_status(path, error);
        if (!fs::exists(target)) continue;
        if (kept && IdentityOf(path) == kept) {
            failed = {Kind::Protected, {file.Name}, {}};
            return replaced;
        }
        if (!fs::is_regular_file(target)) {
            failed = {Kind::NotAFile, {file.Name}, {}};
            return replaced;
        }
        present.push_back(file.Name);
    }
    if (!options.Replace && !present.empty()) {
        failed = {Kind::Present, present, {}};
        return replaced;
    }
    const auto held = std::find_if(present.begin(), present.end(), [&](const fs::path& name) {
        return tool::HeldOpen(folder / name);
    });
    if (held != present.end()) {
        failed = {
            Kind::HeldOpen, {*held}, std::make_error_code(std::errc::device_or_resource_busy)};
        return replaced;
    }

    std::vector<Entry> entries;
    // Stops a run that has begun to change the folder: what it made is undone.
    const auto abandon = [&](Kind what, const fs::path& name) {
        Failure failure;
        failure.What = what;
        if (!name.empty()) failure.Names = {name};
        failure.Reason = error;
        replaced.Failed = Abandon(folder, entries, std::move(failure));
        return replaced;
    };
    for (const NewFile& file : files) {
        const std::string name = tool::Utf8Of(file.Name);
        Entry entry;
        entry.Name = file.Name;
        entry.Temporary = FreeName(folder, "." + name + ".", ".tmp");
        if (Exists(folder / file.Name)) {
            entry.Backup = options.KeepBackups;
            entry.Old = options.KeepBackups ? FreeBackup(folder, file.Name)
                                            : FreeName(folder, "." + name + ".", ".old");
            entry.ReadOnly = ReadOnly(folder / file.Name);
        }
        entries.push_back(std::move(entry));
    }

    // The journal, before any file it names is made.
    {
        error = WriteNew(folder / JournalName, {}, JournalText(entries), "write the journal");
        if (error) {
            (void)Remove(folder / JournalName);
            failed = {Kind::Write, {}, error};
            return replaced;
        }
#ifdef _WIN32
        SetFileAttributesW((folder / JournalName).c_str(), FILE_ATTRIBUTE_HIDDEN);
#endif
        FlushFolder(folder);
        Step("flush the journal");
    }

    for (std::size_t i = 0; i < files.size(); ++i) {
        const Entry& entry = entries[i];
        const std::string name = tool::Utf8Of(entry.Name);
        error =
            WriteNew(folder / entry.Temporary, entry.Old.empty() ? fs::path() : folder / entry.Name,
                     files[i].Bytes, "write " + name);
        if (error) return abandon(Kind::Write, entry.Name);
        Step("flush " + name);
    }
    for (const Entry& entry : entries) {
        if (entry.Old.empty()) continue;
        if ((error = Keep(folder / entry.Name, folder / entry.Old))) {
            return abandon(Kind::Replace, entry.Name);
        }
        Step("keep the old " + tool::Utf8Of(entry.Name));
    }
    FlushFolder(folder);
    Step("flush the folder");

    for (const Entry& entry : entries) {
        const fs::path name = folder / entry.Name;
        // A read-only file can't be replaced on Windows: its new file is made read-only instead.
        if (entry.ReadOnly) {
            SetReadOnly(name, false);
            SetReadOnly(folder / entry.Temporary, true);
        }
        if ((error = Rename(folder / entry.Temporary, name))) {
            if (entry.ReadOnly) {
                SetReadOnly(folder / entry.Temporary, false);
                SetReadOnly(name, true);
            }
            return abandon(Kind::Replace, entry.Name);
        }
        Step("rename " + tool::Utf8Of(entry.Name));
    }
    FlushFolder(folder);
    Step("flush the folder");

    if ((error = MarkDone(folder / JournalName))) return abandon(Kind::Write, {});
    Step("mark the journal done");
    // From here on the new test stands: what is left of the old one goes, or by the next run.
    if (Finish(folder, entries, true)) {
        FlushFolder(folder);
        if (!Remove(folder / JournalName)) {
            Step("remove the journal");
            FlushFolder(folder);
            Step("flush the folder");
        }
    }
    RemoveLeftovers(folder, entries);
    for (const Entry& entry : entries) {
        replaced.Backups.push_back(entry.Backup ? entry.Old : fs::path());
    }
    return replaced;
}

// ---- The words

namespace {

std::string Quoted(const fs::path& path) { return "«" + tool::Shown(tool::Utf8Of(path)) + "»"; }

std::string Kept(const Failure& failure) {
    return failure.OldKept ? " Прежние файлы папки не тронуты."
                           : " Прежние файлы вернёт на место следующий запуск matchtest-make или "
                             "matchtest-check.";
}

constexpr char OtherRun[] = "другой запуск matchtest-make или исправление файлов в matchtest-check";

}  // namespace

std::string Sentence(const Failure& failure, const fs::path& folder) {
    const std::string shown = Quoted(folder);
    const std::string name = failure.Names.empty() ? std::string() : Quoted(failure.Names[0]);
    switch (failure.What) {
        case Kind::None:
            return {};
        case Kind::NotAFolder:
            return "под именем " + shown + " уже есть файл, а не папка.";
        case Kind::FolderNotMade:
            return "не удалось создать папку " + shown + ": " + tool::FileError(failure.Reason) +
                   ".";
        case Kind::Busy:
            return "в папку " + shown + " сейчас пишет " + OtherRun +
                   ". Дождитесь его конца и запустите снова.";
        case Kind::Protected:
            return name + " в папке " + shown +
                   " — это само описание, и заменять его нельзя: ничего не записано и не удалено. "
                   "Назовите другую папку или переименуйте описание.";
        case Kind::Present: {
            std::string list;
            for (std::size_t i = 0; i < failure.Names.size(); ++i) {
                list += (i == 0                          ? ""
                         : i + 1 == failure.Names.size() ? " и "
                                                         : ", ") +
                        Quoted(failure.Names[i]);
            }
            return "в папке " + shown + " уже есть " +
                   (failure.Names.size() == 1 ? "файл теста " : "файлы теста ") + list +
                   ", и они не перезаписаны.";
        }
        case Kind::NotAFile:
            return "в папке " + shown + " под именем " + name +
                   " лежит не файл (папка или ссылка), и его не заменить.";
        case Kind::HeldOpen:
        case Kind::Replace:
            return "не удалось заменить " + name + " в папке " + shown + ": " +
                   tool::FileError(failure.Reason) + "." + Kept(failure);
        case Kind::Write:
            return "не удалось записать " + (name.empty() ? std::string() : name + " ") +
                   "в папку " + shown + ": " + tool::FileError(failure.Reason) + "." +
                   Kept(failure);
        case Kind::BadJournal:
            return "в папке " + shown + " лежит файл «" + JournalName +
                   "», но это не журнал записи теста, и он оставлен как есть; файлы теста не "
                   "тронуты. Удалите его, если он не нужен, и запустите снова.";
        case Kind::Unmended:
            return "прерванную запись теста в папке " + shown + " не удалось отменить: " + name +
                   " не восстановлен (" + tool::FileError(failure.Reason) +
                   "). Устраните причину и запустите matchtest-make или matchtest-check снова.";
    }
    return {};
}

std::string Reason(const Failure& failure) {
    switch (failure.What) {
        case Kind::Busy:
            return std::string("в папку сейчас пишет ") + OtherRun +
                   " (дождитесь его конца и запустите снова)";
        case Kind::BadJournal:
            return std::string("в папке лежит чужой файл «") + JournalName +
                   "» (удалите его, если он не нужен)";
        case Kind::Write:
        case Kind::Replace:
        case Kind::FolderNotMade:
            if (failure.Reason == std::errc::permission_denied ||
                failure.Reason == std::errc::operation_not_permitted ||
                failure.Reason == std::errc::read_only_file_system) {
                return "нет права на запись в папку";
            }
            return tool::FileError(failure.Reason);
        case Kind::Unmended:
            return "прерванную запись в папке не удалось отменить (" +
                   tool::FileError(failure.Reason) + ")";
        default:
            return tool::FileError(failure.Reason);
    }
}

std::string Sentence(Mended mended, const fs::path& folder) {
    switch (mended) {
        case Mended::Nothing:
            return {};
        case Mended::Undone:
            return "Прерванная запись теста в папке " + Quoted(folder) +
                   " отменена: прежние файлы теста на месте, временные удалены.";
        case Mended::Finished:
            return "Прерванная запись теста в папке " + Quoted(folder) +
                   " завершена: новые файлы теста на месте, лишние удалены.";
    }
    return {};
}

}  // namespace authoring
