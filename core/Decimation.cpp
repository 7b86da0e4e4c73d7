#include "Decimation.h"

#include <algorithm>

namespace Decimation {

namespace {

using Iterator = QList<QPointF>::const_iterator;

bool beforeX(const QPointF& point, double x)
{
    return point.x() < x;
}

bool afterX(double x, const QPointF& point)
{
    return x < point.x();
}

// The lowest and the highest point of [first, last), in their order (the
// first lowest and the last highest: a flat stretch keeps both its ends).
void appendExtremes(Iterator first, Iterator last, QList<QPointF>* out)
{
    const auto [low, high] = std::minmax_element(
        first, last, [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    if (low == high) {
        out->append(*low);
        return;
    }
    out->append(low < high ? *low : *high);
    out->append(low < high ? *high : *low);
}

} // namespace

QList<QPointF> minMax(const QList<QPointF>& series, double from, double to, int buckets)
{
    const Iterator first = std::lower_bound(series.cbegin(), series.cend(), from, beforeX);
    const Iterator last = std::upper_bound(first, series.cend(), to, afterX);
    // One point more on each side: the line leaves the plot at its edges.
    const Iterator widenedFirst = first == series.cbegin() ? first : first - 1;
    const Iterator widenedLast = last == series.cend() ? last : last + 1;
    if (buckets < 1 || widenedLast - widenedFirst <= 2 * qsizetype(buckets))
        return QList<QPointF>(widenedFirst, widenedLast);

    QList<QPointF> thinned;
    thinned.reserve(2 * buckets + 2);
    if (widenedFirst != first)
        thinned.append(*widenedFirst);
    const double width = (to - from) / buckets;
    Iterator bucketStart = first;
    for (int bucket = 1; bucket <= buckets && bucketStart != last; ++bucket) {
        const double end = bucket == buckets ? to : from + bucket * width;
        const Iterator bucketEnd = std::upper_bound(bucketStart, last, end, afterX);
        if (bucketEnd != bucketStart)
            appendExtremes(bucketStart, bucketEnd, &thinned);
        bucketStart = bucketEnd;
    }
    if (widenedLast != last)
        thinned.append(*last);
    return thinned;
}

} // namespace Decimation
