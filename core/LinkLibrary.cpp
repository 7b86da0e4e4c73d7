/*
 * Loads the platform's link library from a folder, resolves its create and destroy exports, and
 * keeps the one link object it makes until unload or destruction. load always unloads first, so a
 * second call replaces the earlier link. On every failure the object holds no library, link or
 * destroy function.
 */
#include "LinkLibrary.h"

#include "EcuLink.h"

#include <QDir>
#include <QFileInfo>

LinkLibrary::~LinkLibrary()
{
    unload();
}

QString LinkLibrary::fileName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("SerVktDL.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("SerVktDL.dylib");
#else
    return QStringLiteral("SerVktDL.so");
#endif
}

bool LinkLibrary::load(const QString& folder, QString* errorText)
{
    unload();
    const QString path = QDir(folder).filePath(fileName());
    // Every failure path goes through here, so errorText names the full path and anything already
    // loaded is let go.
    auto fail = [&](const QString& why) {
        if (errorText)
            *errorText = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
        if (m_library.isLoaded())
            m_library.unload();
        m_destroy = nullptr;
        m_link = nullptr;
        return false;
    };

    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("the file does not exist"));
    m_library.setFileName(path);
    if (!m_library.load())
        return fail(m_library.errorString());

    auto create =
        reinterpret_cast<CreateClassInstanceFunction>(m_library.resolve("_CreateClassInstance"));
    auto destroy =
        reinterpret_cast<DestroyClassInstanceFunction>(m_library.resolve("_DestroyClassInstance"));
    if (!create)
        return fail(QStringLiteral("the library does not export _CreateClassInstance"));
    if (!destroy)
        return fail(QStringLiteral("the library does not export _DestroyClassInstance"));

    EcuLink* link = create();
    if (!link)
        return fail(QStringLiteral("_CreateClassInstance returned no link object"));
    // Stored only after every check has passed, so a failed load never leaves link and destroy
    // half set.
    m_link = link;
    m_destroy = destroy;
    return true;
}

void LinkLibrary::unload()
{
    // The link is destroyed through the library's own export before the library is unloaded, while
    // that function is still mapped.
    if (m_link && m_destroy)
        m_destroy(m_link);
    m_link = nullptr;
    m_destroy = nullptr;
    if (m_library.isLoaded())
        m_library.unload();
}
