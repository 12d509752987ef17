/*
 * Builds the preferences form and the procedure that runs it. MAJ_ZMXinit opens the PROPRIETAIRES
 * table through the shared opener, reads the settings record from it, restores the window's
 * placement and runs the form until it closes. The form fills its editors from the record's fields
 * when it is built, and accepter copies them all back, writes the record and only then updates the
 * program-wide SKIP_PREVISUALISATION copy. Every close, by OK, Annuler or the window's own button,
 * saves the placement under the procedure's name.
 */
#include "common/program_globals.h"
#include "kennel/frame/preferences.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "common/window_placement.h"
#include "kennel/frame/pending_links.h"
#include "runtime/files.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kennel {

namespace {

// Key under which the window placement is saved and restored in the kennel's ini file.
const QString kProcedure = QStringLiteral("MAJ_ZMXinit");

// Field name of caption n, 1 to 10: champLibelle(7) gives "ZMX:LIBEL7".
QString champLibelle(int n) { return QStringLiteral("ZMX:LIBEL%1").arg(n); }

} // namespace

FormulairePreferences::FormulairePreferences(rt::Context &ctx, common::EnregistrementParametres &parametres,
                                             QWidget *parent)
    : QWidget(parent, Qt::Window), ctx_(ctx), parametres_(parametres)
{
    setWindowTitle(QStringLiteral("Modification des intitulés des champs libres"));
    setWindowIcon(rt::icons::icon(QStringLiteral("PG.ICO")));
    const rt::db::Table &t = parametres.table();

    auto *onglets = new QTabWidget(this);

    auto *champs = new QWidget;
    auto *grille = new QGridLayout(champs);
    // Caption n sits on grid row n - 1. Captions 6 to 10 also get a "Fichier" button in column 2,
    // kept in fichiers_[n - 6], so boutonFichier(8) returns fichiers_[2].
    for (int n = 1; n <= 10; ++n) {
        grille->addWidget(new QLabel(QStringLiteral("Libellé %1 :").arg(n)), n - 1, 0);
        // The stored text is shown trimmed, and typing is capped at 20 characters.
        auto *edit = new QLineEdit(t.text(champLibelle(n)).trimmed());
        edit->setObjectName(QStringLiteral("LIBEL%1").arg(n));
        edit->setMaxLength(20);
        grille->addWidget(edit, n - 1, 1);
        libelles_[n - 1] = edit;
        if (n >= 6) {
            auto *bouton = new QPushButton(QStringLiteral("Fichier"));
            bouton->setObjectName(QStringLiteral("FICHIER%1").arg(n));
            const QString liste = QStringLiteral("Liste_Fichier_Libre_%1").arg(n);
            // liste is captured by value, so each button keeps its own procedure name, for example
            // Liste_Fichier_Libre_9 for the ninth caption.
            connect(bouton, &QPushButton::clicked, this,
                    [this, liste] { common::startProcedure(ctx_.contexts(), liste); });
            grille->addWidget(bouton, n - 1, 2);
            fichiers_[n - 6] = bouton;
        }
    }
    onglets->addTab(champs, QStringLiteral("Champs libres"));

    auto *divers = new QWidget;
    auto *colonne = new QVBoxLayout(divers);
    previsualisation_ = new QCheckBox(
        QStringLiteral("Cochez si vous ne souhaitez pas de prévisualisation avant impression."));
    previsualisation_->setObjectName(QStringLiteral("PREVISUALISATION"));
    previsualisation_->setToolTip(QStringLiteral("Prévisualisation Av. Impression => 0 = Non - 1 = Oui"));
    previsualisation_->setStatusTip(previsualisation_->toolTip());
    // Only a stored "1", once trimmed, checks the box; a blank or any other value leaves it
    // unchecked, and accepter then writes "0".
    previsualisation_->setChecked(t.text("ZMX:PREVISUALISATION").trimmed() == QLatin1String("1"));
    colonne->addWidget(previsualisation_);
    colonne->addWidget(new QLabel(QStringLiteral("Définissez l'emplacement de")));
    auto *ligne = new QHBoxLayout;
    choisirEditeur_ = new QPushButton(rt::icons::icon(QStringLiteral("LOOKUP.ICO")),
                                      QStringLiteral("Votre éditeur de texte ..."));
    choisirEditeur_->setObjectName(QStringLiteral("CHOIXEDITEUR"));
    editeur_ = new QLineEdit(t.text("ZMX:PROGRAMMETEXT").trimmed());
    editeur_->setObjectName(QStringLiteral("PROGRAMMETEXT"));
    editeur_->setMaxLength(255);
    ligne->addWidget(choisirEditeur_);
    ligne->addWidget(editeur_, 1);
    colonne->addLayout(ligne);
    colonne->addStretch(1);
    connect(choisirEditeur_, &QPushButton::clicked, this, [this] {
        // Opened on the current path; a cancel keeps it.
        const QString choisi = rt::files::chooseOpen(this, QStringLiteral("Votre éditeur de texte"), editeur_->text());
        if (!choisi.isEmpty())
            editeur_->setText(choisi);
    });
    onglets->addTab(divers, QStringLiteral("Divers"));

    ok_ = new QPushButton(QStringLiteral("OK"));
    ok_->setStatusTip(QStringLiteral("Enregistrer les modifications"));
    ok_->setToolTip(ok_->statusTip());
    annuler_ = new QPushButton(QStringLiteral("Annuler"));
    annuler_->setStatusTip(QStringLiteral("Abandonner l'opération"));
    annuler_->setToolTip(annuler_->statusTip());
    connect(ok_, &QPushButton::clicked, this, &FormulairePreferences::accepter);
    connect(annuler_, &QPushButton::clicked, this, &QWidget::close);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(ok_);
    boutons->addWidget(annuler_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(onglets);
    layout->addLayout(boutons);

    // Enter moves to the next field; focus goes first to caption 1, both when the form opens and
    // through the focus proxy.
    rt::win::applyCommonBehaviour(this, {.focusColour = true, .enterMovesToNext = true, .fitColumns = false});
    setFocusProxy(libelles_[0]);
    libelles_[0]->setFocus();
}

QPushButton *FormulairePreferences::boutonFichier(int n) const { return fichiers_[n - 6]; }

void FormulairePreferences::accepter()
{
    rt::db::Table &t = parametres_.table();
    // The record buffer as it was read, kept so that a failed write can put it back.
    const rt::db::Record avant = t.record();
    for (int n = 1; n <= 10; ++n)
        t.setText(champLibelle(n), libelles_[n - 1]->text());
    // The box is checked to skip the preview, so checked stores "1", which is the same value
    // SKIP_PREVISUALISATION takes.
    const QString apercu = previsualisation_->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    t.setText("ZMX:PREVISUALISATION", apercu);
    t.setText("ZMX:PROGRAMMETEXT", editeur_->text());
    const int rc = parametres_.ecrire();
    if (rc != rt::db::kOk) {
        // Nothing typed is lost: the form stays open with its values.
        t.record() = avant;
        QString texte = liens::texteErreur(t.error());
        // A missing settings record gets its own sentence instead of the file layer's error text.
        if (rc == rt::db::kNotAvailable)
            texte = QStringLiteral("L'enregistrement des paramètres est introuvable.");
        rt::msg::show(QStringLiteral("Paramétrage"),
                      QStringLiteral("Les modifications n'ont pu être enregistrées.||") + texte,
                      rt::msg::Icon::Exclamation);
        return;
    }
    // The program-wide copy changes only after a successful write, so later printing follows the
    // saved value without reading the record again.
    common::SKIP_PREVISUALISATION = apercu;
    close();
}

void FormulairePreferences::closeEvent(QCloseEvent *event)
{
    // Runs on every close, whatever closed the form, under the same key that INIRESTOREWINDOW
    // reads when the procedure starts.
    common::INISAVEWINDOW(kProcedure, common::kKennelIni, this);
    event->accept();
}

} // namespace kennel

