#pragma once
// The ZIP backup of the data ("Sauvegarde") and the hand-over to the
// restore program ("Restauration").
#ifndef Q_MOC_RUN // moc cannot parse the C++20 library headers
#include "runtime/task.h"
#endif

#include <QWidget>

class QLabel;
class QPushButton;

namespace rt {
class Context;
}

namespace kennel {

// The window "Sauvegarde": the user names the archive, OK writes it (the
// data, document, photo, safety-copy, prescription and invoice folders)
// and reads it back before saying "Sauvegarde terminée".
class FenetreSauvegarde : public QWidget {
    Q_OBJECT
public:
    explicit FenetreSauvegarde(QWidget *parent = nullptr);

    QString archive() const { return archive_; }
    void setArchive(const QString &path);
    bool sauvegardee() const { return sauvegardee_; }

public slots:
    void choisirArchive();
    void valider();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString archive_;
    QLabel *chemin_;
    QPushButton *ok_;
    bool sauvegardee_ = false;
};

// The procedures the frame calls by name.
rt::Task<> LanceSauvegarde(rt::Context &ctx);
rt::Task<> LANCERESTAURATION(rt::Context &ctx);

} // namespace kennel
