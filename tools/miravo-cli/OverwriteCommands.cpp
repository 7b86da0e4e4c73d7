/*
 * Carries out load and erase on a connected ECU in a fixed order: read what the ECU holds into the
 * store, run a check of the command's own, keep a backup, ask the ECU for its identification once
 * more, and only then write. After every call to the link the connection is checked first, so a
 * lost connection is reported ahead of the call's own outcome. A failed call then becomes
 * StillBusy when the link reports the ECU busy. The Session supplies the store, the lost report,
 * the backup step and the note channel, so these steps keep no state of their own.
 */
#include "OverwriteCommands.h"

#include "ConfCar.h"
#include "CurrentEcu.h"
#include "EcuLink.h"

#include <QStringList>

using namespace CommandLine;

namespace OverwriteCommands {

namespace {

// The identification as decimal numbers joined by single spaces, for messages: bytes 1, 20 and 3
// give "1 20 3".
QString bytesText(const IdentificationBlock& identification)
{
    QStringList bytes;
    for (unsigned char byte : identification)
        bytes << QString::number(byte);
    return bytes.join(QLatin1Char(' '));
}

// The values of the last bulk write that the ECU did not take, as diff
// names them ("2 60[3]").
QString notTakenNames(const ConfCar& store)
{
    QStringList names;
    for (const ConfCar::ValueRef& value : store.lastBulkWrite().notTaken)
        names << valueName(value.id, value.index);
    return names.join(QLatin1Char(' '));
}

// Called after each link call in this file, so that a closed connection is reported ahead of
// whatever the call itself returned.
Result stillConnected(const Session& session)
{
    return connectionState(*session.store.link(), session.reportedLost());
}

// What the ECU holds now, read into a copy that the store takes; only from
// the ECU the connection accepted.
Result readCurrentEcu(const Session& session)
{
    // The connection is checked after the read and before its outcome is looked at, so a dropped
    // line is reported as lost rather than as an unreadable configuration. Only a Read outcome
    // reaches adoptValues.
    const CurrentEcu::Reading reading = CurrentEcu::read(session.store);
    if (Result connection = stillConnected(session); !connection.done())
        return connection;
    switch (reading.outcome) {
    case CurrentEcu::Outcome::Read:
        session.store.adoptValues(*reading.configuration);
        return {};
    case CurrentEcu::Outcome::OtherEcu:
        return {NoConnection, QStringLiteral("the ECU is not the one identified when connecting; "
                                             "nothing was changed")};
    case CurrentEcu::Outcome::NotRead:
        break;
    }
    // NotRead ends here, where a busy ECU is reported as StillBusy instead of NoConnection.
    return afterFailedCall(*session.store.link(), NoConnection,
                           QStringLiteral("the ECU's configuration could not be read; nothing "
                                          "was changed"));
}

// Right before the first write: the backup and the file took their time,
// and the cable may have been moved to another car meanwhile.
Result confirmAcceptedEcu(const Session& session)
{
    // Filled by identify with what the ECU answers, so that the message can name both the
    // answering and the accepted identification.
    IdentificationBlock answered{};
    const CurrentEcu::Outcome outcome = CurrentEcu::identify(session.store, &answered);
    if (Result connection = stillConnected(session); !connection.done())
        return connection;
    switch (outcome) {
    case CurrentEcu::Outcome::Read:
        return {};
    case CurrentEcu::Outcome::OtherEcu: {
        // Empty when no ECU was accepted, which the message shows as "none".
        const std::optional<IdentificationBlock>& accepted = session.store.acceptedEcu;
        return {NoConnection,
                QStringLiteral("another ECU is now on the line (identification %1, not the %2 "
                               "accepted when connecting); nothing was changed")
                    .arg(bytesText(answered),
                         accepted ? bytesText(*accepted) : QStringLiteral("none"))};
    }
    case CurrentEcu::Outcome::NotRead:
        break;
    }
    return afterFailedCall(*session.store.link(), NoConnection,
                           QStringLiteral("the ECU did not give its identification again before "
                                          "the first write; nothing was changed"));
}

// Everything a load or an erase does before its first write.
Result prepareOverwrite(const Session& session, const std::function<Result()>& checkBeforeBackup)
{
    // The order matters. The check runs on the fresh reading, and the backup is kept only after
    // the check has passed. The identity is confirmed last because the check and the backup take
    // time. Any step that is not done ends the chain before anything is written.
    if (Result read = readCurrentEcu(session); !read.done())
        return read;
    if (Result checked = checkBeforeBackup(); !checked.done())
        return checked;
    if (Result kept = session.keepBackup(session.store); !kept.done())
        return kept;
    return confirmAcceptedEcu(session);
}

} // namespace

// With fileName a.cfg, records 40 and keptAs KeptAsTheDefaults, this reads "a.cfg holds only 40 of
// the FileRecordCount records of a whole configuration; the others stay at the program's default
// values".
QString shorterFileNote(const QString& fileName, int records, const QString& keptAs)
{
    return QStringLiteral("%1 holds only %2 of the %3 records of a whole configuration; the "
                          "others stay %4")
        .arg(fileName)
        .arg(records)
        .arg(ConfCar::FileRecordCount)
        .arg(keptAs);
}

Result readFile(const ConfCar& base, const QString& fileName, const QString& keptAs,
                const Tell& tell, ConfCar* incoming)
{
    *incoming = base.detachedCopy();
    incoming->SetFileName(fileName);
    QString errorText;
    int records = 0;
    // records counts what the file held. Fewer than FileRecordCount is no error, but it is told,
    // since the missing values stay as base has them.
    if (!incoming->ReadFile(&errorText, &records))
        return {FileError, QStringLiteral("cannot read %1: %2").arg(fileName, errorText)};
    if (records < ConfCar::FileRecordCount)
        tell(shorterFileNote(fileName, records, keptAs));
    return {};
}

Result connectionState(EcuLink& link, bool reportedLost)
{
    // Either source alone counts as a lost connection.
    if (reportedLost || !link.IsConnected())
        return {NoConnection, QStringLiteral("the connection to the ECU was lost")};
    return {};
}

Result afterFailedCall(EcuLink& link, ExitCode code, const QString& message)
{
    // Only a busy failure replaces the caller's code; any other failure keeps code and message.
    if (link.LastFailure() == LinkFailureBusy)
        return {StillBusy,
                QStringLiteral("the ECU is busy rewriting its memory; try again in a moment")};
    return {code, message};
}

Result load(const Session& session, const QString& fileName)
{
    ConfCar& store = session.store;
    EcuLink& link = *store.link();
    // A file that cannot be loaded changes nothing: no backup is needed.
    const Result prepared = prepareOverwrite(session, [&] {
        ConfCar incoming;
        return readFile(store, fileName, KeptAsTheEcuHasThem, session.tell, &incoming);
    });
    if (!prepared.done())
        return prepared;
    store.SetFileName(fileName);
    QString errorText;
    int unsent = 0;
    // unsent counts the values LoadFile attempted that the ECU did not take.
    if (!store.LoadFile(&errorText, &unsent)) {
        if (Result connection = stillConnected(session); !connection.done())
            return connection;
        return {FileError, QStringLiteral("cannot load %1: %2").arg(fileName, errorText)};
    }
    const ConfCar::BulkWrite& write = store.lastBulkWrite();
    // With 120 attempted and 3 unsent, 117 were sent. If the connection is gone, that is reported
    // as a partial write rather than as a plain loss.
    const int sent = write.attempted - unsent;
    if (sent > 0 && !stillConnected(session).done())
        return {NoConnection, QStringLiteral("the connection to the ECU was lost after %1 of the "
                                             "%2 values of %3: the ECU holds part of the file; "
                                             "read it again")
                                  .arg(sent)
                                  .arg(write.attempted)
                                  .arg(fileName)};
    // With nothing sent, a lost connection is reported as such, without the partial-write message.
    if (Result connection = stillConnected(session); !connection.done())
        return connection;
    // The connection held but some values were refused; notTakenNames lists them from the store's
    // last bulk write.
    if (unsent > 0)
        return afterFailedCall(link, Refused,
                               QStringLiteral("the ECU did not take %1 values of %2: %3")
                                   .arg(unsent)
                                   .arg(fileName, notTakenNames(store)));
    return {};
}

Result erase(const Session& session)
{
    EcuLink& link = *session.store.link();
    // The backup keeps what the ECU holds before the erase.
    const Result prepared = prepareOverwrite(session, [] { return Result(); });
    if (!prepared.done())
        return prepared;
    // Sends the erase request; the connection is checked before its answer is looked at.
    const bool erased = link.WriteElement(0, 0, 0);
    if (Result connection = stillConnected(session); !connection.done())
        return connection;
    if (!erased)
        return afterFailedCall(link, Refused,
                               QStringLiteral("the ECU refused to erase its configuration"));
    // The ECU answers "busy" while it puts its factory values back: the
    // erase is over only when it answers again, so that the next command
    // finds it ready. The link asks again through the busy time.
    unsigned char identification[4];
    // Read only to wait until the ECU answers again; the bytes are not compared with anything.
    const bool ready = link.ReadIdentification(identification);
    if (Result connection = stillConnected(session); !connection.done())
        return connection;
    if (!ready)
        return afterFailedCall(link, NoConnection,
                               QStringLiteral("the ECU erased its configuration but then did not "
                                              "give its identification"));
    return {};
}

} // namespace OverwriteCommands
