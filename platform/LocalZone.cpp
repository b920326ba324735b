#include "platform/LocalZone.h"
#include <QtGlobal>
#include <ctime>

void LocalZone::Pin()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
}
