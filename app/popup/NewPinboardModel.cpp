/*
 * Runs the name field for a new pinboard. start() opens it empty, commit() selects the pinboard of
 * the trimmed name, creating it if needed, and cancel() or losing focus gives it up; both ways end
 * in close(), which returns the keyboard to the search field.
 */
#include "app/popup/NewPinboardModel.h"
#include "app/popup/PopupSearch.h"
#include "app/popup/PopupTransition.h"

#include "app/store/ClipboardStore.h"
#include "core/base/UnicodeText.h"
#include "platform/time/Scheduler.h"

#include <QPointer>
#include <algorithm>

namespace morvel {

NewPinboardModel::NewPinboardModel(const PopupServices& services, PopupTransition& transition, PopupSearch& search,
                                   QObject* parent)
    : QObject(parent)
    , services_(services)
    , transition_(transition)
    , search_(search)
{
}

void NewPinboardModel::setAdding(bool adding)
{
    if (adding == adding_)
        return;
    adding_ = adding;
    emit addingChanged();
}

void NewPinboardModel::setName(const QString& name)
{
    if (name == name_)
        return;
    name_ = name;
    emit nameChanged();
}

void NewPinboardModel::setFocused(bool focused)
{
    if (focused == focused_)
        return;
    focused_ = focused;
    emit focusedChanged();
    // Losing the keyboard while the field is open abandons it.
    if (!focused && adding_)
        cancel();
}

void NewPinboardModel::reset()
{
    setAdding(false);
    setName({});
}

void NewPinboardModel::start()
{
    setName({});
    setAdding(true);
    // The field exists on the next turn and takes the typing then.
    QPointer<NewPinboardModel> self(this);
    // The guarded pointer and adding_ cover a model deleted, or a field closed again, before the
    // turn comes.
    services_.scheduler.schedule(0, [self] {
        if (self && self->adding_)
            self->setFocused(true);
    });
}

void NewPinboardModel::commit()
{
    // A name of white space alone creates nothing and just closes the field.
    const std::string name(UnicodeText::trimmed(name_.toStdString(), TrimSet::whiteSpace));
    if (!name.empty()) {
        transition_.animate(150);
        const auto& pinboards = services_.store.pinboards();
        if (std::find(pinboards.begin(), pinboards.end(), name) == pinboards.end())
            services_.store.createPinboard(name);
        search_.setSelectedPinboard(name);
    }
    close();
}

void NewPinboardModel::cancel() { close(); }

void NewPinboardModel::close()
{
    setName({});
    // adding_ goes false before the focus does: the other way round, setFocused(false) would call
    // cancel() and so run close() a second time.
    setAdding(false);
    setFocused(false);
    search_.setSearchFocused(true);
}

}
