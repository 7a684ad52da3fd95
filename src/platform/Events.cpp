/*
 * Runs the calling thread's pending events without waiting for more.
 */
#include "Events.h"

#include <QCoreApplication>

namespace platform {

void yieldEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace platform
