#pragma once

// The three process-wide objects, owned by the entry function (or by a test)
// and reached through these accessors. Each returns null until installed.
class ConfCar;
class GlobalData;
class EcuLink;

namespace Globals {
ConfCar* confCar();
GlobalData* globalData();
EcuLink* link();

void install(ConfCar* confCar, GlobalData* globalData, EcuLink* link);
void setLink(EcuLink* link);
void clear();
} // namespace Globals
