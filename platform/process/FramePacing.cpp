/*
 * Sets Qt's update delay to 0 unless the environment already has a value.
 */
#include "platform/process/FramePacing.h"

#include <QtGlobal>

namespace morvel {

void FramePacing::drawChangesPromptly()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
}

}
