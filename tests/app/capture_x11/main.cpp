/*
 * Runs the linked GoogleTest cases from a callback handed to runDrawingTests.
 */
#include "platform/testing/DrawingTests.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    return morvel::runDrawingTests(argc, argv, [&] {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    });
}
