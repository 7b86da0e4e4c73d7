#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class EcuSession;
class QWidget;

// An ECU was accepted while the store held changes no ECU has (made without
// the car, or a file loaded then). What the ECU holds is read into a copy
// first, so that neither overwrites the other unasked:
//  - the same values: nothing to ask, the store is the ECU's;
//  - other values: the difference report asks whether to send the changes.
//    Yes keeps a backup of the ECU's configuration, sends the changes and
//    reads the ECU back. No (the default) first saves the changes as a file
//    in the backup folder, names it, and then takes the ECU's configuration;
//  - an ECU of another kind than the changes were made for: said, the
//    changes saved as for No, and never sent.
namespace UnsentChanges {

constexpr const char* KeySaved = "MessModificheSalvate";
constexpr const char* KeyOtherKind = "MessModificheAltroTipo";
constexpr const char* KeyNotSaved = "MessModificheNonSalvate";

// The file the changes are saved to before the ECU's configuration replaces
// them: in the backup folder, named so that no backup is taken for it.
QString fileNameFor(const QString& folder);

// Saves a configuration's text as a file of changes in the backup folder:
// its path, or empty when it cannot be written (the user is told why, in
// the user's words, and the changes stay in the program).
QString keepInBackupFolder(QWidget* parent, EcuSession& session, const QString& caption,
                           const QByteArray& text);

// Settles the session's store with the accepted ECU. readFinished runs once the
// ECU's configuration was read (the progress can go), before anything is
// asked. False only when the ECU's configuration could not be read whole
// (nothing changed: the caller says so). When the changes cannot be saved
// before they would be replaced, the store keeps them and the user is told.
bool settle(QWidget* parent, EcuSession& session, const QString& caption,
            const std::function<void()>& readFinished);

} // namespace UnsentChanges
