// The contract's main: the application object is started as the program starts it, before
// the cases run (not when the cases are only listed).

#include <gtest/gtest.h>

#include "Forms.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    // An option the toolkit would act on, were it handed the command line: it must not be.
    static char reverse[] = "-reverse";
    char* arguments[] = {argv[0], reverse, nullptr};
    int count = 2;
    forms::Application->Initialize(count, arguments);
    // Without Run: the application ends the toolkit at exit by itself.
    return RUN_ALL_TESTS();
}
