/*
 * Opens a window for choosing a male and a female, then prints the mating certificate for that
 * pair. Lance_Imprime_Certificat_Saillie keeps the sire and dam alias tables in use for the
 * window's life, restores and saves its placement, and always ends with a Cancelled response. Each
 * picker button spawns choisir, which stores the chosen id and full name in the window's own
 * members. rafraichir shows those names and enables printing only when both ids are set, and
 * imprimer hands both ids to imprimerCertificatCouple.
 */
#include "kennel/reproduction/lance_certificat.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/reproduction/certificat_saillie.h"
#include "kennel/stock/select_reproducteurs.h"
#include "runtime/icons.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace kennel::reproduction {

namespace {

// Serves as both the window's object name and its placement key in the kennel ini.
const QString kNom = QStringLiteral("Lance_Imprime_Certificat_Saillie");

class LanceCertificat : public QWidget {
public:
    LanceCertificat(rt::Context &ctx, impression::Sortie sortie) : ctx_(ctx), sortie_(sortie)
    {
        setObjectName(kNom);
        setWindowTitle(QStringLiteral("Impression d'un certificat de saillie"));
        auto *grid = new QGridLayout(this);
        // Builds a named button; a null image leaves it without an icon.
        auto bouton = [this](const char *nom, const char *texte, const char *image) {
            auto *b = new QPushButton(QString::fromUtf8(texte), this);
            b->setObjectName(QString::fromUtf8(nom));
            if (image)
                b->setIcon(rt::icons::icon(QString::fromUtf8(image)));
            return b;
        };
        auto affichage = [this](const char *nom) {
            auto *l = new QLabel(this);
            l->setObjectName(QString::fromUtf8(nom));
            l->setFrameShape(QFrame::StyledPanel);
            // Room for a full name of 60 characters.
            l->setMinimumWidth(l->fontMetrics().averageCharWidth() * 45);
            return l;
        };
        choixMale_ = bouton("BUTTONMALE", "Choisir un mâle", nullptr);
        nomPere_ = affichage("NOMCOMPLETPERE");
        choixFemelle_ = bouton("BUTTONFEMELLE", "Choisir une femelle", nullptr);
        nomMere_ = affichage("NOMCOMPLETMERE");
        imprime_ = bouton("BUTTONIMPRESSION", "Imprime", "printer.ico");
        fermer_ = bouton("FERMERBUTTON", "Fermer", "close-icon_32.jpg");
        grid->addWidget(choixMale_, 0, 0);
        grid->addWidget(nomPere_, 0, 1);
        grid->addWidget(choixFemelle_, 1, 0);
        grid->addWidget(nomMere_, 1, 1);
        auto *boutons = new QHBoxLayout;
        boutons->addStretch(1);
        boutons->addWidget(imprime_);
        boutons->addWidget(fermer_);
        grid->addLayout(boutons, 2, 0, 1, 2);
        grid->setColumnStretch(1, 1);
        // Each click spawns a coroutine on the context, so the slot returns while the picker or
        // the print runs.
        connect(choixMale_, &QPushButton::clicked, this, [this] { ctx_.spawn(choisir(true)); });
        connect(choixFemelle_, &QPushButton::clicked, this, [this] { ctx_.spawn(choisir(false)); });
        connect(imprime_, &QPushButton::clicked, this, [this] { ctx_.spawn(imprimer()); });
        connect(fermer_, &QPushButton::clicked, this, &QWidget::close);
        rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
        rafraichir();
    }

private:
    rt::Task<> choisir(bool male)
    {
        // The picker works on the sire or dam alias and is restricted to the matching sex, "M" or
        // "F".
        const auto &alias = male ? common::REPROD_ALIAS_PERE() : common::REPROD_ALIAS_MERE();
        const rt::list::Cond sexe = rt::list::Cond::equal(rt::list::field(alias, "SEXE"), male ? "M" : "F");
        ctx_.GLOBALREQUEST = rt::request::Select;
        const int r = male ? co_await Select_Pere(ctx_, sexe) : co_await Select_Mere(ctx_, sexe);
        const rt::db::Table &t = ctx_.local<rt::db::TableSet>()[alias];
        // A pick counts only when the picker completes with a nonzero ID. Otherwise the id becomes
        // 0 and the name empty, so a cancelled pick also clears an earlier choice and disables
        // printing.
        const bool choisi = r == rt::response::Completed && t.integer("ID") != 0;
        (male ? pere_ : mere_) = choisi ? qint32(t.integer("ID")) : 0;
        (male ? nomPereTexte_ : nomMereTexte_) =
            choisi ? common::NOMCOMPLET(t.text("NOM"), t.text("AFFIXE"), t.text("AFFIXEPLACE"), 60).trimmed()
                   : QString();
        rafraichir();
    }

    rt::Task<> imprimer()
    {
        // The button stays disabled during the print so a second print cannot start. rafraichir
        // enables it again afterwards, since both ids are still set.
        imprime_->setEnabled(false);
        co_await imprimerCertificatCouple(ctx_, pere_, mere_, sortie_);
        rafraichir();
    }

    void rafraichir()
    {
        nomPere_->setText(nomPereTexte_);
        nomMere_->setText(nomMereTexte_);
        imprime_->setEnabled(pere_ != 0 && mere_ != 0);
    }

    rt::Context &ctx_;
    impression::Sortie sortie_;
    QPushButton *choixMale_, *choixFemelle_, *imprime_, *fermer_;
    QLabel *nomPere_, *nomMere_;
    // 0 means no animal chosen on that side.
    qint32 pere_ = 0, mere_ = 0;
    QString nomPereTexte_, nomMereTexte_;
};

} // namespace

rt::Task<> Lance_Imprime_Certificat_Saillie(rt::Context &ctx, impression::Sortie sortie)
{
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    {
        rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
        // Both alias tables are held and opened through the form services for as long as the inner
        // block runs, which ends before the final response is set.
        rt::db::TablesInUse inUse({&tables[common::REPROD_ALIAS_MERE()], &tables[common::REPROD_ALIAS_PERE()]},
                                  [&ctx](rt::db::Table &t) { common::form::services().openTable(ctx, t); });
        LanceCertificat fenetre(ctx, sortie);
        common::INIRESTOREWINDOW(kNom, common::kKennelIni, &fenetre);
        co_await ctx.run(fenetre);
        common::INISAVEWINDOW(kNom, common::kKennelIni, &fenetre);
    }
    // The response is Cancelled whatever happened in the window.
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
}

// Registered through a lambda that passes the default output.
const common::ProcedureRegistrar parNom("Lance_Imprime_Certificat_Saillie", [](rt::Context &ctx) -> rt::Task<> {
    co_await Lance_Imprime_Certificat_Saillie(ctx);
});

} // namespace kennel::reproduction
