/*
 * Hands the set-up and run of GoogleTest to runDesktopTests, whose result is the exit code.
 */
#include "platform/testing/DrawingTests.h"
#include "tests/app/QmlWarnings.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    return morvel::runDesktopTests(argc, argv, [&] {
        ::testing::InitGoogleTest(&argc, argv);
        morvel::testing::failOnQmlWarnings();
        return RUN_ALL_TESTS();
    });
}
