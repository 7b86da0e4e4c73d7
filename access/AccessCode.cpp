/*
 * Keeps the access code in the settings as one string, "scheme$rounds$salt$hash" with hex salt and
 * hash. set() draws a random salt, derives a PBKDF2-SHA256 key from the code's UTF-8 bytes, writes
 * the string and syncs it. verify() parses the stored string, derives again with the stored salt
 * and rounds, and compares the two keys. isSet() only checks that the stored string parses.
 * clear() removes the key.
 */
#include "AccessCode.h"

#include "SettingsStore.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSettings>
#include <QStringList>

namespace {
const QString settingKey = QStringLiteral("AccessCode");
const QString scheme = QStringLiteral("pbkdf2-sha256");
constexpr int iterations = 60000;
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;

QSettings openSettings()
{
    return QSettings(QString::fromLatin1(SettingsStore::Organization),
                     QString::fromLatin1(SettingsStore::Application));
}

// ORs together the XOR of every byte pair rather than stopping at the first mismatch, so the time
// taken does not depend on where the bytes differ.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

struct StoredHash
{
    int rounds = 0;
    QByteArray salt;
    QByteArray hash;
};

bool readStored(StoredHash* stored)
{
    // A missing setting splits into one part and fails here, as does any other scheme name.
    const QStringList parts = openSettings().value(settingKey).toString().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != scheme)
        return false;
    bool ok = false;
    stored->rounds = parts[1].toInt(&ok);
    stored->salt = QByteArray::fromHex(parts[2].toLatin1());
    stored->hash = QByteArray::fromHex(parts[3].toLatin1());
    // The rounds come from the stored string, not the constant, so a value written with another
    // count still verifies.
    return ok && stored->rounds > 0 && !stored->salt.isEmpty() && stored->hash.size() == hashBytes;
}
} // namespace

namespace AccessCode {

QByteArray deriveKey(const QByteArray& secret, const QByteArray& salt, int rounds, int length)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, secret, salt, rounds,
                                              quint64(length));
}

bool isSet()
{
    StoredHash stored;
    return readStored(&stored);
}

bool verify(const QString& candidate)
{
    StoredHash stored;
    if (!readStored(&stored))
        return false;
    return sameBytes(
        AccessCode::deriveKey(candidate.toUtf8(), stored.salt, stored.rounds, hashBytes),
        stored.hash);
}

bool set(const QString& code, QString* errorText)
{
    // size() counts UTF-16 units, not bytes.
    if (code.isEmpty() || code.size() > LongestCode) {
        if (errorText)
            *errorText =
                QStringLiteral("the access code must be 1 to %1 characters long").arg(LongestCode);
        return false;
    }
    QByteArray salt(saltBytes, Qt::Uninitialized);
    // Fills the 16 salt bytes as four 32-bit words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          saltBytes / int(sizeof(quint32)));
    const QByteArray hash = deriveKey(code.toUtf8(), salt, iterations, hashBytes);
    QSettings settings = openSettings();
    settings.setValue(
        settingKey, QStringLiteral("%1$%2$%3$%4")
                        .arg(scheme)
                        .arg(iterations)
                        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex())));
    // Forces the write now, so that status() reports a failure to the caller.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        if (errorText)
            *errorText = QStringLiteral("the settings could not be written");
        return false;
    }
    return true;
}

void clear()
{
    QSettings settings = openSettings();
    settings.remove(settingKey);
}

} // namespace AccessCode
