/*
 * Exercises the platform layer through its answerers: each message box, modal window or file
 * dialog is recorded and given the next answer queued with expect, and anything unexpected,
 * mismatched or left unused goes to a failure reporter that init points at m_failures, so each
 * test can count what went wrong. Other tests drive the scaling, text fitting and placement
 * helpers on widgets built with known sizes and compare worked numbers. Number formatting and
 * parsing, glyphs, fonts, the wait cursor and tags are checked row by row. cleanup resets the
 * forced screen size and default locale so no test leaks them.
 */
#include "PlatformAnswerers.h"
#include "TextMeasure.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

using namespace Platform;

namespace {

// Shows the window and waits until the window system reports it active, because key clicks go to
// the focused widget of the active window; without the wait the keys of the key-preview tests
// could land nowhere.
void showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT

private:
    // Each message the answerers report through the failure reporter, in order; tests count these
    // to prove that an unexpected, mismatched or unused answer was noticed rather than passed
    // silently.
    QStringList m_failures;

private slots:
    // Empties the list before each test and routes every answerer failure into it, so a count
    // checks only what this test caused.
    void init()
    {
        m_failures.clear();
        setAnswererFailureReporter([this](const QString& message) { m_failures << message; });
    }
    // Undoes what tests may leave set: the reporter, which captures this object; the forced screen
    // size, which later scaling and centring read; and the default locale, which formatGeneral
    // reads when given none.
    void cleanup()
    {
        setAnswererFailureReporter({});
        setScreenSizeForTesting(QSize());
        QLocale::setDefault(QLocale::c());
    }

    // --- message boxes

