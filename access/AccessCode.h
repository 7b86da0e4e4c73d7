#pragma once

#include <QByteArray>
#include <QString>

// The access code that unlocks the customer code entry. It is kept in the
// settings only as a salted, iterated hash: never in the clear.
namespace AccessCode {

constexpr int LongestCode = 21;

// True when an access code has been set.
bool isSet();
// True when candidate is the access code, compared exactly (case included).
bool verify(const QString& candidate);
// Sets the access code (1 to 21 characters). False with a reason otherwise.
bool set(const QString& code, QString* errorText = nullptr);
// Removes the access code.
void clear();

// PBKDF2 with HMAC-SHA-256: length bytes of key from a secret and a salt.
QByteArray deriveKey(const QByteArray& secret, const QByteArray& salt, int rounds, int length);

} // namespace AccessCode
