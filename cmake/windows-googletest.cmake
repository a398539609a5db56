# Included right after project() when cross-compiling for Windows. No GoogleTest is packaged
# for MinGW, so the first configure builds Debian's GoogleTest sources (package googletest,
# /usr/src/googletest) with the same toolchain and installs them inside the build tree;
# find_package(GTest) then finds that copy. Later configures reuse it.
if(NOT CMAKE_CROSSCOMPILING OR (DEFINED MATCHTEST_BUILD_TESTS AND NOT MATCHTEST_BUILD_TESTS))
    return()
endif()

set(MATCHTEST_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest sources to build for the target system")
set(_gtest_prefix ${CMAKE_BINARY_DIR}/_deps/googletest)
set(_gtest_config ${_gtest_prefix}/lib/cmake/GTest/GTestConfig.cmake)

if(NOT EXISTS ${_gtest_config})
    if(NOT EXISTS ${MATCHTEST_GOOGLETEST_SOURCE}/CMakeLists.txt)
        message(FATAL_ERROR "GoogleTest sources not found in ${MATCHTEST_GOOGLETEST_SOURCE}: "
                            "install Debian's googletest package")
    endif()
    message(STATUS "Building GoogleTest for ${CMAKE_SYSTEM_NAME} into ${_gtest_prefix}")
    set(_gtest_build ${CMAKE_BINARY_DIR}/_deps/googletest-build)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${MATCHTEST_GOOGLETEST_SOURCE} -B ${_gtest_build}
                -G ${CMAKE_GENERATOR}
                -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
                -DCMAKE_BUILD_TYPE=Release
                -DCMAKE_INSTALL_PREFIX=${_gtest_prefix}
                -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
        RESULT_VARIABLE _gtest_result OUTPUT_QUIET)
    if(_gtest_result EQUAL 0)
        execute_process(COMMAND ${CMAKE_COMMAND} --build ${_gtest_build} --target install
                        RESULT_VARIABLE _gtest_result OUTPUT_QUIET)
    endif()
    if(NOT _gtest_result EQUAL 0)
        message(FATAL_ERROR "Building GoogleTest for ${CMAKE_SYSTEM_NAME} failed")
    endif()
endif()

set(GTest_DIR ${_gtest_prefix}/lib/cmake/GTest CACHE PATH "GoogleTest built for the target" FORCE)
