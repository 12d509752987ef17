#pragma once
// The preferences form: the captions of the ten free fields, the switch that
// prints without a preview, and the path of the user's text editor, all in
// the settings record. OK writes back only the fields changed here.
#include "runtime/context.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace common {
class EnregistrementParametres;
}

namespace kennel {

class FormulairePreferences : public QWidget {
    Q_OBJECT
public:
    // parametres: the context's settings record, read already.
    FormulairePreferences(rt::Context &ctx, common::EnregistrementParametres &parametres,
                          QWidget *parent = nullptr);

    QLineEdit *libelle(int n) const { return libelles_[n - 1]; } // 1..10
    QPushButton *boutonFichier(int n) const;                     // 6..10
    QCheckBox *sansPrevisualisation() const { return previsualisation_; }
    QLineEdit *editeurTexte() const { return editeur_; }
    QPushButton *boutonEditeur() const { return choisirEditeur_; }
    QPushButton *boutonOk() const { return ok_; }
    QPushButton *boutonAnnuler() const { return annuler_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void accepter();

    rt::Context &ctx_;
    common::EnregistrementParametres &parametres_;
    QLineEdit *libelles_[10] = {};
    QPushButton *fichiers_[5] = {};
    QCheckBox *previsualisation_;
    QLineEdit *editeur_;
    QPushButton *choisirEditeur_;
    QPushButton *ok_;
    QPushButton *annuler_;
};

} // namespace kennel

// Registered procedure: started by the frame's "Paramétrage" > "Champs libres / Divers".
rt::Task<> MAJ_ZMXinit(rt::Context &ctx);
