#pragma once

#include "EditorWindow.h"
#include "WriteSequence.h"

#include <vector>

class EcuSession;
class QScrollArea;
class QWidget;
enum class HandlerMode;
struct EmulationValues;

// The vehicle configuration: the car as the ECU must know it (ignition,
// speed signal, change-over, level sensor, TPS, lambda probe and its
// emulation, yellow wires), edited row by row, and the erasing of the ECU's
// stored configuration. The rows are the core's table (VehicleWindowRows);
// the window gives their layout and its list handlers, and fills itself on
// every showing.
class TFormVettura : public EditorWindow, public VehicleWindowRows
{
    Q_OBJECT

public:
    // Entries of the level sensor list.
    enum SensorEntry
    {
        SensorVkt,
        SensorOhm,
        SensorNonStandard,
        SensorReserve,
        SensorOptical
    };
    // Entries of the lambda emulation list.
    enum EmulationEntry
    {
        EmulationGround,
        EmulationDisconnected,
        EmulationStandardWave,
        EmulationBuiltWave
    };

    // The session the window works on, as its opener has it.
    explicit TFormVettura(QWidget* owner, EcuSession& session);
    ~TFormVettura() override;

    static const TranslationTable& translationTable();

    // Set once the ECU's stored configuration was erased.
    bool eepromErased = false;
    // How long the ECU is left alone after an erase.
    int eraseWaitMilliseconds() const { return m_eraseWaitMilliseconds; }
    void setEraseWaitMilliseconds(int milliseconds) { m_eraseWaitMilliseconds = milliseconds; }
    int visibleRowCount() const { return m_visibleRows; }

    // Every showing: layout, texts, values, connection and the first row.
    void fillWindow() override;
    void ButtonAzzeraClick();

    // Row handlers.
    void ComboBoxCambioHandler(HandlerMode mode);
    void ComboBoxGialliHandler(HandlerMode mode);
    void ComboBoxSensoreHandler(HandlerMode mode);
    void ComboBoxEmulazioneHandler(HandlerMode mode);

    // The list entry of a stored level sensor type, and of four emulation
    // values.
    int sensorEntryOfStore();
    static int emulationEntryOf(const EmulationValues& values);

private:
    void buildForm();
    void applySecondKind();
    void layoutRows();
    void greyRow(int row, bool grey);
    void applyYellowWires();

    void applySensorEntry(int entry);
    void calibrate(int entry);
    // Sends a sensor setting; when the ECU does not take all of it, what
    // was taken is written back and the user is told (a pick refused at
    // its first write only beeps, unless it came from the calibration).
    void storeSensor(const std::vector<WriteSequence::Write>& writes, bool calibrated);
    void showSensorEntryOfStore();

    EmulationValues emulationValuesOfStore() const;
    void storeEmulation(const EmulationValues& values, bool withTristate);
    void selectEmulationEntryOfStore();

    // After a write or read the ECU did not answer as asked: when the link
    // says the ECU is gone, the window says not connected.
    void showLinkStateAfterFailure();

    void eraseEcu();
    void waitWithoutInput();
    QString kept(const char* key) const;

    int m_visibleRows = 11;
    int m_eraseWaitMilliseconds = 3000;

public:
    // Controls, named as their object names.
    QLabel* LabelConfVettura = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* ScrollContents = nullptr;
    QPushButton* ButtonAzzera = nullptr;
};