// The settings record lives in the PROPRIETAIRES table, which must open before the form is built.
// If it does not, the first opening error is shown with the table's disk name and the procedure
// ends.
rt::Task<> MAJ_ZMXinit(rt::Context &ctx)
{
    using namespace kennel;
    rt::db::Table &proprietaires = ctx.local<rt::db::TableSet>()[common::PROPRIETAIRES()];
    liens::OuvertureTables ouverture;
    // The opener runs for the table, and ouverture records the first failing code and table for
    // the message below.
    rt::db::TablesInUse enUsage({&proprietaires}, ouverture.opener());
    if (ouverture.erreur != 0) {
        rt::msg::show(QStringLiteral("Paramétrage"), ouverture.message(QStringLiteral(" Open / MAJ_ZMXinit ")));
        co_return;
    }
    common::EnregistrementParametres parametres(proprietaires);
    parametres.lire(); // a record that cannot be read shows blank; OK then says so
    // The form holds references to ctx and parametres; both outlive it because the run is awaited
    // inside this frame.
    FormulairePreferences formulaire(ctx, parametres);
    common::INIRESTOREWINDOW(QStringLiteral("MAJ_ZMXinit"), common::kKennelIni, &formulaire);
    co_await ctx.run(formulaire);
}
ZK_PROCEDURE(MAJ_ZMXinit);
