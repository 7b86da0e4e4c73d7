#pragma once

#include "ConfCar.h"
#include "EcuSession.h"
#include "FakeLink.h"
#include "PlatformAnswerers.h"
#include "ShippedDictionary.h"

#include <QString>

#include <memory>

// What the tests of the editor windows set up: a fake link, the real
// parameter store on it, the shipped dictionary and the platform answerers.
// A test class derives from it, after QObject, and reaches the parts by
// their names.
class EditorFixture
{
protected:
    // The shipped dictionary in language, as TModuloLingua::instance().
    bool loadDictionary(const QString& language = QStringLiteral("Italiano"));
    // A fresh link (connected, or not), a store on it holding nothing yet,
    // a session of the two, and answerers with nothing queued: call from
    // init(). release() lets the session go before the store.
    void reset(bool connected = true);
    void release();
    // Every queued answer was used: call from cleanup().
    bool verifyAnswers() { return m_platform.verifyAllUsed(); }
    // A text of the current language, cut to maxLength as a window cuts it.
    QString dictionaryText(const char* key, int maxLength) const;

    FakeLink m_link;
    std::unique_ptr<ConfCar> m_store;
    // Declared after the store: it goes first.
    std::unique_ptr<EcuSession> m_session;
    PlatformAnswerers m_platform;
    std::unique_ptr<ShippedDictionary> m_dictionary;
};
