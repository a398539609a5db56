# One ctest for each case of a Python case runner (a script written on tests/cases.py).
#
#   matchtest_add_cases(PREFIX <prefix> SCRIPT <runner.py> [PYTHON <python>]
#                       [ARGS <arg>...] [LABELS <label>...] [TIMEOUT <seconds>]
#                       [ENVIRONMENT <name>=<value>...] [PROPERTIES <property> <value>...])
#
# Reads the case names from `<runner.py> --list` at configure time (again whenever the runner
# or tests/cases.py changes) and adds the test <prefix>.<case> that runs
# `<python> <runner.py> <args> <case>`. "<case>" in ARGS stands for the case's name. A case
# exits 77 when it is skipped; the default TIMEOUT is 120 seconds.
function(matchtest_add_cases)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "PREFIX;SCRIPT;PYTHON;TIMEOUT"
                          "ARGS;LABELS;ENVIRONMENT;PROPERTIES")
    if(NOT arg_PREFIX OR NOT arg_SCRIPT)
        message(FATAL_ERROR "matchtest_add_cases: PREFIX and SCRIPT are needed")
    endif()
    if(NOT arg_PYTHON)
        find_package(Python3 REQUIRED COMPONENTS Interpreter)
        set(arg_PYTHON ${Python3_EXECUTABLE})
    endif()
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 120)
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${arg_SCRIPT} ${PROJECT_SOURCE_DIR}/tests/cases.py)
    execute_process(COMMAND ${arg_PYTHON} -B ${arg_SCRIPT} --list
                    OUTPUT_VARIABLE names OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" names "${names}")
    set(environment PYTHONDONTWRITEBYTECODE=1 ${arg_ENVIRONMENT})
    foreach(case IN LISTS names)
        string(REPLACE "<case>" "${case}" args "${arg_ARGS}")
        add_test(NAME ${arg_PREFIX}.${case}
                 COMMAND ${arg_PYTHON} ${arg_SCRIPT} ${args} ${case})
        set_tests_properties(${arg_PREFIX}.${case} PROPERTIES
                             LABELS "${arg_LABELS}" TIMEOUT ${arg_TIMEOUT} SKIP_RETURN_CODE 77
                             ENVIRONMENT "${environment}"
                             ${arg_PROPERTIES})
    endforeach()
endfunction()
