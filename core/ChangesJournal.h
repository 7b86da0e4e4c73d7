#pragma once

#include "ConfCar.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The changes not sent, kept on disk as they are made, so that a program
// that is killed (or a laptop whose battery dies) loses none of them: the
// store's configuration as a configuration file, then one line with the
// kind they were made for and the cells that hold them. Written whole
// beside the old journal and renamed over it; removed once the changes are
// sent, saved in a file or dropped.
class ChangesJournal
{
public:
    // The journal beside a backup folder: in the folder that holds it.
    static QString pathBeside(const QString& backupFolder);

    explicit ChangesJournal(const QString& path) : m_path(path) {}
    QString path() const { return m_path; }
    bool exists() const;

    // The journal's text for a store with changes not sent.
    static QByteArray textOf(const ConfCar& store);
    // Writes the store's changes; false (with why) when it cannot.
    bool write(const ConfCar& store, QString* why = nullptr) const;
    // Removes the journal; true when none is left.
    bool remove() const;

    struct Reading
    {
        enum class Outcome
        {
            None,    // no journal
            Read,    // changes holds them
            Damaged, // read as a configuration file is, it is not one
        };
        Outcome outcome = Outcome::None;
        // The configuration the changes were made on, with them as its
        // changes not sent (and not saved); no link.
        ConfCar changes;
        // Why a journal is damaged.
        QString why;
    };
    Reading read() const;
    // Reads a journal's text by the rules of a configuration file: all or
    // nothing, never half-applied.
    static Reading parse(const QByteArray& text);

    // A damaged journal is kept aside (renamed, never deleted), so that the
    // next start does not find it again; the path it went to, or empty.
    QString keepAside() const;

private:
    QString m_path;
};
