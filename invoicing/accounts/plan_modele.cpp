/*
 * Describes the model chart picker and runs it, and imports a text file into the model chart.
 * descriptionPlanModele builds the picker once: eight class tabs filtering on the number's first
 * digit over the table's stored order, two columns and a PDF button. ImportPC copies the chosen
 * file, reads the copy into memory, then feeds it line by line through LecteurModele into a bulk
 * load driven by a progress window. Only a completed run finishes the load; any other outcome
 * abandons it. Either way the picker then opens on the model chart.
 */
#include "invoicing/accounts/plan_modele.h"

#include "invoicing/accounts/donnees_depart.h"
#include "invoicing/accounts/liste_plan_comptable.h"
#include "invoicing/accounts/ligne_modele.h"

#include "common/form/form_services.h"
#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/files.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/progress.h"
#include "runtime/storage/bulk_load.h"
#include "runtime/storage/tableset.h"

#include <QFile>

namespace invoicing::comptes {

using namespace rt::list;
using rt::db::Table;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Takes the field from the row's first record, trims its padding, and hands it to the shared cell
// formatter with the role and alignment asked for.
QVariant cellule(const Row &r, const char *champ, int role, Qt::Alignment align)
{
    return comptes::cellule(rt::db::trimRight(r.records[0].text(QString::fromLatin1(champ))), role, align);
}

} // namespace

const PickerDesc &descriptionPlanModele()
{
    static const PickerDesc d = [] {
        const auto &pcm = common::PLANCOMPTABLEMODELE();
        PickerDesc p;
        p.procedure = QStringLiteral("AidePCModele");
        p.iniFile = common::kInvoiceIni;
        p.title = u("Plan comptable modèle");
        p.table = &pcm;
        p.readErrorName = QStringLiteral("PlanComptableModele");
        p.name = field(pcm, "COMPTE");
        // The file's order: no key, no search.
        for (int onglet = 0; onglet < 8; ++onglet) {
            PickerTab t;
            t.caption = QStringLiteral("Classe %1").arg(onglet + 1);
            t.key = -1;
            // The condition captures only the tab's index and looks up the table declaration each
            // time it runs.
            t.condition = [onglet](rt::Context &) {
                return Cond::firstLetter(field(common::PLANCOMPTABLEMODELE(), "COMPTE"), QChar(u'1' + onglet));
            };
            p.tabs.push_back(std::move(t));
        }
        // Sample texts set the column widths: seven zeros for a number, sixty "n" for a title.
        p.columns = {{QStringLiteral("Compte"),
                      [](const Row &r, int role) { return cellule(r, "COMPTE", role, Qt::AlignCenter); },
                      QStringLiteral("0000000"), {}, {}, Qt::AlignCenter},
                     {QStringLiteral("Intitule"),
                      [](const Row &r, int role) { return cellule(r, "INTITULE", role, Qt::AlignLeft | Qt::AlignVCenter); },
                      QString(60, u'n'), {}, {}}};
        p.listTip = QStringLiteral("Parcours enregistrements");
        p.closeCaption = QStringLiteral("Fermer");
        p.cancelCompletesUnlessSelecting = true;
        p.buttons.push_back(
            {QStringLiteral("PDF"), {}, QStringLiteral("pdf.ico"), u("Plan comptable simplifié"),
             [](rt::Context &) { ouvrirPlanSimplifie(); }});
        return p;
    }();
    return d;
}

rt::Task<> AidePCModele(rt::Context &ctx)
{
    PickerCall call;
    // Any request other than Select is reduced to None, so the picker opens either to choose a
    // record or just to browse.
    call.request = ctx.GLOBALREQUEST == rt::request::Select ? rt::request::Select : rt::request::None;
    co_await runPicker(ctx, descriptionPlanModele(), call, common::form::services());
}

