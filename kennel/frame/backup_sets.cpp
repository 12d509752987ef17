/*
 * Keeps numbered sets of copies of the working files, one set per program start, and puts a chosen
 * set back. At each start, faireJeuAutomatique copies every working file into set n, the launch
 * number, and checks each copied container. It also refreshes the shared copies and removes set n
 * - 11, unless that set holds a damaged container's last sound copy. The restore window offers
 * sets n - 10 to n - 1. refusReprise vets the chosen number, then reprendreJeuAutomatique frees
 * the data through DonneesLibres and copies the set back over the working files.
 */
#include "kennel/frame/backup_sets.h"

#include "kennel/frame/backup_guard.h"

#include "common/backup/latest_copy.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/window_placement.h"

#include "runtime/form/bindings.h"
#include "runtime/app.h"
#include "runtime/context.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/storage/backup.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace kennel {

namespace {

// Title of the restore window and of every box it shows.
const QString kTitreReprise = QStringLiteral("Reprise à partir d'une sauvegarde automatique");

// Paths here are relative; chemin resolves them through rt::paths before any file access.
QString chemin(const QString &relatif) { return rt::paths::resolve(relatif); }

bool existe(const QString &relatif) { return QFileInfo(chemin(relatif)).isFile(); }

// A copy of a set and the working file it goes back to.
struct Retour {
    QString copie, travail;
};

// What set k holds, in the order it is put back: the numbered copies, then
// the shared copies that exist.
std::vector<Retour> retoursDuJeu(qint64 k)
{
    // Only the numbered copies decide whether set k exists: when none exists, the list comes back
    // empty without the shared copies, and callers read empty as no such set.
    std::vector<Retour> r;
    for (const FichierJeu &f : fichiersJeu())
        if (existe(copieNumerotee(k, f)))
            r.push_back({copieNumerotee(k, f), f.travail});
    if (r.empty())
        return r;
    for (const FichierCommun &c : fichiersCommuns())
        if (existe(c.copie))
            r.push_back({c.copie, c.travail});
    return r;
}

// A container is recognised by its .tps extension, in any case; News.txt is copied back but never
// checked.
bool estConteneur(const QString &relatif) { return relatif.endsWith(QLatin1String(".tps"), Qt::CaseInsensitive); }

void afficher(const QString &texte, rt::msg::Icon icone)
{
    rt::msg::show(kTitreReprise, texte, icone);
}

} // namespace

QString refusReprise(qint64 k, qint64 n)
{
    const BornesReprise b = bornesReprise(n);
    // With n = 0 the bounds are 0 and -1, so no earlier set is offered; with n = 15 they are 5 to
    // 14.
    if (b.haut < b.bas)
        return QStringLiteral("Aucune sauvegarde automatique antérieure n'est conservée.");
    // A set older than the rotation is still offered while it is kept as
    // the last sound copy of a damaged container.
    if ((k < b.bas && retoursDuJeu(k).empty()) || k > b.haut)
        return QStringLiteral("Le numéro %1 ne correspond à aucune sauvegarde automatique conservée.||"
                              "Choisissez un numéro de %2 à %3.")
            .arg(k)
            .arg(b.bas)
            .arg(b.haut);
    const std::vector<Retour> retours = retoursDuJeu(k);
    if (retours.empty())
        return QStringLiteral("La sauvegarde automatique n° %1 n'existe pas.").arg(k);
    // Every container copy of the set is checked before anything is overwritten, and the first
    // problem found refuses the whole set.
    for (const Retour &r : retours)
        if (estConteneur(r.copie)) {
            const QString probleme = rt::db::checkContainer(chemin(r.copie));
            if (!probleme.isEmpty())
                return QStringLiteral("La sauvegarde automatique n° %1 ne peut pas être reprise :|%2").arg(k).arg(probleme);
        }
    // An empty string means set k may be restored.
    return {};
}

const std::vector<FichierJeu> &fichiersJeu()
{
    // Each entry gives the working file, the suffix of its numbered copy, and whether rotation
    // removes old copies; Agenda's copies are never removed.
    static const std::vector<FichierJeu> fichiers = {
        {"Fichiers/Agenda.tps", " - Agenda.tps", false},
        {"Fichiers/Chiots.tps", " - Chiots.tps", true},
        {"Fichiers/Compta.tps", " - Compta.tps", true},
        {"Fichiers/Expos.tps", " - Expos.tps", true},
        {"Fichiers/Facturation.tps", " - Facturation.tps", true},
        {"Fichiers/FichiersLibres.tps", " - FichiersLibres.tps", true},
        {"Fichiers/LivreES.tps", " - LivreES.tps", true},
        {"Fichiers/News.txt", " - News.txt", true},
        {"Fichiers/Reprod.tps", " - Reprod.tps", true},
        {"Fichiers/Reprod_Prop.tps", " - Reprod_Prop.tps", true},
        {"Fichiers/Sante.tps", " - Sante.tps", true},
        {"Fichiers/Tiers.tps", " - Tiers.tps", true},
        {"Fichiers/Travail.tps", " - Travail.tps", true},
    };
    return fichiers;
}

