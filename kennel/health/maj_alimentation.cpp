/*
 * Edits one feeding plan of ALIMENTATION through FicheAlimentation, an UpdateForm whose
 * constructor lays out and binds each field, and registers MAJ_Alimentation to run it. The
 * procedure reads the animal id and origin from the globals common::IDCHIEN2 and
 * common::FICHIERORIGINE, passes them into the form, and clears both once the form is gone. The
 * overridden hooks share the form's record. prime fills a new plan with today's dates, the animal
 * and one meal, and startEditing stamps the change date. opening blanks the brand when ALIM_MARQUE
 * is empty and locks every field in a View.
 */
#include "kennel/health/maj_alimentation.h"

#include "common/form/form_services.h"
#include "common/frame/frame_services.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/form/field_width.h"
#include "runtime/form/form.h"
#include "runtime/form/spin_binding.h"
#include "runtime/icons.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kennel {

// Eight kinds, built once; the form's drop list puts a blank entry before them, so an unset type
// is a valid choice shown at index 0.
const QStringList &typesAlimentation()
{
    static const QStringList s{QStringLiteral("Croquettes sèches"), QStringLiteral("Croquettes humides"),
                               QStringLiteral("B.A.R.F."),          QStringLiteral("Rations ménagères"),
                               QStringLiteral("Viandes crues"),     QStringLiteral("Abats"),
                               QStringLiteral("Lait maternisé"),    QStringLiteral("Autres")};
    return s;
}

