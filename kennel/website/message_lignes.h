#pragma once
// The window "Fichier de données créé" (`MessageLignesOK`), shown once the
// data script is written: the script copied into the local site, then, on
// "Continuer => FTP", the photos (on request) and the data sent, and the
// remote install page opened.
#include "runtime/context.h"

#include <QWidget>

class QPushButton;

namespace kennel::site {

class FenetreLignesOK : public QWidget {
    Q_OBJECT
public:
    explicit FenetreLignesOK(const QString &dossierLocal, QWidget *parent = nullptr);

    QPushButton *boutonContinuer() const { return continuer_; }
    QPushButton *boutonTerminer() const { return terminer_; }
    // Set when the window closes through "Continuer => FTP".
    bool continuer() const { return continuer_choisi_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPushButton *continuer_;
    QPushButton *terminer_;
    bool continuer_choisi_ = false;
};

} // namespace kennel::site

// Registered procedure, run in the caller's context.
rt::Task<> MessageLignesOK(rt::Context &ctx);
