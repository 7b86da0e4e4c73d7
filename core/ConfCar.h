#pragma once

#include "ConnectionSequence.h"
#include "IoBaseData.h"
#include "ParameterIds.h"

#include <QString>
#include <QVector>

#include <array>
#include <functional>
#include <optional>

class EcuLink;

// Why the last configuration file could not be read or written, for a
// window to tell the user in the user's language.
struct FileProblem
{
    enum Kind
    {
        None,
        CannotOpen,  // systemText says why
        CannotWrite, // systemText says why
        NotAFile,    // a save would replace a device, a pipe or a folder
        Empty,
        FirstLineTooLong,
        BadHeader,
        DamagedRecord, // record: its number in the file, from 1
        NoRecords
    };
    Kind kind = None;
    int record = 0;
    QString systemText;
};

// Receives the bulk read's progress as two numbers:
// (9, 1) advance by 9; (100, 0) set to 100.
class ProgressSink
{
public:
    virtual void Progress(int wParam, int lParam) = 0;

protected:
    ~ProgressSink() = default;
};

// The program's one model of the ECU configuration: a raw value (as the ECU
// stores it) for every parameter, the conversions to and from the values that
// windows show, and the transfers between the store and the ECU.
class ConfCar : public IoBaseData
{
public:
    // Stands for a missing value, in answers and in the file.
    static constexpr int Missing = 800000;
    static constexpr int CellCount = 71;
    // Identifiers written to the file: 0 to LastFileIdentifier.
    static constexpr int LastFileIdentifier = 72;
    // The records of a complete file: one for each of those identifiers.
    static constexpr int FileRecordCount = LastFileIdentifier + 1;

    explicit ConfCar(const QString& fileName = QStringLiteral("default.vkt"),
                     EcuLink* link = nullptr);

    void setLink(EcuLink* link) { m_link = link; }
    EcuLink* link() const { return m_link; }
    // May be null: the bulk read then reports nothing.
    void setProgressSink(ProgressSink* sink) { m_progress = sink; }
    ProgressSink* progressSink() const { return m_progress; }
    // Told after anything that may change the changes not sent or not saved.
    // Copies of the store are nobody's to watch: they do not keep it.
    void setChangeObserver(std::function<void()> observer)
    {
        m_changeObserver.call = std::move(observer);
    }

    // Whether an ECU is connected to take writes. Without one, SetParameter,
    // SetElement and SetOpticalSensor keep the value in the store after the
    // same checks, as a change not sent, and nothing goes to the link.
    bool ecuConnected() const;
    // The cells that hold a value no ECU has: offline edits, and the
    // records of a file loaded while disconnected. A whole read, or a bulk
    // write the ECU took whole, clears them; a value an ECU takes clears
    // its own cell.
    bool hasUnsentChanges() const;
    int unsentCellCount() const;
    // Those cells, in cell order.
    QVector<int> unsentCells() const;
    bool isUnsentCell(int cell) const;
    // The kind (secondKind) the store had when the first change not sent
    // was made: the layout the changes mean something in. None without
    // changes not sent.
    std::optional<bool> unsentKind() const { return m_unsentKind; }
    // Offline edits that are in no file either: what would be lost if the
    // program closed now. A save, a whole read or a bulk write the ECU took
    // whole clears it; the next offline edit sets it again.
    bool hasUnsavedChanges() const { return m_unsaved; }
    // Who the configuration belongs to, for the header of a file saved
    // without its ECU: the header of the file it was read from, or the
    // accepted ECU's identification after a whole read. None for the
    // defaults.
    const std::optional<IdentificationBlock>& origin() const { return m_origin; }

    // Shown value of a parameter; 800000 when it has none.
    double GetParameter(int id);
    // The shown value of an identifier (index -1) or of one array element,
    // from the cells alone: nothing is read from the ECU. 800000 when there
    // is none.
    double ShownValue(int id, int index = -1) const;
    // 1 accepted and stored (without an ECU: stored as a change not sent),
    // 0 refused (or not accepted: nothing sent, as for a value the ECU
    // cannot hold, see CanHold; the write-only customer code without an
    // ECU), -1 negative identifier.
    int SetParameter(int id, double shown);
    // One element of 25, 27, 60 or 61; 800000 otherwise.
    double GetElement(int id, int index);
    // 1 accepted and stored (without an ECU: as a change not sent), 0
    // refused, not an element, or a value the ECU cannot hold (nothing sent).
    double SetElement(int id, int index, double shown);
    // Whether the ECU can hold a shown value of an identifier (index -1) or
    // of one element: it is finite, has a raw form, and that raw value fits
    // the ECU's byte (a word for parameter 7, 0 to 999 for the customer
    // code); temperatures stay on the thermistor curve, engine speeds at or
    // below 120000 rpm. Windows check this even where a row's own range is
    // switched off; SetParameter and SetElement send nothing that fails it.
    bool CanHold(int id, int index, double shown) const;
    // For 60 and 61: reads the six cells from the ECU and gives them in
    // values. False when the read failed: the cells keep what they held and
    // values gets those.
    bool ReadArray(int id, int values[6]);
    // For 60 and 61: sends six raw values; the cells change only when all six
    // were accepted. After a refusal the array is read back, so the cells
    // hold what the ECU holds.
    bool WriteArray(int id, const int values[6]);

