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

template <class Window, class = void> struct HasTranslationTable : std::false_type
{
};
template <class Window>
struct HasTranslationTable<Window, std::void_t<decltype(Window::translationTable())>>
    : std::true_type
{
};

// A window opened by opener, with the key table its class declares.
template <class Window, class Opener>
WindowKind kindOf(bool maximised, int dictionaryCode, Opener opener)
{
    const TranslationTable* translations = nullptr;
    if constexpr (HasTranslationTable<Window>::value)
        translations = &Window::translationTable();
    return {maximised, opener, translations, dictionaryCode};
}

template <class Window> WindowKind dialog(int dictionaryCode = 0)
{
    return kindOf<Window>(false, dictionaryCode, [](QWidget* owner, EcuSession&) {
        return std::make_unique<Window>(owner);
    });
}

// A window of the session, opened as the main window opens it.
template <class Window> WindowKind onSession(bool maximised, int dictionaryCode)
{
    return kindOf<Window>(maximised, dictionaryCode, [](QWidget* owner, EcuSession& session) {
        return std::make_unique<Window>(owner, session);
    });
}

std::unique_ptr<QWidget> openEmulation(QWidget* owner, EcuSession& session)
{
    return std::make_unique<TFormEmulazione>(owner, session, EmulationValues{360, 360, 0, 1});
}

std::unique_ptr<QWidget> openFileManagement(QWidget* owner, EcuSession& session)
{
    return std::make_unique<TFormFile>(owner, session);
}

std::unique_ptr<QWidget> openBackups(QWidget* owner, EcuSession&)
{
    const BackupEntry entry{QStringLiteral("/x/2026-12-16_143012_k0_v31.mrv"),
                            QDateTime(QDate(2026, 12, 16), QTime(14, 30, 12)), 0, 31};
    // The list reads the configuration only while it is built.
    const ConfCar current;
    return std::make_unique<BackupListWindow>(QVector<BackupEntry>{entry}, current, owner);
}

std::unique_ptr<QWidget> openDifferences(QWidget* owner, EcuSession&)
{
    const ParameterDifference difference{56, -1, 2000, 2100, false};
    // The report reads the configurations only while it is built.
    const ConfCar ecu;
    const ConfCar file;
    return std::make_unique<DifferenceReportWindow>(QVector<ParameterDifference>{difference}, ecu,
                                                    file, owner);
}

std::unique_ptr<QWidget> openAboutBox(QWidget* owner, EcuSession&)
{
    auto box = std::make_unique<TAboutBox>(owner);
    box->prepare(TAboutBox::Content{QStringLiteral("VKT Miravo"), QStringLiteral("Versione"),
                                    QStringLiteral("Versione centralina"), false, 31});
    return box;
}

std::unique_ptr<QWidget> openChart(QWidget* owner, EcuSession&)
{
    QVector<Datalog::Row> rows(3);
    for (int row = 0; row < rows.size(); ++row)
        rows[row].milliseconds = row * 100;
    return std::make_unique<TFormGrafico>(owner, rows, QStringLiteral("2026-12-16_143012.csv"));
}

std::unique_ptr<QWidget> openSplash(QWidget* owner, EcuSession&)
{
    auto splash = std::make_unique<TFormSplash>(owner);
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
        {"level sensor",           onSession<TFormSensore>(false, VehicleErrorCode)},
        {"lambda emulation",       kindOf<TFormEmulazione>(false, VehicleErrorCode, openEmulation)},
        {"file management",        kindOf<TFormFile>(false, FileManagementErrorCode, openFileManagement)},
        {"file list",              dialog<TFormApriFile>()},
        {"file name",              dialog<TFormFileSalva>()},
        {"backups",                kindOf<BackupListWindow>(false, FileManagementErrorCode, openBackups)},
        {"differences",            kindOf<DifferenceReportWindow>(false, FileManagementErrorCode, openDifferences)},
        {"about box",              kindOf<TAboutBox>(false, 0, openAboutBox)},
        {"datalog chart",          kindOf<TFormGrafico>(false, ChartErrorCode, openChart)},
        {"customer code",          dialog<TPasswordDlg>(CustomerCodeErrorCode)},
        {"progress",               onSession<TFormAttesa>(false, 0)},
        {"wait",                   dialog<TFormAttendere>()},
        {"start-up screen",        kindOf<TFormSplash>(false, 0, openSplash)},
    };
    // clang-format on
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
