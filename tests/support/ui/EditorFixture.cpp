#include "EditorFixture.h"

bool EditorFixture::loadDictionary(const QString& language)
{
    m_dictionary = std::make_unique<ShippedDictionary>(language);
    return m_dictionary->loaded();
}

void EditorFixture::reset(bool connected)
{
    m_store.reset();
    m_link = FakeLink();
    m_link.connected = connected;
    m_store = std::make_unique<ConfCar>(QStringLiteral("default.vkt"), &m_link);
    m_platform.reset();
}

QString EditorFixture::dictionaryText(const char* key, int maxLength) const
{
    return m_dictionary->text(QLatin1String(key)).left(maxLength);
}
