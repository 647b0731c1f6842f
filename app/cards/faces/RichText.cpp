/*
 * Turns the rich bytes of a clip into a text document, or gives null where they do not read.
 * `document` picks the reader by the opening bytes. RTF goes through a single pass that keeps a
 * stack of group states, gathers characters of one format in a buffer and writes them out through
 * a cursor; HTML goes through Qt's parser and is then stripped of pictures and background images.
 * Both readers fill a document that refuses to load resources, and `fill` copies such a result
 * into a target document.
 */
#include "app/cards/faces/RichText.h"
#include "core/base/CNumber.h"

#include <QTextBlock>
#include <algorithm>
#include <cctype>
#include <optional>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QVariant>
#include <set>
#include <vector>

namespace morvel {

namespace {

// A document that never loads a resource (pictures, style sheets) from anywhere.
class InertDocument final : public QTextDocument {
public:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Windows-1252 for the bytes 0x80-0x9F of "\'hh" escapes; the rest is Latin-1.
char16_t cp1252(unsigned char byte)
{
    static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    return byte >= 0x80 && byte <= 0x9F ? high[byte - 0x80] : char16_t(byte);
}

// Good for one `read`: the buffer, the colours and the cursor pointer are members that are not
// reset, and the bytes are held by reference, so the caller's array must outlive the reader.
class RtfReader {
public:
    explicit RtfReader(const QByteArray& rtf) : rtf_(rtf) {}

    std::unique_ptr<QTextDocument> read()
    {
        auto document = std::make_unique<InertDocument>();
        QTextCursor cursor(document.get());
        cursor_ = &cursor;
        std::vector<State> stack;
        State state;
        qsizetype i = 0;
        bool sawHeader = false;
        while (i < rtf_.size()) {
            const char c = rtf_[i];
            if (c == '{') {
                // The depth is capped, so input made of opening braces cannot grow the stack
                // without end: with 256 groups open, the next one refuses the text.
                if (stack.size() >= std::size_t(RichText::maxDepth))
                    return nullptr;
                stack.push_back(state);
                state.groupStart = true;
                ++i;
                continue;
            }
            if (c == '}') {
                if (stack.empty())
                    return nullptr;  // closes more groups than it opened
                // The last colour may lack its semicolon, so the closing brace ends it too. After
                // a table that did end in one, this adds an unset entry, which `text` treats as no
                // colour.
                if (state.destination == Destination::colourTable)
                    finishColour();
                state = stack.back();
                stack.pop_back();
                ++i;
                continue;
            }
            // Line breaks in the source only wrap the RTF; paragraphs come from \par.
            if (c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            if (c != '\\') {
                text(state, QChar(cp1252(static_cast<unsigned char>(c))));
                state.groupStart = false;
                ++i;
                continue;
            }
            // A control word or symbol.
            if (++i >= rtf_.size())
                break;
            const char next = rtf_[i];
            if (next == '\\' || next == '{' || next == '}') {
                text(state, QChar(next));
                ++i;
            } else if (next == '\'') {
                // A digit past the end counts as -1, like a bad one. `\'e9` gives 14 * 16 + 9 =
                // 233, an é; a bad pair is passed over without text.
                const int high = i + 1 < rtf_.size() ? CNumber::hexDigit(rtf_[i + 1]) : -1;
                const int low = i + 2 < rtf_.size() ? CNumber::hexDigit(rtf_[i + 2]) : -1;
                i += 3;
                if (high >= 0 && low >= 0)
                    byteOrSkip(state, static_cast<unsigned char>(high * 16 + low));
            } else if (next == '*') {
                state.destination = Destination::skipped;  // an ignorable destination we do not read
                ++i;
            } else if (next == '~') {
                text(state, QChar(0x00A0));
                ++i;
            } else if (next == '_') {
                text(state, QChar(0x2011));
                ++i;
            } else if (std::isalpha(static_cast<unsigned char>(next))) {
                const qsizetype start = i;
                while (i < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[i])))
                    ++i;
                const QByteArray word = rtf_.mid(start, i - start);
                std::optional<int> parameter;
                const qsizetype numberStart = i;
                if (i < rtf_.size() && (rtf_[i] == '-' || std::isdigit(static_cast<unsigned char>(rtf_[i])))) {
                    ++i;
                    // At most ten characters are taken, sign included; a number too large for an
                    // int leaves `parameter` empty, as if none was given.
                    while (i < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[i])) && i - numberStart < 10)
                        ++i;
                    bool ok = false;
                    const int value = rtf_.mid(numberStart, i - numberStart).toInt(&ok);
                    if (ok)
                        parameter = value;
                }
                // One space ends a control word and belongs to it; a second one is text.
                if (i < rtf_.size() && rtf_[i] == ' ')
                    ++i;
                if (word == "rtf")
                    sawHeader = true;
                control(state, word, parameter);
            } else {
                ++i;  // \- \| \: and the like: nothing to show
            }
            state.groupStart = false;
        }
        flush();
        // A cut-off document (groups left open) or one without its header is not read.
        if (!sawHeader || !stack.empty())
            return nullptr;
        return document;
    }

private:
    enum class Destination { text, skipped, colourTable };

