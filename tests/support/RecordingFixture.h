#pragma once

#include "Datalog.h"

#include <QString>
#include <QVector>

class FakeLink;

// A datalog of an hour at ten readings a second (36,000 rows): an engine
// whose speed, lambda, TPS and actuator move on every reading.
QVector<Datalog::Row> anHourOfReadings();

// anHourOfReadings() as a datalog file at path.
void writeAnHourOfReadings(const QString& path);

// The live blocks of an engine revving, at its step: every value of both
// blocks moves from one step to the next.
void revEngine(FakeLink& link, int step);