    void messageBoxRecordsWhatWasShown_data()
    {
        // Ints, because the button values are passed as flags; each row gives the buttons offered,
        // the default asked for, the default the box is expected to show and the answer queued.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("requestedDefault");
        QTest::addColumn<int>("shownDefault");
        QTest::addColumn<int>("answer");

        // With no default asked for, a lone OK becomes the default.
        QTest::newRow("OK only, no default") << int(QMessageBox::Ok) << int(QMessageBox::NoButton)
                                             << int(QMessageBox::Ok) << int(QMessageBox::Ok);
        QTest::newRow("Yes/No, No default")
            << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No)
            << int(QMessageBox::No) << int(QMessageBox::Yes);
        // With no default asked for, Yes is shown as default; the queued answer No is still what
        // showMessage returns.
        QTest::newRow("Yes/No, no default: Yes first")
            << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::NoButton)
            << int(QMessageBox::Yes) << int(QMessageBox::No);
        // A default that is not one of the buttons is not kept: OK is shown as default instead.
        QTest::newRow("OK/Cancel, default not among buttons")
            << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Yes)
            << int(QMessageBox::Ok) << int(QMessageBox::Cancel);
    }
    void messageBoxRecordsWhatWasShown()
    {
        QFETCH(int, buttons);
        QFETCH(int, requestedDefault);
        QFETCH(int, shownDefault);
        QFETCH(int, answer);

        // The answerer records each box shown while it lives and answers with the next queued
        // button, so showMessage returns without any window waiting for a click.
        MessageBoxAnswerer answerer;
        answerer.expect(QMessageBox::StandardButton(answer));
        QWidget owner;
        const auto pressed = showMessage(
            &owner, QStringLiteral("Testo"), QStringLiteral("Titolo"), QMessageBox::Warning,
            QMessageBox::StandardButtons(buttons), QMessageBox::StandardButton(requestedDefault));
        QCOMPARE(int(pressed), answer);
        QCOMPARE(answerer.count(), 1);
        const MessageBoxRecord box = answerer.last();
        // The record keeps the parent pointer, compared by identity with the local owner.
        QCOMPARE(box.parent, &owner);
        QCOMPARE(box.text, QStringLiteral("Testo"));
        QCOMPARE(box.caption, QStringLiteral("Titolo"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(int(box.buttons), buttons);
        QCOMPARE(int(box.defaultButton), shownDefault);
        // Both checks together: every queued answer was used and nothing went to the reporter.
        QVERIFY(answerer.verifyAllUsed());
        QVERIFY(m_failures.isEmpty());
    }

    void usualFormsOfMessageBox()
    {
        // Four answers, queued in the order the four calls below consume them; out of order, a
        // call would get an answer that is not among its buttons.
        MessageBoxAnswerer answerer;
        answerer.expect(QMessageBox::Ok);
        answerer.expect(QMessageBox::Ok);
        answerer.expect(QMessageBox::No);
        answerer.expect(QMessageBox::Yes);
        showError(nullptr, QStringLiteral("guasto"), QStringLiteral("A"));
        showInformation(nullptr, QStringLiteral("avviso"), QStringLiteral("B"));
        // askYesNo defaults to a Warning box with Yes and No and No as default, as the checks on
        // shown[2] confirm; the queued No makes it return false.
        QVERIFY(!askYesNo(nullptr, QStringLiteral("sicuro?"), QStringLiteral("C")));
        // The same question given Critical and Yes as default; the queued Yes makes it return
        // true.
        QVERIFY(askYesNo(nullptr, QStringLiteral("sicuro?"), QStringLiteral("C"),
                         QMessageBox::Critical, QMessageBox::Yes));

        const auto& shown = answerer.shown();
        QCOMPARE(shown.size(), 4);
        // showError gives a Critical box with OK alone; showInformation gives the Information
        // icon.
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(shown[1].icon, QMessageBox::Information);
        QCOMPARE(shown[2].icon, QMessageBox::Warning);
        QCOMPARE(shown[2].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(shown[2].defaultButton, QMessageBox::No);
        QCOMPARE(shown[3].icon, QMessageBox::Critical);
        QCOMPARE(shown[3].defaultButton, QMessageBox::Yes);
        QVERIFY(m_failures.isEmpty());
    }

    void unexpectedMessageBoxFails()
    {
        // Nothing queued: the box is still recorded, askYesNo returns false, and the failure
        // message carries the box's text so a failing test can tell which box came unexpectedly.
        MessageBoxAnswerer answerer;
        QVERIFY(!askYesNo(nullptr, QStringLiteral("nessuno se lo aspetta"), QStringLiteral("X")));
        QCOMPARE(m_failures.size(), 1);
        QVERIFY(m_failures.first().contains(QStringLiteral("nessuno se lo aspetta")));
        QCOMPARE(answerer.count(), 1);
    }

    void answerThatIsNotAButtonFails()
    {
        // Yes is queued but the box offers only OK, the buttons used when none are given: the call
        // gets OK and one failure is reported.
        MessageBoxAnswerer answerer;
        answerer.expect(QMessageBox::Yes);
        QCOMPARE(showMessage(nullptr, QStringLiteral("t"), QStringLiteral("c"),
                             QMessageBox::Information),
                 QMessageBox::Ok);
        QCOMPARE(m_failures.size(), 1);
    }

    void unusedMessageBoxAnswerFails()
    {
        {
            // Two answers left over are both named in one failure message, in queue order.
            MessageBoxAnswerer answerer;
            answerer.expect(QMessageBox::Yes);
            answerer.expect(QMessageBox::No);
            QVERIFY(!answerer.verifyAllUsed());
            QCOMPARE(m_failures.size(), 1);
            QVERIFY(m_failures.first().contains(QStringLiteral("Yes, No")));
            // A third answer left unused when the answerer leaves scope: its end checks again,
            // which gives the second failure counted below.
            answerer.expect(QMessageBox::Ok);
        }
        // The answerer's end checks again.
        QCOMPARE(m_failures.size(), 2);
    }

    void applicationTitleDefaultsToTheApplicationName()
    {
        // The guard sets the title back to empty on leaving, which the first comparison shows
        // brings back the application name as default, so later tests see the usual title.
        const auto restore = qScopeGuard([] { setApplicationTitle(QString()); });
        QCOMPARE(applicationTitle(), QCoreApplication::applicationName());
        setApplicationTitle(QStringLiteral("VKT Miravo"));
        QCOMPARE(applicationTitle(), QStringLiteral("VKT Miravo"));
    }

    // --- beep

    void beepsAreCounted()
    {
        // Counts beeps made while the counter lives; reset sets the count back to zero without
        // ending it.
        BeepCounter beeps;
        beep();
        beep();
        QCOMPARE(beeps.count(), 2);
        beeps.reset();
        beep();
        QCOMPARE(beeps.count(), 1);
    }

    // --- modal windows

    void modalWindowIsAnsweredWhileItRuns()
    {
        // Runs each queued handler on the dialog execModal shows, while its modal loop runs.
        ModalAnswerer modals;
        QDialog dialog;
        auto* button = new QPushButton(QStringLiteral("&OK"), &dialog);
        connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
        bool wasVisible = false;
        // Checks that the dialog is both shown and the active modal widget when the handler runs,
        // then clicks the button whose clicked signal accepts it; execModal returns that result.
        modals.expect([&](QDialog& shown) {
            wasVisible = shown.isVisible() && &shown == QApplication::activeModalWidget();
            QTest::mouseClick(shown.findChild<QPushButton*>(), Qt::LeftButton);
        });
        QCOMPARE(execModal(dialog), int(QDialog::Accepted));
        QVERIFY(wasVisible);
        // shown() lists the class names of the modal windows met, one per execModal.
        QCOMPARE(modals.shown(), QStringList{QStringLiteral("QDialog")});

        // The same dialog runs twice more: expectResult ends it with any number, here 7, and
        // expectReject with Rejected.
        modals.expectResult(7);
        QCOMPARE(execModal(dialog), 7);
        modals.expectReject();
        QCOMPARE(execModal(dialog), int(QDialog::Rejected));
        QVERIFY(modals.verifyAllUsed());
        QVERIFY(m_failures.isEmpty());
    }

    void typedModalHandlerChecksTheWindowClass()
    {
        ModalAnswerer modals;
        // The typed handler names the class it expects; a plain QDialog does not match, so the
        // handler does not run, the dialog is rejected and one failure is reported.
        modals.expectWindow<QFileDialog>(
            [](QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); });
        QDialog dialog;
        QCOMPARE(execModal(dialog), int(QDialog::Rejected));
        QCOMPARE(m_failures.size(), 1);
    }

    void unexpectedModalWindowFailsAndIsRejected()
    {
        // With an answerer alive but nothing queued, execModal does not wait: it rejects the
        // dialog and reports.
        ModalAnswerer modals;
        QDialog dialog;
        QCOMPARE(execModal(dialog), int(QDialog::Rejected));
        QCOMPARE(m_failures.size(), 1);
    }

    void modalWindowLeftOpenIsClosedByTheWatchdog()
    {
        // A handler that leaves the dialog open would hang the test; after the 50 ms set here the
        // watchdog rejects it and reports the window as still open.
        ModalAnswerer modals;
        modals.setWatchdogMilliseconds(50);
        modals.expect([](QDialog&) {});
        QDialog dialog;
        QCOMPARE(execModal(dialog), int(QDialog::Rejected));
        QCOMPARE(m_failures.size(), 1);
        QVERIFY(m_failures.first().contains(QStringLiteral("still open")));
    }

    void unusedModalAnswerFails()
    {
        // An accept queued but never used is caught by verifyAllUsed.
        ModalAnswerer modals;
        modals.expectAccept();
        QVERIFY(!modals.verifyAllUsed());
        QCOMPARE(m_failures.size(), 1);
    }

    void withoutAnswererTheModalLoopRunsAsUsual()
    {
        // No answerer exists here, so execModal runs the real modal loop; the zero-time timer
        // fires inside that loop and ends it with 3, which execModal returns.
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(3); });
        QCOMPARE(execModal(dialog), 3);
    }

    // --- file dialogs

    void fileDialogsGiveTheNextFileName()
    {
        // Answers are used one per dialog call in queue order: the open dialog gets the name, the
        // save dialog the cancel, which comes back as an empty string.
        FileDialogAnswerer files;
        files.nextFileName(QStringLiteral("/tmp/a.mrv"));
        files.nextCancel();
        FileDialogOptions options;
        options.caption = QStringLiteral("Apri");
        options.nameFilters = QStringList{QStringLiteral("VKT Miravo (*.mrv)")};
        options.defaultSuffix = QStringLiteral("mrv");
        QCOMPARE(getOpenFileName(nullptr, options), QStringLiteral("/tmp/a.mrv"));
        QCOMPARE(getSaveFileName(nullptr, options), QString());
        // asked() records each call's kind and the options it was given, so the test can see that
        // the save dialog received the suffix and filters.
        QCOMPARE(files.asked().size(), 2);
        QCOMPARE(files.asked()[0].kind, FileDialogKind::Open);
        QCOMPARE(files.asked()[1].kind, FileDialogKind::Save);
        QCOMPARE(files.asked()[1].options.defaultSuffix, QStringLiteral("mrv"));
        QCOMPARE(files.asked()[1].options.nameFilters, options.nameFilters);

        // Queue now empty: the call gets an empty string and one failure.
        QCOMPARE(getOpenFileName(nullptr, options), QString());
        QCOMPARE(m_failures.size(), 1);
    }

    void realFileDialogIsAModalWindow()
    {
        // Without a file dialog answerer the real QFileDialog comes up as a modal window, so the
        // modal answerer handles it; the handler checks that the save options reached the dialog
        // and picks a file in a temporary folder.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("prova.mrv"));
        ModalAnswerer modals;
        modals.expectWindow<QFileDialog>([&](QFileDialog& dialog) {
            QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialog.defaultSuffix(), QStringLiteral("mrv"));
            dialog.selectFile(path);
            static_cast<QDialog&>(dialog).accept();
        });
        FileDialogOptions options;
        options.directory = folder.path();
        options.defaultSuffix = QStringLiteral("mrv");
        QCOMPARE(getSaveFileName(nullptr, options), path);
        QVERIFY(m_failures.isEmpty());
    }

    void fileFiltersIgnoreCase()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Three empty files: two match the filter only when case is ignored, the text file never.
        for (const char* name : {"alfa.mrv", "Zeta finale.MRV", "nota.txt"}) {
            QFile file(folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        ModalAnswerer modals;
        QStringList listed;
        modals.expectWindow<QFileDialog>([&](QFileDialog& dialog) {
            // QFileSystemModel fills its rows in the background, so the count is awaited with
            // QTRY_COMPARE rather than read at once.
            auto* model = dialog.findChild<QFileSystemModel*>();
            QVERIFY(model);
            const QModelIndex root = model->index(folder.path());
            QTRY_COMPARE(model->rowCount(root), 2);
            for (int row = 0; row < model->rowCount(root); ++row)
                listed << model->index(row, 0, root).data().toString();
            // Rejecting makes getOpenFileName return an empty string, checked below.
            static_cast<QDialog&>(dialog).reject();
        });
        FileDialogOptions options;
        options.directory = folder.path();
        options.nameFilters = {QStringLiteral("VKT Miravo (*.mrv)")};
        QCOMPARE(getOpenFileName(nullptr, options), QString());
        // The default sort is case-sensitive, so the upper-case Z name comes before the lower-case
        // a one.
        listed.sort();
        QCOMPARE(listed, (QStringList{"Zeta finale.MRV", "alfa.mrv"}));
    }

    // --- key preview

    void keyPreviewSeesEveryKeyOnceBeforeTheControl()
    {
        QWidget form;
        auto* edit = new QLineEdit(&form);
        auto* button = new QPushButton(QStringLiteral("B"), &form);
        button->move(0, 40);
        QList<int> seen;
        // The preview sees each key before the control; returning true keeps the key from the
        // control, so only X is withheld here.
        installKeyPreview(&form, [&seen](QKeyEvent* event) {
            seen << event->key();
            return event->key() == Qt::Key_X; // the form keeps X for itself
        });
        showActive(form);
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit);

        QTest::keyClick(edit, Qt::Key_A);
        QTest::keyClick(edit, Qt::Key_X);
        // The line edit ignores Down, which then travels up to the form.
        QTest::keyClick(edit, Qt::Key_Down);
        // Each key appears once, Down included, though the line edit ignored it and it went on to
        // the form.
        QCOMPARE(seen, (QList<int>{Qt::Key_A, Qt::Key_X, Qt::Key_Down}));
        // Only A reached the line edit, typed as lower case; X was kept by the preview.
        QCOMPARE(edit->text(), QStringLiteral("a"));

        // A control created after the preview was installed.
        auto* later = new QLineEdit(new QWidget(&form));
        // The new child must be shown by hand since the form is already visible; keys to a line
        // edit created after installKeyPreview must still pass the preview.
        later->parentWidget()->show();
        later->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), later);
        seen.clear();
        QTest::keyClick(later, Qt::Key_B);
        QTest::keyClick(later, Qt::Key_Up);
        QCOMPARE(seen, (QList<int>{Qt::Key_B, Qt::Key_Up}));
        QCOMPARE(later->text(), QStringLiteral("b"));
    }

    void keyPreviewWithoutFocusedControlAndNotForOwnedWindows()
    {
        // A form with no control that takes focus: the key is sent to the form itself and the
        // preview still sees it, once.
        QWidget form;
        new QLabel(QStringLiteral("etichetta"), &form);
        int seen = 0;
        installKeyPreview(&form, [&seen](QKeyEvent*) {
            ++seen;
            return true;
        });
        showActive(form);
        QTest::keyClick(&form, Qt::Key_Down);
        QCOMPARE(seen, 1);

        // An owned dialog is a window of its own: its keys do not pass the form's preview, so the
        // count stays 1 and C reaches the line edit though the preview would keep every key.
        QDialog owned(&form);
        auto* edit = new QLineEdit(&owned);
        showActive(owned);
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_C);
        QCOMPARE(seen, 1);
        QCOMPARE(edit->text(), QStringLiteral("c"));
    }

    // --- scaling

    void mulDivRounds_data()
    {
        // mulDiv multiplies, then divides and rounds to the nearest whole number, halves away from
        // zero.
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");
        QTest::addColumn<int>("result");
        QTest::newRow("exact") << 100 << 1024 << 800 << 128;
        // 96 × 1024 / 800 = 122.88, which rounds to 123.
        QTest::newRow("down") << 96 << 1024 << 800 << 123;    // 122.88
        QTest::newRow("half up") << 5 << 1 << 2 << 3;         // 2.5
        // -5 / 2 = -2.5 rounds to -3, away from zero, mirroring the 2.5 to 3 row.
        QTest::newRow("negative half") << -5 << 1 << 2 << -3; // -2.5
        // 2000000 × 3000 = 6000000000, past the largest 32-bit int, yet the result 6000000 fits;
        // the row holds only if the product is not formed in int.
        QTest::newRow("no overflow") << 2000000 << 3000 << 1000 << 6000000;
        // 448 × 640 / 800 = 358.4, rounded down to 358: the factor can also shrink.
        QTest::newRow("smaller") << 448 << 640 << 800 << 358; // 358.4
    }
    void mulDivRounds()
    {
        QFETCH(int, number);
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QFETCH(int, result);
        QCOMPARE(mulDiv(number, numerator, denominator), result);
    }

    void scaleByScalesPositionsSizesAndFonts()
    {
        // Fonts are set in pixels so the scaled sizes can be compared exactly.
        QWidget window;
        window.resize(400, 300);
        QFont windowFont = window.font();
        windowFont.setPixelSize(16);
        window.setFont(windowFont);

        auto* label = new QLabel(QStringLiteral("Diagnosi"), &window);
        label->setGeometry(100, 96, 300, 40);
        label->setFont(bookmanFont(27, true, true));
        auto* panel = new QWidget(&window);
        panel->setGeometry(10, 10, 200, 100);
        auto* inner = new QLabel(QStringLiteral("in"), panel); // inherits the window's font
        inner->setGeometry(5, 5, 50, 20);
        auto* fixed = new QPushButton(QStringLiteral("OK"), &window);
        fixed->setFixedSize(75, 25);
        fixed->move(200, 250);
        QDialog owned(&window); // a separate window: not part of the scaling
        owned.resize(100, 50);

        // Factor 1024/800 = 1.28 applied to the window and every child inside it: 400 × 300
        // becomes 512 × 384 and the 16 px font 20.48, rounded to 20.
        scaleBy(&window, 1024, 800);

        QCOMPARE(window.size(), QSize(512, 384));
        QCOMPARE(window.font().pixelSize(), 20); // 20.48
        // 100, 96, 300, 40 times 1.28 give 128, 122.88, 384, 51.2, rounded to 128, 123, 384, 51;
        // the 27 px font gives 34.56, so 35, keeping bold and italic.
        QCOMPARE(label->geometry(), QRect(128, 123, 384, 51));
        QCOMPARE(label->font().pixelSize(), 35); // 34.56
        QVERIFY(label->font().bold() && label->font().italic());
        QCOMPARE(panel->geometry(), QRect(13, 13, 256, 128));
        // Geometry relative to the panel scales the same way: 5, 50 and 20 give 6.4, 64 and 25.6,
        // rounded to 6, 64, 26; its inherited font ends at 20, not scaled by 1.28 a second time.
        QCOMPARE(inner->geometry(), QRect(6, 6, 64, 26));
        QCOMPARE(inner->font().pixelSize(), 20); // scaled once, through its parent
        // A fixed size is scaled too: 75 × 25 becomes 96 × 32, and the place 200, 250 becomes 256,
        // 320.
        QCOMPARE(fixed->geometry(), QRect(256, 320, 96, 32));
        // The owned dialog is a separate window and keeps its size.
        QCOMPARE(owned.size(), QSize(100, 50));
    }

    // Each control gets its text's width, growing away from the side its
    // text is aligned to and staying inside its parent; controls that fit
    // keep their place.
    void fitTextsWidensWhatIsCut_data()
    {
        // Each row names the control type, its alignment as flags, the design geometry and which
        // edge must stay put after fitting.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QRect>("design");
        QTest::addColumn<QString>("anchor"); // the edge that must stay: left, right, centre, none
        const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
        const int right = int(Qt::AlignRight | Qt::AlignVCenter);
        const int centre = int(Qt::AlignCenter);
        QTest::newRow("label, left: grows right")
            << "label" << left << QRect(20, 10, 40, 20) << "left";
        QTest::newRow("label, right: grows left")
            << "label" << right << QRect(300, 10, 40, 20) << "right";
        QTest::newRow("label, centred: grows both ways")
            << "label" << centre << QRect(200, 10, 40, 20) << "centre";
        // At x 380 a widened label would pass the 400 px window's right edge, so it is moved back
        // inside and no edge is kept; the next row is the same at the left edge.
        QTest::newRow("label at the right edge: moves back inside")
            << "label" << left << QRect(380, 10, 20, 20) << "none";
        QTest::newRow("label at the left edge: moves back inside")
            << "label" << right << QRect(0, 10, 20, 20) << "none";
        QTest::newRow("push button") << "button" << left << QRect(20, 40, 30, 26) << "left";
        QTest::newRow("check box") << "check" << left << QRect(20, 70, 40, 20) << "left";
        QTest::newRow("list") << "list" << left << QRect(20, 100, 60, 26) << "left";
    }

    void fitTextsWidensWhatIsCut()
    {
        QFETCH(QString, control);
        QFETCH(int, alignment);
        QFETCH(QRect, design);
        QFETCH(QString, anchor);
        QWidget window;
        window.resize(400, 200);
        // Far wider than any design width below, so every control has to grow.
        const QString text = QStringLiteral("Stellmotorposition bei kalter Sonde");
        QWidget* widget = nullptr;
        if (control == QLatin1String("label")) {
            auto* label = new QLabel(text, &window);
            label->setAlignment(Qt::Alignment(alignment));
            widget = label;
        } else if (control == QLatin1String("button")) {
            widget = new QPushButton(text, &window);
        } else if (control == QLatin1String("check")) {
            widget = new QCheckBox(text, &window);
        } else {
            auto* list = new QComboBox(&window);
            list->addItems({QStringLiteral("Aus"), text});
            widget = list;
        }
        widget->setGeometry(design);
        // A short text already fitting its 60 px, which fitTexts must leave alone.
        auto* fitting = new QLabel(QStringLiteral("OK"), &window);
        fitting->setGeometry(300, 150, 60, 20);

        fitTexts(&window);

        const QRect fitted = widget->geometry();
        // The width must hold the whole text in the control's own font; the message shows the
        // width reached.
        QVERIFY2(fitted.width() >= widget->fontMetrics().horizontalAdvance(text),
                 qPrintable(QString::number(fitted.width())));
        QVERIFY(window.rect().contains(fitted));
        // Only the horizontal extent may change; top and height stay as designed.
        QCOMPARE(fitted.y(), design.y());
        QCOMPARE(fitted.height(), design.height());
        if (anchor == QLatin1String("left"))
            QCOMPARE(fitted.left(), design.left());
        else if (anchor == QLatin1String("right"))
            QCOMPARE(fitted.right(), design.right());
        else if (anchor == QLatin1String("centre"))
            QVERIFY(qAbs(fitted.center().x() - design.center().x()) <= 1);
        QCOMPARE(fitting->geometry(), QRect(300, 150, 60, 20));
    }

    // Lists one under another widen together, so their right edges stay in
    // line; a list elsewhere keeps its width.
    void fitTextsWidensAColumnOfListsTogether()
    {
        QWidget window;
        window.resize(400, 200);
        // Adds a list with the given items at the given place in the window.
        auto addList = [&](const QStringList& items, const QRect& place) {
            auto* list = new QComboBox(&window);
            list->addItems(items);
            list->setGeometry(place);
            return list;
        };
        QComboBox* longList =
            addList({QStringLiteral("Onda quadra personalizzata")}, {20, 10, 60, 26});
        QComboBox* shortList = addList({QStringLiteral("a")}, {20, 40, 60, 26});
        QComboBox* elsewhere = addList({QStringLiteral("b")}, {200, 70, 60, 26});
        fitTexts(&window);
        QVERIFY(longList->width() > 60);
        // Same left edge, one above the other: the short list takes the long list's new width, so
        // the right edges line up.
        QCOMPARE(shortList->geometry(), QRect(20, 40, longList->width(), 26));
        // At another x it is not part of that column and keeps 60.
        QCOMPARE(elsewhere->geometry(), QRect(200, 70, 60, 26));
    }

    // The window system's bar holds the title beside its buttons: a dialog
    // whose title is wider than its design gets wider, one that fits stays.
    void fitTextsMakesRoomForTheTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("fixedSize");
        QTest::addColumn<bool>("widens");
        const QString longTitle = QStringLiteral("Salvataggio configurazione su file");
        QTest::newRow("fixed size, long title") << longTitle << true << true;
        QTest::newRow("resizable, long title") << longTitle << false << true;
        QTest::newRow("short title") << QStringLiteral("Info") << true << false;
    }

    void fitTextsMakesRoomForTheTitle()
    {
        QFETCH(QString, title);
        QFETCH(bool, fixedSize);
        QFETCH(bool, widens);
        QDialog dialog;
        // Gives the dialog its title and a 200 × 100 size; for the resizable row the limits are
        // then lifted and the size set again.
        setFixedDialogFrame(dialog, title, 200, 100);
        if (!fixedSize) {
            dialog.setMinimumSize(0, 0);
            dialog.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            dialog.resize(200, 100);
        }
        fitTexts(&dialog);
        // Only the width changes to fit the title; the height stays 100.
        QCOMPARE(dialog.height(), 100);
        // Qt's own title bar, at the dialog's width, holds the whole title.
        QVERIFY2(TextMeasure::titleNeeded(dialog) <= TextMeasure::titleRoom(dialog),
                 qPrintable(QStringLiteral("the title needs %1 px, has %2")
                                .arg(TextMeasure::titleNeeded(dialog))
                                .arg(TextMeasure::titleRoom(dialog))));
        if (widens)
            QVERIFY(dialog.width() > 200);
        else
            QCOMPARE(dialog.width(), 200);
        // A fixed-size dialog stays fixed: minimum and maximum width are equal after widening.
        if (fixedSize)
            QCOMPARE(dialog.minimumWidth(), dialog.maximumWidth());
    }

    // The program's own measures, on texts whose answer is known.
    void widestLineIsMeasured_data()
    {
        // widestLineWidth splits at line breaks and measures each line; the rows put the widest
        // line first, last and between, with empty lines around it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("widestLine");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("one line") << "Esci"
                                  << "Esci";
        QTest::newRow("widest first") << "Temperatura motore\nper gas"
                                      << "Temperatura motore";
        QTest::newRow("widest last") << "Passi\nin apertura al minimo"
                                     << "in apertura al minimo";
        QTest::newRow("widest between") << "il\nmmmmmm\niii"
                                        << "mmmmmm";
        // Every line is empty, so the width is that of the empty string.
        QTest::newRow("only line breaks") << "\n\n"
                                          << "";
        QTest::newRow("line break at the end") << "Livello di vuoto\n"
                                               << "Livello di vuoto";
        QTest::newRow("line break first") << "\nLivello"
                                          << "Livello";
    }

    void widestLineIsMeasured()
    {
        QFETCH(QString, text);
        QFETCH(QString, widestLine);
        // The application font on both sides, so the expected width is measured as the code
        // measures.
        const QFontMetrics metrics(QApplication::font());
        QCOMPARE(Platform::widestLineWidth(metrics, text), metrics.horizontalAdvance(widestLine));
    }

    void captionReadsWithoutItsMnemonic_data()
    {
        // A single & marks the next letter and is dropped; a doubled && stands for one shown &.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("reads");
        QTest::newRow("no mark") << "Valore di default"
                                 << "Valore di default";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("first letter") << "&Esci"
                                      << "Esci";
        QTest::newRow("inside") << "Salva &con nome"
                                << "Salva con nome";
        QTest::newRow("doubled: one shown") << "Carica && salva"
                                            << "Carica & salva";
        // Read left to right: && gives one &, then &O is a mark and drops its &, leaving &Ok.
        QTest::newRow("doubled, then a mark") << "&&&Ok"
                                              << "&Ok";
        QTest::newRow("two doubled") << "a&&&&b"
                                     << "a&&b";
        // A trailing & with nothing to mark is dropped.
        QTest::newRow("mark at the end") << "Fine&"
                                         << "Fine";
        QTest::newRow("only doubled") << "&&"
                                      << "&";
    }

    void captionReadsWithoutItsMnemonic()
    {
        QFETCH(QString, caption);
        QFETCH(QString, reads);
        // Platform::withoutMnemonic and TextMeasure::readable must agree, since the tests measure
        // captions with the latter.
        QCOMPARE(Platform::withoutMnemonic(caption), reads);
        QCOMPARE(TextMeasure::readable(caption), reads);
    }

    // The start-up's boxes come before the main window shows: centred on the
    // screen, not at the hidden owner's corner.
    void messageBoxWithoutOwnerOnScreenIsCentred_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::newRow("no owner") << false;
        QTest::newRow("owner not shown yet") << true;
    }

    void messageBoxWithoutOwnerOnScreenIsCentred()
    {
        QFETCH(bool, owner);
        // 1280 × 1024, larger than the hidden owner's 800 × 600, so centring on the owner would
        // land away from the screen's centre.
        const QSize screen(1280, 1024);
        setScreenSizeForTesting(screen);
        // The guard clears the forced size even when a check returns early; cleanup clears it too.
        const auto restore = qScopeGuard([] { setScreenSizeForTesting(QSize()); });
        QWidget hiddenOwner;
        hiddenOwner.setGeometry(0, 0, 800, 600);
        QWidget* parent = owner ? &hiddenOwner : nullptr;
        QMessageBox box(QMessageBox::Critical, QStringLiteral("VKT Miravo"),
                        QStringLiteral("Centralina non connessa"), QMessageBox::Ok, parent);
        // The checks below need the box visible and modal, with its frame centre within 2 px of
        // the screen's, whether the owner is absent or never shown.
        placeMessageBox(box, parent);
        QVERIFY(box.isVisible());
        QVERIFY(box.isModal());
        const QPoint centre = box.frameGeometry().center();
        const QPoint screenCentre = QRect(QPoint(0, 0), screen).center();
        QVERIFY2((centre - screenCentre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
        box.close();
    }

    void scaleToScreenFitsTheAvailableArea_data()
    {
        // The window is always designed 800 × 600; designHeight is what the factor is computed
        // from.
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("designHeight");
        QTest::addColumn<QSize>("scaled"); // of a window designed 800 x 600
        QTest::newRow("800 x 600: as designed") << QSize(800, 600) << 600 << QSize(800, 600);
        // 1080 / 600 = 1.8 on height, 1920 / 800 = 2.4 on width; the smaller, 1.8, wins, giving
        // 1440 × 1080.
        QTest::newRow("1920 x 1080: the height decides")
            << QSize(1920, 1080) << 600 << QSize(1440, 1080);
        QTest::newRow("1366 x 768") << QSize(1366, 768) << 600 << QSize(1024, 768);
        // 1280 / 800 = 1.6 on width is less than 1024 / 600, so 800 × 600 becomes 1280 × 960.
        QTest::newRow("1280 x 1024: the width decides")
            << QSize(1280, 1024) << 600 << QSize(1280, 960);
        QTest::newRow("1024 x 768") << QSize(1024, 768) << 600 << QSize(1024, 768);
        // 560 / 600 shrinks: 800 × 560 / 600 = 746.67, rounded to 747.
        QTest::newRow("800 x 560: shrinks") << QSize(800, 560) << 600 << QSize(747, 560);
        // The factor comes from the design height: 768 / 640 = 1.2, so the 800 × 600 window
        // becomes 960 × 720, less than the screen.
        QTest::newRow("1366 x 768, designed 640 high")
            << QSize(1366, 768) << 640 << QSize(960, 720);
    }

    void scaleToScreenFitsTheAvailableArea()
    {
        QFETCH(QSize, screen);
        QFETCH(int, designHeight);
        QFETCH(QSize, scaled);
        QWidget window;
        window.resize(800, 600);
        auto* panel = new QLabel(QStringLiteral("Centralina non connessa"), &window);
        panel->setFixedWidth(230);
        panel->setGeometry(0, 570, 230, 30);
        setScreenSizeForTesting(screen);
        // With the size forced, the available area is the whole screen from the origin, nothing
        // taken off.
        QCOMPARE(availableScreenArea(&window), QRect(QPoint(0, 0), screen));

        const ScreenFit::Factor factor = scaleToScreen(&window, designHeight);
        // isOne holds only in the rows where the window keeps its design size.
        QCOMPARE(factor.isOne(), scaled == QSize(800, 600));
        QCOMPARE(window.size(), scaled);
        QVERIFY(window.width() <= screen.width() && window.height() <= screen.height());
        // A fixed width follows the factor too.
        QCOMPARE(panel->minimumWidth(), mulDiv(230, factor.numerator, factor.denominator));
        // The fixed width 230 follows the same factor at both limits, e.g. 230 × 1.8 = 414 at 1920
        // × 1080, and the panel, which sat on the bottom edge, still lies inside.
        QCOMPARE(panel->maximumWidth(), panel->minimumWidth());
        QVERIFY(window.rect().contains(panel->geometry()));
    }

    void dialogsAreCentredInTheAvailableArea()
    {
        setScreenSizeForTesting(QSize(1366, 768));
        QDialog dialog;
        setFixedDialogFrame(dialog, QStringLiteral("Diagnosi"), 300, 200);
        // The 300 × 200 frame is centred in the 1366 × 768 area exactly, with no tolerance.
        centreOnScreen(&dialog);
        QCOMPARE(dialog.frameGeometry().center(), QRect(0, 0, 1366, 768).center());
        // A 4:3 screen this wide.
        setScreenWidthForTesting(1024);
        // setScreenWidthForTesting narrows the width only: 1024 wide, the 768 height unchanged.
        QCOMPARE(availableScreenArea(), QRect(0, 0, 1024, 768));
    }

    // --- numbers

    void generalFormat_data()
    {
        // Each value formatted with a comma-separator locale and a point-separator one; the
        // expected strings differ only in separator.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("comma");
        QTest::addColumn<QString>("point");
        QTest::newRow("zero") << 0.0 << "0"
                              << "0";
        // Negative zero prints without a sign.
        QTest::newRow("negative zero") << -0.0 << "0"
                                       << "0";
        QTest::newRow("whole") << 2100.0 << "2100"
                               << "2100";
        QTest::newRow("decimal") << 0.36 << "0,36"
                                 << "0.36";
        QTest::newRow("negative") << -12.5 << "-12,5"
                                  << "-12.5";
        // 0.1 + 0.2 is not exactly 0.3 in binary, but 15 significant digits hide the difference.
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0,3"
                                       << "0.3";
        QTest::newRow("third") << 1.0 / 3 << "0,333333333333333"
                               << "0.333333333333333";
        QTest::newRow("two thirds") << 2.0 / 3 << "0,666666666666667"
                                    << "0.666666666666667";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345"
                                   << "123456789012345";
        // 1e15 needs 16 digits, one more than kept, so it switches to exponent form.
        QTest::newRow("16 digits") << 1e15 << "1E15"
                                   << "1E15";
        QTest::newRow("large") << 1.5e20 << "1,5E20"
                               << "1.5E20";
        QTest::newRow("small fixed") << 0.00001 << "0,00001"
                                     << "0.00001";
        // 0.00001 still prints in fixed form while 0.0000012 takes exponent form, with a capital E
        // and no padded exponent.
        QTest::newRow("small scientific") << 0.0000012 << "1,2E-6"
                                          << "1.2E-6";
        // The tiny excess past 1 lies beyond 15 significant digits and is rounded away.
        QTest::newRow("rounded to 15 digits") << 1.0000000000000002 << "1"
                                              << "1";
        // No group separator is inserted, whatever the locale.
        QTest::newRow("thousands unseparated") << 1234567.25 << "1234567,25"
                                               << "1234567.25";
    }
    void generalFormat()
    {
        QFETCH(double, value);
        QFETCH(QString, comma);
        QFETCH(QString, point);
        // Locales passed explicitly first; then the default locale, set to German for the comma
        // and C for the point.
        QCOMPARE(formatGeneral(value, QLocale(QLocale::Italian, QLocale::Italy)), comma);
        QCOMPARE(formatGeneral(value, QLocale(QLocale::English, QLocale::UnitedStates)), point);
        // Without a locale: the default one, which a test may set.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(formatGeneral(value), comma);
        QLocale::setDefault(QLocale::c());
        QCOMPARE(formatGeneral(value), point);
    }

    void parseNumberWithTheSeparator_data()
    {
        // Parsing accepts only the given locale's decimal separator.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "0,36" << true << 0.36;
        QTest::newRow("whole") << "2100" << true << 2100.0;
        // Surrounding blanks and a sign are accepted; a separator with no digits before it reads
        // as 0.
        QTest::newRow("sign and blanks") << " -1,5 " << true << -1.5;
        QTest::newRow("leading separator") << ",5" << true << 0.5;
        QTest::newRow("exponent") << "1,5E3" << true << 1500.0;
        // Under the Italian locale a point is not a separator, so 0.36 fails to parse.
        QTest::newRow("point is not the separator") << "0.36" << false << 0.0;
        QTest::newRow("two separators") << "1,2,3" << false << 0.0;
        QTest::newRow("letters") << "1x" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("separator only") << "," << false << 0.0;
    }
    void parseNumberWithTheSeparator()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const QLocale italian(QLocale::Italian, QLocale::Italy);
        // -99 is a marker: on failure parseNumber must leave the output untouched, which the else
        // branch checks.
        double parsed = -99;
        QCOMPARE(parseNumber(text, &parsed, italian), ok);
        if (ok)
            QCOMPARE(parsed, value);
        else
            QCOMPARE(parsed, -99.0);
        QCOMPARE(decimalSeparator(italian), QLatin1Char(','));
    }

    // --- glyphs and fonts

    void wingdingsArrows_data()
    {
        // Each row pairs a code of the symbol font with the character arrowFromWingdings returns;
        // the last row checks that a character outside the table comes back unchanged.
        QTest::addColumn<QChar>("wingdings");
        QTest::addColumn<QChar>("unicode");
        QTest::newRow("right, outlined") << QChar(0xF0) << QChar(0x21E8);
        QTest::newRow("left, outlined") << QChar(0xEF) << QChar(0x21E6);
        QTest::newRow("heavy right") << QChar(0xE8) << QChar(0x2794);
        QTest::newRow("right") << QChar(0xE0) << QChar(0x27A1);
        QTest::newRow("heavy left") << QChar(0xE7) << QChar(0x2190);
        QTest::newRow("not an arrow") << QChar('A') << QChar('A');
    }
    void wingdingsArrows()
    {
        QFETCH(QChar, wingdings);
        QFETCH(QChar, unicode);
        QCOMPARE(arrowFromWingdings(wingdings), unicode);
        // The glyph check runs only where that font family is installed, since elsewhere the font
        // arrowFont picks may differ.
        if (QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")))
            QVERIFY(QFontMetrics(arrowFont(37, true)).inFont(unicode));
    }

    void arrowText()
    {
        // The text form applies the same mapping to the characters of a string.
        QCOMPARE(arrowTextFromWingdings(QStringLiteral("\u00F0")), QStringLiteral("\u21E8"));
    }

    void bookmanFontIsUrwBookmanOrASerif()
    {
        // Pixel size, bold and italic are kept whatever family is found.
        const QFont font = bookmanFont(27, true, true);
        QCOMPARE(font.pixelSize(), 27);
        QVERIFY(font.bold() && font.italic());
        // Where the named family is installed the resolved font must be it; elsewhere
        // bookmanFamily has to name some family.
        if (QFontDatabase::hasFamily(QStringLiteral("URW Bookman")))
            QVERIFY(QFontInfo(font).family().startsWith(QStringLiteral("URW Bookman")));
        else
            QVERIFY(!bookmanFamily().isEmpty());
    }

    // --- cursor and tags

    void waitCursorIsRestoredOnce()
    {
        // Starts with no override cursor, so the checks below see only what WaitCursor sets.
        QVERIFY(!QGuiApplication::overrideCursor());
        {
            WaitCursor outer;
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            {
                // Restored by hand; leaving its scope must not restore again, which would take
                // away the outer one's cursor.
                WaitCursor inner;
                inner.restore();
                QVERIFY(QGuiApplication::overrideCursor());
            }
            QVERIFY(QGuiApplication::overrideCursor());
        }
        // The outer one's end removes the last override.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void tags()
    {
        QLabel label;
        // A widget never tagged reads 0.
        QCOMPARE(tagOf(&label), 0);
        setTag(&label, 6);
        QCOMPARE(tagOf(&label), 6);
        // The tag is kept as the widget's Tag property and can be read there too.
        QCOMPARE(label.property("Tag").toInt(), 6);
        // A null widget reads as 0 rather than failing.
        QCOMPARE(tagOf(nullptr), 0);
    }
};

// QTEST_MAIN builds the application the widget tests need and runs each private slot as a test,
// between init and cleanup.
QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
