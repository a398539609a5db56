# The sanitizers' run-time options, written once (SanitizerOptions.cpp) and linked into every
# target of a build compiled with -fsanitize (the preset "asan"); the fuzz target links them
# itself (tests/fuzz).
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=" OR MATCHTEST_FUZZ)
    add_library(sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerOptions.cpp)
endif()
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    link_libraries(sanitizer_options)
endif()
