#include "app/library/module/LibraryModule.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// The QML engine writes what it compiles while a view loads into its disk cache; a view that
// came compiled into the program is read as it is and leaves nothing there.
class CompiledViewsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The engine reads the folder once per process, at its first compilation.
        cache = std::make_unique<QTemporaryDir>();
        qputenv("QML_DISK_CACHE_PATH", QFile::encodeName(cache->path()));
        qunsetenv("QML_DISABLE_DISK_CACHE");
        qunsetenv("QML_FORCE_DISK_CACHE");
        linkLibraryModule();
    }
    static void TearDownTestSuite() { cache.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(cache->isValid());
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    // Loads the view and answers whether it or anything it uses was compiled on the way.
    bool compiledOnLoad(const QUrl& url, QString& errors)
    {
        const qsizetype before = cachedUnits();
        QQmlComponent component(&engine, url);
        errors = component.isError() ? component.errorString() : QString();
        return cachedUnits() > before;
    }

    static qsizetype cachedUnits() { return QDir(cache->path()).entryList(QDir::Files).size(); }

    static inline std::unique_ptr<QTemporaryDir> cache;
    QQmlEngine engine;
};

TEST_F(CompiledViewsTest, EveryEmbeddedViewLoadsWithoutCompiling)
{
    QStringList views;
    for (const QString& root : {QStringLiteral(":/morvel"), QStringLiteral(":/qt/qml/Morvel")}) {
        QDirIterator each(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (each.hasNext())
            views << each.next();
    }
    views.sort();
    // Every folder of views the program has.
    for (const char* folder : {":/morvel/shell/", ":/morvel/capture/", ":/morvel/sync/", ":/morvel/settings/",
                               ":/morvel/updates/", ":/morvel/notes/", ":/morvel/hover/", ":/qt/qml/Morvel/Cards/",
                               ":/qt/qml/Morvel/Popup/", ":/qt/qml/Morvel/Library/"})
        EXPECT_TRUE(std::any_of(views.begin(), views.end(),
                                [&](const QString& view) { return view.startsWith(QLatin1String(folder)); }))
            << "no views in " << folder;

    QStringList compiled;
    for (const QString& view : views) {
        QString errors;
        if (compiledOnLoad(QUrl(QStringLiteral("qrc") + view), errors))
            compiled << view;
        EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    }
    EXPECT_TRUE(compiled.isEmpty()) << "compiled when loaded: " << compiled.join(QStringLiteral(", ")).toStdString();
}

TEST_F(CompiledViewsTest, AViewFromAFileIsCompiledWhenLoaded)
{
    // The check above stands on this: what is compiled on loading shows in the cache.
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("Plain.qml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nItem { width: 10 }\n");
    file.close();
    QString errors;
    EXPECT_TRUE(compiledOnLoad(QUrl::fromLocalFile(file.fileName()), errors));
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
}

}
}