const std::vector<FichierCommun> &fichiersCommuns()
{
    // Shared copies are single files, not numbered. Communes is copied at every start; the other
    // two only while their copy is missing.
    static const std::vector<FichierCommun> fichiers = {
        {"Fichiers/Communes.tps", "Sauvegardes/Communes.tps", true},
        {"Fichiers/BaseWinSISCAT.tps", "Sauvegardes/BaseWinSISCAT.tps", false},
        {"Fichiers/ID_SZ.tps", "Sauvegardes/ID_SZ.tps", false},
    };
    return fichiers;
}

QString copieNumerotee(qint64 n, const FichierJeu &f)
{
    // For n = 42 and Chiots this gives Sauvegardes/42 - Chiots.tps.
    return QStringLiteral("Sauvegardes/") + QString::number(n) + f.suffixe;
}

namespace {

// The latest copy of a working container, in sets before n, that passes the
// check (jeu -1 when none).
common::CopieConteneur derniereCopieSaine(const FichierJeu &f, qint64 n)
{
    // Returns the first copy listed by common::copies whose set is below n and whose numbered copy
    // passes the check; set n, just found damaged, is never taken.
    for (const common::CopieConteneur &c : common::copies(QFileInfo(f.travail).fileName()))
        if (c.jeu < n && rt::db::checkContainer(chemin(copieNumerotee(c.jeu, f))).isEmpty())
            return c;
    return {};
}

QString messageEndommage(const FichierJeu &f, const QString &pourquoi, const common::CopieConteneur &saine)
{
    const QString fichier = QString(f.travail).replace(u'/', u'\\');
    // When a sound copy exists, the message names its set and file and says it is kept; otherwise
    // it says none is kept.
    const QString suite = saine.jeu >= 0
        ? QStringLiteral("La dernière sauvegarde automatique saine de ce fichier est la n° %1 (%2) : "
                         "elle est conservée, et peut être reprise par « Reprise sauvegarde automatique » "
                         "du menu Utilitaires.")
              .arg(saine.jeu)
              .arg(saine.fichier)
        : QStringLiteral("Aucune sauvegarde automatique saine de ce fichier n'est conservée.");
    return QStringLiteral("Le fichier de données %1 est endommagé :|%2||%3").arg(fichier, pourquoi, suite);
}

} // namespace

QStringList faireJeuAutomatique(qint64 n)
{
    // A missing working file or folder is nothing to save: the copy is
    // passed over, as is any other failed copy of the numbered set. Each
    // container copied is checked: a damaged one is reported with its last
    // sound copy, which the rotation then keeps. Without the folder of the
    // copies (a file in its place) nothing is copied, and that is said once:
    // not again when the start's box said it.
    if (const std::optional<QString> manque = rt::app::missingDataFolder(QStringLiteral("Sauvegardes")))
        return manque->isEmpty() ? QStringList() : QStringList{*manque};
    QStringList echecs;
    // One entry per set file: the set number of the sound copy to spare from rotation, or -1 when
    // there is none.
    std::vector<qint64> gardees(fichiersJeu().size(), -1);
    for (size_t i = 0; i < fichiersJeu().size(); ++i) {
        const FichierJeu &f = fichiersJeu()[i];
        if (!existe(f.travail) || !rt::db::copyConsistent(chemin(f.travail), chemin(copieNumerotee(n, f))))
            continue;
        // Only copies recognised as containers are checked.
        if (!rt::db::isContainerFile(chemin(copieNumerotee(n, f))))
            continue;
        const QString pourquoi = rt::db::checkContainer(chemin(copieNumerotee(n, f)));
        if (pourquoi.isEmpty())
            continue;
        const common::CopieConteneur saine = derniereCopieSaine(f, n);
        // The sound copy's set is kept back so the rotation below does not delete it.
        gardees[i] = saine.jeu;
        echecs << messageEndommage(f, pourquoi, saine);
    }
    for (const FichierCommun &c : fichiersCommuns()) {
        // Shared copies other than Communes are made once, and skipped while their copy exists.
        if (!existe(c.travail) || (!c.chaqueFois && existe(c.copie)))
            continue;
        QString pourquoi;
        // A failed copy is reported only for those once-made copies; a failed Communes copy is
        // passed over.
        if (!rt::db::copyConsistent(chemin(c.travail), chemin(c.copie), &pourquoi) && !c.chaqueFois)
            echecs << pourquoi + QStringLiteral(" Copie ") + QFileInfo(c.travail).completeBaseName();
    }
    // Rotation removes set n - 11 of each purged file, leaving sets n - 10 to n. With n = 20,
    // Sauvegardes/9 - Chiots.tps is removed unless gardees holds 9 for it. A copy kept that way
    // falls below the bounds and stays reachable only through the exception in refusReprise.
    for (size_t i = 0; i < fichiersJeu().size(); ++i)
        if (fichiersJeu()[i].purge && gardees[i] != n - 11)
            QFile::remove(chemin(copieNumerotee(n - 11, fichiersJeu()[i])));
    return echecs;
}