    struct State {
        Destination destination = Destination::text;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        int colour = 0;
        int unicodeSkip = 1;
        int pendingSkip = 0;
        bool groupStart = false;
    };

    // Applies one control word to the state; an unknown one changes nothing, so text that follows
    // it is read unless its group is already skipped.
    void control(State& state, const QByteArray& word, std::optional<int> parameter)
    {
        // Groups opened by these words hold nothing the preview shows. A field's instruction is
        // among them while its result is not, so a link's visible text remains.
        static const std::set<QByteArray> skipped = {"fonttbl",
                                                     "stylesheet",
                                                     "info",
                                                     "pict",
                                                     "object",
                                                     "header",
                                                     "footer",
                                                     "headerl",
                                                     "headerr",
                                                     "headerf",
                                                     "footerl",
                                                     "footerr",
                                                     "footerf",
                                                     "themedata",
                                                     "listtable",
                                                     "listoverridetable",
                                                     "rsidtbl",
                                                     "generator",
                                                     "datastore",
                                                     "latentstyles",
                                                     "colorschememapping",
                                                     "xmlnstbl",
                                                     "fldinst",
                                                     "footnote",
                                                     "annotation",
                                                     "bkmkstart",
                                                     "bkmkend"};
        if (state.destination == Destination::colourTable) {
            if (word == "red")
                red_ = parameter.value_or(0);
            else if (word == "green")
                green_ = parameter.value_or(0);
            else if (word == "blue")
                blue_ = parameter.value_or(0);
            return;
        }
        if (skipped.count(word)) {
            state.destination = Destination::skipped;
            return;
        }
        if (word == "colortbl") {
            state.destination = Destination::colourTable;
            colours_.clear();
            resetColour();
            return;
        }
        // A toggle without a number turns on: \b and \b1 set bold, \b0 clears it.
        const bool on = parameter.value_or(1) != 0;
        if (word == "par" || word == "sect")
            text(state, QChar(QChar::ParagraphSeparator));
        else if (word == "line")
            text(state, QChar(QChar::LineSeparator));
        else if (word == "tab")
            text(state, QChar('\t'));
        else if (word == "b")
            state.bold = on;
        else if (word == "i")
            state.italic = on;
        else if (word == "ul")
            state.underline = on;
        else if (word == "ulnone")
            state.underline = false;
        else if (word == "cf")
            state.colour = parameter.value_or(0);
        else if (word == "plain") {
            state.bold = state.italic = state.underline = false;
            state.colour = 0;
        } else if (word == "uc")
            state.unicodeSkip = std::clamp(parameter.value_or(1), 0, 10);
        else if (word == "u" && parameter) {
            const int unit = *parameter < 0 ? *parameter + 65536 : *parameter;
            // The character goes in before the skip is set, or it would be dropped as its own
            // fallback.
            text(state, QChar(char16_t(unit & 0xFFFF)));
            state.pendingSkip = state.unicodeSkip;
        } else if (word == "emdash")
            text(state, QChar(0x2014));
        else if (word == "endash")
            text(state, QChar(0x2013));
        else if (word == "bullet")
            text(state, QChar(0x2022));
        else if (word == "lquote")
            text(state, QChar(0x2018));
        else if (word == "rquote")
            text(state, QChar(0x2019));
        else if (word == "ldblquote")
            text(state, QChar(0x201C));
        else if (word == "rdblquote")
            text(state, QChar(0x201D));
    }

    void byteOrSkip(State& state, unsigned char byte)
    {
        if (state.pendingSkip > 0) {
            --state.pendingSkip;  // the fallback character after a \u
            return;
        }
        text(state, QChar(cp1252(byte)));
    }

