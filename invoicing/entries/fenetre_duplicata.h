#pragma once
// `Enregistre_Duplicata`, "Duplicata de factures": the scanned document of
// the line in the context's `LIGNESCOMPTABILITE` buffer, chosen, looked at
// and stored (`enregistrerDocument`). The line is read again and written
// through `LIGNECOMPTABILITE_ALIAS` (the closed-year guard and the usage log
// see the write); its `COPIE` is the name of the file written, never typed.
// A failed copy or scale is told and the line not written; "Annuler" leaves
// line and folder as they were.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "runtime/storage/record.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace invoicing::saisie {

class FenetreDuplicata : public QDialog {
    Q_OBJECT
public:
    // `ligne`: the line as stored; `dossier`: where documents are kept.
    FenetreDuplicata(const rt::db::Record &ligne, const QString &dossier, QWidget *parent = nullptr);

    QPushButton *boutonChoix() const { return choisir_; }
    QPushButton *boutonOk() const { return ok_; }
    QPushButton *boutonAnnuler() const { return annuler_; }
    QLabel *image() const { return image_; }
    QLineEdit *nom() const { return nom_; }
    // The file chosen in this window, or blank.
    QString choisi() const { return choisi_; }
    // The document's name to store once OK stored the file (blank: none).
    QString nomStocke() const { return nomStocke_; }

    void choisir();
    void regarder();
    void valider();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montrer(const QString &fichier);

    rt::db::Record ligne_;
    QString dossier_;
    QString choisi_, nomStocke_;
    QPushButton *choisir_ = nullptr, *ok_ = nullptr, *annuler_ = nullptr;
    QLabel *image_ = nullptr;
    QLineEdit *nom_ = nullptr;
};

rt::Task<> Enregistre_Duplicata(rt::Context &ctx);

} // namespace invoicing::saisie
