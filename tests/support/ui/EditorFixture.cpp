/*
 * Rebuilds the editor tests' link, store and session for each test. release drops the session
 * before the store.
 */
#include "EditorFixture.h"

bool EditorFixture::loadDictionary(const QString& language)
{
    m_dictionary = std::make_unique<ShippedDictionary>(language);
    return m_dictionary->loaded();
}

void EditorFixture::reset(bool connected)
{
    release();
    // release ran first, so no store or session built on the old link is alive while it is
    // overwritten.
    m_link = FakeLink();
    m_link.connected = connected;
    m_store = std::make_unique<ConfCar>(QStringLiteral("default.vkt"), &m_link);
    m_session = std::make_unique<EcuSession>(m_store.get(), &m_link);
    // The session's attaching is no call of a window's.
    m_link.clearCalls();
    // Answerers start with empty queues and records for each test.
    m_platform.reset();
}

void EditorFixture::release()
{
    m_session.reset();
    m_store.reset();
}

QString EditorFixture::dictionaryText(const char* key, int maxLength) const
{
    // left() cuts to at most maxLength characters.
    return m_dictionary->text(QLatin1String(key)).left(maxLength);
}
