// Thinning a long series for a plot: what stays of a stretch, and that no
// peak is lost.
#include "Decimation.h"

#include <QtTest>

namespace {

// y of the points, at x = 0, 1, 2...
QList<QPointF> series(std::initializer_list<double> values)
{
    QList<QPointF> points;
    for (double value : values)
        points.append(QPointF(points.size(), value));
    return points;
}

QList<double> xs(const QList<QPointF>& points)
{
    QList<double> values;
    for (const QPointF& point : points)
        values << point.x();
    return values;
}

} // namespace

class TestDecimation : public QObject
{
    Q_OBJECT

private slots:
    void pointsKept_data();
    void pointsKept();
    void everyPeakOfALongSeriesStays();
};

void TestDecimation::pointsKept_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("buckets");
    QTest::addColumn<QList<double>>("keptX");

    const QList<QPointF> ten = series({5, 1, 9, 3, 3, 7, 0, 2, 8, 4});
    QTest::newRow("few points: all")
        << ten << 0.0 << 9.0 << 5 << QList<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("a stretch with its neighbours")
        << ten << 3.0 << 5.0 << 5 << QList<double>{2, 3, 4, 5, 6};
    QTest::newRow("between two points") << ten << 3.2 << 3.7 << 5 << QList<double>{3, 4};
    QTest::newRow("before the series") << ten << -5.0 << -1.0 << 5 << QList<double>{0};
    QTest::newRow("after the series") << ten << 12.0 << 20.0 << 5 << QList<double>{9};
    QTest::newRow("empty series") << QList<QPointF>() << 0.0 << 9.0 << 5 << QList<double>{};
    // Buckets [0,3] (4 points), (3,6], (6,9]: the lowest and highest of each.
    QTest::newRow("three buckets") << ten << 0.0 << 9.0 << 3 << QList<double>{1, 2, 5, 6, 7, 8};
    // A flat bucket keeps its first and its last point: the line spans it.
    QTest::newRow("flat buckets") << series({2, 2, 2, 2, 2, 2, 2, 2}) << 0.0 << 7.0 << 2
                                  << QList<double>{0, 3, 4, 7};
    // The neighbours outside the stretch stay as they are.
    QTest::newRow("thinned with neighbours")
        << ten << 1.0 << 8.0 << 2 << QList<double>{0, 1, 2, 6, 8, 9};
}

void TestDecimation::pointsKept()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, buckets);
    QFETCH(QList<double>, keptX);
    QCOMPARE(xs(Decimation::minMax(points, from, to, buckets)), keptX);
}

void TestDecimation::everyPeakOfALongSeriesStays()
{
    // An hour at ten readings a second, with one spike.
    QList<QPointF> points;
    for (int i = 0; i < 36000; ++i)
        points.append(QPointF(i / 10.0, 1000 + (i % 50)));
    points[20123].setY(6000);
    points[30001].setY(-5);
    const QList<QPointF> thinned = Decimation::minMax(points, 0, 3600, 800);
    QVERIFY(thinned.size() <= 2 * 800 + 2);
    QVERIFY(thinned.contains(points[20123]));
    QVERIFY(thinned.contains(points[30001]));
    for (int i = 1; i < thinned.size(); ++i)
        QVERIFY(thinned[i - 1].x() < thinned[i].x());
}

QTEST_GUILESS_MAIN(TestDecimation)
#include "tst_decimation.moc"
