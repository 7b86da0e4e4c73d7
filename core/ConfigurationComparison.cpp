/*
 * Lists the values that differ between two configurations in three passes that share one table of
 * covered bits. The scalar pass compares each identifier's shown value and marks which bits of its
 * holding cell that difference accounts for. The element pass compares array identifiers cell by
 * cell. The last pass lists a non-array cell only for changed bits the table leaves uncovered, so
 * it must run after the scalar pass fills the table. The result is then sorted by identifier and
 * element.
 */
#include "ConfigurationComparison.h"

#include "ConfCar.h"
#include "ParameterTable.h"

#include <algorithm>
#include <array>

using ParameterTable::Kind;

namespace {

// The cell that holds an identifier's value, and the bits of it that the
// identifier stands for.
struct Holding
{
    int holder;
    int mask;
};

// A Bit row holds one bit of its owner (bit 3 gives mask 8). The two deceleration fields split the
// owner, width in bits 0 to 2 and time in bits 3 to 7. Any other identifier is its own holder with
// every bit.
Holding holdingOf(int id)
{
    const ParameterTable::Row& row = ParameterTable::row(id);
    switch (row.kind) {
    case Kind::Bit:
        return {row.owner, 1 << row.bit};
    case Kind::DecelerationWidth:
        return {row.owner, 0x07};
    case Kind::DecelerationTime:
        return {row.owner, 0xF8};
    default:
        return {id, ~0};
    }
}

// A word whose bits other identifiers stand for: it is compared through
// them, and listed itself only for bits none of them covers.
bool holdsOtherIdentifiers(int id)
{
    // Built once, on the first call. An identifier is marked only when some other identifier names
    // it as holder, so a plain value is never its own holder here.
    static const auto holders = [] {
        std::array<bool, ParameterTable::IdentifierCount> holds{};
        for (int other = 0; other < ParameterTable::IdentifierCount; ++other) {
            const int holder = holdingOf(other).holder;
            if (holder != other)
                holds[size_t(holder)] = true;
        }
        return holds;
    }();
    return holders[size_t(id)];
}

// The values a load would send: the fault bits are never sent, so a
// difference there changes nothing in the ECU.
bool compared(int id)
{
    return id != ConfCar::FaultBitsId;
}

void compareScalars(const ConfCar& before, const ConfCar& after,
                    QVector<ParameterDifference>& differences, int coveredBits[])
{
    // Marked words are skipped here. Their changes come out through their bits' own identifiers,
    // and any leftover bits come out in compareRemainingCells.
    for (int id = 1; id <= ConfCar::LastFileIdentifier; ++id) {
        if (holdsOtherIdentifiers(id) || !compared(id))
            continue;
        const double was = before.ShownValue(id);
        const double becomes = after.ShownValue(id);
        if (was == becomes)
            continue;
        // Index -1 marks the identifier itself. rawOnly stays false because the shown values
        // differ.
        differences.append({id, -1, was, becomes, false});
        const Holding holding = holdingOf(id);
        // Marking the holder's bits keeps the last pass from listing the same change again through
        // the word. For example, a bit identifier owned by word 20 with bit 2 adds 4 to
        // coveredBits[20]. A plain value marks all of its own bits.
        coveredBits[holding.holder] |= holding.mask;
    }
}

void compareElements(const ConfCar& before, const ConfCar& after,
                     QVector<ParameterDifference>& differences)
{
    for (int id = 1; id <= ConfCar::LastFileIdentifier; ++id) {
        // Only array identifiers that have a slot in before are walked. After's slot is read at
        // the same offsets and with before's cell count.
        if (!ParameterTable::isArrayCode(ConfCar::CodeOf(id)) || !before.SlotOf(id))
            continue;
        for (int index = 0; index < ConfCar::CellCountOf(id); ++index) {
            const int* was = before.SlotOf(id) + index;
            const int* becomes = after.SlotOf(id) + index;
            const double shownBefore = before.ShownValue(id, index);
            const double shownAfter = after.ShownValue(id, index);
            // A shown difference takes precedence. When the shown values agree but the raw cells
            // do not, the raw numbers are listed with rawOnly, so a change the ECU would still
            // receive is not lost.
            if (shownBefore != shownAfter)
                differences.append({id, index, shownBefore, shownAfter, false});
            else if (*was != *becomes)
                differences.append({id, index, double(*was), double(*becomes), true});
        }
    }
}

// Cells that differ in bits no listed value accounts for.
void compareRemainingCells(const ConfCar& before, const ConfCar& after,
                           QVector<ParameterDifference>& differences, const int coveredBits[])
{
    for (int id = 1; id <= ConfCar::LastFileIdentifier; ++id) {
        const int* was = before.SlotOf(id);
        if (!was || ParameterTable::isArrayCode(ConfCar::CodeOf(id)) || !compared(id))
            continue;
        const int* becomes = after.SlotOf(id);
        // Only bits outside coveredBits count. With covered mask 0x07, a cell going from 0x10 to
        // 0x13 gives XOR 0x03, which is masked to 0 and not listed. Going from 0x10 to 0x30 leaves
        // 0x20, which is listed.
        if (((*was ^ *becomes) & ~coveredBits[id]) != 0)
            differences.append({id, -1, double(*was), double(*becomes), true});
    }
}

} // namespace

namespace ConfigurationComparison {

QVector<ParameterDifference> compare(const ConfCar& before, const ConfCar& after)
{
    QVector<ParameterDifference> differences;
    int coveredBits[ParameterTable::IdentifierCount] = {};
    compareScalars(before, after, differences, coveredBits);
    compareElements(before, after, differences);
    compareRemainingCells(before, after, differences, coveredBits);
    // Entries from the three passes are merged into identifier order, with index -1 ahead of
    // element 0. The sort is stable, so entries with equal id and index keep the order the passes
    // added them in.
    std::stable_sort(differences.begin(), differences.end(),
                     [](const ParameterDifference& a, const ParameterDifference& b) {
                         return a.id != b.id ? a.id < b.id : a.index < b.index;
                     });
    return differences;
}

} // namespace ConfigurationComparison