    // Reads the whole configuration. All or nothing: the store changes only
    // when every read succeeded, and the progress reaches 100 only then.
    // A read that stopped because the ECU did not answer ends with the link
    // disconnected, so that nothing goes on as if the ECU were still there.
    bool ReadAllFromEcu();
    // One value of the store: an identifier (index -1) or one element.
    struct ValueRef
    {
        int id = 0;
        int index = -1;
        bool operator==(const ValueRef& other) const
        {
            return id == other.id && index == other.index;
        }
    };
    // What the last bulk write did: how many writes it tried, and the
    // values the ECU refused or that did not reach it, in the order sent.
    struct BulkWrite
    {
        int attempted = 0;
        QVector<ValueRef> notTaken;
    };
    // The diagnosis fault bits. The ECU takes only 0 there, as a reset, so
    // the bulk write and the comparison leave them out: faults are cleared
    // from the diagnosis window only. The file keeps their record.
    static constexpr int FaultBitsId = ParameterId::DiagnosisFaultBits;

    // Sends the whole store; returns how many writes the ECU refused or
    // that did not reach it (0: everything was taken); lastBulkWrite says
    // which.
    int WriteAllToEcu();
    // What the whole store's bulk write sends, in the ECU's order:
    // identifiers, and arrays element by element, the level sensor's
    // thresholds when its type reads through them.
    QVector<ValueRef> bulkWriteValues() const;
    // Sends just these values, in this order, each tried whatever the ones
    // before did. A value the ECU takes is no longer a change not sent; one
    // it refuses stays one. Returns how many were not taken; lastBulkWrite
    // says which.
    int WriteValues(const QVector<ValueRef>& values);
    // The cell that holds a value (an identifier's own, its owner's for a
    // bit or field, or an element's), or -1.
    static int cellOf(const ValueRef& value);
    // Whether a level sensor type (raw) gives the level through the six
    // thresholds: the non-standard types, with or without the reserve.
    static bool sensorUsesThresholds(int raw);
    // A copy of this configuration (an ECU's) with the changes not sent of
    // edits applied: their cells hold the edits' values and stay changes
    // not sent; no link. What the ECU would hold once they are sent.
    ConfCar withChangesOf(const ConfCar& edits) const;
    // After a read that took the ECU's values: these cells hold what from
    // holds again, as changes not sent (edits the ECU refused).
    void keepAsUnsent(const QVector<int>& cells, const ConfCar& from);
    // Takes a kept configuration whole (its origin only when hasOrigin),
    // with cells as its changes not sent, made for secondKind, and not
    // saved: the changes of a journal.
    void takeUnsentChanges(const ConfCar& configuration, const QVector<int>& cells, bool secondKind,
                           bool hasOrigin);
    // The configuration file's text with this header, as a save writes it.
    QByteArray fileTextFor(const IdentificationBlock& header) const;
    // The same text with the header a save without the ECU writes: where
    // the configuration came from, or the defaults' kind.
    QByteArray originFileText() const;
    // A connection accepted this ECU: backups name it, the store takes its
    // kind (secondKind), and until a complete
    // read (or a bulk write it took whole) the store does not hold its
    // configuration.
    void acceptEcu(const IdentificationBlock& identification);
    // Whether the store holds the configuration of the accepted ECU: the
    // last whole read succeeded, or the last bulk write was all taken. Only
    // then does a file or a backup carry that ECU's identification.
    bool holdsEcuConfiguration() const { return m_holdsEcuConfiguration; }
    const BulkWrite& lastBulkWrite() const { return m_bulkWrite; }
    void LoadDefaults();

    // First cell of an identifier, or null when it has none.
    int* SlotOf(int id);
    const int* SlotOf(int id) const;

    bool TpsInverted() const;
    bool LevelInverted() const;
    bool OpticalSensorActive() const;
    // The optical sensor bit alone (bit 5 of raw 1), whatever the type.
    bool OpticalSensorBit() const;
    bool SetOpticalSensor(bool on);

