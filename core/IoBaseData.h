#pragma once

#include <QString>

// Owns the configuration file's path. The file is opened afresh by every
// save and load, so no stream stays open between them.
class IoBaseData
{
public:
    void SetFileName(const QString& path) { m_filePath = path; }
    QString FileName() const { return m_filePath; }

protected:
    explicit IoBaseData(const QString& path) : m_filePath(path) {}

private:
    QString m_filePath;
};
