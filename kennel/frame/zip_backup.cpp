/*
 * Saves the data to a ZIP archive and hands the data over to the restore program. LanceSauvegarde
 * closes the caller's open breeding tables, runs FenetreSauvegarde until it closes, then reopens
 * those same tables and reports any that fail. In the window, archive_ holds the chosen path and
 * OK is enabled only while it is non-empty. valider writes the archive under a busy cursor and
 * reports a failure, a full success, or what the archive left out. LANCERESTAURATION checks for
 * the restore program, makes an automatic safety set, frees the data, sets an opening marker in
 * PROPRIETAIRES and runs the restore program. When that program cannot start, the marker is set
 * back; otherwise context 1 is closed down.
 */
#include "kennel/frame/zip_backup.h"

#include "kennel/frame/backup_guard.h"
#include "kennel/frame/backup_sets.h"

#include "common/backup/data_archive.h"
#include "common/backup/handover.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"

#include "runtime/app.h"
#include "runtime/context.h"
#include "runtime/files.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/process.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel {

namespace {

// The tables the backup window closes in its caller's context while it is
// open.
std::vector<const rt::db::TableDecl *> tablesFermeesPendantSauvegarde()
{
    using namespace common;
    // Only these ten tables are closed during the backup; the caller's other tables stay as they
    // are.
    return {&AFFIXES(), &CHALEURS(),   &COULEURS(), &DESCENDANCE(), &MISESBAS(),
            &POILS(),   &PROGESTERONE(), &PROPRIETAIRES(), &RACES(), &REPRODUCTEURS()};
}

// A failure does not stop the loop: each table that stays closed adds "error text - disk file
// name", and all of them show in one box, with '|' between the lines. A table that is already open
// again is skipped.
void rouvrir(const std::vector<rt::db::Table *> &tables)
{
    QStringList echecs;
    for (rt::db::Table *t : tables)
        if (!t->isOpen() && ouvrirTable(*t) != rt::db::kOk)
            echecs << t->error().text + QStringLiteral(" - ") + t->decl().fullDiskName();
    if (!echecs.isEmpty())
        rt::msg::show(QString(), QStringLiteral("Ces fichiers n'ont pas pu être rouverts :|") + echecs.join('|'),
                      rt::msg::Icon::Hand);
}

// The last box of a backup that left something out: no silent gap in it.
QString texteNonSauvegardes(const common::NonSauvegardes &non)
{
    // Each entry becomes "|- entry.", so the list {"A", "B"} gives "|- A.|- B.".
    const auto lignes = [](const QStringList &liste) {
        QString texte;
        for (const QString &ligne : liste)
            texte += QStringLiteral("|- ") + ligne + u'.';
        return texte;
    };
    QStringList parties;
    // The count chooses the wording; two folders give "sans 2 dossiers de données :|", then their
    // lines, then the plural advice.
    if (const qsizetype n = non.dossiers.size()) {
        parties << (n == 1 ? QStringLiteral("sans un dossier de données :|")
                           : QStringLiteral("sans %1 dossiers de données :|").arg(n)) +
                       lignes(non.dossiers) +
                       (n == 1 ? QStringLiteral("||L'archive le contient vide. Déplacez ou renommez ce qui l'empêche "
                                                "d'être créé")
                               : QStringLiteral("||L'archive les contient vides. Déplacez ou renommez ce qui les "
                                                "empêche d'être créés"));
    }
    if (const qsizetype n = non.fichiers.size()) {
        parties << (n == 1 ? QStringLiteral("sans un fichier :|") : QStringLiteral("sans %1 fichiers :|").arg(n)) +
                       lignes(non.fichiers) +
                       (n == 1 ? QStringLiteral("||L'archive ne le contient pas. Remplacez ou supprimez ce qui "
                                                "empêche de le lire")
                               : QStringLiteral("||L'archive ne les contient pas. Remplacez ou supprimez ce qui "
                                                "empêche de les lire"));
    }
    // The parts are joined by ".||Et ", so a backup missing both folders and files reads
    // "Sauvegarde terminée, sans … .||Et sans …, puis refaites la sauvegarde."
    return QStringLiteral("Sauvegarde terminée, ") + parties.join(QStringLiteral(".||Et ")) +
           QStringLiteral(", puis refaites la sauvegarde.");
}

} // namespace