namespace {

class FicheAlimentation : public rt::form::UpdateForm {
public:
    // The animal and origin are stored for prime, which needs them when a new plan is filled.
    FicheAlimentation(rt::Context &ctx, qint32 chien, QString origine)
        : UpdateForm(ctx, common::form::services(), options()), chien_(chien), origine_(std::move(origine))
    {
        setWindowIcon(rt::icons::icon(QStringLiteral("PG.ICO")));
        auto *layout = new QVBoxLayout(this);

        // The header: number, creation and change dates, and the animal.
        auto *entete = new QHBoxLayout;
        layout->addLayout(entete);
        // Each header item is a label named after its field and bound for display with the given
        // picture; a null avant adds no leading text, as for the animal and origin.
        auto affiche = [&](const char *champ, const char *picture, const char *avant) {
            if (avant)
                entete->addWidget(new QLabel(QString::fromUtf8(avant), this));
            auto *l = new QLabel(this);
            l->setObjectName(QString::fromLatin1(champ));
            bindDisplay(l, QString::fromLatin1(champ), QString::fromLatin1(picture));
            entete->addWidget(l);
        };
        affiche("ID", "@n06", "Fiche N°. ");
        affiche("DATECREATION", "@d06b", ", créée le :");
        affiche("DATEMODIFICATION", "@d06b", ", modifiée le :");
        // A gap of three average character widths separates the dates from the animal.
        entete->addSpacing(fontMetrics().averageCharWidth() * 3);
        affiche("IDCHIEN", "@n6", nullptr);
        affiche("FICHIERORIGINE", "@s1", nullptr);
        entete->addStretch();

        auto *grille = new QGridLayout;
        layout->addLayout(grille);
        int ligne = 0;
        const QString tip = QStringLiteral("Date de la mise en place au format dd/mm/aaaa.");
        auto *calendrier = new QPushButton(QStringLiteral("Mis en place le : ..."), this);
        calendrier->setIcon(rt::icons::icon(QStringLiteral("calendar.ico")));
        calendrier->setToolTip(tip);
        miseEnService_ = new QLineEdit(this);
        miseEnService_->setObjectName(QStringLiteral("DATEMISEENSERVICE"));
        miseEnService_->setToolTip(tip);
        bindDate(miseEnService_, QStringLiteral("DATEMISEENSERVICE"), calendrier).named(QStringLiteral("Mis en place le"));
        rt::form::fitWidthToLength(miseEnService_, 10);
        grille->addWidget(calendrier, ligne, 0);
        // ligne++ moves to the next row only after the date is placed; later rows advance through
        // rangee's return value.
        grille->addWidget(miseEnService_, ligne++, 1, Qt::AlignLeft);

        type_ = new QComboBox(this);
        type_->setObjectName(QStringLiteral("TYPEALIMENTATION"));
        // The stored type is one of the listed strings, with a blank in front so an empty field
        // still matches an entry.
        bindList(type_, QStringLiteral("TYPEALIMENTATION"), QStringList{QString()} + typesAlimentation());
        ligne = rangee(grille, ligne, "Type d'aliment", type_);

        marque_ = new QComboBox(this);
        marque_->setObjectName(QStringLiteral("MARQUEALIMENT"));
        rt::form::CodeTable code;
        code.table = &common::ALIM_MARQUE();
        code.caption = QStringLiteral("Marque non trouvée!");
        code.heading = QStringLiteral("Libellé");
        code.blankLookedUp = true; // no brand is a brand the list must hold
        bindCode(marque_, QStringLiteral("MARQUEALIMENT"), code);
        rt::form::fitWidthToLength(marque_, 30);
        ligne = rangee(grille, ligne, "Marque aliment : ", marque_);

        gamme_ = new QLineEdit(this);
        gamme_->setObjectName(QStringLiteral("GAMMEALIMENT"));
        bindText(gamme_, QStringLiteral("GAMMEALIMENT"));
        rt::form::fitWidthToLength(gamme_);
        ligne = rangee(grille, ligne, "Gamme aliment :", gamme_);

        preconisee_ = ration("RATIONPRECONISEE");
        auto *p = new QHBoxLayout;
        p->addWidget(preconisee_);
        p->addWidget(new QLabel(QStringLiteral("g."), this));
        p->addStretch();
        // The prompt's buddy is the ration field itself, while column 1 receives the layout
        // holding the field and its unit label.
        ligne = rangee(grille, ligne, "Ration préconisée :", preconisee_, p);

        distribuee_ = ration("RATIONDISTRIBUEE");
        repas_ = new QSpinBox(this);
        repas_->setObjectName(QStringLiteral("NB_REPAS"));
        // Meals per day run from 1 to 9; prime sets 1 on a new plan, the spin box's lowest value.
        repas_->setRange(1, 9);
        repas_->setSingleStep(1);
        bindSpin(repas_, QStringLiteral("NB_REPAS")).named(QStringLiteral("Repas"));
        auto *d = new QHBoxLayout;
        d->addWidget(distribuee_);
        d->addWidget(new QLabel(QStringLiteral("g. en "), this));
        d->addWidget(repas_);
        d->addWidget(new QLabel(QStringLiteral("repas / j"), this));
        d->addStretch();
        ligne = rangee(grille, ligne, "Ration distribuée :", distribuee_, d);

        observations_ = new QPlainTextEdit(this);
        observations_->setObjectName(QStringLiteral("OBSERVATIONS"));
        observations_->setTabChangesFocus(true);
        bindMemo(observations_, QStringLiteral("OBSERVATIONS"));
        auto *prompt = new QLabel(QStringLiteral("Observations :"), this);
        prompt->setBuddy(observations_);
        grille->addWidget(prompt, ligne, 0, Qt::AlignTop);
        grille->addWidget(observations_, ligne, 1);
        // Only the observations row grows vertically and only column 1 grows horizontally, so
        // extra room goes to the notes.
        grille->setRowStretch(ligne, 1);
        grille->setColumnStretch(1, 1);

        auto *pied = new QHBoxLayout;
        layout->addLayout(pied);
        const auto [ok, annuler] = addOkCancel(pied);
        QPushButton *aide = common::boutonAide(this, QStringLiteral("elevage.html#alimentation"));
        pied->addWidget(aide);
        const std::vector<QWidget *> ordre{calendrier, miseEnService_, type_, marque_, gamme_, preconisee_,
                                           distribuee_, repas_,    observations_, ok, annuler, aide};
        // Chains the twelve widgets pairwise with eleven setTabOrder calls, so Tab follows the
        // listed order from the calendar button to the help button.
        for (size_t i = 1; i < ordre.size(); ++i)
            setTabOrder(ordre[i - 1], ordre[i]);
    }

