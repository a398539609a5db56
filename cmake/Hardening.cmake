# Debian's hardening flags, as `dpkg-buildflags` gives them with hardening=+all on amd64: the
# C library's checked functions, stack protector, format checks, read-only relocations bound at
# start-up, and position-independent executables. On by default where packages are built
# (Linux, GCC or Clang); off in the fuzz build, where the sanitizers watch the same calls.
set(matchtest_hardening_default OFF)
if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT MATCHTEST_FUZZ)
    set(matchtest_hardening_default ON)
endif()
option(MATCHTEST_HARDENING "Build with Debian's hardening flags" ${matchtest_hardening_default})

if(MATCHTEST_HARDENING)
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
    # The checked functions need optimisation, and would hide calls from AddressSanitizer.
    if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
        add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    endif()
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
