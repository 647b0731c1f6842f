#pragma once
#include <QByteArray>
#include <QTextDocument>
#include <memory>
#include <string_view>

namespace morvel {

// The rich form of a text clip made into a document for the preview: RTF through a small reader
// of our own (text, paragraphs, tabs, Unicode and hex escapes; bold, italic, underline and colour;
// font tables, pictures and objects skipped), HTML through Qt's rich-text engine with every
// resource refused and pictures dropped, so nothing is ever fetched. Nothing when the bytes do not
// read; the caller then shows the plain text.
struct RichText {
    static constexpr qsizetype maxBytes = 8 * 1024 * 1024;
    static constexpr int maxDepth = 256;

    static std::unique_ptr<QTextDocument> document(std::string_view rich);
    static std::unique_ptr<QTextDocument> fromRtf(const QByteArray& rtf);
    static std::unique_ptr<QTextDocument> fromHtml(const QByteArray& html);
    // Replaces a text area's document with a copy of `source` (which holds no resources).
    static void fill(QTextDocument& target, const QTextDocument& source);
};

}
