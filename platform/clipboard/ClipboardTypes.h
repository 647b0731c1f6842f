#pragma once
#include <QString>
#include <QStringList>

namespace morvel {

// The names programs on Linux give the clipboard's forms, each list in the order a reader
// prefers them. The one table of them.
struct ClipboardTypes {
    static const QStringList& plainText();
    static const QStringList& rtf();
    static const QStringList& html();
    static const QStringList& svg();
    static const QStringList& uriList();      // text/uri-list
    static const QStringList& copiedFiles();  // x-special/gnome-copied-files: "copy" or "cut", then URLs
    static const QStringList& png();
    static const QStringList& jpeg();
    static const QStringList& heic();
    static const QStringList& gif();
    static const QStringList& tiff();
    static const QStringList& pdf();
    // The address of the page a copy was made in, which the Chromium family adds to every copy
    // from a page (chromium/x-source-url).
    static const QStringList& sourceURL();
    // The selection protocol's own targets (TARGETS, TIMESTAMP, MULTIPLE, SAVE_TARGETS, ...),
    // which name no form of the content.
    static bool isProtocolTarget(const QString& type);
};

}
