#pragma once
#include <QRegularExpression>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <gtest/gtest.h>

namespace morvel::testing {

// A warning the QML engine writes about a view starts with the view's file and line, as in
// "qrc:/qt/qml/Morvel/Cards/TileView.qml:58: TypeError: ...". (tests/e2e/common.sh looks for the
// same lines in the program's output.)
inline bool isQmlWarning(const QString& message)
{
    static const QRegularExpression fileAndLine(QStringLiteral(R"(\.qml:\d+(:\d+)?: )"));
    return fileAndLine.match(message).hasMatch();
}

// From now on a QML warning fails the test that is running: a view is built and drawn without one.
// The messages still go where they went.
inline void failOnQmlWarnings()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if ((type == QtWarningMsg || type == QtCriticalMsg) && isQmlWarning(message))
            ADD_FAILURE() << "QML warning: " << message.toStdString();
        if (previous)
            previous(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    });
}

}