    void text(State& state, QChar c)
    {
        if (state.destination == Destination::colourTable) {
            if (c == QLatin1Char(';'))
                finishColour();
            return;
        }
        if (state.destination != Destination::text)
            return;
        if (state.pendingSkip > 0 && c != QChar(QChar::ParagraphSeparator)) {
            --state.pendingSkip;
            return;
        }
        if (c == QChar(QChar::ParagraphSeparator)) {
            // The buffer belongs to the paragraph being ended, so it goes in before the break.
            flush();
            cursor_->insertBlock();
            return;
        }
        QTextCharFormat format;
        format.setFontWeight(state.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(state.italic);
        format.setFontUnderline(state.underline);
        if (state.colour > 0 && state.colour < int(colours_.size()) && colours_[std::size_t(state.colour)].isValid())
            format.setForeground(colours_[std::size_t(state.colour)]);
        if (format != pendingFormat_) {
            flush();
            pendingFormat_ = format;
        }
        pending_ += c;
    }

    // Text of one format goes in as one piece.
    void flush()
    {
        if (pending_.isEmpty())
            return;
        cursor_->insertText(pending_, pendingFormat_);
        pending_.clear();
    }

    void resetColour() { red_ = green_ = blue_ = -1; }
    // Ends one colour entry; -1 marks a component not given, which tells the auto entry from
    // black. `{\colortbl;\red255\green0\blue0;}` gives an unset entry 0 and red as entry 1, which
    // \cf1 then picks. If at least one component was given, missing ones count as 0 and larger
    // values than 255 as 255.
    void finishColour()
    {
        if (red_ < 0 && green_ < 0 && blue_ < 0)
            colours_.push_back(QColor());  // the "auto" entry
        else
            colours_.push_back(QColor(std::clamp(red_, 0, 255), std::clamp(green_, 0, 255), std::clamp(blue_, 0, 255)));
        resetColour();
    }

    const QByteArray& rtf_;
    QTextCursor* cursor_ = nullptr;
    QString pending_;
    QTextCharFormat pendingFormat_;
    std::vector<QColor> colours_;
    int red_ = -1, green_ = -1, blue_ = -1;
};

// Takes out every picture and every reference to a resource, so the copy has nothing to load.
void dropResources(QTextDocument& document)
{
    // Collected first and removed after the walk, as removing text would upset the block and
    // fragment iterators.
    std::vector<int> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        if (blockFormat.hasProperty(QTextFormat::BackgroundImageUrl)) {
            blockFormat.clearProperty(QTextFormat::BackgroundImageUrl);
            QTextCursor(block).setBlockFormat(blockFormat);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Equal neighbouring pictures can share one fragment, so each of its positions is
            // taken.
            if (fragment.charFormat().isImageFormat())
                for (int p = 0; p < fragment.length(); ++p)
                    pictures.push_back(fragment.position() + p);
        }
    }
    // From the last to the first, so earlier positions stay right: with pictures at 3 and 7,
    // removing 3 first would move the other to 6.
    for (auto p = pictures.rbegin(); p != pictures.rend(); ++p) {
        QTextCursor cursor(&document);
        cursor.setPosition(*p);
        cursor.setPosition(*p + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // The page background sits on the root frame, which the walk over blocks does not touch.
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    if (root.hasProperty(QTextFormat::BackgroundImageUrl)) {
        root.clearProperty(QTextFormat::BackgroundImageUrl);
        document.rootFrame()->setFrameFormat(root);
    }
}

}

std::unique_ptr<QTextDocument> RichText::document(std::string_view rich)
{
    // Leading white space is skipped only for this test; the reader gets all the bytes. Whatever
    // does not open as RTF is taken as HTML.
    std::size_t start = 0;
    while (start < rich.size() && std::isspace(static_cast<unsigned char>(rich[start])))
        ++start;
    const QByteArray bytes(rich.data(), static_cast<qsizetype>(rich.size()));
    if (rich.substr(start).starts_with("{\\rtf"))
        return fromRtf(bytes);
    return fromHtml(bytes);
}

std::unique_ptr<QTextDocument> RichText::fromRtf(const QByteArray& rtf)
{
    if (rtf.size() > maxBytes)
        return nullptr;
    return RtfReader(rtf).read();
}

std::unique_ptr<QTextDocument> RichText::fromHtml(const QByteArray& html)
{
    // Blank input would parse into an empty document; null lets the caller show the plain text.
    if (html.size() > maxBytes || html.trimmed().isEmpty())
        return nullptr;
    auto document = std::make_unique<InertDocument>();
    document->setHtml(QString::fromUtf8(html));
    // The copy made by `fill` may live in a document that does load resources, so refusing them
    // here is not enough.
    dropResources(*document);
    return document;
}

void RichText::fill(QTextDocument& target, const QTextDocument& source)
{
    target.clear();
    QTextCursor cursor(&target);
    cursor.insertFragment(QTextDocumentFragment(&source));
}

}
