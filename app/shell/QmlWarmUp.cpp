/*
 * Runs the warm-up as a chain in which each stage starts the next: the delayed start, the font
 * read, the view load, then one piece a turn until the list ends, where finish() drops the view
 * and emits finished(). One scheduled call at most is outstanding, and pending_ holds its token. A
 * view that fails to load ends in finish() too.
 */
#include "app/shell/QmlWarmUp.h"

#include <QFontDatabase>
#include <QFutureWatcher>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QPromise>
#include <QQmlListReference>
#include <QThreadPool>
#include <memory>

namespace morvel {

QmlWarmUp::QmlWarmUp(Scheduler& scheduler, std::function<QQmlEngine&()> engine, QObject* parent)
    : QObject(parent)
    , scheduler_(scheduler)
    , engine_(std::move(engine))
{
}

QmlWarmUp::~QmlWarmUp()
{
    // The scheduled lambdas capture a bare `this`, so a call still waiting must not outlive the
    // object.
    scheduler_.cancel(pending_);
    delete pieces_;
}

void QmlWarmUp::start(double afterSeconds)
{
    if (started_)
        return;
    started_ = true;
    pending_ = scheduler_.schedule(afterSeconds, [this] {
        pending_ = 0;
        readFonts();
    });
}

void QmlWarmUp::readFonts()
{
    // The font database is shared by the process and safe to fill from another thread.
    auto read = std::make_shared<QPromise<void>>();
    // The watcher brings the end of the read back to this object's thread. The pool task holds
    // only the shared promise, so it may outlast this object.
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher] {
        watcher->deleteLater();
        loadView();
    });
    watcher->setFuture(read->future());
    read->start();
    QThreadPool::globalInstance()->start([read] {
        QFontDatabase::families();
        read->finish();
    });
}

void QmlWarmUp::loadView()
{
    view_ = std::make_unique<QQmlComponent>(&engine_());
    connect(view_.get(), &QQmlComponent::statusChanged, this, [this](QQmlComponent::Status status) {
        if (status == QQmlComponent::Loading)
            return;
        if (status == QQmlComponent::Ready)
            pieces_ = view_->create();
        // Also reached when the component is ready but create() gave no object.
        if (!pieces_) {
            qWarning("Morvel: the warm-up view did not load: %s", qPrintable(view_->errorString()));
            finish();
            return;
        }
        makePiece(0);
    });
    view_->loadUrl(QUrl(QStringLiteral("qrc:/morvel/shell/WarmUp.qml")), QQmlComponent::Asynchronous);
}

void QmlWarmUp::makePiece(int index)
{
    QQmlListReference pieces(pieces_, "pieces");
    if (!pieces.isValid() || index >= pieces.count()) {
        finish();
        return;
    }
    // An entry that is not a component is passed over uncounted, and the chain goes on.
    if (auto* piece = qobject_cast<QQmlComponent*>(pieces.at(index))) {
        delete piece->create();
        ++made_;
    }
    pending_ = scheduler_.schedule(pieceGapSeconds, [this, index] {
        pending_ = 0;
        makePiece(index + 1);
    });
}

void QmlWarmUp::finish()
{
    delete pieces_;
    // Possibly from inside the component's own signal.
    view_.release()->deleteLater();
    finished_ = true;
    emit finished();
}

}
