// MAJ_Expos and MAJ_Expos2: one show-result form in two variants. MAJ_Expos
// (the show list's) chooses the dog; MAJ_Expos2 (the animal form's) shows
// the dog of the caller's REPRODUCTEURS buffer, read-only, on a tab
// "Général". Both number a new result on opening, take today for a result
// without a day, refuse a place or a class outside their lists (a class
// missing from EXPOS_CLASSES says so with message 11), add a qualifier or a
// title on demand, and keep the highest distinction to one result of a dog.
#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/shows/regles_resultats.h"
#include "kennel/stock/select_reproducteurs.h"
#include "runtime/date.h"
#include "runtime/form/bindings.h"
#include "runtime/form/form.h"
#include "runtime/list/condition.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kennel::resultats {

namespace {

using rt::list::Cond;
using rt::list::field;

bool deuxieme(const QString &procedure) { return procedure == u"MAJ_Expos2"; }

// Builds the form options from the procedure name: EXPOSITIONS is the edited table, and the two
// variants' captions differ only in the capital and the final period.
rt::form::Options optionsExpos(const QString &procedure)
{
    rt::form::Options o;
    o.procedure = procedure;
    o.iniFile = common::kKennelIni;
    o.table = &common::EXPOSITIONS();
    // The alias is the table autreDistinction walks with next(), so the scan for the dog's other
    // results runs on it rather than on EXPOSITIONS.
    o.otherTables = {&common::EXPOSITIONS_ALIAS(), &common::REPRODUCTEURS()};
    const bool v2 = deuxieme(procedure);
    o.captions[rt::request::Insert] = v2 ? QStringLiteral("Ajouter une exposition.") : QStringLiteral("Ajouter une Exposition");
    o.captions[rt::request::Change] = v2 ? QStringLiteral("Modifier une exposition.") : QStringLiteral("Modifier une Exposition");
    o.captions[rt::request::View] = QStringLiteral("View Record");
    o.cancelQuestion = rt::form::CancelQuestion::None;
    return o;
}

// The presence codes of the dogs a result may name: present, retired,
// outside studs used here, bred here and ceded.
Cond chiensPossibles()
{
    const auto f = field(common::REPRODUCTEURS(), "PRESENTELEVAGE");
    // Any other presence code, an empty one included, keeps the dog out of the picker.
    return Cond::equal(f, "O") || Cond::equal(f, "R") || Cond::equal(f, "X") || Cond::equal(f, "I");
}

// One show-result form whose layout and dog handling depend on v2_; opening, validate and the dog
// helpers share the REPRODUCTEURS and EXPOSITIONS_ALIAS buffers through tableOf.
class FicheExpos : public rt::form::UpdateForm {
public:
    // The variant is fixed here, from the procedure name, and is never re-read.
    FicheExpos(rt::Context &ctx, const QString &procedure)
        : UpdateForm(ctx, common::form::services(), optionsExpos(procedure)), v2_(deuxieme(procedure))
    {
        setObjectName(procedure);
        auto *main = new QVBoxLayout(this);
        auto *entete = new QHBoxLayout;
        auto *numero = new QLabel(this), *creee = new QLabel(this);
        bindDisplay(numero, QStringLiteral("ID"), QStringLiteral("@n6"));
        bindDisplay(creee, QStringLiteral("DATECREATION"), QStringLiteral("@d6b"));
        entete->addWidget(new QLabel(QStringLiteral("Fiche N°."), this));
        entete->addWidget(numero);
        entete->addWidget(new QLabel(v2_ ? QStringLiteral(", créée le :") : QStringLiteral("Créée le :"), this));
        entete->addWidget(creee);
        entete->addStretch();
        entete->addWidget(new QLabel(QStringLiteral("Expositions de beauté"), this));
        main->addLayout(entete);

        // The controls' parent defaults to the form itself; only the second variant puts them on a
        // tab page.
        QWidget *page = this;
        if (v2_) {
            auto *onglets = new QTabWidget(this);
            page = new QWidget(onglets);
            onglets->addTab(page, QStringLiteral("Général"));
            main->addWidget(onglets, 1);
        }
        // In the second variant the form layout belongs to the tab page; otherwise it is nested in
        // the main layout with stretch 1, taking the spare height.
        auto *f = new QFormLayout;
        if (v2_)
            page->setLayout(f);
        else
            main->addLayout(f, 1);

        // The dog.
        auto *chien = new QHBoxLayout;
        // Display only: no picker and no edit signal, so nommer shows whatever dog the caller left
        // in the REPRODUCTEURS buffer.
        if (v2_) {
            auto *id = new QLabel(page);
            bindDisplay(id, QStringLiteral("IDCHIEN"), QStringLiteral("@n_6b"));
            chien->addWidget(id);
        } else {
            choisirChien_ = new QPushButton(QStringLiteral("Chien "), page);
            auto *id = new QLineEdit(page);
            id->setObjectName(QStringLiteral("IDCHIEN"));
            bindNumber(id, QStringLiteral("IDCHIEN"));
            chien->addWidget(choisirChien_);
            chien->addWidget(id);
            // The click spawns choisir on the context instead of awaiting it, so the slot returns
            // at once while the picker runs.
            connect(choisirChien_, &QPushButton::clicked, this, [this] { context().spawn(choisir()); });
            // A typed number is looked up again when editing ends, so the name beside it follows
            // the number.
            connect(id, &QLineEdit::editingFinished, this, [this] { nommer(); });
        }
        nom_ = new QLabel(page);
        // Forty wide letters fix a floor on the label's width, so a short or empty name does not
        // shrink the row.
        nom_->setMinimumWidth(nom_->fontMetrics().horizontalAdvance(QString(40, u'M')));
        chien->addWidget(nom_, 1);
        f->addRow(chien);

        auto *date = new QLineEdit(page);
        auto *calendrier = new QPushButton(QStringLiteral("Date"), page);
        calendrier->setToolTip(QStringLiteral("Choisir une date"));
        bindDate(date, QStringLiteral("DATE"), calendrier);
        auto *rangDate = new QHBoxLayout;
        rangDate->addWidget(calendrier);
        rangDate->addWidget(date);
        rangDate->addStretch();
        f->addRow(rangDate);

        lieu_ = combo(page, "LIEU");
        // A place must be a LIEU of COMMUNES, matched on its first 45 characters; refuseSilently
        // with no refused handler refuses an unknown place without any prompt.
        rt::form::CodeTable lieux{&common::COMMUNES(), QStringLiteral("LIEU"), QString(), QString(), QStringLiteral("Lieu")};
        lieux.refuseSilently = true;
        lieux.matchLength = 45;
        bindCode(lieu_, QStringLiteral("LIEU"), lieux);
        f->addRow(QStringLiteral("Lieu de l'exposition :"), lieu_);

        auto *type = new QLineEdit(page);
        type->setObjectName(QStringLiteral("TYPE"));
        bindText(type, QStringLiteral("TYPE"));
        type->setMaxLength(20);
        auto *rangType = new QHBoxLayout;
        rangType->addWidget(type);
        rangType->addWidget(new QLabel(QStringLiteral("(toutes races SCC, Spéciales de races, baby-show, etc)"), page));
        f->addRow(QStringLiteral("Type de l'exposition :"), rangType);

        auto *juge = new QLineEdit(page);
        juge->setObjectName(QStringLiteral("JUGE"));
        bindText(juge, QStringLiteral("JUGE"));
        f->addRow(QStringLiteral("Juge :"), juge);

        classe_ = combo(page, "CLASSE");
        // Classes are looked up by their LIBELLE; a missing one is refused through the handler
        // below rather than offered for addition.
        rt::form::CodeTable classes{&common::EXPOS_CLASSES(), QStringLiteral("LIBELLE"), QString(), QString(),
                                    QStringLiteral("Libellé")};
        classes.refuseSilently = true;
        classes.refused = [this](const QString &) {
            services().message(11, QStringLiteral("Expos_Classes"), QStringLiteral("EXP:Classe"));
        };
        bindCode(classe_, QStringLiteral("CLASSE"), classes);
        f->addRow(QStringLiteral("Classe :"), classe_);

        auto *classement = new QLineEdit(page);
        classement->setObjectName(QStringLiteral("CLASSEMENT"));
        bindText(classement, QStringLiteral("CLASSEMENT"), rt::form::Typing::Digits);
        f->addRow(QStringLiteral("Classement :"), classement);

        auto *qualificatif = combo(page, "QUALIFICATIF");
        bindCode(qualificatif, QStringLiteral("QUALIFICATIF"), ajoutable(common::EXPOS_QUALIFICATIFS(), "Qualificatif non trouvé !"));
        f->addRow(QStringLiteral("Qualificatif :"), qualificatif);
        auto *titre = combo(page, "TITRE");
        bindCode(titre, QStringLiteral("TITRE"), ajoutable(common::EXPOS_TITRES(), "Titre non trouvé !"));
        f->addRow(QStringLiteral("Titre obtenu :"), titre);

        meilleur_ = new QCheckBox(QStringLiteral("Cochez si plus haute distinction"), page);
        meilleur_->setObjectName(QStringLiteral("BESTTITRE"));
        // A ticked box stores "1" and an unticked one an empty text; opening and validate both
        // test for "1".
        bindCheck(meilleur_, QStringLiteral("BESTTITRE"), QStringLiteral("1"), QString());
        f->addRow(meilleur_);

        auto *commentaires = new QPlainTextEdit(page);
        commentaires->setObjectName(QStringLiteral("COMMENTAIRES"));
        bindMemo(commentaires, QStringLiteral("COMMENTAIRES"));
        f->addRow(QStringLiteral("Commentaires:"), commentaires);

        auto *boutons = new QHBoxLayout;
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        auto *annuler = new QPushButton(QStringLiteral("Annuler"), this);
        auto *aide = new QPushButton(QStringLiteral("Aide"), this);
        boutons->addStretch();
        boutons->addWidget(ok);
        boutons->addWidget(annuler);
        boutons->addWidget(aide);
        main->addLayout(boutons);
        setOkButton(ok);
        setCancelButton(annuler);
    }

