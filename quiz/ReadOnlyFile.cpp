#include "ReadOnlyFile.h"

#include <cerrno>
#include <filesystem>  // only for the check of FileNameChar
#include <type_traits>

#include "InOutError.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quiz {

static_assert(std::is_same_v<FileNameChar, std::filesystem::path::value_type>);

namespace {

#ifdef _WIN32
int OpenForReading(const FileNameChar* name, std::uintmax_t& size) {
    int fd = -1;
    // Wide-character name: the Cyrillic names open whatever the system's code page is.
    const errno_t error = _wsopen_s(&fd, name, _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
    // The C library's errno lumps failures together (a sharing violation is EACCES, as a
    // denied file is); the system's code, which _doserrno keeps, tells them apart.
    if (error != 0) throw EInOutError(IoErrorCodeFromSystem(_doserrno, error));
    // A device name ("CON", "NUL") opens as a character device; only a disk file is read.
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != FILE_TYPE_DISK) {
        _close(fd);
        throw EInOutError(AccessDeniedCode);
    }
    const __int64 length = _filelengthi64(fd);
    size = length > 0 ? static_cast<std::uintmax_t>(length) : 0;
    return fd;
}
long ReadSome(int fd, char* buffer, std::size_t size) {
    return _read(fd, buffer, static_cast<unsigned>(size));
}
void Close(int fd) { _close(fd); }
#else
int OpenForReading(const FileNameChar* name, std::uintmax_t& size) {
    // Without waiting: a FIFO would otherwise block here until a writer comes.
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) throw EInOutError(IoErrorCodeFromErrno(errno));
    struct stat info = {};
    int error = 0;
    const bool known = ::fstat(fd, &info) == 0;
    if (known && !S_ISREG(info.st_mode)) {
        error = AccessDeniedCode;  // a folder, a device, a pipe or a socket
    } else if (const int flags = known ? ::fcntl(fd, F_GETFL) : -1;
               flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = IoErrorCodeFromErrno(errno);  // of whichever call failed
    }
    if (error != 0) {
        ::close(fd);
        throw EInOutError(error);
    }
    size = static_cast<std::uintmax_t>(info.st_size);
    return fd;
}
long ReadSome(int fd, char* buffer, std::size_t size) {
    ssize_t count;
    do {
        count = ::read(fd, buffer, size);
    } while (count < 0 && errno == EINTR);
    return static_cast<long>(count);
}
void Close(int fd) { ::close(fd); }
#endif

}  // namespace

ReadOnlyFile::ReadOnlyFile(const FileNameChar* name)
    // Not zero-filled: only the pages a read fills are touched, so the three files open at once
    // cost their few lines, not three whole buffers.
    : buffer_(std::make_unique_for_overwrite<char[]>(BufferSize)),
      fd_(OpenForReading(name, size_)) {}

ReadOnlyFile::~ReadOnlyFile() { Close(fd_); }

std::string_view ReadOnlyFile::Read() {
    const long count = ReadSome(fd_, buffer_.get(), readSoFar_ == 0 ? FirstReadSize : BufferSize);
    // A file that opened but cannot be read is a read fault on every system: the C library's
    // errno of a failed read is no reason of its own (on Windows, the read of a device that
    // fails is EINVAL, which would read "Invalid filename").
    if (count < 0) throw EInOutError(ReadFaultCode);
    readSoFar_ += static_cast<std::uintmax_t>(count);
    return {buffer_.get(), static_cast<std::size_t>(count)};
}

}  // namespace quiz