    static rt::form::Options options()
    {
        rt::form::Options o;
        o.procedure = QStringLiteral("MAJ_Alimentation");
        o.iniFile = QStringLiteral("./Fichiers/zembkennel.ini");
        o.table = &common::ALIMENTATION();
        o.captions[rt::request::Insert] = QStringLiteral("Ajout aliment");
        o.captions[rt::request::Change] = QStringLiteral("Modification aliment");
        o.captions[rt::request::View] = QStringLiteral("View Record");
        o.cancelQuestion = rt::form::CancelQuestion::None;
        return o;
    }

protected:
    // Dated today at each opening; not a change of the user's.
    void startEditing(rt::db::Record &r) override
    {
        r.setInteger("DATEMODIFICATION", rt::date::today());
        // Only an unset (0) start date takes today; a date already stored is kept.
        if (r.integer("DATEMISEENSERVICE") == 0)
            r.setInteger("DATEMISEENSERVICE", rt::date::today());
    }

    void prime(rt::db::Record &r) override
    {
        // Today is read once, so the three dates of a new plan are equal even across midnight.
        const qint32 today = rt::date::today();
        r.setInteger("DATECREATION", today);
        r.setInteger("DATEMODIFICATION", today);
        r.setInteger("DATEMISEENSERVICE", today);
        r.setText("FICHIERORIGINE", origine_);
        r.setInteger("IDCHIEN", chien_);
        r.setInteger("NB_REPAS", 1);
    }

    void opening() override
    {
        // No brand at all: none can be shown.
        rt::db::Table &marques = tableOf(common::ALIM_MARQUE());
        const rt::db::Record kept = marques.record();
        // Blanks the brand only when positioning succeeds and the first next() finds no row
        // available, that is when ALIM_MARQUE holds no brand.
        if (marques.set(-1) == 0 && marques.next() == rt::db::kNotAvailable)
            record().setText("MARQUEALIMENT", QString());
        // Puts back the buffer copied before the scan, so the check leaves ALIM_MARQUE's record as
        // the rest of the form had it.
        marques.record() = kept;
        // A view shows the plan without letting it be changed.
        if (request() == rt::request::View) {
            // The line edits and the notes become read-only and keep their text selectable, while
            // the drop lists and the spin box are disabled.
            for (QLineEdit *e : {miseEnService_, gamme_, preconisee_, distribuee_})
                e->setReadOnly(true);
            for (QWidget *w : std::initializer_list<QWidget *>{type_, marque_, repas_})
                w->setEnabled(false);
            observations_->setReadOnly(true);
        }
    }

private:
    // A number-bound entry six characters wide, shared by both ration fields.
    QLineEdit *ration(const char *champ)
    {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(champ));
        bindNumber(e, QString::fromLatin1(champ));
        rt::form::fitWidthToLength(e, 6);
        return e;
    }

    // Adds a prompt buddied to the field in column 0 and either the field or the layout around it
    // in column 1, then returns the next free row.
    int rangee(QGridLayout *grille, int ligne, const char *texte, QWidget *champ, QLayout *autour = nullptr)
    {
        auto *prompt = new QLabel(QString::fromUtf8(texte), this);
        prompt->setBuddy(champ);
        grille->addWidget(prompt, ligne, 0);
        if (autour)
            grille->addLayout(autour, ligne, 1);
        else
            grille->addWidget(champ, ligne, 1, Qt::AlignLeft);
        return ligne + 1;
    }

    qint32 chien_;
    QString origine_;
    QLineEdit *miseEnService_ = nullptr, *gamme_ = nullptr, *preconisee_ = nullptr, *distribuee_ = nullptr;
    QComboBox *type_ = nullptr, *marque_ = nullptr;
    QSpinBox *repas_ = nullptr;
    QPlainTextEdit *observations_ = nullptr;
};

} // namespace

rt::Task<> MAJ_Alimentation(rt::Context &ctx)
{
    // The animal a new plan is for, handed by the caller just before.
    const qint32 chien = common::IDCHIEN2;
    const QString origine = common::FICHIERORIGINE;
    {
        // The inner block destroys the form before the globals are cleared.
        FicheAlimentation form(ctx, chien, origine);
        co_await form.exec();
    }
    // Cleared whatever the form returned, so a later call without a fresh hand-over starts from 0
    // and an empty origin.
    common::IDCHIEN2 = 0;
    common::FICHIERORIGINE.clear();
}

ZK_PROCEDURE(MAJ_Alimentation);

} // namespace kennel
