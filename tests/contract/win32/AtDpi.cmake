# Runs the contract suite's cases FILTER (EXE, under WINE) with Wine's screen at DPI: sets the
# registry's LogPixels, which a program reads as it starts, runs the cases with MATCHTEST_DPI
# telling them the DPI, and puts the setting back as it was (none: 96) whatever they did.
#   cmake -DWINE=wine -DEXE=contract_tests.exe -DDPI=144 -DFILTER=Dpi.* -P AtDpi.cmake
set(key "HKCU\\Control Panel\\Desktop")
execute_process(COMMAND ${WINE} reg add ${key} /v LogPixels /t REG_DWORD /d ${DPI} /f
                RESULT_VARIABLE set_result OUTPUT_QUIET ERROR_QUIET)
if(NOT set_result EQUAL 0)
    message(FATAL_ERROR "could not set LogPixels to ${DPI} (${set_result})")
endif()
set(ENV{MATCHTEST_DPI} ${DPI})
execute_process(COMMAND ${WINE} ${EXE} --gtest_filter=${FILTER} RESULT_VARIABLE result)
execute_process(COMMAND ${WINE} reg delete ${key} /v LogPixels /f OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the cases at ${DPI} dpi failed (${result})")
endif()
