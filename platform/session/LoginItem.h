#pragma once
#include <QString>

namespace morvel {

// Starting Morvel when the user logs in.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    virtual bool isEnabled() const = 0;
    // Empty on success, else the error's description.
    virtual QString registerItem() = 0;
    virtual QString unregisterItem() = 0;
};

}
