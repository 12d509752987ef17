// ImportBaseWinSIS_CAT: the menu's stud-book import. The two questions, then
// the work on a worker thread of its own (import_winsis.h) behind the two
// progress windows, then the closing message and the report of the lines
// put aside.
#include "kennel/register/import_winsis.h"
#include "kennel/register/importbasewinsis.h"

#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/context.h"
#include "runtime/cp1252.h"
#include "runtime/files.h"
#include "runtime/msgbox.h"
#include "runtime/progress.h"
#include "runtime/storage/tableset.h"
#include "runtime/task.h"
#include "runtime/window.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace kennel::winsis {

namespace {

// Name under which the second progress window's placement is saved in the kennel ini;
// kPremierePasse names the first, correspondence-table window, so each window restores its own
// geometry.
const QString kImport = QStringLiteral("ImportBaseWinSIS_CAT");
const QString kPremierePasse = QStringLiteral("MiseEnTableau_ID_SZ");
// Added to every failure message, because any end other than Termine leaves both tables as they
// were.
const QString kRienChange = QStringLiteral("Aucune table n'a été modifiée.");

// Exclamation by default; only the path for a cancelled run passes Information.
void message(const QString &texte, rt::msg::Icon icone = rt::msg::Icon::Exclamation)
{
    rt::msg::show(QString(), texte, icone, rt::msg::Ok);
}

// Why a run changed nothing.
QString texteEchec(const Bilan &b)
{
    // Each text ends with a space so that kRienChange can be appended straight after it; Termine
    // falls through to the empty string, and the caller only asks for a text after a failed run.
    switch (b.fin) {
    case Bilan::Fin::Termine:
        break;
    case Bilan::Fin::Annule:
        return QStringLiteral("Import annulé. ");
    case Bilan::Fin::ExportIllisible:
        return QStringLiteral("Le fichier d'export « Documents\\TableWinSIS.csv » n'a pas pu être lu (%1). ").arg(b.detail);
    case Bilan::Fin::GuillemetOuvert:
        // For an unclosed quote, detail carries the line where the quote opened, not an error
        // text.
        return QStringLiteral("Le guillemet ouvert à la ligne %1 du fichier d'export n'est jamais fermé. ").arg(b.detail);
    case Bilan::Fin::AucuneLigne:
        return QStringLiteral("Le fichier d'export ne contient aucune ligne à importer. ");
    case Bilan::Fin::ErreurEcriture:
        return QStringLiteral("Erreur d'écriture (%1). ").arg(b.detail);
    }
    return QString();
}

} // namespace

// Hours are not wrapped, while minutes and seconds are padded to two digits and any fraction of a
// second is dropped: 3 725 400 ms gives s = 3725, so "1:02:05".
QString dureeTexte(qint64 ms)
{
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// A parentless Qt::Dialog, so the report opens as its own top-level window.
FenetreRapport::FenetreRapport(const QList<Rejet> &rapport) : QWidget(nullptr, Qt::Dialog)
{
    setWindowTitle(QStringLiteral("Import WinSIS-CAT : lignes écartées"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("%1 ligne(s) n'ont pas été importées telles quelles :").arg(rapport.size())));
    texte_ = new QPlainTextEdit(texteRapport(rapport), this);
    texte_->setReadOnly(true);
    texte_->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QFontMetrics fm(texte_->font());
    // Sized for about 70 average characters by 12 lines, so short reason lines show without
    // scrolling.
    texte_->setMinimumSize(fm.averageCharWidth() * 70, fm.lineSpacing() * 12);
    layout->addWidget(texte_);
    auto *boutons = new QDialogButtonBox(this);
    enregistrer_ = boutons->addButton(QStringLiteral("Enregistrer…"), QDialogButtonBox::ActionRole);
    fermer_ = boutons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
    layout->addWidget(boutons);
    connect(fermer_, &QPushButton::clicked, this, &QWidget::close);
    connect(enregistrer_, &QPushButton::clicked, this, &FenetreRapport::enregistrer);
}

void FenetreRapport::enregistrer()
{
    const QString chemin = rt::files::chooseSave(this, QStringLiteral("Enregistrer le rapport"),
                                                 QStringLiteral("Documents/RapportWinSIS.txt"),
                                                 QStringLiteral("Texte (*.txt)"));
    // An empty path means the save dialog was dismissed, so nothing is written.
    if (chemin.isEmpty())
        return;
    QFile f(chemin);
    // The text is written with CRLF line ends and encoded as Windows-1252; a failed open or a
    // failed write both end in one message with the file name and the error.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(rt::cp1252::encode(texte_->toPlainText().replace(u'\n', QStringLiteral("\r\n")))) < 0) {
        message(QStringLiteral("Le rapport n'a pas pu être enregistré dans « %1 » : %2.")
                    .arg(QFileInfo(chemin).fileName(), f.errorString()));
    }
}

