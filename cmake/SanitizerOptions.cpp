// The sanitizers' options, built into every program and test of a sanitized build, so that a
// run by hand, by ctest, by the fuzzer or as another user behaves the same: the first finding
// ends the program with a failure, leaks are findings, and each report comes with its stack.
// ASAN_OPTIONS and UBSAN_OPTIONS given at run time still add to these and override them.

extern "C" const char* __asan_default_options();
extern "C" const char* __ubsan_default_options();

extern "C" const char* __asan_default_options() { return "halt_on_error=1:detect_leaks=1"; }

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
