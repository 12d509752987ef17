/*
 * Edits one prescription line of MEDOCPRECRIPTION in FichePrescription and registers
 * MAJ_Prescription to run it. Besides its own table the form opens SOINS, whose buffer prime
 * copies the care number, animal and origin from. It also opens two animal alias tables, which
 * refreshWindow reads to show the animal's full name. The medicine field is read-only: the Choisir
 * button spawns choisirMedicament, which runs Select_Medoc through the context's GLOBALREQUEST and
 * GLOBALRESPONSE and copies the chosen name.
 */
#include "kennel/health/maj_prescription.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "runtime/form/field_width.h"
#include "runtime/form/form.h"
#include "runtime/icons.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"
#include "runtime/fixedtext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel {

namespace {

class FichePrescription : public rt::form::UpdateForm {
public:
    explicit FichePrescription(rt::Context &ctx) : UpdateForm(ctx, common::form::services(), options())
    {
        setWindowIcon(rt::icons::icon(QStringLiteral("pill_add.ico")));
        auto *layout = new QVBoxLayout(this);
        auto *grille = new QGridLayout;
        layout->addLayout(grille);

        auto *soin = affichage("IDSOIN");
        bindDisplay(soin, QStringLiteral("IDSOIN"), QStringLiteral("@n_7b"));
        grille->addWidget(new QLabel(QStringLiteral("Fiche de soin N° "), this), 0, 0);
        grille->addWidget(soin, 0, 1);
        auto *chien = affichage("IDCHIEN");
        bindDisplay(chien, QStringLiteral("IDCHIEN"), QStringLiteral("@n_7b"));
        nom_ = affichage("NOMCOMPLETINDIVIDU");
        grille->addWidget(new QLabel(QStringLiteral("Chiens / Chiots N°"), this), 1, 0);
        grille->addWidget(chien, 1, 1);
        grille->addWidget(nom_, 1, 2);

        auto *choisir = new QPushButton(QStringLiteral("Choisir ..."), this);
        choisir->setObjectName(QStringLiteral("choisir"));
        choisir->setIcon(rt::icons::icon(QStringLiteral("pill.ico")));
        auto *medicament = new QLineEdit(this);
        medicament->setObjectName(QStringLiteral("NOM"));
        // Read-only, so the name can come only from the chooser.
        medicament->setReadOnly(true);
        bindText(medicament, QStringLiteral("NOM"));
        rt::form::fitWidthToLength(medicament);
        grille->addWidget(choisir, 2, 0);
        grille->addWidget(medicament, 2, 1, 1, 2);

        auto *posologie = new QLineEdit(this);
        posologie->setObjectName(QStringLiteral("POSOLOGIE"));
        bindText(posologie, QStringLiteral("POSOLOGIE"));
        rt::form::fitWidthToLength(posologie);
        auto *prompt = new QLabel(QStringLiteral("Posologie :"), this);
        prompt->setBuddy(posologie);
        grille->addWidget(prompt, 3, 0);
        grille->addWidget(posologie, 3, 1, 1, 2);
        grille->setColumnStretch(2, 1);

        const auto [ok, annuler] = addOkCancel(layout);
        ok->setToolTip(QStringLiteral("Enregistrer et fermer"));
        annuler->setToolTip(QStringLiteral("Abandon de l'operation"));
        setTabOrder(choisir, medicament);
        setTabOrder(medicament, posologie);
        setTabOrder(posologie, ok);
        setTabOrder(ok, annuler);
        // The chooser runs as a coroutine spawned on the context, so the click handler returns at
        // once; choosing_ keeps a second click from starting another.
        connect(choisir, &QPushButton::clicked, this, [this] { context().spawn(choisirMedicament()); });
    }

    static rt::form::Options options()
    {
        rt::form::Options o;
        o.procedure = QStringLiteral("MAJ_Prescription");
        o.iniFile = QStringLiteral("./Fichiers/zembkennel.ini");
        o.table = &common::MEDOCPRECRIPTION();
        // SOINS feeds prime, and the aliases feed the name lookup in refreshWindow.
        o.otherTables = {&common::SOINS(), &common::REPROD_ALIAS2(), &common::CHIOTS_ALIAS2()};
        o.captions[rt::request::Insert] = QStringLiteral("Ajout d'un enregistrement.");
        o.captions[rt::request::Change] = QStringLiteral("Modification d'un enregistrement.");
        o.captions[rt::request::View] = QStringLiteral("Prescription médicaments");
        o.historyKey = rt::form::HistoryKey::CtrlH;
        return o;
    }

protected:
    // The line belongs to the care being edited in this context.
    void prime(rt::db::Record &r) override
    {
        const rt::db::Table &soin = tableOf(common::SOINS());
        r.setInteger("IDSOIN", soin.integer("ID"));
        r.setInteger("IDCHIEN", soin.integer("IDCHIEN"));
        r.setText("FICHIERORIGINE", soin.text("FICHIERORIGINE"));
    }

    void refreshWindow() override
    {
        // The animal's full name, through the aliases: the caller's own
        // record buffers stay untouched.
        const rt::db::Record &r = record();
        // Only origins "R" and "C" are looked up; any other origin, or a failed get, leaves the
        // name empty.
        const QString origine = rt::text::clip(r.text("FICHIERORIGINE"));
        QString nom;
        if (origine == u"R" || origine == u"C") {
            rt::db::Table &a = tableOf(origine == u"R" ? common::REPROD_ALIAS2() : common::CHIOTS_ALIAS2());
            // The alias buffer is cleared before its ID is set, so the keyed get starts from no
            // leftover field values.
            a.record().clear();
            a.setInteger("ID", r.integer("IDCHIEN"));
            if (a.get(QStringLiteral("KEY_ID")) == 0)
                nom = common::NOMCOMPLET(a.text("NOM"), a.text("AFFIXE"), a.text("AFFIXEPLACE"), 80);
        }
        nom_->setText(rt::text::clip(nom));
    }

private:
    QLabel *affichage(const char *nom)
    {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nom));
        return l;
    }

    // The chooser of medicines: only a choice changes the line.
    rt::Task<> choisirMedicament()
    {
        // No chooser opens in View, nor while one is already open.
        if (choosing_ || request() == rt::request::View)
            co_return;
        choosing_ = true;
        rt::Context &c = context();
        // Select_Medoc copies GLOBALREQUEST into its call, so setting Select here makes the picker
        // a chooser.
        c.GLOBALREQUEST = rt::request::Select;
        co_await common::callProcedure(c, QStringLiteral("Select_Medoc"));
        // Only a completed choice copies the name, taken from the MEDICAMENTS buffer; any other
        // answer leaves NOM as it was.
        if (c.GLOBALRESPONSE == rt::response::Completed)
            record().setText("NOM", tableOf(common::MEDICAMENTS()).text("NOM"));
        // Both globals are reset so later procedures in this context don't see the Select request
        // or this answer.
        c.GLOBALREQUEST = rt::request::None;
        c.GLOBALRESPONSE = rt::response::None;
        choosing_ = false;
        // Redisplays the form so the copied name shows.
        redisplay();
    }

    QLabel *nom_ = nullptr;
    bool choosing_ = false;
};

} // namespace

rt::Task<> MAJ_Prescription(rt::Context &ctx)
{
    FichePrescription form(ctx);
    co_await form.exec();
}

ZK_PROCEDURE(MAJ_Prescription);

} // namespace kennel
