// The configuration reader on any text. A failed load changes no cell and
// calls nothing on the link; a load that succeeds stores only values the ECU
// can hold, and saving it and loading the saved text gives the same cells.

#include "ConfCar.h"
#include "FakeLink.h"
#include "FuzzCheck.h"
#include "ParameterTable.h"

#include <cstddef>
#include <cstdint>

namespace {

bool cellsFitTheEcu(const ConfCar& store, const ConfCar& before)
{
    for (int id = 0; id <= ConfCar::LastFileIdentifier; ++id) {
        const int largest = ParameterTable::largestRawOf(ConfCar::CodeOf(id));
        for (int element = 0; element < ConfCar::CellCountOf(id); ++element) {
            const int cell = store.SlotOf(id)[element];
            if (cell != before.SlotOf(id)[element] && (cell < 0 || cell > largest))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    // A connected ECU: a load that reads cleanly goes on to it.
    FakeLink link;
    link.connected = true;
    ConfCar store(QStringLiteral("fuzz.vkt"), &link);
    const ConfCar untouched(QStringLiteral("fuzz.vkt"));
    if (!store.LoadText(text)) {
        fuzzCheck(store.cells() == untouched.cells(), "a failed load changed a cell");
        fuzzCheck(link.calls.isEmpty(), "a failed load called the link");
        fuzzCheck(store.lastFileProblem().kind != FileProblem::None,
                  "a failed load named no problem");
        return 0;
    }
    fuzzCheck(cellsFitTheEcu(store, untouched), "a load stored a value the ECU cannot hold");
    fuzzCheck(!link.calls.isEmpty(), "a load sent nothing to the ECU");

    FakeLink otherLink;
    ConfCar reloaded(QStringLiteral("fuzz.vkt"), &otherLink);
    QString errorText;
    fuzzCheck(reloaded.LoadText(store.fileText(), &errorText), "a saved file does not load");
    fuzzCheck(reloaded.cells() == store.cells(), "a saved file loads other cells");
    return 0;
}
