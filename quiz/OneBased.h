#pragma once

#include <array>
#include <cassert>
#include <cstddef>

namespace quiz {

// A fixed-size array indexed from 1 to N, as the test's tables are numbered (tasks 1 to 15,
// positions 1 to 5). Indexing outside 1..N is a programming error, caught by an assertion in
// debug builds; callers check every index that comes from outside.
template <class T, int N>
struct OneBased {
    static_assert(N > 0);
    std::array<T, N> items{};

    static constexpr int Size() { return N; }
    static constexpr bool InRange(int index) { return index >= 1 && index <= N; }

    constexpr T& operator[](int index) {
        assert(InRange(index));
        return items[static_cast<std::size_t>(index - 1)];
    }
    constexpr const T& operator[](int index) const {
        assert(InRange(index));
        return items[static_cast<std::size_t>(index - 1)];
    }

    constexpr auto begin() { return items.begin(); }
    constexpr auto end() { return items.end(); }
    constexpr auto begin() const { return items.begin(); }
    constexpr auto end() const { return items.end(); }

    bool operator==(const OneBased&) const = default;
};

}  // namespace quiz