    QComboBox *lieu() const { return lieu_; }
    QComboBox *classe() const { return classe_; }
    QCheckBox *meilleur() const { return meilleur_; }
    QPushButton *choisirChien() const { return choisirChien_; }
    QLabel *nom() const { return nom_; }

protected:
    // DATE 0 means the result has no day yet.
    void startEditing(rt::db::Record &r) override
    {
        // A result without a day takes today; stored only with another change.
        if (r.integer("DATE") == 0)
            r.setInteger("DATE", rt::date::today());
    }
    // The creation date is always today's, whatever the entered result date.
    void prime(rt::db::Record &r) override { r.setInteger("DATECREATION", rt::date::today()); }
    void opening() override
    {
        // The box as it stood on opening lets validate tell a box ticked in this session from one
        // that was already stored.
        meilleurALOuverture_ = record().text("BESTTITRE") == u"1";
        nommer();
    }
    // The rule in regles_resultats gets the box now, the box on opening and whether the form only
    // views; autreDistinction is handed over as a callable, not as its result.
    bool validate() override
    {
        EtatDistinction etat{record().text("BESTTITRE") == u"1", meilleurALOuverture_,
                             request() == rt::request::View};
        if (distinctionARetirer(etat, [this] { return autreDistinction(); })) {
            rt::msg::show(QString(), messageDistinction(), rt::msg::Icon::None, rt::msg::Ok);
            // The box as the record: cleared, nothing typed left in it.
            record().setText("BESTTITRE", QString());
            if (rt::form::Binding *b = bindingOf(meilleur_))
                b->setDirty(false);
            redisplay();
        }
        return true; // the save goes on either way
    }

private:
    // A code list whose missing values are added on demand.
    static rt::form::CodeTable ajoutable(const rt::db::TableDecl &table, const char *caption)
    {
        // Unlike the place and class lists, nothing sets refuseSilently or a refused handler, and
        // matchLength keeps its default.
        rt::form::CodeTable c;
        c.table = &table;
        c.caption = QString::fromUtf8(caption);
        return c;
    }
    static QComboBox *combo(QWidget *parent, const char *name)
    {
        // Each combo is named after the field it binds, as the line edits are.
        auto *c = new QComboBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    }

