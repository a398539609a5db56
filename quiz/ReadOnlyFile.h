#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace quiz {

// A file name as the system takes it, in UTF-16 on Windows and in bytes elsewhere: what
// std::filesystem::path::c_str() gives. A name made as a std::filesystem::path would bring
// the C++ library's character conversions, and with them its locale, into a static program.
#ifdef _WIN32
using FileNameChar = wchar_t;
#else
using FileNameChar = char;
#endif

// An existing regular file opened for reading only, read in pieces through a buffer of its own.
// Others may read (and write) the file while it is open. The file is closed when the object is
// destroyed. Opening never waits: a pipe, a socket or a device under the name is refused,
// whoever holds it.
class ReadOnlyFile final {
  public:
    // Throws EInOutError when the file can't be opened: a missing file or folder is 2, a
    // directory, a denied file or anything but a regular file 5, too many open files 4, a name
    // the system rejects 3.
    explicit ReadOnlyFile(const FileNameChar* name);
    ~ReadOnlyFile();

    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Reads the next bytes of the file into the buffer and gives them, valid until the next
    // Read; empty at the end of the file. The first read is of at most 4 KiB (the few lines a
    // data file needs usually fit, and little of a long file beyond them is copied), later ones
    // of at most 64 KiB. A failed read throws EInOutError(ReadFaultCode).
    std::string_view Read();

    // What is left of the file after the bytes read so far, as its size was when opened.
    std::uintmax_t Unread() const noexcept { return size_ > readSoFar_ ? size_ - readSoFar_ : 0; }

  private:
    static constexpr std::size_t BufferSize = std::size_t{64} * 1024;
    static constexpr std::size_t FirstReadSize = 4096;
    std::unique_ptr<char[]> buffer_;  // before fd_: a failed allocation leaves no file open
    std::uintmax_t size_ = 0;         // the file's size when it was opened; before fd_,
                                      // which sets it
    std::uintmax_t readSoFar_ = 0;    // bytes taken from the file into the buffer
    int fd_ = -1;
};

}  // namespace quiz
