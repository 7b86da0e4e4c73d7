// What the configuration editors cost, offscreen, against a fake link and
// with the shipped dictionary.
//
// VehicleWindowOpen: constructing the vehicle window and showing it: its 12
// rows laid out, translated and filled from the store. Opening must feel
// instant: well under 50 ms.
//
// OptionalWindowOpen, SoftwareWindowOpen: the same for the tabbed windows,
// with 20 and 36 rows.
//
// VehicleWindowEnter: one confirmed value in an edit row: range check,
// rounding, write, read back and the repaint of the field.

#include "ConfCar.h"
#include "EcuSession.h"
#include "FakeLink.h"
#include "RowEditor.h"
#include "TFormConfOpt.h"
#include "TFormConfSw.h"
#include "TFormVettura.h"
#include "TestPaths.h"
#include "lang/TModuloLingua.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include <benchmark/benchmark.h>

namespace {

// Any box would be a fault of the set-up; answer it rather than hang.
void answerMessageBoxes()
{
    Platform::setMessageBoxHandler(
        [](const Platform::MessageBoxRecord&) { return QMessageBox::Ok; });
}

struct Bench
{
    Bench()
    {
        answerMessageBoxes();
        dictionary.LoadDictionary(QStringLiteral(MIRAVO_BIN_DIR),
                                  QString::fromLatin1(TModuloLingua::DictionaryFileName));
        dictionary.DictionaryReady = true;
        dictionary.SetCurrentLanguage(QStringLiteral("Italiano"));
        link.connected = true;
    }

    TModuloLingua dictionary;
    FakeLink link;
    ConfCar confCar{QStringLiteral("default.vkt"), &link};
    EcuSession session{&confCar, &link};
};

template <class Window> void WindowOpen(benchmark::State& state)
{
    Bench bench;
    for (auto _ : state) {
        Window window(nullptr, bench.session);
        window.show();
        QCoreApplication::processEvents();
        bench.link.clearCalls();
    }
}
void VehicleWindowOpen(benchmark::State& state)
{
    WindowOpen<TFormVettura>(state);
}
void OptionalWindowOpen(benchmark::State& state)
{
    WindowOpen<TFormConfOpt>(state);
}
void SoftwareWindowOpen(benchmark::State& state)
{
    WindowOpen<TFormConfSw>(state);
}
BENCHMARK(VehicleWindowOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(OptionalWindowOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(SoftwareWindowOpen)->Unit(benchmark::kMillisecond);

void VehicleWindowEnter(benchmark::State& state)
{
    Bench bench;
    TFormVettura window(nullptr, bench.session);
    window.show();
    QCoreApplication::processEvents();
    window.editor().moveToRow(TFormVettura::RowGiriCambio);
    QLineEdit* field = window.editor().edit(TFormVettura::RowGiriCambio);
    int step = 0;
    for (auto _ : state) {
        field->setText(QString::number(1000 + (++step % 30) * 100));
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
        bench.link.clearCalls();
    }
}
BENCHMARK(VehicleWindowEnter)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
