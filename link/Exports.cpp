#include "SerialEcuLink.h"

#include <QtGlobal>

// The library's two entry points, found by name with C linkage.
extern "C" Q_DECL_EXPORT EcuLink* _CreateClassInstance()
{
    return new SerialEcuLink;
}

extern "C" Q_DECL_EXPORT void _DestroyClassInstance(EcuLink* link)
{
    delete static_cast<SerialEcuLink*>(link);
}
