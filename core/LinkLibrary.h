#pragma once

#include <QLibrary>
#include <QString>

class EcuLink;

// Loads the link library from a folder and makes its one link object.
// Failures are return values with a text that names the file and the cause.
class LinkLibrary
{
public:
    LinkLibrary() = default;
    ~LinkLibrary();
    LinkLibrary(const LinkLibrary&) = delete;
    LinkLibrary& operator=(const LinkLibrary&) = delete;

    // The library's file name on this platform.
    static QString fileName();

    // Loads <folder>/<fileName()>, resolves both exports and creates the link
    // object. On failure returns false, fills errorText, and holds nothing.
    bool load(const QString& folder, QString* errorText = nullptr);

    // Destroys the link object through the library and unloads it.
    void unload();

    EcuLink* link() const { return m_link; }
    QString filePath() const { return m_library.fileName(); }

private:
    QLibrary m_library;
    EcuLink* m_link = nullptr;
    void (*m_destroy)(EcuLink*) = nullptr;
};