    // Another result of the dog holds the highest distinction.
    bool autreDistinction()
    {
        // Example: for dog 12 and result 40, with stored results 38 (box empty), 40 ("1") and 41
        // ("1"), the scan skips 40 as itself and returns true at 41.
        rt::db::Table &exa = tableOf(common::EXPOSITIONS_ALIAS());
        const qint64 chien = record().integer("IDCHIEN"), id = record().integer("ID");
        // Clearing the alias buffer first leaves no value from an earlier scan in the key fields.
        exa.record().clear();
        exa.setInteger("IDCHIEN", chien);
        // No dog means nothing to compare, and a failed positioning on KEY_IDCHIEN means no result
        // to look at; both count as no other distinction.
        if (chien == 0 || exa.setFromBuffer(QStringLiteral("KEY_IDCHIEN")) != 0)
            return false;
        // The loop ends at the first record of another dog or when next() fails, so only this
        // dog's run of results is read.
        while (exa.next() == 0 && exa.integer("IDCHIEN") == chien)
            if (exa.integer("ID") != id && exa.text("BESTTITRE") == u"1")
                return true;
        return false;
    }

    // The dog's full name: MAJ_Expos reads the dog, MAJ_Expos2 shows the
    // caller's.
    void nommer()
    {
        // The first variant reads the dog by KEY_ID into the shared REPRODUCTEURS buffer; on no
        // dog or a failed read it clears the record and its memos, so no earlier dog's name
        // survives.
        rt::db::Table &rep = tableOf(common::REPRODUCTEURS());
        if (!v2_) {
            rep.record().clear();
            rep.setInteger("ID", record().integer("IDCHIEN"));
            if (record().integer("IDCHIEN") == 0 || rep.get(QStringLiteral("KEY_ID")) != 0) {
                rep.record().clear();
                rep.record().clearMemos();
            }
        }
        // A buffer ID of 0 leaves the label empty.
        const bool connu = rep.integer("ID") != 0;
        nom_->setText(connu ? common::NOMCOMPLET(rep.text("NOM"), rep.text("AFFIXE"), rep.text("AFFIXEPLACE"), 80)
                            : QString());
    }