    // Writes the configuration file atomically: a failed save leaves the file
    // that was there. Anything at the path that is not a regular file (a
    // device, a pipe, a folder) is never replaced. errorText (optional)
    // tells why it failed.
    bool SaveFile(QString* errorText = nullptr);
    // Reads the whole file first and applies it only when it read cleanly;
    // then sends the store to the ECU. A failed load changes nothing and
    // sends nothing. unsent (optional) gets how many values of a file that
    // was read did not reach the ECU (0: all were taken). records (optional)
    // gets how many records the file held: fewer than FileRecordCount for an
    // older, shorter file, whose missing records leave their cells as they
    // were.
    bool LoadFile(QString* errorText = nullptr, int* unsent = nullptr, int* records = nullptr);
    // Reads the file into the store and sends nothing: what the store would
    // hold after LoadFile. A failed read changes nothing.
    bool ReadFile(QString* errorText = nullptr, int* records = nullptr);
    // ReadFile on the text of a file that was already read.
    bool ReadText(const QByteArray& text, QString* errorText = nullptr, int* records = nullptr);
    // A copy of the cells and flags with no link and no progress sink, for
    // working out what a load would do without touching the ECU.
    ConfCar detachedCopy() const;
    // Takes the values of another store (a copy read from the ECU), keeping
    // this store's link, flags and file name; the store then holds the
    // ECU's configuration when the copy did.
    void adoptValues(const ConfCar& other)
    {
        m_cells = other.m_cells;
        m_holdsEcuConfiguration = other.m_holdsEcuConfiguration;
        m_unsent = other.m_unsent;
        m_unsaved = other.m_unsaved;
        m_origin = other.m_origin;
        m_unsentKind = other.m_unsentKind;
        notifyChange();
    }
    // LoadFile on the text of a file that was already read. Each record must
    // be the one a writer puts there: its identifier and, when it has cells,
    // its own code and exactly one value per cell, each 800000 or a raw value
    // the ECU can hold, on a line of its own that ends with a line end.
    // Anything else is a damaged record. A file of FileRecordCount records
    // goes on with its end line; one that lacks it is damaged at the record
    // after the last (FileRecordCount + 1). A shorter file ends after a
    // whole record, or with the end line.
    bool LoadText(const QByteArray& text, QString* errorText = nullptr, int* unsent = nullptr,
                  int* records = nullptr);

    // What went wrong in the last SaveFile or LoadFile (kind None after a
    // success).
    const FileProblem& lastFileProblem() const { return m_fileProblem; }

    // The configuration file's text for the current store, as SaveFile writes
    // it: the header asks a connected ECU for its identification, when the
    // store holds that ECU's configuration (holdsEcuConfiguration).
    QByteArray fileText();
    // The same text with the header naming acceptedEcu while the link is
    // connected and the store holds its configuration, asking the ECU
    // nothing: what a backup keeps. Otherwise, and before an ECU was
    // accepted, the header of a save without a connection.
    QByteArray acceptedEcuFileText() const;

    // The parameter code of an identifier (0 to 74), or -1.
    static int CodeOf(int id);
    // The number of cells an identifier owns (0 when none).
    static int CellCountOf(int id);

    // The raw block, in cell order.
    const std::array<int, CellCount>& cells() const { return m_cells; }

    // Set when the ECU reports kind 2.
    bool secondKind = false;
    // The identification of the connected ECU, as the connection that
    // accepted it read it; set with secondKind. A backup names its ECU by
    // it, since the ECU may not answer any more when the copy is taken.
    std::optional<IdentificationBlock> acceptedEcu;

private:
    using Header = std::array<int, 4>;
    // The header of a save without a connection.
    Header unconnectedHeader() const;
    QByteArray fileTextWith(const Header& header) const;
    int rawOf(int id) const;
    // The raw value that SetParameter (index -1) or SetElement would send;
    // false when there is none or the ECU cannot hold it, checked before any
    // arithmetic that could overflow.
    bool rawToSend(int id, int index, double shown, int* raw) const;
    bool sendWord(int id, int code, int raw);
    // Puts a raw value in a cell: through the connected ECU (kept only when
    // it takes it), or without one as a change not sent.
    bool writeCell(int cell, int raw, const std::function<bool()>& send);
    void markRecordsUnsent(int records);
    // After a file was read: the bulk write, or without an ECU every record
    // kept as not sent. Returns how many values did not reach an ECU.
    int sendLoaded(int records);
    void clearChanges();
    void progress(int wParam, int lParam);
    // Keeps unsentKind with the changes, and tells the observer.
    void notifyChange();
    void markUnsent(int cell);

    struct ChangeObserver
    {
        std::function<void()> call;
        ChangeObserver() = default;
        ChangeObserver(const ChangeObserver&) {}
        ChangeObserver& operator=(const ChangeObserver&) { return *this; }
    };

    std::array<int, CellCount> m_cells{};
    EcuLink* m_link = nullptr;
    ProgressSink* m_progress = nullptr;
    FileProblem m_fileProblem;
    bool m_holdsEcuConfiguration = false;
    BulkWrite m_bulkWrite;
    std::array<bool, CellCount> m_unsent{};
    bool m_unsaved = false;
    std::optional<IdentificationBlock> m_origin;
    std::optional<bool> m_unsentKind;
    ChangeObserver m_changeObserver;
};
