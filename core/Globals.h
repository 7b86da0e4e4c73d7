#pragma once

// The three process-wide objects, owned by the entry function (or by a test)
// and reached through these accessors. Each returns null until installed.
// The backup keeper is always there: its folder and observer are set by
// whoever owns the program's (the main window, or a test).
class BackupKeeper;
class ConfCar;
class GlobalData;
class EcuLink;

namespace Globals {
ConfCar* confCar();
GlobalData* globalData();
EcuLink* link();
BackupKeeper& backups();

void install(ConfCar* confCar, GlobalData* globalData, EcuLink* link);
void setLink(EcuLink* link);
void clear();
} // namespace Globals
