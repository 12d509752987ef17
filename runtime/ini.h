#pragma once
// INI files of the programs ("./Fichiers/zembkennel.ini"): sections and keys
// as texts. The path is relative to the program folder.
#include <QString>
#include <memory>

class QSettings;

namespace rt {

class IniFile {
public:
    explicit IniFile(const QString &relativePath);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &def = {}) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    void remove(const QString &section, const QString &key);
    void removeSection(const QString &section);
    // Writes pending changes to disk (also done when the object ends).
    void sync();
    QString path() const;

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace rt
