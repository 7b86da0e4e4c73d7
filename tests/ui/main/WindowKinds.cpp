/*
 * Lists every window the program opens besides the main window, for data-driven UI tests. Each
 * entry gives whether the window opens maximised, a function that opens it over an owner on a
 * session, the key table its class declares and its dictionary error code. Templates choose an
 * opener from the constructor a class has, and detect at compile time whether the class declares a
 * static translationTable. Windows whose content needs setting up get hand-written openers that
 * fill them as the program does, with sample data so that every part shows. maximiseOn reproduces
 * the window system giving a maximised window the whole screen.
 */
#include "WindowKinds.h"

#include "ConfCar.h"
#include "Datalog.h"
#include "EcuSession.h"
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

#include <type_traits>

namespace {

// Primary template: false for any class without a callable static translationTable().
template <class Window, class = void> struct HasTranslationTable : std::false_type
{
};
// Chosen through void_t only when Window::translationTable() is a valid expression; a class
// without one falls back to the false case instead of failing to compile.
template <class Window>
struct HasTranslationTable<Window, std::void_t<decltype(Window::translationTable())>>
    : std::true_type
{
};

// A window opened by opener, with the key table its class declares.
template <class Window, class Opener>
WindowKind kindOf(bool maximised, int dictionaryCode, Opener opener)
{
    // Stays null for classes with no table, which tests then treat as reading no keys.
    const TranslationTable* translations = nullptr;
    if constexpr (HasTranslationTable<Window>::value)
        translations = &Window::translationTable();
    return {maximised, opener, translations, dictionaryCode};
}

// For windows built from their owner alone; the session argument is ignored.
template <class Window> WindowKind dialog(int dictionaryCode = 0)
{
    return kindOf<Window>(false, dictionaryCode, [](QWidget* owner, EcuSession&) {
        return std::make_unique<Window>(owner);
    });
}

// A window of the session, opened as the main window opens it.
template <class Window> WindowKind onSession(bool maximised, int dictionaryCode)
{
    // For windows whose constructor takes both the owner and the session.
    return kindOf<Window>(maximised, dictionaryCode, [](QWidget* owner, EcuSession& session) {
        return std::make_unique<Window>(owner, session);
    });
}

std::unique_ptr<QWidget> openEmulation(QWidget* owner, EcuSession& session)
{
    // The emulation values are fixed sample inputs, so the window has something to show.
    return std::make_unique<TFormEmulazione>(owner, session, EmulationValues{360, 360, 0, 1});
}

std::unique_ptr<QWidget> openFileManagement(QWidget* owner, EcuSession& session)
{
    return std::make_unique<TFormFile>(owner, session);
}

std::unique_ptr<QWidget> openBackups(QWidget* owner, EcuSession&)
{
    // A single sample entry, enough for the list to show one row.
    const BackupEntry entry{QStringLiteral("/x/2026-12-16_143012_k0_v31.mrv"),
                            QDateTime(QDate(2026, 12, 16), QTime(14, 30, 12)), 0, 31};
    // The list reads the configuration only while it is built.
    const ConfCar current;
    return std::make_unique<BackupListWindow>(QVector<BackupEntry>{entry}, current, owner);
}

std::unique_ptr<QWidget> openDifferences(QWidget* owner, EcuSession&)
{
    // One sample difference, so the report has a row to show.
    const ParameterDifference difference{56, -1, 2000, 2100, false};
    // The report reads the configurations only while it is built.
    const ConfCar ecu;
    const ConfCar file;
    return std::make_unique<DifferenceReportWindow>(QVector<ParameterDifference>{difference}, ecu,
                                                    file, owner);
}

// A text the program gives a window from its owner's kept texts, in the
// stored language.
QString ownerText(const char* key, const char* designText)
{
    // Each call opens its own DictionarySession and passes the design text along with the key.
    return DictionarySession().text(key, 70, QString::fromUtf8(designText));
}

std::unique_ptr<QWidget> openAboutBox(QWidget* owner, EcuSession&)
{
    auto box = std::make_unique<TAboutBox>(owner);
    // With demo mode off and version 31, the box shows its ECU version line instead of the demo
    // text.
    box->prepare(
        TAboutBox::Content{QStringLiteral("VKT Miravo"), ownerText("LabelVersione", "Versione"),
                           ownerText("LabelVersioneCpu", "Versione centralina"), false, 31});
    return box;
}

// The windows the program titles and fills from its owner's texts, as it
// does.
std::unique_ptr<QWidget> openProgress(QWidget* owner, EcuSession& session)
{
    // The title and the message are set after construction, the same way the program sets them.
    auto progress = std::make_unique<TFormAttesa>(owner, session);
    progress->setWindowTitle(ownerText("FinestraCaricaDati", "Caricamento dati"));
    progress->setMessage(ownerText("LabelCaricaDati", "Lettura della configurazione"));
    return progress;
}

std::unique_ptr<QWidget> openWait(QWidget* owner, EcuSession&)
{
    auto wait = std::make_unique<TFormAttendere>(owner);
    wait->LabelAttendere->setText(ownerText("LabelAttendere", "Attendere..."));
    return wait;
}

// With the optical sensor's button, as the vehicle window opens it for one.
std::unique_ptr<QWidget> openSensor(QWidget* owner, EcuSession& session)
{
    auto sensor = std::make_unique<TFormSensore>(owner, session);
    // Turning the calculate button on lets the tests see that button as well.
    sensor->setCalculateVisible(true);
    return sensor;
}

std::unique_ptr<QWidget> openFileList(QWidget* owner, EcuSession&)
{
    auto list = std::make_unique<TFormApriFile>(owner);
    list->setWindowTitle(ownerText("FinestraCarica", "Carica la configurazione da un file"));
    list->ButtonCarica->setText(ownerText("ButtonCarica", "&Carica"));
    list->ButtonEsci->setText(ownerText("ButtonEsci", "&Esci"));
    return list;
}

std::unique_ptr<QWidget> openFileName(QWidget* owner, EcuSession&)
{
    auto name = std::make_unique<TFormFileSalva>(owner);
    name->setWindowTitle(ownerText("FinestraSalva", "Salvataggio configurazione su file"));
    name->Label1->setText(ownerText("LabelNomeFile", "Immettere il nome del file"));
    name->LabelCaratteri->setText(ownerText("MessCaratteriNome", ""));
    name->ButtonOk->setText(ownerText("ButtonOk", "OK"));
    name->ButtonAnnulla->setText(ownerText("ButtonAnnulla", "Annulla"));
    return name;
}

std::unique_ptr<QWidget> openChart(QWidget* owner, EcuSession&)
{
    // Three rows at 0, 100 and 200 milliseconds, enough for the chart to draw; the other fields of
    // each row keep their defaults.
    QVector<Datalog::Row> rows(3);
    for (int row = 0; row < rows.size(); ++row)
        rows[row].milliseconds = row * 100;
    return std::make_unique<TFormGrafico>(owner, rows, QStringLiteral("2026-12-16_143012.csv"));
}

std::unique_ptr<QWidget> openSplash(QWidget* owner, EcuSession&)
{
    auto splash = std::make_unique<TFormSplash>(owner);
    // Loads the picture so the screen appears with its image, as it does at start-up.
    splash->LoadPicture();
    // As the start-up shows it: the prompt in the stored language.
    splash->SetPrompt(DictionarySession().text("LabelAvvio", TFormSplash::PromptLength, QString()));
    return splash;
}

} // namespace

