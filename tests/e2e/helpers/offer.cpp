// Owns the clipboard with several forms at once, as richer programs do (xclip offers one):
//   offer [--quit-after MS] [--stays] TYPE=FILE...
// TYPE "image" gives the picture in FILE as a picture, which Qt encodes for each request (as a
// picture viewer's copy). Prints "offering" once it owns the clipboard. It serves until it is
// killed (it then leaves the clipboard empty), until another program takes the clipboard (with
// --stays it goes on running then, as most programs do, and finishes what it was sending), or,
// with --quit-after, until it quits on its own after MS milliseconds, asking the clipboard manager
// to keep its content first.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    auto* data = new QMimeData;
    int quitAfter = -1;
    bool stays = false;
    const QStringList arguments = QApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--quit-after") && i + 1 < arguments.size()) {
            quitAfter = arguments[++i].toInt();
            continue;
        }
        if (arguments[i] == QStringLiteral("--stays")) {
            stays = true;
            continue;
        }
        const qsizetype equals = arguments[i].indexOf(QLatin1Char('='));
        if (equals <= 0) {
            std::fprintf(stderr, "offer: expected TYPE=FILE, got %s\n", qPrintable(arguments[i]));
            return 2;
        }
        QFile file(arguments[i].mid(equals + 1));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "offer: cannot read %s\n", qPrintable(file.fileName()));
            return 2;
        }
        if (arguments[i].left(equals) == QStringLiteral("image"))
            data->setImageData(QImage::fromData(file.readAll()));
        else
            data->setData(arguments[i].left(equals), file.readAll());
    }
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    QObject::connect(QApplication::clipboard(), &QClipboard::changed, &app, [stays](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !stays && !QApplication::clipboard()->ownsClipboard())
            QApplication::quit();
    });
    if (quitAfter >= 0)
        QTimer::singleShot(quitAfter, &app, &QApplication::quit);
    std::printf("offering\n");
    std::fflush(stdout);
    return QApplication::exec();
}
