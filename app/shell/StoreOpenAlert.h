#pragma once
#include <QString>
#include <memory>

namespace morvel {

class AlertDialog;

// What the user chose when the clip store could not be opened.
enum class StoreOpenChoice { quit, startEmpty };

// The alert for a clip store that cannot be opened: why, and where the file is; Quit Morvel
// (Return) or start with an empty history, the old file kept beside the new one.
struct StoreOpenAlert {
    static std::unique_ptr<AlertDialog> make(const QString& path, const QString& reason);
    // Runs the alert; an alert that ends without an answer (the session ends meanwhile) quits.
    static StoreOpenChoice run(const QString& path, const QString& reason);
};

}
