/*
 * Edits one progesterone test of a heat. MAJ_Progesterone first counts the heat's stored tests
 * through testsDeLaChaleur and refuses an insert past the limit, then runs FicheProgesterone. The
 * form fills a new test from the REPRODUCTEURS and CHALEURS buffers in prime, and stamps the
 * modification day and a default sampling day in startEditing. refreshWindow keeps ECART, the
 * sampling day minus the proestrus start, up to date whenever the sampling date changes, and
 * validate reads that ECART and the two dates to refuse the test on OK.
 */
#include "kennel/reproduction/maj_progesterone.h"

#include "kennel/reproduction/bas_de_fiche.h"

#include "common/form/form_services.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/animal/module_state.h"
#include "runtime/date.h"
#include "runtime/form/spin_binding.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel::reproduction {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// PROGESTERONE is the table written; REPRODUCTEURS and CHALEURS are the tables whose current
// records prime copies from; cancelling asks no question.
rt::form::Options optionsFiche()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_Progesterone");
    o.iniFile = common::kKennelIni;
    o.table = &common::PROGESTERONE();
    o.otherTables = {&common::REPRODUCTEURS(), &common::CHALEURS()};
    o.captions[rt::request::Insert] = u("Ajout d'un enregistrement");
    o.captions[rt::request::Change] = u("Modification d'un enregistrement");
    o.cancelQuestion = rt::form::CancelQuestion::None;
    return o;
}

QString dateTexte(qint64 d) { return rt::picture::formatDate(std::int32_t(d), u"@d6b"); }

} // namespace

// Counts by walking the KEY_IDCHALEUR key from the first entry for idChaleur while the heat id
// still matches; when positioning fails the count is 0.
int testsDeLaChaleur(rt::Context &ctx, qint32 idChaleur)
{
    rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::ALIAS_PROGESTERONE()];
    rt::db::TablesInUse inUse({&t}, [](rt::db::Table &table) { common::CheckOpen(table, 1); });
    // A cleared buffer holding only IDCHALEUR places the key at that heat's start. For heat 42,
    // next() reads its tests in turn and the loop stops on the first record of another heat or at
    // the end.
    t.record().clear();
    t.setInteger(QStringLiteral("IDCHALEUR"), idChaleur);
    int n = 0;
    if (t.setFromBuffer(QStringLiteral("KEY_IDCHALEUR")) == 0)
        while (t.next() == 0 && t.integer(QStringLiteral("IDCHALEUR")) == idChaleur)
            ++n;
    return n;
}

FicheProgesterone::FicheProgesterone(rt::Context &ctx) : UpdateForm(ctx, common::form::services(), optionsFiche())
{
    setObjectName(QStringLiteral("MAJ_Progesterone"));
    build();
}

void FicheProgesterone::build()
{
    auto *top = new QVBoxLayout(this);
    auto *grille = new QGridLayout;
    int ligne = 0;
    auto label = [&](const char *prompt, const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        grille->addWidget(new QLabel(u(prompt), this), ligne, 0);
        grille->addWidget(l, ligne++, 1);
        return l;
    };
    auto *id = label("Fiche N° :", "ID");
    bindDisplay(id, QStringLiteral("ID"), QStringLiteral("@n07"));
    creation_ = label("Créée le :", "DATECREATION");
    modification_ = label("Modifiée le :", "DATEMODIFICATION");
    nom_ = new QLabel(this);
    nom_->setObjectName(QStringLiteral("NOMCOMPLETINDIVIDU"));
    grille->addWidget(nom_, ligne++, 0, 1, 3);
    bindDisplay(label("Chienne :", "IDCHIENNE"), QStringLiteral("IDCHIENNE"), QStringLiteral("@n_7"));
    bindDisplay(label("Chaleur :", "IDCHALEUR"), QStringLiteral("IDCHALEUR"), QStringLiteral("@n_7"));
    debut_ = label("Date Pro-Oestrus :", "DATEPROOESTRUS");

    auto *bouton = new QPushButton(u("Prélevé le"), this);
    bouton->setObjectName(QStringLiteral("DATEBUTTON"));
    bouton->setToolTip(u("Choisir une date"));
    bouton->setAutoDefault(false);
    auto *prelevement = new QLineEdit(this);
    prelevement->setObjectName(QStringLiteral("DATEPRELEVEMENT"));
    prelevement->setMaximumWidth(110);
    ecart_ = new QLabel(this);
    ecart_->setObjectName(QStringLiteral("ECART"));
    auto *jour = new QHBoxLayout;
    jour->addWidget(prelevement);
    jour->addWidget(ecart_);
    jour->addWidget(new QLabel(QStringLiteral("=> J+"), this));
    jour->addStretch();
    grille->addWidget(bouton, ligne, 0);
    grille->addLayout(jour, ligne++, 1);
    rt::form::DateBinding &date = bindDate(prelevement, QStringLiteral("DATEPRELEVEMENT"), bouton);
    // Every date is accepted here; outside a validation pass the window is redisplayed so ECART
    // and its J+ label follow the new sampling date at once.
    date.setCheck([this](bool inPass) {
        if (!inPass)
            redisplay();
        return true;
    });

    // The rate keeps two decimals and cannot go below zero.
    auto *taux = new rt::form::DecimalSpinBox(2, rt::Decimal::fromUnits(0, 2), rt::Decimal::fromUnits(99999, 2),
                                              rt::Decimal::fromUnits(100, 2), this);
    taux->setObjectName(QStringLiteral("TAUX"));
    taux->setMaximumWidth(100);
    bindSpin(taux, QStringLiteral("TAUX"));
    grille->addWidget(new QLabel(u("Taux relevé par laboratoire :"), this), ligne, 0);
    grille->addWidget(taux, ligne++, 1);
    grille->setColumnStretch(2, 1);
    top->addLayout(grille);

    basDeFiche(*this, top, u("Commentaires :"));
    resize(480, 400);
}

