// Owns the clipboard with several forms at once, as richer programs do (xclip offers one):
//   offer [--quit-after MS] TYPE=FILE...
// Prints "offering" once it owns the clipboard. It serves until it is killed (it then leaves the
// clipboard empty), until another program takes the clipboard, or, with --quit-after, until it
// quits on its own after MS milliseconds, asking the clipboard manager to keep its content first.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    auto* data = new QMimeData;
    int quitAfter = -1;
    const QStringList arguments = QApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--quit-after") && i + 1 < arguments.size()) {
            quitAfter = arguments[++i].toInt();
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
        data->setData(arguments[i].left(equals), file.readAll());
    }
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    QObject::connect(QApplication::clipboard(), &QClipboard::changed, &app, [](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !QApplication::clipboard()->ownsClipboard())
            QApplication::quit();
    });
    if (quitAfter >= 0)
        QTimer::singleShot(quitAfter, &app, &QApplication::quit);
    std::printf("offering\n");
    std::fflush(stdout);
    return QApplication::exec();
}
