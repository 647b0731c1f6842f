#pragma once
#include "app/cards/faces/ClipValue.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickTextDocument>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace morvel {

class CardServices;

// The inspector's editor of a text clip's text. The text area loads the clip's text once; what
// it then holds is the baseline (a text area turns CR and CRLF into LF and NBSP into a space, so
// the clip's own text is no fair comparison). A save, when the area loses the focus or leaves the
// screen, writes only a text that differs from that baseline and, under canonical equivalence,
// from the clip's text. Later changes of the clip do not reload the area.
class ClipTextEditorModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(QString initialText READ initialText NOTIFY itemChanged)
    Q_PROPERTY(bool monospaced READ monospaced NOTIFY monospacedChanged)
public:
    explicit ClipTextEditorModel(QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;
    // Outside QML the store's update comes in here (tests).
    void setUpdate(std::function<void(const Uuid& id, const std::string& text)> update) { update_ = std::move(update); }

    QVariant item() const { return QVariant::fromValue(clip_); }
    void setItem(const QVariant& item);
    void setClip(const ClipItem& item) { setItem(QVariant::fromValue(ClipValue(item))); }
    QString initialText() const;
    bool monospaced() const { return monospaced_; }

    // The area's text right after loading.
    Q_INVOKABLE void loaded(const QString& text);
    // Every edit: the font follows the text (JSON and code in the monospaced face).
    Q_INVOKABLE void edited(const QString& text);
    // Two points between lines (new paragraphs take the spacing of the one they split).
    Q_INVOKABLE static void spaceLines(QQuickTextDocument* document);
    // Focus lost or the editor going away.
    Q_INVOKABLE void save(const QString& text);

signals:
    void itemChanged();
    void monospacedChanged();

private:
    ClipValue clip_;
    std::optional<QString> baseline_;
    bool monospaced_ = false;
    std::function<void(const Uuid&, const std::string&)> update_;
};

}