rt::Task<> ImportPC(rt::Context &ctx)
{
    // Request and response are reset first, so a caller's pending values reach neither the dialog
    // nor the picker opened at the end.
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    const QString copie = rt::paths::resolve(kCopieImport);
    // A copy left by an earlier import is removed first, since QFile::copy does not overwrite an
    // existing file.
    QFile::remove(copie);
    // The model shipped with the program first; another file on "Non".
    const int choix =
        rt::msg::show(QStringLiteral("Importation PC modèle"),
                      QStringLiteral("Importer le plan comptable modèle fourni avec le programme ?||Non : choisir un "
                                     "autre fichier texte."),
                      rt::msg::Icon::Question, rt::msg::Yes | rt::msg::No | rt::msg::Cancel, rt::msg::Yes);
    // Cancel, or closing the box, ends here with nothing changed.
    if (choix != rt::msg::Yes && choix != rt::msg::No)
        co_return;
    const QString source =
        choix == rt::msg::Yes
            ? kPlanModeleFourni
            : rt::files::chooseOpen(nullptr, QStringLiteral("Recherche fichier texte"), QString(),
                                    QStringLiteral("Fichiers texte (*.txt);;Tous les fichiers (*.*)"));
    // An empty name, as a cancelled file dialog gives, ends here with nothing changed.
    if (source.isEmpty())
        co_return;
    QFile fichier(source);
    if (!fichier.copy(copie)) {
        rt::msg::show(QStringLiteral("ERREUR"), QStringLiteral("Erreur %1 ouverture du fichier : %2")
                                                    .arg(int(fichier.error()))
                                                    .arg(fichier.errorString()),
                      rt::msg::Icon::Hand);
        co_return;
    }
    // A copy of the shipped file is read-only like its source.
    QFile::setPermissions(copie, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // The copy, not the source, is opened and read for the load.
    QFile lu(copie);
    if (!lu.open(QIODevice::ReadOnly)) {
        rt::msg::show(QStringLiteral("ERREUR"), QStringLiteral("Erreur %1 ouverture du fichier : %2")
                                                    .arg(int(lu.error()))
                                                    .arg(lu.errorString()),
                      rt::msg::Icon::Hand);
        co_return;
    }
    // The whole file is read at once; its size and its count of newlines then drive the progress
    // window.
    const QByteArray octets = lu.readAll();
    lu.close();

    Table &pcm = ctx.local<rt::db::TableSet>()[common::PLANCOMPTABLEMODELE()];
    {
        rt::db::TablesInUse enUsage({&pcm}, [](Table &t) { common::CheckOpen(t, 1); });
        rt::db::BulkLoad chargement(pcm);
        // When the table cannot be opened or the load cannot start, standard warning 35 names the
        // table and nothing is read.
        if (!pcm.isOpen() || chargement.begin() != rt::db::kOk) {
            common::STANDARDWARNING(35, pcm.decl().messageName());
            co_return;
        }
        LecteurModele lecteur(octets);
        rt::ProgressWindow progression(rt::ProgressWindow::Title::ProcessingRecords);
        progression.setComment(QString());
        progression.setExpected(octets.size());
        progression.setCountsSteps(false);
        // About 1000 lines a tick.
        progression.setSlice(qMax<qint64>(1, octets.size() / qMax<qint64>(1, octets.count('\n') + 1)) * 1000);
        progression.setStep([&] {
            LigneModele ligne;
            const qint64 avant = lecteur.offset();
            // Returning false ends the step loop once the reader has no more lines.
            if (!lecteur.suivante(ligne))
                return false;
            // The record is cleared first, so no field of the previous line carries over.
            pcm.record().clear();
            pcm.setText(QStringLiteral("COMPTE"), ligne.compte);
            pcm.setText(QStringLiteral("INTITULE"), ligne.intitule);
            (void)chargement.add(pcm.record()); // a line the table cannot take is left out
            // Progress moves by the bytes this line consumed, at least one, so it follows the byte
            // total given to setExpected.
            progression.advance(qMax<qint64>(1, lecteur.offset() - avant));
            return true;
        });
        // The window's placement is restored now and saved under "ImportPC" when it closes.
        common::INIRESTOREWINDOW(QStringLiteral("ImportPC"), common::kInvoiceIni, &progression);
        QObject::connect(&progression, &rt::ProgressWindow::closing, &progression, [&progression] {
            common::INISAVEWINDOW(QStringLiteral("ImportPC"), common::kInvoiceIni, &progression);
        });
        const auto issue = co_await progression.runIn(ctx);
        // Only a run that read every line finishes the load; a cancel or any other outcome
        // abandons it.
        if (issue == rt::ProgressWindow::Outcome::Completed) {
            if (chargement.finish() != rt::db::kOk)
                common::STANDARDWARNING(35, pcm.decl().messageName());
        } else {
            chargement.abandon();
        }
    }
    // Reset again so the picker that follows opens to browse, not to select.
    ctx.GLOBALREQUEST = rt::request::None;
    co_await AidePCModele(ctx);
}

} // namespace invoicing::comptes

namespace {
using invoicing::comptes::AidePCModele;
using invoicing::comptes::ImportPC;
ZK_PROCEDURE(AidePCModele);
ZK_PROCEDURE(ImportPC);
} // namespace
