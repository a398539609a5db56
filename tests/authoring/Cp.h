#pragma once

// UTF-8 literals of the cases as the data files hold them.

#include <gtest/gtest.h>

#include <string>

#include "Text.h"

namespace testing_text {

// A UTF-8 literal in Windows-1251; every character of it must have its byte.
inline std::string Cp(const char* utf8) {
    std::string bytes;
    EXPECT_TRUE(text::EncodeCp1251(text::DecodeUtf8(utf8).value(), bytes)) << utf8;
    return bytes;
}

}  // namespace testing_text
