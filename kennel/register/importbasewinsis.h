#pragma once
// ImportBaseWinSIS_CAT (registered by name; the frame's menu Utilitaires >
// "Import WinSiS-CAT" calls it on its own context) and what it shows at the
// end: the elapsed time and the report of the lines put aside.
#include "kennel/register/import_winsis.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace kennel::winsis {

// "h:mm:ss".
QString dureeTexte(qint64 ms);

// The lines the import put aside, with their reasons; "Enregistrer…" writes
// them to a text file.
class FenetreRapport : public QWidget {
public:
    explicit FenetreRapport(const QList<Rejet> &rapport);
    QPlainTextEdit *texte() const { return texte_; }
    QPushButton *boutonEnregistrer() const { return enregistrer_; }
    QPushButton *boutonFermer() const { return fermer_; }

private:
    void enregistrer();

    QPlainTextEdit *texte_;
    QPushButton *enregistrer_, *fermer_;
};

} // namespace kennel::winsis