void FicheProgesterone::startEditing(rt::db::Record &record)
{
    // The opening day counts as unchanged: a test looked at and left is not
    // written again.
    record.setInteger("DATEMODIFICATION", rt::date::today());
    // A test with no sampling date (0) opens on today's, so ECART and validate work on a real
    // date.
    if (record.integer("DATEPRELEVEMENT") == 0)
        record.setInteger("DATEPRELEVEMENT", rt::date::today());
}

// A new test takes the female, the heat and the heat's proestrus start from the buffers the caller
// positioned, and is dated today for creation, change and sampling, so its ECART starts as today
// minus that start.
void FicheProgesterone::prime(rt::db::Record &record)
{
    const rt::db::Record &femelle = tableOf(common::REPRODUCTEURS()).record();
    const rt::db::Record &chaleur = tableOf(common::CHALEURS()).record();
    record.setInteger("DATECREATION", rt::date::today());
    record.setInteger("DATEMODIFICATION", rt::date::today());
    record.setInteger("DATEPRELEVEMENT", rt::date::today());
    record.setInteger("IDCHIENNE", femelle.integer("ID"));
    record.setInteger("IDCHALEUR", chaleur.integer("ID"));
    record.setInteger("DATEPROOESTRUS", chaleur.integer("DATEPROOESTRUS"));
}

// ECART is the value refreshWindow last stored, not recomputed here. With proestrus on day D, a
// sample on D−1 fails the first test, and a sample on D+51 gives ECART 51 and fails the second.
bool FicheProgesterone::validate()
{
    const rt::db::Record &r = record();
    if (r.integer("DATEPRELEVEMENT") < r.integer("DATEPROOESTRUS")) {
        rt::msg::show(u("Erreur!"), u("Date non compatible"), rt::msg::Icon::Exclamation);
        return false;
    }
    if (r.integer("ECART") > 50) {
        rt::msg::show(u("Incohérence de dates"),
                      u("Ecart trop important entre | la date de début des chaleurs | et la date du prélèvement"),
                      rt::msg::Icon::Exclamation);
        return false;
    }
    return true;
}

void FicheProgesterone::refreshWindow()
{
    rt::db::Record &r = record();
    // While OK is being processed ECART keeps its last value. Otherwise it is recomputed and
    // clamped to the 16-bit signed range: with a proestrus date of 0 the raw difference can exceed
    // 32767, so 32767 is stored and then refused as over 50.
    if (!accepting()) {
        const qint64 ecart = r.integer("DATEPRELEVEMENT") - r.integer("DATEPROOESTRUS");
        r.setInteger("ECART", std::clamp<qint64>(ecart, -32768, 32767));
    }
    creation_->setText(dateTexte(r.integer("DATECREATION")));
    modification_->setText(dateTexte(r.integer("DATEMODIFICATION")));
    debut_->setText(dateTexte(r.integer("DATEPROOESTRUS")));
    ecart_->setText(QString::number(r.integer("ECART")));
    nom_->setText(NOMCOMPLETINDIVIDU.trimmed());
}

rt::Task<> MAJ_Progesterone(rt::Context &ctx)
{
    // Only an insert is counted. With kTestsParChaleur at 15, a heat with 15 tests still takes a
    // 16th, while one with 16 is refused: the request becomes None, the response Cancelled, and
    // the form never opens.
    if (ctx.GLOBALREQUEST == rt::request::Insert) {
        const qint32 chaleur = qint32(ctx.local<rt::db::TableSet>()[common::CHALEURS()].integer(QStringLiteral("ID")));
        if (testsDeLaChaleur(ctx, chaleur) > kTestsParChaleur) {
            rt::msg::show(u("Ajout d'un enregistrement"),
                          u("Vous avez atteint le nombre | maximum de points de relevés!"), rt::msg::Icon::Exclamation);
            ctx.GLOBALREQUEST = rt::request::None;
            ctx.GLOBALRESPONSE = rt::response::Cancelled;
            co_return;
        }
    }
    FicheProgesterone form(ctx);
    co_await form.exec();
}
ZK_PROCEDURE(MAJ_Progesterone);

} // namespace kennel::reproduction
