#pragma once

#include <QFile>

// A file on a disk that fills up after a given number of bytes: the write
// that crosses the limit stores what still fits and then fails, as a full
// disk does. Open it unbuffered, so that each write reaches the disk.
class FillingFile : public QFile
{
public:
    FillingFile(const QString& path, qint64 room) : QFile(path), m_room(room) {}

protected:
    qint64 writeData(const char* data, qint64 length) override;

private:
    qint64 m_room;
};
