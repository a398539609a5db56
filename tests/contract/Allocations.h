#pragma once

// What the cases' own code and the components allocate through operator new: the String's
// buffers and the UTF-8 it makes, the standard containers. (The toolkits' own memory, a
// QString's or the system's, is not seen.)

#include <cstddef>

namespace contract {

// While one lives, the largest block that operator new gave (in bytes) is kept.
class LargestAllocation {
  public:
    LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;
    ~LargestAllocation();

    std::size_t Bytes() const;
};

}  // namespace contract
