#pragma once

#include "lang/TranslationBlock.h"

#include <QDialog>
#include <QString>

#include <functional>

class EcuSession;
class QLabel;
class QPushButton;

// The file management window: loads a configuration from, or saves it to, a
// file of the configurations folder, asking only for the name. exec() returns
// Accepted when a file was loaded or saved, Rejected otherwise.
class TFormFile : public QDialog
{
    Q_OBJECT

public:
    // The translation block's entries, in order (error code 7).
    static const TranslationTable& translationTable();
    static constexpr const char* FileExtension = "mrv";

    // Opens the chart of a recording the user picks. The chart window lies
    // beside this one, not below it: whoever opens this window hands the
    // opener in, and without one the button does nothing.
    using ChartOpener = std::function<void(QWidget* parent)>;

    // The session's store is loaded and saved, as ConfigurationFiles::loadAndSend
    // does (its demo mode included).
    explicit TFormFile(QWidget* parent, EcuSession& session, ChartOpener openChart = {});
    ~TFormFile() override;

    void ButtonCaricaConfClick();
    void ButtonSalvaConfClick();
    // The list of the backups; the chosen one loads as any file does.
    void ButtonBackupClick();
    // A recorded datalog in the chart window, through the opener.
    void ButtonDatalogClick();

    // The enter handler of the buttons: the arrow moves beside button.
    void ButtonCaricaConfEnter(QPushButton* button);

    // After Accepted: true when a file was loaded, false when one was saved.
    bool loadedAFile() const { return m_loaded; }

    QString ConfigFolder;

    // Kept texts, read by the translation block.
    QString MessNoFiles;
    QString FinestraCarica;
    QString ButtonCarica;
    QString ButtonOk;
    QString ButtonAnnulla;
    QString FinestraSalva;
    QString LabelNomeFile;
    QString MessCaratteriNome;
    QString MessErrCaricaFile;
    QString MessErrSalvaFile;
    QString MessNoBackup;
    // "\n" + "MessFileEsiste" + "\n\n" + "MessSovraFile".
    QString OverwriteText;

    QLabel* LabelFreccia = nullptr;
    QPushButton* ButtonCaricaConf = nullptr;
    QPushButton* ButtonSalvaConf = nullptr;
    QPushButton* ButtonBackup = nullptr;
    QPushButton* ButtonDatalog = nullptr;
    QPushButton* ButtonEsci = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void applyTranslation();
    void loadChosenFile(const QString& path);

    EcuSession& m_session;
    ChartOpener m_openChart;

    bool m_loaded = false;
};