rt::Task<> ImportBaseWinSIS_CAT(rt::Context &ctx)
{
    // Both globals start at None so that only the outcome set at the end (Completed or Cancelled)
    // is seen; the early returns leave them at None.
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    const common::OpenTables ouvertes(ctx, {&common::BASEWINSISCAT(), &common::TABLEAU_ID_SZ()}, 1);
    const QString chemin = cheminExport();
    {
        // The export is only probed here, before any question; the file closes at the end of this
        // block and the worker opens it again itself.
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly)) {
            message(QStringLiteral("Le fichier d'export « Documents\\TableWinSIS.csv » est introuvable ou illisible (%1). ")
                        .arg(f.errorString()) +
                    kRienChange);
            co_return;
        }
    }
    // No is the default button, and any answer other than Yes ends the procedure without touching
    // the tables.
    if (rt::msg::show(rt::msg::Box{
            QStringLiteral("Création de la table WinSIS-CAT"),
            QStringLiteral("Voulez-vous lancer la construction de la table issue des données WinSIS-CAT|pour la "
                           "race de Bergers Allemands?|Attention : cette procédure dure plusieurs heures|et "
                           "nécessite que votre ordinateur ne puisse se mettre en pause"),
            rt::msg::Icon::Question, rt::msg::Yes | rt::msg::No, rt::msg::No}) != rt::msg::Yes)
        co_return;
    QElapsedTimer duree; // monotonic: right over midnight
    duree.start();
    // Yes is the default here; the answer decides both whether the correspondence table is rebuilt
    // and whether the first progress window is shown.
    const bool refaire =
        rt::msg::show(rt::msg::Box{QStringLiteral("Création de la table des relations ID/SZ"),
                                   QStringLiteral("Voulez-vous lancer la mise en tableau des relations ID / SZ?|Cette "
                                                  "procedure est indispensable pour une nouvelle base de "
                                                  "données!|Attention : cette procédure dure plusieurs heures"),
                                   rt::msg::Icon::Question, rt::msg::Yes | rt::msg::No, rt::msg::Yes}) == rt::msg::Yes;
    if (!refaire)
        rt::msg::show(QString(), QStringLiteral("Vous uiliserez la table de relations précédente"),
                      rt::msg::Icon::None, rt::msg::Ok);

    // The work on its own thread; the windows follow it.
    auto avancement = std::make_shared<Avancement>();
    // Shared pointers, copied into the worker's lambda, keep these objects alive for as long as
    // either thread still holds them.
    auto stop = std::make_shared<rt::StopRequest>();
    auto bilan = std::make_shared<Bilan>();
    // Set by the worker only after *bilan has been written; both windows poll it to know when the
    // work has ended.
    auto termine = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<QThread> fil(QThread::create([=] {
        *bilan = importer(chemin, refaire, *avancement, *stop);
        *termine = true;
    }));
    fil->start();
    // A context that ends meanwhile still waits for the work to stop.
    struct Attente {
        QThread *fil;
        rt::StopRequest *stop;
        ~Attente()
        {
            stop->request();
            fil->wait();
        }
    } attente{fil.get(), stop.get()};
    // The export's size is the expected total in both windows.
    const qint64 taille = QFileInfo(chemin).size();
    // Passed to the windows as their cancel action: it only requests the stop, and each window
    // keeps polling until the worker reports that it has ended.
    const auto arreter = [stop] { stop->request(); };

    if (refaire) {
        rt::ProgressWindow fenetre(rt::ProgressWindow::Title::ProcessingRecords);
        fenetre.setComment(QStringLiteral("Tableau de correspondance ID-SZ"));
        fenetre.setExpected(taille);
        fenetre.setPoll(
            [=] {
                // Without a stop request the window closes once the work moves past the
                // correspondence phase; after one it waits for the work to end, and the second
                // window is then skipped.
                const int phase = avancement->phase;
                const bool fini = stop->requested() ? termine->load()
                                                    : (phase > Avancement::Correspondances || termine->load());
                // Bytes read during Lecture, then the full size for as long as the correspondences
                // are being written.
                return rt::ProgressWindow::Poll{phase == Avancement::Lecture ? avancement->octets.load() : taille, fini};
            },
            arreter);
        common::INIRESTOREWINDOW(kPremierePasse, common::kKennelIni, &fenetre);
        co_await fenetre.runIn(ctx);
        common::INISAVEWINDOW(kPremierePasse, common::kKennelIni, &fenetre);
    }
    // Skipped when the work already ended behind the first window, whether by a cancel or by an
    // early failure.
    if (!termine->load()) {
        rt::ProgressWindow fenetre(rt::ProgressWindow::Title::ProcessingRecords);
        fenetre.setComment(QString());
        fenetre.setExpected(taille);
        fenetre.setPoll(
            [=] {
                const int phase = avancement->phase;
                // Lecture and Correspondances show 0, Base shows the bytes loaded so far, and
                // Cles, Validation and Fin show the full size.
                const qint64 fait = phase < Avancement::Base ? 0 : phase == Avancement::Base ? avancement->octets.load() : taille;
                return rt::ProgressWindow::Poll{fait, termine->load()};
            },
            arreter);
        common::INIRESTOREWINDOW(kImport, common::kKennelIni, &fenetre);
        co_await fenetre.runIn(ctx);
        common::INISAVEWINDOW(kImport, common::kKennelIni, &fenetre);
    }
    fil->wait(); // the work has ended: only its thread's return is left
    // The wait above also makes the worker's write to *bilan visible here before it is copied.
    const Bilan b = *bilan;
    if (b.reussi()) {
        ctx.GLOBALRESPONSE = rt::response::Completed;
        rt::msg::show(QString(),
                      QStringLiteral("%1 importés en %2").arg(b.enregistrements).arg(dureeTexte(duree.elapsed())),
                      rt::msg::Icon::None, rt::msg::Ok);
    } else {
        // Every end other than Termine counts as Cancelled for the caller, a failure included.
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        message(texteEchec(b) + kRienChange,
                b.fin == Bilan::Fin::Annule ? rt::msg::Icon::Information : rt::msg::Icon::Exclamation);
    }
    // The report is shown only after a successful run; a failed run has changed nothing, so its
    // rejected lines are not listed.
    if (!b.rapport.isEmpty() && b.fin == Bilan::Fin::Termine) {
        FenetreRapport rapport(b.rapport);
        // The procedure resumes only once the report window is closed.
        co_await ctx.run(rapport);
    }
}
// Registered under its own name, as ImportBaseWinSIS_CAT.
ZK_PROCEDURE(ImportBaseWinSIS_CAT);

} // namespace kennel::winsis
