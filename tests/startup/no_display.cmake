# Runs the program where no display can be had and checks that it says so in one line of its
# own and exits with status 1 (not an abort with a core):
#   cmake -DPROGRAM=path/to/matchtest -P no_display.cmake

if(NOT PROGRAM)
    message(FATAL_ERROR "usage: cmake -DPROGRAM=path -P no_display.cmake")
endif()

set(prefix "matchtest: needs a graphical display and could not open one")
# A Wayland session's runtime folder, where the Wayland client library looks for the display's
# socket (without one it says so itself, as Debian 13's does, when there is no HOME either).
set(runtime "${CMAKE_CURRENT_BINARY_DIR}/no_display-runtime")
file(MAKE_DIRECTORY "${runtime}")
file(CHMOD "${runtime}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
# Each case: a name, the environment it runs in (after the display variables are unset; settings
# separated by commas), and what the line says after the prefix. Display :999 has no server
# behind it.
set(cases
    "nothing set|-|(none set: DISPLAY and WAYLAND_DISPLAY are empty)"
    "unreachable X display|DISPLAY=:999|(tried DISPLAY=:999)"
    "Wayland only|WAYLAND_DISPLAY=nowhere-0,XDG_RUNTIME_DIR=${runtime}|(tried WAYLAND_DISPLAY=nowhere-0, DISPLAY is not set)"
    "platform named|QT_QPA_PLATFORM=nosuchplatform|(tried QT_QPA_PLATFORM=nosuchplatform)")

foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 name)
    list(GET parts 1 setting)
    list(GET parts 2 expected)
    set(env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            --unset=XDG_SESSION_TYPE)
    if(NOT setting STREQUAL "-")
        string(REPLACE "," ";" settings "${setting}")
        list(APPEND env ${settings})
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env ${env} ${PROGRAM}
        WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}
        RESULT_VARIABLE status
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        TIMEOUT 30)
    set(wanted "${prefix} ${expected}\n")
    if(NOT status STREQUAL "1" OR NOT err STREQUAL wanted OR NOT out STREQUAL "")
        message(SEND_ERROR "${name}: status ${status}\n  stderr: [${err}]\n  wanted: [${wanted}]\n"
                           "  stdout: [${out}]")
    else()
        message(STATUS "${name}: ok")
    endif()
endforeach()
