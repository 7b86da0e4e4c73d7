/*
 * Builds synthetic readings and live blocks for recording tests. Each value is a simple function
 * of the row index or step, wrapped with modulo so it stays in range while changing from one row
 * to the next.
 */
#include "RecordingFixture.h"

#include "FakeLink.h"

QVector<Datalog::Row> anHourOfReadings()
{
    QVector<Datalog::Row> rows(36000);
    for (int i = 0; i < rows.size(); ++i) {
        Datalog::Row& row = rows[i];
        // Rows are 100 ms apart, so 36,000 rows span 3,600,000 ms, one hour.
        row.milliseconds = i * 100;
        row.fast.rpm = 800 + (i * 37) % 4000;
        row.fast.lambda = (i * 13) % 100;
        row.fast.tps = (i * 7) % 500;
        row.fast.actuatorPosition = (i * 3) % 256;
        row.slow.temperatureAvailable = true;
        // Temperature climbs one every 600 rows, from 20 to 79, while gas level falls one every
        // 300 rows, from 200 to 81.
        row.slow.temperature = 20 + i / 600;
        row.slow.gasLevel = 200 - i / 300;
    }
    return rows;
}

void writeAnHourOfReadings(const QString& path)
{
    DatalogWriter writer;
    writer.open(path);
    for (const Datalog::Row& row : anHourOfReadings())
        writer.write(row);
}

void revEngine(FakeLink& link, int step)
{
    QByteArray& fast = link.liveBlocks[0];
    QByteArray& slow = link.liveBlocks[1];
    fast[0] = char(12 + step % 60);   // speed period
    fast[1] = char((step * 7) % 256); // lambda
    fast[2] = char((step * 3) % 256); // TPS
    // Low nibble is step % 4 and high nibble is (step / 4) % 4; step 6 gives 0x12.
    fast[3] = char((step % 4) | ((step / 4 % 4) << 4));
    fast[4] = char((step % 8) << 5);  // limits and cut-off
    fast[5] = char((step * 5) % 256); // actuator
    slow[0] = char(40 + step % 100);
    slow[1] = char(step % 256);
    slow[2] = char(step % 2 ? 0x09 : 0x00);
    slow[3] = char(step % 200);
    slow[4] = char(80 + step % 50);
}
