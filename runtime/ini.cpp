/*
 * Wraps a QSettings object in INI format so callers address values by section and key. Each
 * accessor joins the two with a slash, which QSettings reads as the INI group and the key inside
 * it. The constructor resolves the path and creates its folder before opening, and the destructor
 * syncs so pending writes reach the disk.
 */
#include "runtime/ini.h"

#include "runtime/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace rt {

IniFile::IniFile(const QString &relativePath)
{
    const QString path = paths::resolve(relativePath);
    // Creating the folder first lets the first write succeed in a folder that does not exist yet.
    QDir().mkpath(QFileInfo(path).path());
    settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

IniFile::~IniFile() { settings_->sync(); }

static QString keyOf(const QString &section, const QString &key) { return section + '/' + key; }

bool IniFile::contains(const QString &section, const QString &key) const
{
    return settings_->contains(keyOf(section, key));
}

QString IniFile::value(const QString &section, const QString &key, const QString &def) const
{
    return settings_->value(keyOf(section, key), def).toString();
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    settings_->setValue(keyOf(section, key), value);
}

void IniFile::remove(const QString &section, const QString &key)
{
    settings_->remove(keyOf(section, key));
}

// Removing the bare section name drops the group together with all its keys.
void IniFile::removeSection(const QString &section) { settings_->remove(section); }

void IniFile::sync() { settings_->sync(); }

QString IniFile::path() const { return settings_->fileName(); }

} // namespace rt
