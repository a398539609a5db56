#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace quiz {

class ReadOnlyFile;

// Bytes that lines are read from, a piece at a time: a byte string in memory, an open file, or
// whatever a function hands out. The source keeps a window on the bytes at hand and fetches the
// next piece only when they are all read, so nothing beyond what a reader asked for is fetched.
// It does not own the bytes: a string, a file or a function given to it must outlive it.
class ByteSource {
  public:
    // Gives the next piece of the bytes, empty at their end; a piece stays valid until the next
    // call. A failed read throws, EInOutError with its code where it has one.
    using Refill = std::function<std::string_view()>;

    // All of `bytes`, then the end.
    explicit ByteSource(std::string_view bytes) noexcept;
    // The file's bytes from its read position on.
    explicit ByteSource(ReadOnlyFile& file) noexcept;
    // The pieces that `refill` gives, in turn.
    explicit ByteSource(Refill refill) noexcept;

    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // The bytes at hand, not yet read. When none are, it fetches the next piece first; empty at
    // the end, and once the end is reached nothing more is fetched (the entries a short file
    // lacks cost no reads). A fetch that fails throws EInOutError: the one it threw if it threw
    // one, code ReadFaultCode otherwise; after that every call throws
    // EInOutError(ReadFaultCode) and fetches nothing more.
    std::string_view Available();

    // Marks the first `count` bytes at hand as read; `count` is at most the number at hand.
    void Consume(std::size_t count) noexcept { next_ += count; }

    // Room enough for a line that starts at the read position and does not end among the bytes
    // at hand: those bytes and what is left of a file as its size was when opened, at most
    // MaxLineRoom; for bytes in memory or from a function, just the bytes at hand. It fetches
    // nothing.
    std::size_t LineRoomHint() const;

    static constexpr std::size_t MaxLineRoom = std::size_t{1} << 30;

  private:
    const char* next_ = nullptr;  // the bytes at hand: [next_, end_)
    const char* end_ = nullptr;
    ReadOnlyFile* file_ = nullptr;  // the file, for a file's source
    Refill refill_;                 // the function, for a function's source
    bool failed_ = false;
    bool ended_ = false;  // a fetch gave nothing: the end
};

}  // namespace quiz
