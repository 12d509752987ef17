#pragma once
// A fresh, empty program folder for one test; the program folder returns to
// the previous one when the fixture ends.
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder &) = delete;
    TempProgramFolder &operator=(const TempProgramFolder &) = delete;

    QString path() const { return dir_.path(); }
    // Absolute path of a file or folder given relative to the program folder.
    QString file(const QString &relative) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

} // namespace testsupport
