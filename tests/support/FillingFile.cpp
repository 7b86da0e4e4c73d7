/*
 * Passes writes on to QFile until m_room bytes are used; the write that crosses the limit stores
 * what fits, then fails.
 */
#include "FillingFile.h"

#include <algorithm>

qint64 FillingFile::writeData(const char* data, qint64 length)
{
    const qint64 fits = std::min(length, m_room);
    if (fits > 0 && QFile::writeData(data, fits) != fits)
        return -1;
    m_room -= fits;
    if (fits < length) {
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
    return length;
}
