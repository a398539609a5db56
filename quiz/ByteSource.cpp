/*
 * Serves bytes through a window that is refilled only once it is empty. A fetch that fails or
 * brings nothing sets a flag, which later calls test before fetching again.
 */
#include "ByteSource.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "InOutError.h"
#include "ReadOnlyFile.h"

namespace quiz {

ByteSource::ByteSource(std::string_view bytes) noexcept
    : next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

ByteSource::ByteSource(ReadOnlyFile& file) noexcept : file_(&file) {}

ByteSource::ByteSource(Refill refill) noexcept : refill_(std::move(refill)) {}

std::string_view ByteSource::Available() {
    if (next_ == end_) {
        if (failed_) throw EInOutError(ReadFaultCode);
        // A source in memory has neither file nor function, so its first window is its only one.
        if (ended_ || (file_ == nullptr && !refill_)) return {};
        std::string_view piece;
        try {
            piece = file_ != nullptr ? file_->Read() : refill_();
        } catch (const EInOutError&) {
            failed_ = true;
            throw;
        } catch (const std::exception&) {
            // The window is still empty here, so the next call reaches the failed_ test above.
            failed_ = true;
            throw EInOutError(ReadFaultCode);
        }
        ended_ = piece.empty();
        next_ = piece.data();
        end_ = piece.data() + piece.size();
    }
    return {next_, static_cast<std::size_t>(end_ - next_)};
}

std::size_t ByteSource::LineRoomHint() const {
    // Summed in the wide type and capped before the cast, so a huge file size can't wrap a 32-bit
    // size_t.
    const auto atHand = static_cast<std::uintmax_t>(end_ - next_);
    const std::uintmax_t rest = file_ != nullptr ? file_->Unread() : 0;
    return static_cast<std::size_t>(std::min<std::uintmax_t>(atHand + rest, MaxLineRoom));
}

}  // namespace quiz
