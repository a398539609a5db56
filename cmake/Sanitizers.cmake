# The sanitizers' run-time options, written once (SanitizerOptions.cpp) and linked into every
# target of a build compiled with -fsanitize (the preset "asan"); the fuzz target links them
# itself (tests/fuzz).
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=" OR MATCHTEST_FUZZ)
    add_library(sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerOptions.cpp)
endif()
# MATCHTEST_SANITIZED: on in such a build, for the tests that limit a process's memory or
# descriptors, which the sanitizers' own needs get in the way of (tests/CMakeLists.txt).
set(MATCHTEST_SANITIZED OFF)
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    link_libraries(sanitizer_options)
    set(MATCHTEST_SANITIZED ON)
endif()
