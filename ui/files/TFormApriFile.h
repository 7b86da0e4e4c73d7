#pragma once

#include <QDialog>
#include <QString>

class QListWidget;
class QListWidgetItem;
class QPushButton;

// The open-list window: the files of one folder that match a pattern. exec()
// returns Accepted with a file selected ("Carica" or a double click).
class TFormApriFile : public QDialog
{
    Q_OBJECT

public:
    explicit TFormApriFile(QWidget* parent = nullptr);
    ~TFormApriFile() override;

    // Fills the list with the files of folder matching pattern ("*.mrv"),
    // sorted by name.
    void setFolder(const QString& folder, const QString& pattern);
    QString folder() const { return m_folder; }
    int fileCount() const;
    // Selects the file at index (the first is 0).
    void selectFile(int index);
    // The selected file's full path; empty when none is selected.
    QString selectedPath() const;

    void FileListBoxDblClick(QListWidgetItem* item);

    QListWidget* FileListBox = nullptr;
    QPushButton* ButtonEsci = nullptr;
    QPushButton* ButtonCarica = nullptr;

private:
    QString m_folder;
};
