/*
 * Reads the text in pictures with an OCR module loaded at run time, on a pool of worker threads. A
 * request loads its picture, scales it down, turns it grey and may cut it into two bands that are
 * read side by side. The band that ends last merges the lines, drops weak ones and lays out the
 * text, and the result is queued back to the recognizer's thread. Each request carries the cancel
 * flag that was current when it was made. An empty Result means the work did not finish, which
 * differs from a finished picture without text.
 */
#include "app/store/enrichment/TextRecognizer.h"
#include "app/store/thumbnails/BoundedPicture.h"
#include "app/store/enrichment/OcrModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QLibrary>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>

namespace morvel {

namespace {

// The module beside the program, else in ../lib/morvel (the install step), else where the build made
// it; loaded once, on first use.
MorvelOcrRecognize loadedModule()
{
    static const MorvelOcrRecognize recognize = []() -> MorvelOcrRecognize {
        QStringList places{QStringLiteral(MORVEL_OCR_MODULE)};
        if (QCoreApplication::instance())
            places =
                QStringList{QCoreApplication::applicationDirPath() + QStringLiteral("/morvel_ocr.so"),
                            QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/morvel/morvel_ocr.so")}
                + places;
        for (const QString& place : places) {
            QLibrary library(place);
            if (!library.load())
                continue;
            // Destroying a QLibrary does not unload the module, so the entry stays valid after
            // library goes out of scope.
            if (auto entry = reinterpret_cast<MorvelOcrRecognize>(library.resolve(ocrRecognizeSymbol)))
                return entry;
        }
        qWarning("Morvel: the text-recognition module could not be loaded; pictures get no recognised text");
        return nullptr;
    }();
    return recognize;
}

// The folder of Tesseract's language files.
const QString& dataPath()
{
    static const QString path = [] {
        QStringList places;
        if (qEnvironmentVariableIsSet("TESSDATA_PREFIX"))
            places << qEnvironmentVariable("TESSDATA_PREFIX");
        places << QStringLiteral("/usr/share/tesseract-ocr/5/tessdata") << QStringLiteral("/usr/share/tessdata")
               << QStringLiteral("/usr/local/share/tessdata");
        // The English file marks a usable folder. If no folder has it, the first candidate is
        // returned, which is TESSDATA_PREFIX when that is set.
        for (const QString& place : places)
            if (QFileInfo::exists(place + QStringLiteral("/eng.traineddata")))
                return place;
        return places.front();
    }();
    return path;
}

const std::string& languageString()
{
    // Worked out once, so later changes to the environment or the installed files have no effect.
    // With LANGUAGE=de:en and both files present the value is deu+eng.
    static const std::string value = [] {
        std::vector<std::string> preferred;
        for (const char* name : {"LANGUAGE", "LC_ALL", "LANG"}) {
            for (const QString& entry : qEnvironmentVariable(name).split(QLatin1Char(':'), Qt::SkipEmptyParts))
                preferred.push_back(entry.toStdString());
        }
        const auto names = TextRecognizer::languages(preferred, [](const std::string& code) {
            return QFileInfo::exists(dataPath() + QLatin1Char('/') + QString::fromStdString(code)
                                     + QStringLiteral(".traineddata"));
        });
        std::string joined;
        for (const auto& name : names)
            joined += (joined.empty() ? "" : "+") + name;
        return joined;
    }();
    return value;
}

}

TextRecognizer::TextRecognizer(QObject* parent)
    : QObject(parent)
    , cancelled_(std::make_shared<std::atomic<bool>>(false))
{
    pool_.setMaxThreadCount(threads);
}

TextRecognizer::~TextRecognizer()
{
    // Cancelling first keeps the wait short: queued requests see their flag and skip the reading.
    // The wait is needed because the workers use this and pool_.
    cancelAll();
    pool_.waitForDone();
}

void TextRecognizer::cancelAll()
{
    // Requests already made hold the old flag and stop; the fresh one lets later requests run. The
    // pointer itself is replaced without a lock, so this must be called on the thread that calls
    // recognize.
    cancelled_->store(true);
    cancelled_ = std::make_shared<std::atomic<bool>>(false);
}

void TextRecognizer::recognize(const QString& path, std::function<void(Result)> completion)
{
    start([path] { return load(path); }, std::move(completion));
}

void TextRecognizer::recognize(QImage image, std::function<void(Result)> completion)
{
    start(
        [image = std::move(image)]() -> std::optional<QImage> {
            if (image.isNull())
                return std::nullopt;
            return image;
        },
        std::move(completion));
}

// The bands of one picture, read side by side; the band that finishes last lays out the text.
struct TextRecognizer::Batch {
    // Filled in before any band starts and only read afterwards, so the bands can share it without
    // the lock.
    QImage grey;
    std::shared_ptr<std::atomic<bool>> cancelled;
    std::function<void(Result)> deliver;
    std::mutex mutex;
    std::vector<MorvelOcrLine> lines;
    // Turns false as soon as one band fails or is cancelled, and then the whole picture gives an
    // empty Result, never half its text.
    bool finished = true;
    std::size_t remaining = 0;

