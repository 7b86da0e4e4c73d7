/*
 * Qt Test cases for the about box and the customer-code entry. init resets the temporary settings
 * and the platform answerers for every test, and cleanup fails any test that left a queued message
 * or modal answer unused. The about-box cases build TAboutBox directly or through its modal run
 * and check texts, layout and where the picture sits. The customer-code cases check how
 * CustomerCode parses an entry against the access code, and, through a queued answer that types
 * into TPasswordDlg, which writes reach a FakeLink and which messages appear. Checks that depend
 * on the dictionary load the shipped one through ShippedDictionary.
 */
#include "AccessCode.h"
#include "ConfCar.h"
#include "FakeLink.h"
#include "MiravoVersion.h"
#include "PlatformAnswerers.h"
#include "ShippedDictionary.h"
#include "TemporarySettings.h"
#include "main/TAboutBox.h"
#include "main/TPasswordDlg.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The access code these tests set; an entry must begin with it exactly.
const QString TheAccessCode = QStringLiteral("Officina7");

// Only demoMode and ecuVersion vary; the captions are fixed so tests can compare against them.
TAboutBox::Content content(bool demoMode, int ecuVersion)
{
    TAboutBox::Content about;
    about.mainCaption = QStringLiteral("VKT Miravo - Programma di configurazione");
    about.keptLabelVersione = QStringLiteral("Versione programma");
    about.keptLabelVersioneCpu = QStringLiteral("Versione centralina");
    about.demoMode = demoMode;
    about.ecuVersion = ecuVersion;
    return about;
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private:
    TemporarySettings m_settings;
    PlatformAnswerers m_platform;

private slots:
    void init()
    {
        m_settings.reset();
        m_platform.reset();
    }
    void cleanup() { QVERIFY(m_platform.verifyAllUsed()); }

    // --- about box

    void aboutBoxTexts_data()
    {
        QTest::addColumn<bool>("demoMode");
        QTest::addColumn<int>("ecuVersion");
        QTest::addColumn<QString>("cpuText");
        // Demo mode shows DEMO whatever the version; otherwise the line is the kept label, a space
        // and the number, e.g. 42 gives "Versione centralina 42", and 0 before any connection is
        // still printed.
        QTest::newRow("demo") << true << 17 << "DEMO";
        QTest::newRow("not connected yet") << false << 0 << "Versione centralina 0";
        QTest::newRow("connected") << false << 42 << "Versione centralina 42";
        QTest::newRow("version byte 255") << false << 255 << "Versione centralina 255";
    }
    void aboutBoxTexts()
    {
        QFETCH(bool, demoMode);
        QFETCH(int, ecuVersion);
        QFETCH(QString, cpuText);

        TAboutBox box;
        box.prepare(content(demoMode, ecuVersion));
        // The caption does not depend on the arguments, so content(false, 0) supplies the expected
        // title.
        QCOMPARE(box.windowTitle(), content(false, 0).mainCaption);
        QCOMPARE(box.ProductName->text(), content(false, 0).mainCaption);
        // The number is the build's, as the package and miravo-cli --version
        // give it.
        QCOMPARE(box.Version->text(),
                 QStringLiteral("Versione programma ") + QLatin1String(MiravoVersion));
        QCOMPARE(box.LabelVersioneCpu->text(), cpuText);
        QVERIFY(!box.LabelNotice->text().isEmpty());
    }

    void noticeInTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("notice");
        // For Italian the notice equals the built-in text; the other rows expect the shipped
        // dictionary's translation.
        QTest::newRow("Italiano") << "Italiano" << QString::fromUtf8(TAboutBox::NoticeText);
        QTest::newRow("Deutsch") << "Deutsch"
                                 << QStringLiteral("\u00A9 VKT srl - Alle Rechte vorbehalten");
        QTest::newRow("Francais") << "Francais"
                                  << QStringLiteral(
                                         "\u00A9 VKT srl - Tous droits r\u00e9serv\u00e9s");
    }
    void noticeInTheUsersLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, notice);
        // Loaded before the box is prepared, because prepare is where the notice text is read.
        ShippedDictionary dictionary(language);
        QVERIFY(dictionary.loaded());
        TAboutBox box;
        box.prepare(content(false, 0));
        QCOMPARE(box.LabelNotice->text(), notice);
    }

    void aboutBoxDesign()
    {
        TAboutBox box;
        QCOMPARE(box.size(), QSize(298, 230));
        QCOMPARE(box.OKButton->text(), QStringLiteral("&OK"));
        QVERIFY(box.OKButton->isDefault());
        QVERIFY(box.ProductName->font().bold());
        QVERIFY(box.ProductName->wordWrap());
        QCOMPARE(box.ProductName->alignment(), Qt::AlignCenter);
        // All four text labels share a 13-pixel font.
        for (QLabel* label : {box.ProductName, box.Version, box.LabelVersioneCpu, box.LabelNotice})
            QCOMPARE(label->font().pixelSize(), 13);
        // The label carries its object name, so a lookup by name finds this same widget.
        QCOMPARE(box.findChild<QLabel*>(QStringLiteral("LabelVersioneCpu")), box.LabelVersioneCpu);
    }

    void aboutPictureIsCentredInThePanel()
    {
        TAboutBox box;
        QVERIFY(box.loadPicture(TAboutBox::defaultPicturePath()));
        const QSize picture = box.ImageAbout->pixmap().size();
        QVERIFY(!picture.isEmpty());
        QCOMPARE(box.ImageAbout->size(), picture);
        // The picture is centred horizontally in the panel, e.g. a 200-pixel picture in a
        // 298-pixel panel sits at (298 - 200) / 2 = 49.
        QCOMPARE(box.ImageAbout->x(), (box.Panel1->width() - picture.width()) / 2);
        QVERIFY(!box.ImageAbout->isHidden());
    }

    void aboutBoxOpensWithoutItsPicture()
    {
        TAboutBox box;
        // A resource path that does not exist hides the picture, while the texts are still filled.
        box.prepare(content(false, 3), QStringLiteral(":/no/such/picture.png"));
        QVERIFY(box.ImageAbout->isHidden());
        QCOMPARE(box.LabelVersioneCpu->text(), QStringLiteral("Versione centralina 3"));
    }

    void aboutBoxRunsModallyAndClosesWithEnter()
    {
        QWidget owner;
        QString shownCpuText;
        // The answer runs while run's modal loop is up; it records the label and checks the
        // picture before Return closes the box.
        m_platform.modals.expectWindow<TAboutBox>([&](TAboutBox& box) {
            shownCpuText = box.LabelVersioneCpu->text();
            QVERIFY(box.isVisible());
            QVERIFY(!box.ImageAbout->isHidden());
            QTest::keyClick(box.OKButton, Qt::Key_Return);
        });
        // Demo mode with version 0, so the line shown must read DEMO.
        TAboutBox::run(&owner, content(true, 0));
        QCOMPARE(shownCpuText, QStringLiteral("DEMO"));
        QVERIFY(owner.findChildren<TAboutBox*>().isEmpty()); // freed after closing
    }

    void programIconIsBuiltIn() { QVERIFY(!TAboutBox::programIcon().isNull()); }

    // --- customer code

    void customerCodeFromEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected"); // -1: nothing is written
        // An entry is the access code, matched with its letter case, followed by exactly three
        // digits; leading zeros are dropped, so "007" gives 7.
        QTest::newRow("code and three digits") << TheAccessCode + "123" << 123;
        QTest::newRow("leading zeros") << TheAccessCode + "007" << 7;
        QTest::newRow("two digits") << TheAccessCode + "12" << -1;
        QTest::newRow("four digits") << TheAccessCode + "1234" << -1;
        QTest::newRow("not a number") << TheAccessCode + "1x3" << -1;
        QTest::newRow("shorter than the code") << QStringLiteral("Offi") << -1;
        QTest::newRow("the code alone") << TheAccessCode << -1;
        QTest::newRow("other letter case") << TheAccessCode.toLower() + "123" << -1;
        QTest::newRow("wrong code") << QStringLiteral("Officina8123") << -1;
        QTest::newRow("empty") << QString() << -1;
    }
    void customerCodeFromEntry()
    {
        QFETCH(QString, typed);
        QFETCH(int, expected);
        QVERIFY(AccessCode::set(TheAccessCode));
        const std::optional<int> code = CustomerCode::fromEntry(typed);
        // value_or(-1) turns "no code" into the -1 the rows use.
        QCOMPARE(code.value_or(-1), expected);
    }

    void withoutAccessCodeNothingUnlocks()
    {
        // Holds only because init resets the state, so the code set by earlier tests does not
        // carry over; with no access code, even the code plus three digits unlocks nothing.
        QVERIFY(!AccessCode::isSet());
        for (const QString& typed :
             {QStringLiteral("123"), QStringLiteral("x123"), TheAccessCode + QStringLiteral("123")})
            QVERIFY(!CustomerCode::fromEntry(typed).has_value());
    }

    void passwordDialogDesign()
    {
        const ShippedDictionary dictionary;
        QVERIFY(dictionary.loaded());
        TPasswordDlg dialog;
        QCOMPARE(dialog.size(), QSize(233, 93));
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dialog.Label1->text(), dictionary.text(QStringLiteral("LabelPassword")));
        QCOMPARE(dialog.OKBtn->text(), QStringLiteral("OK"));
        QVERIFY(dialog.OKBtn->isDefault());
        QCOMPARE(dialog.Password->echoMode(), QLineEdit::Password);
        dialog.show();
        QTest::keyClicks(dialog.Password, QStringLiteral("abc"));
        // typedText returns the clear text, while the field shows one asterisk for each character.
        QCOMPARE(dialog.typedText(), QStringLiteral("abc"));
        QCOMPARE(dialog.Password->displayText(), QStringLiteral("***"));
    }

    void customerCodeEntryWritesTheCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pressEnter"); // else Esc
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("valid, Enter") << TheAccessCode + "123" << true
                                      << QStringList{QStringLiteral("WriteParameter(64,123)")};
        QTest::newRow("valid, Esc") << TheAccessCode + "123" << false << QStringList{};
    }
    void customerCodeEntryWritesTheCode()
    {
        QFETCH(QString, typed);
        QFETCH(bool, pressEnter);
        QFETCH(QStringList, writes);

        const ShippedDictionary dictionary;
        QVERIFY(AccessCode::set(TheAccessCode));
        FakeLink link;
        link.connected = true;
        link.refuseAll = true; // the ECU's answer changes nothing
        ConfCar store(QStringLiteral("default.vkt"), &link);
        QWidget owner;
        // The queued answer types the entry and ends it with Return or Escape, as the row says.
        m_platform.modals.expectWindow<TPasswordDlg>([&](TPasswordDlg& dialog) {
            QTest::keyClicks(dialog.Password, typed);
            QTest::keyClick(dialog.Password, pressEnter ? Qt::Key_Return : Qt::Key_Escape);
        });
        // runEntry reports true only when a write was sent, even though the refusing link turns it
        // down.
        QCOMPARE(CustomerCode::runEntry(&owner, store), !writes.isEmpty());
        // Escape sends nothing; Enter sends exactly one WriteParameter carrying the parsed number.
        QCOMPARE(link.callsStartingWith(QStringLiteral("Write")), writes);
        QCOMPARE(m_platform.messages.count(), 0); // the ECU's answer is not reported
        QCOMPARE(m_platform.beeps.count(), 0);
    }

    // A wrong code is told and the dialog stays open with the text selected,
    // so that it can be typed again; nothing reaches the ECU.
    void wrongCustomerCodeIsToldAndTheDialogStays_data()
    {
        QTest::addColumn<bool>("accessCodeSet");
        QTest::addColumn<QString>("typed");
        QTest::newRow("wrong length") << true << TheAccessCode + "12";
        QTest::newRow("wrong case") << true << TheAccessCode.toUpper() + "123";
        QTest::newRow("not a number") << true << TheAccessCode + "1x3";
        QTest::newRow("no access code set") << false << QStringLiteral("123");
    }
    void wrongCustomerCodeIsToldAndTheDialogStays()
    {
        QFETCH(bool, accessCodeSet);
        QFETCH(QString, typed);
        const ShippedDictionary dictionary;
        if (accessCodeSet)
            QVERIFY(AccessCode::set(TheAccessCode));
        FakeLink link;
        link.connected = true;
        ConfCar store(QStringLiteral("default.vkt"), &link);
        m_platform.messages.expect(QMessageBox::Ok);
        bool stayedOpen = false;
        m_platform.modals.expectWindow<TPasswordDlg>([&](TPasswordDlg& dialog) {
            QTest::keyClicks(dialog.Password, typed);
            // Clicking OK with a bad entry uses up the one queued message; the answer then checks
            // that the dialog is still visible, not accepted and has the text selected, before
            // Escape closes it.
            QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
            stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted &&
                         dialog.Password->selectedText() == typed;
            QTest::keyClick(dialog.Password, Qt::Key_Escape);
        });
        // runEntry also runs with a null owner, and a closed dialog gives false.
        QVERIFY(!CustomerCode::runEntry(nullptr, store));
        QVERIFY(stayedOpen);
        QCOMPARE(m_platform.messages.count(), 1);
        QCOMPARE(m_platform.messages.last().text,
                 dictionary.text(QStringLiteral("MessCodiceErrato")));
        QCOMPARE(m_platform.messages.last().icon, QMessageBox::Critical);
        QVERIFY(link.callsStartingWith(QStringLiteral("Write")).isEmpty());
    }

    // The code is written only, never kept: without the ECU the dialog says
    // so and stays, with what was typed, until the ECU is there.
    void customerCodeWithoutTheEcuIsTold()
    {
        const ShippedDictionary dictionary;
        QVERIFY(AccessCode::set(TheAccessCode));
        FakeLink link;
        ConfCar store(QStringLiteral("default.vkt"), &link);
        const QString typed = TheAccessCode + "123";
        m_platform.messages.expect(QMessageBox::Ok);
        QString kept;
        // Both Enters happen inside one modal run: the first finds no connection and shows
        // MessNoConn, and the second, after connected is set, sends the write.
        m_platform.modals.expectWindow<TPasswordDlg>([&](TPasswordDlg& dialog) {
            QTest::keyClicks(dialog.Password, typed);
            QTest::keyClick(dialog.Password, Qt::Key_Return);
            QVERIFY(dialog.isVisible());
            kept = dialog.typedText();
            // Connected now: the same Enter sends it.
            link.connected = true;
            QTest::keyClick(dialog.Password, Qt::Key_Return);
        });
        QVERIFY(CustomerCode::runEntry(nullptr, store));
        QCOMPARE(kept, typed);
        QCOMPARE(m_platform.messages.count(), 1);
        QCOMPARE(m_platform.messages.last().text, dictionary.text(QStringLiteral("MessNoConn")));
        // Exactly one write is expected, so the first attempt without the ECU sent nothing.
        QCOMPARE(link.callsStartingWith(QStringLiteral("Write")),
                 QStringList{QStringLiteral("WriteParameter(64,123)")});
    }
};

// QTEST_MAIN creates the application object and runs each private slot, with init before it and
// cleanup after it.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
