#pragma once
// What the register's forms share: the name and address lines of a third
// party shown beside its number (the supplier, the client), read by its
// exact id; its picker called by name; a check's refusal told.
#include "runtime/storage/table.h"
#include "runtime/task.h"

#include <QString>

class QGridLayout;
class QLayout;
class QLabel;
class QWidget;

namespace rt::form {
class UpdateForm;
}

namespace kennel::livre {

struct Refus;

// Reads the third party `id` into the view's buffer: false, the buffer
// cleared, when there is none (id 0, or deleted).
bool lireTiers(rt::db::Table &tiers, qint64 id);

struct LignesTiers {
    QLabel *nom = nullptr, *prenom = nullptr, *affixe = nullptr, *adresse = nullptr, *complement = nullptr,
           *ville = nullptr, *pays = nullptr;

    // The labels, named <prefixe>_NOM, <prefixe>_PRENOM ….
    static LignesTiers creer(QWidget *parent, const QString &prefixe);
    // Name and first name at columns 2 and 3 of `row`, then "Affixe :" and
    // the address (prompt `adresse`) on the rows below, over columns 1 to 3;
    // returns the next free row.
    int placer(QGridLayout *grille, int row, const QString &adresse) const;
    // The third party in the view's buffer (blank lines for a cleared one).
    void afficher(const rt::db::Table &tiers) const;
};

// Calls the picker `procedure` ("Select_Fournisseur", "Select_Client") by
// name on the form's context with the select request, the view's buffer on
// the record's `champ`; a choice goes to `champ`. The picker's answer is
// never the form's. The form is shown again (forced) either way.
rt::Task<> choisirTiers(rt::form::UpdateForm &form, const rt::db::TableDecl &vue, QString champ,
                        QString procedure);

// The top line of a register form: "Fiche N°." with the record's id and
// ", créée le :" with its creation date.
QLayout *enteteFiche(rt::form::UpdateForm &form);

// The red mark of a required field, named MARQUE_<field>.
QLabel *marque(QWidget *parent, const char *field);

// The widget, named (the tests and the history key find controls by name).
template <class W>
W *nomme(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A check's refusal: its message under the form's title, the focus on its
// field's control (its tab shown).
void montrerRefus(rt::form::UpdateForm &form, const Refus &refus);

} // namespace kennel::livre
