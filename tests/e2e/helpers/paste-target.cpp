// A window to paste into: paste-target line|plain|button FILE. Whatever its field holds is written
// to FILE (through a temporary file and a rename) at every change, so a test can poll it.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {
void save(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
        file.commit();
    }
}
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: paste-target line|plain|button FILE\n");
        return 2;
    }
    const QString kind = arguments[1];
    const QString path = arguments[2];
    save(path, {});
    QWidget window;
    window.setWindowTitle(QStringLiteral("paste target"));
    auto* layout = new QVBoxLayout(&window);
    if (kind == QStringLiteral("line")) {
        auto* field = new QLineEdit;
        QObject::connect(field, &QLineEdit::textChanged, [path](const QString& text) { save(path, text); });
        layout->addWidget(field);
    } else if (kind == QStringLiteral("plain")) {
        auto* field = new QPlainTextEdit;
        QObject::connect(field, &QPlainTextEdit::textChanged, [path, field] { save(path, field->toPlainText()); });
        layout->addWidget(field);
    } else {
        layout->addWidget(new QPushButton(QStringLiteral("Nothing to type into")));
    }
    window.resize(420, 160);
    window.show();
    return QApplication::exec();
}