// Sets below n, at most ten of them and never below 0: n = 3 gives 0 to 2.
BornesReprise bornesReprise(qint64 n) { return {std::max<qint64>(n - 10, 0), n - 1}; }

ResultatReprise reprendreJeuAutomatique(rt::Context &ctx, qint64 k, qint64 n)
{
    const QString refus = refusReprise(k, n);
    // A refusal comes back with its text before any table is closed.
    if (!refus.isEmpty())
        return {false, refus};
    DonneesLibres libres(ctx, QStringLiteral("reprendre une sauvegarde"));
    // When the data cannot be freed, the guard has already told the user, so the result carries no
    // text.
    if (!libres.obtenues())
        return {};
    QStringList echecs;
    {
        // The busy cursor lasts only for the copies; the guard reopens the tables when the
        // function returns.
        rt::win::BusyCursor attente;
        for (const Retour &r : retoursDuJeu(k)) {
            QString pourquoi;
            // A failed copy, or a restored container that fails its check, is gathered, and the
            // loop goes on with the set's other files.
            if (!rt::db::restoreOver(chemin(r.copie), chemin(r.travail), &pourquoi))
                echecs << pourquoi;
            else if (estConteneur(r.travail) && !(pourquoi = rt::db::checkContainer(chemin(r.travail))).isEmpty())
                echecs << pourquoi;
        }
    }
    // Any failure makes faite false, with all reasons joined by | into one message.
    if (!echecs.isEmpty())
        return {false, QStringLiteral("La reprise de la sauvegarde automatique n° %1 a échoué :|%2")
                           .arg(k)
                           .arg(echecs.join('|'))};
    return {true, {}};
}

