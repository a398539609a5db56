#pragma once

// Replacing files in a test's folder so that a teacher's files are never lost or mixed: the
// one way the maker writes a test and the checker's --fix writes the files it converts.
//
// - Each new file is written to a temporary file in the folder («.NAME.<n>.tmp») and
//   flushed to the disk before any name changes. The old file under each name is kept under a
//   second name until the new one stands: a second link to it, or a flushed copy where the
//   file system has no links («.NAME.<n>.old», or «NAME.bak» when a backup is asked for).
// - Each name then gets its new file by one rename over the old one (on Windows MoveFileExW
//   with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH; on POSIX the folder is flushed
//   after the renames): at every instant a name holds a whole file, the old or the new.
// - A journal in the folder (JournalName), written and flushed before any of those files is
//   made, lists them; once every name holds its new file it is marked done, and it is removed
//   after the old files are. A run stopped before the mark (killed, a crash, a power cut) is
//   undone by the next run of either tool: each name gets its old file back (a name that held
//   none is removed) and the temporary files go. One stopped after the mark is finished: the
//   old files go, or stay as the backups asked for. Either way the folder then holds one whole
//   test, the old or the new, and nothing beside it; the run that mends it says so. (Undone
//   rather than finished: until the mark the new files may not all be written yet, while the
//   old ones are all there.) Old copies that a maker of an earlier version left beside the
//   names written go when the new files stand.
// - One run at a time in a folder: a run holds the folder's lock while it writes or mends, and
//   a run that reads the test holds it while it reads (ReadingLock; on POSIX flock on the
//   folder itself; on Windows a lock file, LockName, that this process alone may open and that
//   goes with its handle, at the process's end too). Another run waits for it a few seconds
//   and then gives up (Failure::Kind::Busy).
//
// A test may stop a run after any of its steps: MATCHTEST_STOP_AFTER_STEP=N kills the process
// right after its N-th step, MATCHTEST_PAUSE_AFTER_STEP=N holds it there until its standard
// input ends. Either first writes «step N: what» to standard error. MATCHTEST_NO_HARD_LINKS=1
// makes a run keep every old file by a copy, as on a file system without links: the copy
// written is a step of its own, before it is flushed.

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace authoring {

inline constexpr char JournalName[] = ".matchtest-journal";
inline constexpr char LockName[] = ".matchtest-lock";  // Windows only

// A file to put into the folder.
struct NewFile {
    std::filesystem::path Name;  // a name in the folder, no folders in it
    std::string Bytes;
};

struct ReplaceOptions {
    bool MakeFolder = false;   // the folder is made when missing
    bool Replace = false;      // false: a folder that holds any of the names is left alone
    bool KeepBackups = false;  // each old file stays beside its new one as «NAME.bak» (or
                               // «NAME.1.bak» and so on when that name is taken)
    // A file that is never replaced, whatever its name in the folder (the teacher's
    // description): compared by identity, so a second link or another spelling of the path is
    // found too. Empty: none.
    std::filesystem::path Protected;
};

// Why files were not replaced, or why an earlier run's files could not be put right: a value,
// worded by Sentence() and Reason().
struct Failure {
    enum class Kind {
        None,
        NotAFolder,     // the folder's name holds a file
        FolderNotMade,  // Reason
        Busy,           // another run holds the folder's lock
        Protected,      // Names[0] is the protected file
        Present,        // Names: the files already there (Replace was false)
        NotAFile,       // Names[0] is a folder or a link
        HeldOpen,       // Names[0] is open in another program that forbids renaming it (Windows)
        Write,          // a file could not be written or flushed: Names[0] the name it was for
        Replace,        // Names[0] could not be given its new file
        BadJournal,     // a journal this program did not write: left as it is
        Unmended,       // an earlier run's files could not be put right: Names[0], Reason
    } What = Kind::None;
    std::vector<std::filesystem::path> Names;
    std::error_code Reason;
    // Whether the folder's files stand as they were before the run. False only when a failure
    // midway could not be undone: the journal stays, and the next run puts the old files back.
    bool OldKept = true;

    explicit operator bool() const { return What != Kind::None; }
};

// What a run found of an earlier one that had been stopped midway.
enum class Mended {
    Nothing,   // no journal
    Undone,    // the old files were put back
    Finished,  // the new files had all been in place; what was left of the old ones is gone
};

struct Mending {
    Mended Done = Mended::Nothing;
    Failure Failed;  // Busy, BadJournal or Unmended
};

// Puts right what an earlier run stopped midway left in `folder`, under the folder's lock;
// without a journal there, nothing is done (and no lock is taken).
Mending Mend(const std::filesystem::path& folder);

class FolderLock;

// The folder's lock for a run that only reads the test's files (the checker, the maker's
// --describe), held while the object lives: no maker and no --fix replaces a file while they
// are read, so they are one whole test, the old or the new. A run that writes meanwhile waits
// for it as for another writer.
class ReadingLock {
  public:
    ReadingLock();
    ReadingLock(const ReadingLock&) = delete;
    ReadingLock& operator=(const ReadingLock&) = delete;
    ~ReadingLock();

    // Takes the lock of `folder`, waiting for a run that writes there a while as ReplaceFiles
    // does, and under it puts right what an earlier run stopped midway left (Mend). A failure
    // (Busy when the wait ran out, BadJournal, Unmended) leaves the lock not held. A folder
    // whose lock can't be had at all (on Windows one this user may not write to, where no
    // other run writes either) is read without it, unless it holds a journal: then the
    // failure is the lock's (Write with its reason), as for Mend.
    Mending Take(const std::filesystem::path& folder);
    // Lets another run have the folder (before this one writes there itself).
    void Release();

  private:
    std::unique_ptr<FolderLock> lock_;
};

struct Replaced {
    Mending Earlier;  // what was mended first
    Failure Failed;
    // KeepBackups: the name each old file is kept under, in the order of the files (empty for
    // a name that held no file).
    std::vector<std::filesystem::path> Backups;
};

// Replaces (or adds) the files in `folder` as the header says, each new file with the old
// one's permissions (read-only stays read-only). Before anything is made, under the lock:
// what an earlier run left is mended; then the run stops with nothing changed when a name is
// the protected file, holds something other than a file, is held open by another program, or
// (without Replace) holds any file.
Replaced ReplaceFiles(const std::filesystem::path& folder, const std::vector<NewFile>& files,
                      const ReplaceOptions& options);

// The words for the report. A failure as a sentence of its own, ending in a full stop, that
// names the folder («не удалось записать «таблица.txt» в папку «тест»: на диске нет места.
// Прежние файлы папки не тронуты.»).
std::string Sentence(const Failure& failure, const std::filesystem::path& folder);
// A failure's cause alone, for a line about one file («на диске нет места»).
std::string Reason(const Failure& failure);
// What was mended, as a sentence («Прерванная запись теста в папке «тест» отменена: …»);
// empty for Mended::Nothing.
std::string Sentence(Mended mended, const std::filesystem::path& folder);

}  // namespace authoring
