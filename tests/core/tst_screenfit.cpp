// How much a window designed for an 800 x 600 screen grows on other screens.
#include "ScreenFit.h"

#include <QtTest>

class TestScreenFit : public QObject
{
    Q_OBJECT
private slots:
    void factor_data();
    void factor();
};

void TestScreenFit::factor_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("designHeight");
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    // Wide screens: the height decides, or the window leaves the screen.
    QTest::newRow("1920 x 1080") << 1920 << 1080 << 600 << 1080 << 600;
    QTest::newRow("1920 x 1040, task bar below") << 1920 << 1040 << 600 << 1040 << 600;
    QTest::newRow("1366 x 768") << 1366 << 768 << 600 << 768 << 600;
    // 4:3 and taller: the width decides.
    QTest::newRow("1024 x 768") << 1024 << 768 << 600 << 1024 << 800;
    QTest::newRow("1280 x 1024") << 1280 << 1024 << 600 << 1280 << 800;
    QTest::newRow("800 x 600") << 800 << 600 << 600 << 800 << 800;
    // Exactly 4:3 on the edge: either ratio is the same.
    QTest::newRow("1600 x 1200") << 1600 << 1200 << 600 << 1600 << 800;
    // Smaller than the design: the window shrinks to fit.
    QTest::newRow("800 x 560, task bar below") << 800 << 560 << 600 << 560 << 600;
    QTest::newRow("640 x 480") << 640 << 480 << 600 << 640 << 800;
    // A taller design gives a smaller factor on the same screen.
    QTest::newRow("1366 x 768, design 640 high") << 1366 << 768 << 640 << 768 << 640;
    QTest::newRow("no screen") << 0 << 0 << 600 << 1 << 1;
    QTest::newRow("no design height") << 1920 << 1080 << 0 << 1 << 1;
}

void TestScreenFit::factor()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, designHeight);
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    const ScreenFit::Factor factor = ScreenFit::factorFor(width, height, 800, designHeight);
    QCOMPARE(factor.numerator, numerator);
    QCOMPARE(factor.denominator, denominator);
    QCOMPARE(factor.isOne(), numerator == denominator);
    // The whole design stays on the screen.
    if (width > 0 && designHeight > 0) {
        QVERIFY(800 * factor.value() <= width + 1e-9);
        QVERIFY(designHeight * factor.value() <= height + 1e-9);
    }
}

QTEST_GUILESS_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
