#pragma once

#include "ConfigurationComparison.h"
#include "lang/TranslationBlock.h"

#include <QDialog>

class ConfCar;
class QLabel;
class QPushButton;
class QTableWidget;

// Shown before a file overwrites a connected ECU: every value that would
// change, as the ECU holds it and as the file has it (named and shown as the
// editors show them), and the question whether to send. No is the default: Enter, Esc and closing
// the window send nothing. exec() returns Accepted only for Yes.
class DifferenceReportWindow : public QDialog
{
    Q_OBJECT

public:
    static const TranslationTable& translationTable();

    // What would be sent: a file, or the changes made without the ECU.
    enum class Subject
    {
        File,
        Edits
    };

    // ecu and file: the configurations the differences were found between.
    DifferenceReportWindow(const QVector<ParameterDifference>& differences, const ConfCar& ecu,
                           const ConfCar& file, QWidget* parent = nullptr,
                           Subject subject = Subject::File);
    ~DifferenceReportWindow() override;

    // Shows the report modally; true when the user chose Yes.
    static bool confirm(QWidget* parent, const QVector<ParameterDifference>& differences,
                        const ConfCar& ecu, const ConfCar& file, Subject subject = Subject::File);

    // The report's rows as texts: parameter, value in the ECU, value in the
    // file.
    QStringList rowTexts(int row) const;

    QLabel* LabelDifferenze = nullptr;
    QTableWidget* TableDifferenze = nullptr;
    QPushButton* ButtonSi = nullptr;
    QPushButton* ButtonNo = nullptr;

private:
    void buildControls();
    void fill(const QVector<ParameterDifference>& differences, const ConfCar& ecu,
              const ConfCar& file);
    void fitValueColumn(int column);
};
