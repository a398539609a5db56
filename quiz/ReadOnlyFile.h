#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <streambuf>

namespace quiz {

// An existing regular file opened for reading only, as a stream buffer. Others may read (and
// write) the file while it is open. The file is closed when the object is destroyed. Opening
// never waits: a pipe, a socket or a device under the name is refused, whoever holds it.
class ReadOnlyFile final : public std::streambuf {
  public:
    // Throws EInOutError when the file can't be opened: a missing file or folder is 2, a
    // directory, a denied file or anything but a regular file 5, too many open files 4, a name
    // the system rejects 3.
    explicit ReadOnlyFile(const std::filesystem::path& path);
    ~ReadOnlyFile() override;

    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Room enough for the line at the read position, as a hint for a reader that reserves
    // before it reads: 0 when the line's end (an LF) is in the buffer, otherwise what is left
    // of the file as its size was when opened, at most MaxLineRoom. It reads nothing: ask once
    // the buffer holds the line's beginning (after a peek).
    std::size_t LineRoomHint() const;

    static constexpr std::size_t MaxLineRoom = std::size_t{1} << 30;

  protected:
    // Refills the buffer; a failed read throws EInOutError(ReadFaultCode).
    int_type underflow() override;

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
