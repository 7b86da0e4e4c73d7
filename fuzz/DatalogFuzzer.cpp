// The datalog reader on any text. A refused file gives no rows and names the
// line at fault; an accepted one holds only values its columns can hold, in
// time order, and writing its rows again reads back the same.

#include "Datalog.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

namespace {

bool inTimeOrder(const QVector<Datalog::Row>& rows)
{
    for (int row = 1; row < rows.size(); ++row)
        if (rows[row].milliseconds < rows[row - 1].milliseconds)
            return false;
    return true;
}

QByteArray written(const QVector<Datalog::Row>& rows)
{
    QByteArray text = Datalog::header() + '\n';
    for (const Datalog::Row& row : rows)
        text += Datalog::rowText(row);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    const Datalog::ReadResult read = Datalog::parse(text);
    if (!read.ok()) {
        fuzzCheck(read.rows.isEmpty(), "a refused file gave rows");
        fuzzCheck(read.line >= 1, "a refused file named no line");
        return 0;
    }
    fuzzCheck(inTimeOrder(read.rows), "an accepted file goes back in time");
    const QByteArray again = written(read.rows);
    const Datalog::ReadResult reread = Datalog::parse(again);
    fuzzCheck(reread.ok(), "rows written again do not read");
    fuzzCheck(written(reread.rows) == again, "rows written again read back otherwise");
    return 0;
}
