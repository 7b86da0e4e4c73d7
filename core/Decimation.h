#pragma once

#include <QList>
#include <QPointF>

// Thins a long time series to what a plot can show, so that an hour of
// readings draws as fast as a minute: per column of pixels only the lowest
// and the highest point are kept, which leaves every peak in the picture.
namespace Decimation {

// The points of series (ordered by x) a plot needs between from and to,
// drawn buckets pixels wide: the whole stretch when it has no more than two
// points per bucket, else the lowest and the highest point of each bucket in
// their order. The last point before from and the first after to are kept,
// so that the line runs to the plot's edges.
QList<QPointF> minMax(const QList<QPointF>& series, double from, double to, int buckets);

} // namespace Decimation
