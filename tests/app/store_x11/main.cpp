/*
 * Runs the tests on a private X server, started before QGuiApplication because that connects to
 * the display when constructed.
 */
#include "platform/testing/PrivateXServer.h"

#include <QGuiApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// These tests own an X server.
int main(int argc, char** argv)
{
    const morvel::PrivateXServer server("800x600x24");
    if (!server.started())
        return 1;
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
