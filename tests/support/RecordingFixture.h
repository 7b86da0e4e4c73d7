#pragma once

#include "Datalog.h"

#include <QVector>

// A datalog of an hour at ten readings a second (36,000 rows): an engine
// whose speed, lambda, TPS and actuator move on every reading.
QVector<Datalog::Row> anHourOfReadings();