    rt::Task<> choisir()
    {
        rt::db::Table &rep = tableOf(common::REPRODUCTEURS());
        // The current dog's number is put in the REPRODUCTEURS buffer before the picker runs.
        rep.setInteger("ID", record().integer("IDCHIEN"));
        const int r = co_await Select_Reproducteur(context(), chiensPossibles());
        // On completion the dog is taken from the REPRODUCTEURS buffer as the picker left it.
        if (r == rt::response::Completed)
            record().setInteger("IDCHIEN", rep.integer("ID"));
        // Cancelled: the result keeps its dog, whatever the picker left.
        redisplay();
        nommer();
    }

    bool v2_;
    // Set by opening and read only by validate.
    bool meilleurALOuverture_ = false;
    QComboBox *lieu_ = nullptr, *classe_ = nullptr;
    QCheckBox *meilleur_ = nullptr;
    QPushButton *choisirChien_ = nullptr;
    QLabel *nom_ = nullptr;
};

// The form lives in this coroutine's frame until exec() finishes.
rt::Task<> lancer(rt::Context &ctx, const QString &procedure)
{
    FicheExpos fiche(ctx, procedure);
    co_await fiche.exec();
}

} // namespace

// Only the exact name "MAJ_Expos2" selects the second variant; any other name builds the first.
rt::Task<> MAJ_Expos(rt::Context &ctx) { co_await lancer(ctx, QStringLiteral("MAJ_Expos")); }
rt::Task<> MAJ_Expos2(rt::Context &ctx) { co_await lancer(ctx, QStringLiteral("MAJ_Expos2")); }
ZK_PROCEDURE(MAJ_Expos);
ZK_PROCEDURE(MAJ_Expos2);

} // namespace kennel::resultats
