/*
 * Keeps the three process-wide pointers in file-local variables that install, setLink and clear
 * overwrite. The backup keeper is a function-local static, built on first use.
 */
#include "Globals.h"

#include "ConfigurationBackups.h"

namespace {
ConfCar* theConfCar = nullptr;
GlobalData* theGlobalData = nullptr;
EcuLink* theLink = nullptr;
} // namespace

namespace Globals {
ConfCar* confCar()
{
    return theConfCar;
}
GlobalData* globalData()
{
    return theGlobalData;
}
EcuLink* link()
{
    return theLink;
}
BackupKeeper& backups()
{
    static BackupKeeper keeper;
    return keeper;
}

void install(ConfCar* confCar, GlobalData* globalData, EcuLink* link)
{
    theConfCar = confCar;
    theGlobalData = globalData;
    theLink = link;
}

void setLink(EcuLink* link)
{
    theLink = link;
}

void clear()
{
    // Nulls all three pointers. The backup keeper is left as it is.
    install(nullptr, nullptr, nullptr);
}
} // namespace Globals
