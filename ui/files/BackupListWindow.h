#pragma once

#include "ConfigurationBackups.h"
#include "lang/TranslationBlock.h"

#include <QDialog>

class ConfCar;
class QPushButton;
class QTreeWidget;

// The backups of the backup folder, newest first, with the date, the time,
// the ECU each was taken from, how many values differ from the
// configuration the program holds now and why each was taken. exec() returns Accepted with one
// selected ("Carica", Enter or a double click).
class BackupListWindow : public QDialog
{
    Q_OBJECT

public:
    static const TranslationTable& translationTable();

    // current is read only while the window is built.
    BackupListWindow(const QVector<BackupEntry>& backups, const ConfCar& current,
                     QWidget* parent = nullptr);
    ~BackupListWindow() override;

    // The selected backup's path; empty when none is selected.
    QString selectedPath() const;
    int backupCount() const;

    QTreeWidget* ListBackup = nullptr;
    QPushButton* ButtonCarica = nullptr;
    QPushButton* ButtonEsci = nullptr;

private:
    void buildControls();
    void fill(const QVector<BackupEntry>& backups, const ConfCar& current, const KeptTexts& kept);

    QVector<BackupEntry> m_backups;
};
