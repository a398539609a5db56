#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "InOutError.h"
#include "QuizContent.h"

#ifndef _WIN32
#include <unistd.h>
#endif

// A fresh temporary directory that is the current working directory for the test's life.
class TempWorkDir {
  public:
    TempWorkDir() : previous_(std::filesystem::current_path()) {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("matchtest-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~TempWorkDir() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Writes `bytes` exactly to `name` in the directory.
    void Write(const std::filesystem::path& name, const std::string& bytes) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out << bytes;
        ASSERT_TRUE(out.good()) << name;
    }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// `count` lines "<prefix>1" .. "<prefix><count>", each ending in `lineEnd`.
inline std::string NumberedLines(const std::string& prefix, int count,
                                 const std::string& lineEnd = "\r\n") {
    std::string text;
    for (int n = 1; n <= count; ++n) text += prefix + std::to_string(n) + lineEnd;
    return text;
}

// Why permission bits can't make a file unreadable for this test run, or nullptr when they can.
inline const char* WhyPermissionsCantDenyReading() {
#ifdef _WIN32
    return "Windows has no permission bits that stop a read";
#else
    return geteuid() == 0 ? "running as root, whom permission bits don't stop; to check this case "
                            "run the test binary as another user, e.g. setpriv --reuid=65534 "
                            "--regid=65534 --clear-groups core_tests"
                          : nullptr;
#endif
}

// The bytes of a file, all of them.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads the working directory's data files into `content`; returns the error's code and sets
// `message` to its text, or returns 0 when the load succeeded.
inline int LoadErrorCode(quiz::QuizContent& content, std::string& message) {
    try {
        quiz::LoadQuizContent(content);
    } catch (const quiz::EInOutError& e) {
        message = e.what();
        return e.ErrorCode();
    }
    return 0;
}
