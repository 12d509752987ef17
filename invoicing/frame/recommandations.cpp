/*
 * Shows the warning about the bookkeeping module as a dialog over the settings record of
 * `PROPRIETAIRES`, and stores the acceptance flag when the user leaves with OK. `RECOMMANDATIONS`
 * opens the table, reads the record through `EnregistrementParametres`, then runs the dialog on
 * the context. The dialog takes its header values and the box's first state from that record, and
 * on close writes `FLAG_ACCEPTATION` back through the same object. OK is enabled only while the
 * box is checked. A close with the box unchecked is refused, except while the program is closing
 * down.
 */
#include "invoicing/frame/recommandations.h"

#include "common/frame/stop_texts.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/context.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace invoicing {

// The flag is read as a trimmed integer. So "1" and " 1 " accept. Empty, "0" or any text that does
// not parse to 1 gives false, since `toInt` returns 0 on failure.
bool conditionsAcceptees(const QString &flagAcceptation) { return flagAcceptation.trimmed().toInt() == 1; }

namespace {

// The four paragraphs of the warning in display order. Each becomes its own wrapping label. They
// are stored as UTF-8 and converted with `fromUtf8` in the constructor.
const char *const kParagraphes[] = {
    "Le module de comptabilité est pour l'instant en version de tests.",
    "Il est indispensable de tenir une comptabilité en parallèle à l'aide d'un logiciel spécialisé, ce qui "
    "permettra de mettre en évidence d'éventuels bugs.",
    "Ce module n'est pas une application complète de comptabilité. Il peut convenir pour de très petites "
    "structures, mais nécessite néanmoins un minimum de connaissances dans ce domaine, entre autre, au niveau "
    "de la comptabilité en partie double.",
    "De même, l'assistance technique du logiciel ne peut répondre aux questions concernant les techniques "
    "comptables. L'utilisation de ce module se fait, dans sa version de tests, sans garanties vis-à-vis des "
    "services fiscaux et sociaux.",
};

// Word wrap lets a paragraph take the dialog's width instead of widening it. The label has no
// parent until the layout adopts it.
QLabel *paragraphe(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

FenetreRecommandations::FenetreRecommandations(rt::Context &ctx, common::EnregistrementParametres &parametres)
    : ctx_(ctx), parametres_(parametres)
{
    setObjectName(QStringLiteral("RECOMMANDATIONS"));
    setWindowTitle(QStringLiteral("IMPORTANT"));
    // The version and user level shown are taken, trimmed, from the settings record as
    // `parametres` holds it after `lire`.
    const rt::db::Table &zmx = parametres.table();
    auto *layout = new QVBoxLayout(this);
    auto *entete = new QGridLayout;
    auto *banniere = new QLabel(QStringLiteral("PROGRAMME DE GESTION D'ELEVAGE CANIN"));
    QFont gras = banniere->font();
    gras.setBold(true);
    banniere->setFont(gras);
    auto *icone = new QLabel;
    // The icon spans both header rows in column 0. The banner and version sit in column 1, which
    // takes the extra width, and the user level sits in column 2.
    icone->setPixmap(rt::icons::icon(QStringLiteral("Images\\zembicon.ico")).pixmap(32, 32));
    entete->addWidget(icone, 0, 0, 2, 1);
    entete->addWidget(banniere, 0, 1);
    entete->addWidget(new QLabel(QStringLiteral("VERSION ") + zmx.text(QStringLiteral("NUM_VERSION")).trimmed()), 1, 1);
    entete->addWidget(new QLabel(zmx.text(QStringLiteral("NIVEAU_UTILISATEUR")).trimmed()), 1, 2);
    entete->setColumnStretch(1, 1);
    layout->addLayout(entete);
    for (const char *p : kParagraphes)
        layout->addWidget(paragraphe(QString::fromUtf8(p)));

    auto *bas = new QHBoxLayout;
    accepte_ = new QCheckBox(QStringLiteral("J'ai pris connaissance et j'accepte sans réserves les conditions "
                                            "d'utilisation de ce module."));
    accepte_->setObjectName(QStringLiteral("?FLAGACCEPTATION"));
    accepte_->setToolTip(QStringLiteral("Enregistre un drapeau pour l'acceptation des conditions d'utilisations "
                                        "du module de gestion."));
    // The box starts checked when the acceptance was stored before, so a user who accepted earlier
    // can close at once.
    accepte_->setChecked(conditionsAcceptees(zmx.text(QStringLiteral("FLAG_ACCEPTATION"))));
    ok_ = new QPushButton(QStringLiteral("OK"));
    ok_->setObjectName(QStringLiteral("?CLOSE"));
    ok_->setToolTip(QStringLiteral("Fermer cet écran."));
    // Not auto-default, so it does not become the button that Enter presses when it has focus.
    ok_->setAutoDefault(false);
    bas->addWidget(accepte_, 1);
    bas->addWidget(ok_);
    layout->addLayout(bas);
    // The texts wrap: the window is as wide as about 70 characters.
    setMinimumWidth(fontMetrics().averageCharWidth() * 70);

    // Keeps OK enabled only while the box is checked. It is connected to `toggled` and also called
    // once, so the first state matches the stored flag.
    const auto rafraichir = [this] { ok_->setEnabled(accepte_->isChecked()); };
    connect(accepte_, &QCheckBox::toggled, this, rafraichir);
    connect(ok_, &QPushButton::clicked, this, &FenetreRecommandations::ok);
    rafraichir();
    rt::win::applyCommonBehaviour(this, {.focusColour = true});
}

// Marks that OK asked for the close, so `closeEvent` writes the acceptance. A close from the
// window's own close button leaves `okDemande_` false and stores nothing.
void FenetreRecommandations::ok()
{
    okDemande_ = true;
    close();
}

void FenetreRecommandations::closeEvent(QCloseEvent *event)
{
    // A close-down of the program closes without a question.
    if (ctx_.closingDown()) {
        event->accept();
        return;
    }
    // Without the check the close is refused and the flag cleared, so the next close must again
    // come from OK to be stored.
    if (!accepte_->isChecked()) {
        okDemande_ = false;
        rt::msg::show(QString(), QStringLiteral("Vous devez acceptez les conditions d'utilisation."));
        event->ignore();
        return;
    }
    // Only the acceptance field is set here. A failed write is told, and the dialog still closes.
    if (okDemande_) {
        rt::db::Table &zmx = parametres_.table();
        zmx.setText(QStringLiteral("FLAG_ACCEPTATION"), QStringLiteral("1"));
        if (parametres_.ecrire() != rt::db::kOk)
            rt::msg::show(QStringLiteral("ATTENTION"),
                          common::texteArret(zmx, QStringLiteral(" - l'acceptation n'a pas été enregistrée. ")),
                          rt::msg::Icon::Exclamation);
    }
    event->accept();
}

// Holds `PROPRIETAIRES` in use for the procedure's lifetime, reads the settings record, and runs
// the dialog until it closes. A failed read is told, but the dialog still opens over the buffer as
// it stands.
rt::Task<> RECOMMANDATIONS(rt::Context &ctx)
{
    common::OpenTables enUsage(ctx, {&common::PROPRIETAIRES()}, std::nullopt);
    rt::db::Table &zmx = ctx.local<rt::db::TableSet>()[common::PROPRIETAIRES()];
    common::EnregistrementParametres parametres(zmx);
    if (parametres.lire() != rt::db::kOk)
        rt::msg::show(QStringLiteral("ATTENTION"),
                      common::texteArret(zmx, QStringLiteral(" - les paramètres n'ont pas pu être lus. ")),
                      rt::msg::Icon::Exclamation);
    // The dialog lives on this coroutine's frame, so `parametres` and the tables in use outlast it
    // while `ctx.run` waits.
    FenetreRecommandations fenetre(ctx, parametres);
    co_await ctx.run(fenetre);
}
ZK_PROCEDURE(RECOMMANDATIONS);

} // namespace invoicing
