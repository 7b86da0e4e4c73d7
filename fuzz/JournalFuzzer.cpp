// The journal of changes not sent on any text. A damaged journal gives no
// changes at all and says why; one that reads gives changes that are written
// back to the same journal, and only cells the store has.

#include "ChangesJournal.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    const ChangesJournal::Reading reading = ChangesJournal::parse(text);
    if (reading.outcome != ChangesJournal::Reading::Outcome::Read) {
        fuzzCheck(!reading.changes.hasUnsentChanges(), "a damaged journal gave changes");
        fuzzCheck(!reading.why.isEmpty(), "a damaged journal named no reason");
        return 0;
    }
    const QVector<int> cells = reading.changes.unsentCells();
    for (int cell : cells)
        fuzzCheck(cell >= 0 && cell < ConfCar::CellCount, "a change outside the store");
    const ChangesJournal::Reading again =
        ChangesJournal::parse(ChangesJournal::textOf(reading.changes));
    fuzzCheck(again.outcome == ChangesJournal::Reading::Outcome::Read,
              "a journal written back does not read");
    fuzzCheck(again.changes.cells() == reading.changes.cells(),
              "a journal written back holds other values");
    fuzzCheck(again.changes.unsentCells() == cells, "a journal written back holds other changes");
    fuzzCheck(again.changes.unsentKind() == reading.changes.unsentKind(),
              "a journal written back was made for another kind");
    return 0;
}