const std::map<QString, WindowKind>& windowKinds()
{
    // clang-format off
    static const std::map<QString, WindowKind> kinds = {
        {"live view",              onSession<TFormVisualizza>(true, LiveViewErrorCode)},
        {"vehicle configuration",  onSession<TFormVettura>(true, VehicleErrorCode)},
        {"optional configuration", onSession<TFormConfOpt>(true, OptionalErrorCode)},
        {"software configuration", onSession<TFormConfSw>(true, SoftwareErrorCode)},
        {"diagnosis",              onSession<TFormDiagnosi>(false, DiagnosisErrorCode)},
        {"original indicator",     onSession<TFormIndicatore>(false, IndicatorErrorCode)},
        {"level sensor",           kindOf<TFormSensore>(false, VehicleErrorCode, openSensor)},
        {"lambda emulation",       kindOf<TFormEmulazione>(false, VehicleErrorCode, openEmulation)},
        {"file management",        kindOf<TFormFile>(false, FileManagementErrorCode, openFileManagement)},
        {"file list",              kindOf<TFormApriFile>(false, 0, openFileList)},
        {"file name",              kindOf<TFormFileSalva>(false, 0, openFileName)},
        {"backups",                kindOf<BackupListWindow>(false, FileManagementErrorCode, openBackups)},
        {"differences",            kindOf<DifferenceReportWindow>(false, FileManagementErrorCode, openDifferences)},
        {"about box",              kindOf<TAboutBox>(false, 0, openAboutBox)},
        {"datalog chart",          kindOf<TFormGrafico>(false, ChartErrorCode, openChart)},
        {"customer code",          dialog<TPasswordDlg>(CustomerCodeErrorCode)},
        {"progress",               kindOf<TFormAttesa>(false, 0, openProgress)},
        {"wait",                   kindOf<TFormAttendere>(false, 0, openWait)},
        {"start-up screen",        kindOf<TFormSplash>(false, 0, openSplash)},
    };
    // clang-format on
    return kinds;
}

// As the window system maximises a shown window: its frame fills the area.
void maximiseOn(QWidget& window, const QSize& screen)
{
    // The gaps between the frame and the client area are the window decorations on each side.
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    // Clears any maximised or other state, so the window keeps the geometry set on the next line.
    window.setWindowState(Qt::WindowNoState);
    // The client area is the screen minus the decorations, e.g. margins 8, 31, 8, 8 on an 800x600
    // screen give a 784x561 client area at (8,31), so the frame covers exactly 800x600.
    window.setGeometry(QRect(QPoint(0, 0), screen).marginsRemoved(margins));
}
