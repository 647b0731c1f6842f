#pragma once
#include "app/shell/Published.h"

#include <QObject>

namespace morvel {

// Runs `then` after every later assignment of `value`, for as long as `context` lives: a pane's
// view object tells its view to read again.
template <class T, class Then>
void follow(QObject* context, const Published<T>& value, Then then)
{
    value.subscribe(
        context, [then](const T&) { then(); }, SubscribeOptions{.dropFirst = true});
}

}