FenetreRepriseSauvegardes::FenetreRepriseSauvegardes(rt::Context &ctx, qint64 numeroLancement, QWidget *parent)
    : QWidget(parent), ctx_(ctx), n_(numeroLancement)
{
    setWindowTitle(kTitreReprise);
    // Wide enough for the window manager to show the whole caption.
    setMinimumWidth(rt::win::captionWidth(kTitreReprise));
    auto *invite = new QLabel(QStringLiteral("Choisissez le numéro de sauvegarde automatique à reprendre."), this);
    numero_ = new QLineEdit(this);
    numero_->setObjectName(QStringLiteral("NUM_SAUVEGARDE"));
    numero_->setAlignment(Qt::AlignRight);
    rt::form::applyTyping(numero_, rt::form::Typing::Digits);
    // At most 13 digits, so the number always fits a qint64.
    numero_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,13}")), numero_));
    auto *haut = new QToolButton(this);
    haut->setObjectName(QStringLiteral("plus"));
    haut->setArrowType(Qt::UpArrow);
    auto *bas = new QToolButton(this);
    bas->setObjectName(QStringLiteral("moins"));
    bas->setArrowType(Qt::DownArrow);
    auto *proceder = new QPushButton(QStringLiteral("Procédez à la reprise ..."), this);
    proceder->setObjectName(QStringLiteral("proceder"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setToolTip(QStringLiteral("Enregister les modifications"));
    auto *annuler = new QPushButton(QStringLiteral("Annuler"), this);
    annuler->setObjectName(QStringLiteral("annuler"));
    annuler->setToolTip(QStringLiteral("Abandonner l'opération"));

    auto *fleches = new QVBoxLayout;
    fleches->setSpacing(0);
    fleches->addWidget(haut);
    fleches->addWidget(bas);
    auto *ligne = new QHBoxLayout;
    ligne->addWidget(numero_, 1);
    ligne->addLayout(fleches);
    ligne->addWidget(proceder);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(ok);
    boutons->addWidget(annuler);
    auto *page = new QVBoxLayout(this);
    page->addWidget(invite);
    page->addLayout(ligne);
    page->addLayout(boutons);

    connect(haut, &QToolButton::clicked, this, &FenetreRepriseSauvegardes::plus);
    connect(bas, &QToolButton::clicked, this, &FenetreRepriseSauvegardes::moins);
    connect(proceder, &QPushButton::clicked, this, &FenetreRepriseSauvegardes::proceder);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    connect(annuler, &QPushButton::clicked, this, &QWidget::close);
    rt::win::applyCommonBehaviour(this);
    // The window opens on the latest earlier set, n - 1, or on 0 at the first start.
    setNumero(std::max<qint64>(n_ - 1, 0));
}

// An empty field reads as 0.
qint64 FenetreRepriseSauvegardes::numero() const { return numero_->text().toLongLong(); }

void FenetreRepriseSauvegardes::setNumero(qint64 k) { numero_->setText(QString::number(k)); }

void FenetreRepriseSauvegardes::plus()
{
    const BornesReprise b = bornesReprise(n_);
    // Upward stops at the highest kept set, and shows the lower bound when no set is kept; with n
    // = 15, 14 stays 14.
    setNumero(b.haut < b.bas ? b.bas : std::min(numero() + 1, b.haut));
}

void FenetreRepriseSauvegardes::moins()
{
    const BornesReprise b = bornesReprise(n_);
    // The number is unsigned: it stops at the lowest kept set, never below 0.
    setNumero(b.haut < b.bas ? b.bas : std::max(numero() - 1, b.bas));
}

void FenetreRepriseSauvegardes::proceder()
{
    const qint64 k = numero();
    const QString refus = refusReprise(k, n_);
    // A refused number is told, and the window stays open for another choice.
    if (!refus.isEmpty()) {
        afficher(refus, rt::msg::Icon::Exclamation);
        return;
    }
    // Anything but Yes closes the window with nothing done.
    if (rt::msg::show(QStringLiteral("Attention!"),
                      QStringLiteral("Cette procédure va écraser vos fichiers de travail.||Il est conseillé de faire "
                                     "une sauvegarde au préalable!||Voulez-vous continuer?"),
                      rt::msg::Icon::Exclamation, rt::msg::Yes | rt::msg::No, rt::msg::No) != rt::msg::Yes) {
        close();
        return;
    }
    const ResultatReprise r = reprendreJeuAutomatique(ctx_, k, n_);
    if (!r.faite) {
        // An empty error means the guard already told why the data could not be freed.
        if (!r.erreur.isEmpty())
            afficher(r.erreur, rt::msg::Icon::Hand);
        return;
    }
    // reprise_ decides the procedure's response once the window is closed.
    reprise_ = true;
    afficher(QStringLiteral("La sauvegarde automatique n° %1 a été reprise.").arg(k), rt::msg::Icon::Information);
    close();
}

void FenetreRepriseSauvegardes::closeEvent(QCloseEvent *event)
{
    // The placement is saved under the same key that INIRESTOREWINDOW reads at opening.
    common::INISAVEWINDOW(QStringLiteral("Reprise_Sauvegardes_Automatiques"), common::kKennelIni, this);
    QWidget::closeEvent(event);
}

rt::Task<> LANCESAUVEGARDEAUTOMATIQUE(rt::Context &)
{
    // Each failure gets its own box; the set is made for the current launch number.
    for (const QString &echec : faireJeuAutomatique(common::NB_UTILISATIONS))
        rt::msg::show(QStringLiteral("Sauvegarde automatique"), echec, rt::msg::Icon::Hand);
    co_return;
}

rt::Task<> Reprise_Sauvegardes_Automatiques(rt::Context &ctx)
{
    FenetreRepriseSauvegardes fenetre(ctx, common::NB_UTILISATIONS);
    common::INIRESTOREWINDOW(QStringLiteral("Reprise_Sauvegardes_Automatiques"), common::kKennelIni, &fenetre);
    co_await ctx.run(fenetre);
    // Completed only when a set was restored, Cancelled otherwise.
    ctx.GLOBALRESPONSE = fenetre.reprise() ? rt::response::Completed : rt::response::Cancelled;
}

ZK_PROCEDURE(LANCESAUVEGARDEAUTOMATIQUE);
ZK_PROCEDURE(Reprise_Sauvegardes_Automatiques);

} // namespace kennel