    void read(Band band)
    {
        std::vector<MorvelOcrLine> found;
        // The slow reading goes into a local list outside the lock, so the bands do not hold each
        // other up.
        const bool done = !cancelled->load() && readBand(grey, band, *cancelled, found);
        const std::lock_guard lock(mutex);
        finished = finished && done;
        // Bands may end in either order, so the lower band's lines can come first here.
        lines.insert(lines.end(), found.begin(), found.end());
        if (--remaining > 0)
            return;
        // The flag is checked once more, since cancelAll may have come after the last band was
        // read.
        deliver(finished && !cancelled->load() ? laidOut(lines, grey.width(), grey.height()) : Result{});
    }
};

void TextRecognizer::start(std::function<std::optional<QImage>()> picture, std::function<void(Result)> completion)
{
    pool_.start([this, cancelled = cancelled_, picture = std::move(picture), completion = std::move(completion)] {
        // Results pass through the event loop of this object's thread, so a completion never runs
        // on a worker. A cancelled request is still answered, with an empty Result.
        const auto deliver = [this, completion](Result result) {
            QMetaObject::invokeMethod(
                this, [completion, result] { completion(result); }, Qt::QueuedConnection);
        };
        const auto image = cancelled->load() ? std::nullopt : picture();
        // Loading can take a while, so the flag is looked at again before the costly steps.
        if (!image || cancelled->load()) {
            deliver({});
            return;
        }
        auto batch = std::make_shared<Batch>();
        batch->grey = greyscale(downsampled(*image));
        batch->cancelled = cancelled;
        batch->deliver = deliver;
        const auto parts = bands(batch->grey);
        // Must be set before any band is started: a band that ended with the count still too low
        // would deliver the text early.
        batch->remaining = parts.size();
        // The other band goes to the other worker, ahead of waiting pictures; this one reads the first.
        for (std::size_t i = 1; i < parts.size(); ++i)
            pool_.start([batch, band = parts[i]] { batch->read(band); }, 1);
        // bands returns at least one band, so front is valid.
        batch->read(parts.front());
    });
}

std::optional<QImage> TextRecognizer::load(const QString& path)
{
    QImageReader reader(path);
    return readBoundedPicture(reader);
}

QImage TextRecognizer::downsampled(const QImage& image)
{
    const int longer = std::max(image.width(), image.height());
    if (longer <= maxSide)
        return image;
    const double scale = double(maxSide) / longer;
    const int width = static_cast<int>(std::lround(image.width() * scale));
    const int height = static_cast<int>(std::lround(image.height() * scale));
    // The shorter side of a very thin strip can round to 0 pixels; such a picture keeps its full
    // size.
    if (width < 1 || height < 1)
        return image;
    QImage scaled = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled.isNull() ? image : scaled;
}

QImage TextRecognizer::greyscale(const QImage& image)
{
    // Transparent parts over white, so that dark text on nothing stays readable.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    return flat.convertToFormat(QImage::Format_Grayscale8);
}

std::vector<TextRecognizer::Band> TextRecognizer::bands(const QImage& grey)
{
    const int width = grey.width();
    const int height = grey.height();
    // clear below reads one byte a pixel, which holds only for this format.
    if (height < minSplitHeight || grey.format() != QImage::Format_Grayscale8)
        return {{0, height}};
    // Rows that cross a few edges at most (the borders of panels) are clear; more are text or a
    // photograph. The cut goes through the middle of the tallest clear run in the middle third
    // (nearest the middle among equals), as far from the lines above and below as it can be.
    const int limit = std::max(4, width / 200);
    // An edge is a step of more than 48 grey levels between neighbours. Counting stops once the
    // limit is passed, so busy rows are cheap to reject.
    const auto clear = [&](int y) {
        const uchar* row = grey.constScanLine(y);
        int edges = 0;
        for (int x = 1; x < width && edges <= limit; ++x)
            edges += std::abs(row[x] - row[x - 1]) > 48;
        return edges <= limit;
    };
    // At height 900 the cut is sought in rows 300 to 599, so neither band gets less than about a
    // third of the picture.
    const int first = height / 3;
    const int last = height - height / 3;
    int cut = -1;
    int tallest = 0;
    for (int y = first; y < last;) {
        if (!clear(y)) {
            ++y;
            continue;
        }
        int end = y;
        while (end < last && clear(end))
            ++end;
        const int centre = (y + end) / 2;
        // With height 900, clear runs at 350 to 370 and 440 to 460 are both 20 rows tall; their
        // centres are 90 and 0 rows from the middle, so the second replaces the first. The first
        // run found always wins over tallest = 0, so the initial cut of -1 is never compared.
        if (end - y > tallest || (end - y == tallest && std::abs(centre - height / 2) < std::abs(cut - height / 2))) {
            tallest = end - y;
            cut = centre;
        }
        y = end;
    }
    // No clear row in the middle third: a cut could go through a line of text, so the picture
    // stays whole.
    if (cut < 0)
        return {{0, height}};
    return {{0, cut}, {cut, height}};
}

// Reads one band and adds its lines in the coordinates of the whole picture. Returns false, with
// lines untouched, when the module is missing, the band is empty or the recogniser did not finish.
bool TextRecognizer::readBand(const QImage& grey, Band band, const std::atomic<bool>& cancelled,
                              std::vector<MorvelOcrLine>& lines)
{
    const MorvelOcrRecognize recognize = loadedModule();
    if (!recognize || band.bottom <= band.top)
        return false;
    const QImage part = band.top == 0 && band.bottom == grey.height()
                            ? grey
                            : grey.copy(0, band.top, grey.width(), band.bottom - band.top);
    const QByteArray path = dataPath().toLocal8Bit();
    // The request only points at the image, path, languages and flag, so they must all outlive the
    // call below.
    MorvelOcrRequest request{&part, path.constData(), languageString().c_str(), &cancelled, deadlineMilliseconds};
    std::vector<MorvelOcrLine> found;
    if (!recognize(&request, &found))
        return false;
    for (auto& line : found) {
        // The recogniser counts rows from the top of the band: in a band that starts at row 700, a
        // line at 20 is at 720 in the picture.
        line.top += band.top;
        line.bottom += band.top;
        lines.push_back(std::move(line));
    }
    return true;
}

TextRecognizer::Result TextRecognizer::laidOut(const std::vector<MorvelOcrLine>& lines, int width, int height)
{
    std::string text = OCRTextLayout::assemble(fragments(lines, width, height));
    // The picture was read to the end but holds no text, which is a final answer, unlike an empty
    // Result.
    if (text.empty())
        return {true, std::nullopt};
    return {true, std::move(text)};
}

// Does the work on the calling thread, one band after the other, at the image's own size.
TextRecognizer::Result TextRecognizer::recognizeNow(const QImage& image, const std::atomic<bool>& cancelled)
{
    if (image.isNull())
        return {};
    const QImage grey = greyscale(image);
    std::vector<MorvelOcrLine> lines;
    // Work that did not finish says nothing about the picture: it is tried again later.
    for (const Band band : bands(grey))
        if (!readBand(grey, band, cancelled, lines))
            return {};
    return laidOut(lines, grey.width(), grey.height());
}

std::vector<OCRTextLayout::Fragment> TextRecognizer::fragments(const std::vector<MorvelOcrLine>& lines, int width,
                                                               int height)
{
    std::vector<OCRTextLayout::Fragment> result;
    if (width < 1 || height < 1)
        return result;
    const double w = width, h = height;
    for (const auto& line : lines) {
        const int lineHeight = line.bottom - line.top;
        // Lines lower than a 64th of the picture are dropped: at height 1280 a line of 19 pixels
        // goes and one of 20 stays.
        if (line.confidence < minimumConfidence || lineHeight * 64 < height)
            continue;
        std::string text = line.text;
        const auto first = text.find_first_not_of(" \t\r\n\f\v");
        if (first == std::string::npos)
            continue;
        text = text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
        // Fragments use fractions of the picture with the origin at the bottom left, so the
        // vertical axis is flipped. In a picture 1000 high, a line from 100 to 120 gets y 0.88 and
        // height 0.02.
        result.push_back(
            {std::move(text), {line.left / w, 1.0 - line.bottom / h, (line.right - line.left) / w, lineHeight / h}});
    }
    return result;
}

std::vector<std::string> TextRecognizer::languages(const std::vector<std::string>& preferred,
                                                   const std::function<bool(const std::string&)>& installed)
{
    static const std::map<std::string, std::string> codes{
        {"ar", "ara"}, {"bg", "bul"}, {"ca", "cat"}, {"cs", "ces"},    {"da", "dan"}, {"de", "deu"}, {"el", "ell"},
        {"en", "eng"}, {"es", "spa"}, {"et", "est"}, {"fi", "fin"},    {"fr", "fra"}, {"he", "heb"}, {"hi", "hin"},
        {"hr", "hrv"}, {"hu", "hun"}, {"id", "ind"}, {"it", "ita"},    {"ja", "jpn"}, {"ko", "kor"}, {"lt", "lit"},
        {"lv", "lav"}, {"nb", "nor"}, {"nl", "nld"}, {"nn", "nor"},    {"no", "nor"}, {"pl", "pol"}, {"pt", "por"},
        {"ro", "ron"}, {"ru", "rus"}, {"sk", "slk"}, {"sl", "slv"},    {"sr", "srp"}, {"sv", "swe"}, {"th", "tha"},
        {"tr", "tur"}, {"uk", "ukr"}, {"vi", "vie"}, {"zh", "chi_sim"}};
    std::vector<std::string> result;
    for (const auto& entry : preferred) {
        // Keeps the part before the region or encoding, so de_DE.UTF-8 becomes de and then deu.
        // C.UTF-8 becomes c, which has no code and is skipped.
        std::string language = entry.substr(0, entry.find_first_of("_.@-"));
        std::transform(language.begin(), language.end(), language.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const auto code = codes.find(language);
        if (code == codes.end() || !installed(code->second))
            continue;
        // Several entries can lead to one code, as nb and no both give nor; it is listed once, at
        // its first place.
        if (std::find(result.begin(), result.end(), code->second) == result.end())
            result.push_back(code->second);
        // At most two languages are used, the earliest preferred ones that are installed.
        if (result.size() == 2)
            break;
    }
    // English is the fallback without asking installed, so the list is never empty.
    if (result.empty())
        result.push_back("eng");
    return result;
}

}
