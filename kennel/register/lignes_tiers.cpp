/*
 * Shared pieces of the register's forms. The code reads a third party by its exact id into a
 * view's buffer and shows it through labels laid out on a grid. It calls a picker that writes the
 * chosen id back into the record. It also builds the form's top line and the red required mark,
 * and shows a refused check. lireTiers fills the table buffer that LignesTiers::afficher then
 * displays, so callers read before they display.
 */
#include "kennel/register/lignes_tiers.h"

#include "common/procedures.h"
#include "kennel/register/regles_livrees.h"
#include "runtime/form/form.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace kennel::livre {

// Record and memos are cleared first, so a failed read never leaves an earlier party in the
// buffer. With id 0 the lookup is skipped. A get on KEY_ID returning 0 counts as found; any other
// return clears the buffer again and gives false.
bool lireTiers(rt::db::Table &t, qint64 id)
{
    t.record().clear();
    t.record().clearMemos();
    t.setInteger("ID", id);
    if (id != 0 && t.get(QStringLiteral("KEY_ID")) == 0)
        return true;
    t.record().clear();
    t.record().clearMemos();
    return false;
}

LignesTiers LignesTiers::creer(QWidget *parent, const QString &prefixe)
{
    auto valeur = [parent, &prefixe](const char *name) {
        auto *l = new QLabel(parent);
        l->setObjectName(prefixe + u'_' + QString::fromLatin1(name));
        l->setFrameShape(QFrame::StyledPanel);
        // Each label is at least about 20 average characters wide, so an empty party still leaves
        // visible boxes.
        l->setMinimumWidth(l->fontMetrics().averageCharWidth() * 20);
        return l;
    };
    LignesTiers t;
    t.nom = valeur("NOM");
    t.prenom = valeur("PRENOM");
    t.affixe = valeur("AFFIXE");
    t.adresse = valeur("ADRESSE");
    t.complement = valeur("COMPLEMENT");
    t.ville = valeur("VILLE");
    t.pays = valeur("PAYS");
    return t;
}

// Only the given labels are placed; new ones are made just for the captions. From row 0: name and
// first name on row 0, affixe on 1, the prompt with the address on 2, complement on 3, town on 4,
// country on 5, and 6 is returned.
int LignesTiers::placer(QGridLayout *g, int row, const QString &promptAdresse) const
{
    QWidget *parent = g->parentWidget();
    g->addWidget(nom, row, 2);
    g->addWidget(prenom, row++, 3);
    g->addWidget(new QLabel(QStringLiteral("Affixe :"), parent), row, 0);
    g->addWidget(affixe, row++, 1, 1, 3);
    g->addWidget(new QLabel(promptAdresse, parent), row, 0);
    for (QLabel *l : {adresse, complement, ville, pays})
        g->addWidget(l, row++, 1, 1, 3);
    return row;
}

void LignesTiers::afficher(const rt::db::Table &t) const
{
    nom->setText(t.text("NOM"));
    prenom->setText(t.text("PRENOM"));
    affixe->setText(t.text("AFFIXE"));
    adresse->setText(t.text("ADRESSE"));
    complement->setText(t.text("COMPLEMENT"));
    // Postal code and town are joined by one space and trimmed, so a missing part leaves no stray
    // space.
    ville->setText((t.text("CODEPOSTAL") + u' ' + t.text("VILLE")).trimmed());
    pays->setText(t.text("PAYS"));
}

rt::Task<> choisirTiers(rt::form::UpdateForm &form, const rt::db::TableDecl &vue, QString champ,
                        QString procedure)
{
    rt::db::Table &t = form.tableOf(vue);
    t.record().clear();
    // The picker starts positioned on the id the record holds now.
    t.setInteger("ID", form.record().integer(champ));
    rt::Context &ctx = form.context();
    ctx.GLOBALREQUEST = rt::request::Select;
    ctx.GLOBALRESPONSE = rt::response::None;
    rt::Task<> appel = common::callProcedure(ctx, procedure);
    // Request and response are reset once the picker answers, so its answer is not left on the
    // form's context. Only Completed copies the view's ID into `champ`.
    std::function<void(int)> prendre = [&form, &ctx, &t, champ](int reponse) {
        ctx.GLOBALREQUEST = rt::request::None;
        ctx.GLOBALRESPONSE = rt::response::None;
        if (reponse == rt::response::Completed)
            form.record().setInteger(champ, t.integer("ID"));
    };
    co_await form.callWindow(std::move(appel), std::move(prendre));
}

QLayout *enteteFiche(rt::form::UpdateForm &form)
{
    auto *entete = new QHBoxLayout;
    auto *numero = nomme(new QLabel(&form), "ID");
    auto *creee = nomme(new QLabel(&form), "DATECREATION");
    form.bindDisplay(numero, QStringLiteral("ID"), QStringLiteral("@n_6"));
    form.bindDisplay(creee, QStringLiteral("DATECREATION"), QStringLiteral("@d6b"));
    entete->addWidget(new QLabel(QStringLiteral("Fiche N°."), &form));
    entete->addWidget(numero);
    entete->addWidget(new QLabel(QStringLiteral(", créée le :"), &form));
    entete->addWidget(creee);
    entete->addStretch();
    return entete;
}

QLabel *marque(QWidget *parent, const char *field)
{
    auto *m = new QLabel(QStringLiteral("*"), parent);
    m->setObjectName(QStringLiteral("MARQUE_") + QString::fromLatin1(field));
    m->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    return m;
}

// Focus goes to the first binding on the refused field; when no binding matches, only the message
// is shown.
void montrerRefus(rt::form::UpdateForm &form, const Refus &refus)
{
    rt::msg::show(form.windowTitle(), refus.message, rt::msg::Icon::None);
    const int champ = form.record().decl().fieldIndex(refus.champ);
    for (const auto &b : form.bindings())
        if (b->field() == champ) {
            b->focusBack();
            return;
        }
}

} // namespace kennel::livre
