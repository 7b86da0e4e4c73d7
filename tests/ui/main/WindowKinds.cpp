#include "WindowKinds.h"

#include "ConfCar.h"
#include "Datalog.h"
#include "Globals.h"
#include "editors/TFormConfOpt.h"
#include "editors/TFormConfSw.h"
#include "editors/TFormDiagnosi.h"
#include "editors/TFormEmulazione.h"
#include "editors/TFormIndicatore.h"
#include "editors/TFormSensore.h"
#include "editors/TFormVettura.h"
#include "files/BackupListWindow.h"
#include "files/DifferenceReportWindow.h"
#include "files/TFormApriFile.h"
#include "files/TFormFile.h"
#include "files/TFormFileSalva.h"
#include "lang/DictionarySession.h"
#include "main/TAboutBox.h"
#include "main/TFormAttendere.h"
#include "main/TFormAttesa.h"
#include "main/TFormSplash.h"
#include "main/TPasswordDlg.h"
#include "view/TFormGrafico.h"
#include "view/TFormVisualizza.h"

#include <QWidget>

namespace {

template <class Window> WindowKind dialog()
{
    return {false, [](QWidget* owner) { return std::make_unique<Window>(owner); }};
}

// A window of the store and the link, opened as the main window opens it:
// with the ones the test installed.
template <class Window> WindowKind onStore(bool maximised)
{
    return {maximised, [](QWidget* owner) {
                return std::make_unique<Window>(owner, Globals::confCar(), Globals::link());
            }};
}

template <class Window> WindowKind onLink()
{
    return {false, [](QWidget* owner) { return std::make_unique<Window>(owner, Globals::link()); }};
}

} // namespace

const std::map<QString, WindowKind>& windowKinds()
{
    static const std::map<QString, WindowKind> kinds = {
        {"live view", onStore<TFormVisualizza>(true)},
        {"vehicle configuration", onStore<TFormVettura>(true)},
        {"optional configuration", onStore<TFormConfOpt>(true)},
        {"software configuration", onStore<TFormConfSw>(true)},
        {"diagnosis", onStore<TFormDiagnosi>(false)},
        {"original indicator", onStore<TFormIndicatore>(false)},
        {"level sensor", onLink<TFormSensore>()},
        {"lambda emulation",
         {false,
          [](QWidget* owner) {
              return std::make_unique<TFormEmulazione>(owner, EmulationValues{360, 360, 0, 1});
          }}},
        {"file management", dialog<TFormFile>()},
        {"file list", dialog<TFormApriFile>()},
        {"file name", dialog<TFormFileSalva>()},
        {"backups",
         {false,
          [](QWidget* owner) {
              const BackupEntry entry{QStringLiteral("/x/2026-12-16_143012_k0_v31.mrv"),
                                      QDateTime(QDate(2026, 12, 16), QTime(14, 30, 12)), 0, 31};
              // The list reads the configuration only while it is built.
              const ConfCar current;
              return std::make_unique<BackupListWindow>(QVector<BackupEntry>{entry}, current,
                                                        owner);
          }}},
        {"differences",
         {false,
          [](QWidget* owner) {
              const ParameterDifference difference{56, -1, 2000, 2100, false};
              // The report reads the configurations only while it is built.
              const ConfCar ecu;
              const ConfCar file;
              return std::make_unique<DifferenceReportWindow>(
                  QVector<ParameterDifference>{difference}, ecu, file, owner);
          }}},
        {"about box",
         {false,
          [](QWidget* owner) {
              auto box = std::make_unique<TAboutBox>(owner);
              box->prepare(TAboutBox::Content{QStringLiteral("VKT Miravo"),
                                              QStringLiteral("Versione"),
                                              QStringLiteral("Versione centralina"), false, 31});
              return box;
          }}},
        {"datalog chart",
         {false,
          [](QWidget* owner) {
              QVector<Datalog::Row> rows(3);
              for (int row = 0; row < rows.size(); ++row)
                  rows[row].milliseconds = row * 100;
              return std::make_unique<TFormGrafico>(owner, rows,
                                                    QStringLiteral("2026-12-16_143012.csv"));
          }}},
        {"customer code", dialog<TPasswordDlg>()},
        {"progress", dialog<TFormAttesa>()},
        {"wait", dialog<TFormAttendere>()},
        {"start-up screen",
         {false,
          [](QWidget* owner) {
              auto splash = std::make_unique<TFormSplash>(owner);
              splash->LoadPicture();
              // As the start-up shows it: the prompt in the stored language.
              splash->SetPrompt(
                  DictionarySession().text("LabelAvvio", TFormSplash::PromptLength, QString()));
              return splash;
          }}},
    };
    return kinds;
}

// As the window system maximises a shown window: its frame fills the area.
void maximiseOn(QWidget& window, const QSize& screen)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    window.setWindowState(Qt::WindowNoState);
    window.setGeometry(QRect(QPoint(0, 0), screen).marginsRemoved(margins));
}