FenetreSauvegarde::FenetreSauvegarde(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Sauvegarde"));
    setWindowIcon(rt::icons::icon(QStringLiteral("BACKUP4.ICO")));
    auto *choisir = new QPushButton(rt::icons::icon(QStringLiteral("LOOKUP.ICO")),
                                    QStringLiteral("Créez / Choisissez le fichier qui contiendra la sauvegarde"), this);
    choisir->setObjectName(QStringLiteral("LOOKUPFILESAUVEGARDE"));
    auto *texte = new QLabel(QStringLiteral("La sauvegarde se fera dans :"), this);
    chemin_ = new QLabel(this);
    chemin_->setObjectName(QStringLiteral("NOM_FICHIER_SAUVEGARDE"));
    chemin_->setFrameShape(QFrame::StyledPanel);
    chemin_->setMinimumWidth(380);
    auto *avertissement = new QLabel(QStringLiteral("ATTENTION,  cette procédure peut être longue !"), this);
    ok_ = new QPushButton(rt::icons::icon(QStringLiteral("BACKUP4.ICO")), QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKBUTTON"));
    auto *annuler = new QPushButton(QStringLiteral("Annuler"), this);
    annuler->setObjectName(QStringLiteral("CANCELBUTTON"));

    auto *boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(ok_);
    boutons->addWidget(annuler);
    auto *page = new QVBoxLayout(this);
    page->addWidget(choisir);
    page->addWidget(texte);
    page->addWidget(chemin_);
    page->addWidget(avertissement);
    page->addLayout(boutons);

    connect(choisir, &QPushButton::clicked, this, &FenetreSauvegarde::choisirArchive);
    connect(ok_, &QPushButton::clicked, this, &FenetreSauvegarde::valider);
    // Annuler closes without writing anything; closeEvent still saves the window's placement.
    connect(annuler, &QPushButton::clicked, this, &QWidget::close);
    rt::win::applyCommonBehaviour(this);
    // This must follow the creation of chemin_ and ok_: it blanks the path label and disables OK
    // until an archive is chosen.
    setArchive({});
}

void FenetreSauvegarde::setArchive(const QString &path)
{
    // The path is trimmed before the check, so a path of spaces only counts as empty and leaves OK
    // disabled.
    archive_ = path.trimmed();
    chemin_->setText(QDir::toNativeSeparators(archive_));
    ok_->setEnabled(!archive_.isEmpty());
}

void FenetreSauvegarde::choisirArchive()
{
    const QString choisi = rt::files::chooseSave(this, QStringLiteral("Choisissez ou Créez une archive"), archive_,
                                                 QStringLiteral("ZIP (*.zip)"));
    // A cancelled file dialog returns an empty path, and the archive already chosen is kept.
    if (!choisi.isEmpty())
        setArchive(choisi);
}

void FenetreSauvegarde::valider()
{
    if (archive_.isEmpty())
        return;
    QString erreur;
    common::NonSauvegardes nonSauvegardes;
    bool ok;
    {
        rt::win::BusyCursor attente;
        // The busy cursor lives only in this block, so it is gone before any message box opens.
        ok = common::ecrireArchiveDonnees(archive_, &erreur, &nonSauvegardes);
    }
    // On a failure, archive_ and sauvegardee_ are left unchanged.
    if (!ok) {
        // Said as it is: the window stays open for another try.
        rt::msg::show(QString(), QStringLiteral("La sauvegarde a échoué :||") + erreur, rt::msg::Icon::Hand);
        return;
    }
    if (nonSauvegardes.vide())
        rt::msg::show(QString(), QStringLiteral("Sauvegarde terminée"), rt::msg::Icon::None);
    else
        rt::msg::show(QString(), texteNonSauvegardes(nonSauvegardes), rt::msg::Icon::Exclamation);
    // sauvegardee_ is also set when parts were left out. The archive is cleared before closing, so
    // the window never keeps the path of a backup already written.
    sauvegardee_ = true;
    setArchive({});
    close();
}

void FenetreSauvegarde::closeEvent(QCloseEvent *event)
{
    // Saves the placement under "LanceSauvegarde" in the kennel ini, the key LanceSauvegarde
    // restores before the window opens.
    common::INISAVEWINDOW(QStringLiteral("LanceSauvegarde"), common::kKennelIni, this);
    QWidget::closeEvent(event);
}

rt::Task<> LanceSauvegarde(rt::Context &ctx)
{
    // The caller's tables of the breeding records are closed while the
    // window is open, and opened again on every way out.
    auto &tables = ctx.local<rt::db::TableSet>();
    // Only tables found in the set and open at this point are recorded, so rouvrir reopens exactly
    // these and leaves the tables that were already closed alone.
    std::vector<rt::db::Table *> fermees;
    for (const rt::db::TableDecl *d : tablesFermeesPendantSauvegarde())
        if (rt::db::Table *t = tables.find(d->label()); t && t->isOpen()) {
            t->close();
            fermees.push_back(t);
        }
    // The window lives on this frame, and the caller's tables stay closed until ctx.run returns.
    FenetreSauvegarde fenetre;
    common::INIRESTOREWINDOW(QStringLiteral("LanceSauvegarde"), common::kKennelIni, &fenetre);
    co_await ctx.run(fenetre);
    rouvrir(fermees);
}

rt::Task<> LANCERESTAURATION(rt::Context &ctx)
{
    // An empty path means zembrestore.exe is not beside the program; the procedure stops before
    // any safety set is made or any data is freed.
    const QString programme = rt::proc::suiteProgram(QStringLiteral("zembrestore.exe"));
    if (programme.isEmpty()) {
        rt::msg::show(QStringLiteral("Restauration"),
                      QStringLiteral("Le programme de restauration zembrestore est introuvable dans le dossier du "
                                     "programme.||Rien n'a été modifié."),
                      rt::msg::Icon::Hand);
        co_return;
    }
    // A safety set of the data as they are now, then the hand-over. A data
    // folder that cannot be made, told here or at the start, is handed over
    // as told: the restore program's start does not tell it again.
    for (const QString &echec : faireJeuAutomatique(common::NB_UTILISATIONS))
        rt::msg::show(QStringLiteral("Sauvegarde automatique"), echec, rt::msg::Icon::Hand);
    DonneesLibres libres(ctx, QStringLiteral("restaurer les données"),
                         DonneesLibres::Facturation::LaisserAuProgrammeSuivant);
    // When the data cannot be freed, the restore stops here, after the automatic safety set.
    if (!libres.obtenues())
        co_return;
    rt::db::Table &proprietaires = ctx.local<rt::db::TableSet>()[common::PROPRIETAIRES()];
    // The marker is written before the launch. On a failure the step "PUT" is shown as " - PUT
    // <flag> Lance Restore ", and any other step as " <step> Lance Restore ", followed by the
    // file; the restore program is not launched.
    if (auto e = common::ecrireMarqueOuverture(proprietaires, common::FLAG_OUVERTURE_POSE)) {
        const QString etape = e->etape == QLatin1String("PUT")
                                  ? QStringLiteral(" - PUT %1 Lance Restore ").arg(common::FLAG_OUVERTURE_POSE)
                                  : QStringLiteral(" %1 Lance Restore ").arg(e->etape);
        rt::msg::show(QStringLiteral("Restauration"), e->erreur.text + etape + e->fichier, rt::msg::Icon::Hand);
        co_return;
    }
    // The restore program gets the data folders given at this program's start as its arguments.
    const rt::proc::Result r = rt::proc::runAndWait(programme, rt::app::toldDataFoldersArguments());
    if (!r.started) {
        // The marker is set back to FLAG_OUVERTURE_LIBRE because the restore never ran; the result
        // of this write is not checked.
        common::ecrireMarqueOuverture(proprietaires, common::FLAG_OUVERTURE_LIBRE);
        rt::msg::show(QStringLiteral("Restauration"),
                      QStringLiteral("Le programme de restauration n'a pas pu être lancé :|%1").arg(r.error),
                      rt::msg::Icon::Hand);
        co_return;
    }
    // The program closes: its next start reads the restored data and finds
    // the marker set.
    if (rt::Context *frame = ctx.contexts().find(1))
        frame->closeDown();
}

ZK_PROCEDURE(LanceSauvegarde);
ZK_PROCEDURE(LANCERESTAURATION);

} // namespace kennel
