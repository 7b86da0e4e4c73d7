#include "RecordingFixture.h"

QVector<Datalog::Row> anHourOfReadings()
{
    QVector<Datalog::Row> rows(36000);
    for (int i = 0; i < rows.size(); ++i) {
        Datalog::Row& row = rows[i];
        row.milliseconds = i * 100;
        row.fast.rpm = 800 + (i * 37) % 4000;
        row.fast.lambda = (i * 13) % 100;
        row.fast.tps = (i * 7) % 500;
        row.fast.actuatorPosition = (i * 3) % 256;
        row.slow.temperatureAvailable = true;
        row.slow.temperature = 20 + i / 600;
        row.slow.gasLevel = 200 - i / 300;
    }
    return rows;
}
