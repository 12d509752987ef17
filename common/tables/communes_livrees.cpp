#include "common/tables/communes_livrees.h"

#include "common/tables/declarations.h"

#include "runtime/msgbox.h"
#include "runtime/storage/bulk_load.h"
#include "runtime/storage/tableset.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <atomic>

namespace common {

using rt::db::Table;

namespace {

const QString kFichierLivre = QStringLiteral(":/communes/communes.tsv");

std::atomic<const ListeCommunes *> listeEssai{nullptr};

// Opens a table, creating it when it is missing (an older data folder).
int ouvrirOuCreer(Table &t)
{
    if (t.isOpen())
        return rt::db::kOk;
    const int rc = t.open();
    if (rc != rt::db::kNotFound)
        return rc;
    return t.create() == rt::db::kOk ? t.open() : t.errorCode();
}

// The fingerprint the towns' container records, or empty when it records
// none (the record's table missing or empty). A read that fails reads as
// none: the fill's transaction reads it again and tells the failure.
QString empreinteEnregistree(Table &livraison)
{
    if (!livraison.isOpen() && livraison.open() != rt::db::kOk)
        return {};
    if (livraison.set() != rt::db::kOk || livraison.next() != rt::db::kOk)
        return {};
    return livraison.text(QStringLiteral("EMPREINTE"));
}

// Records the list: the one record written over, or added.
int enregistrerListe(Table &livraison, const ListeCommunes &liste)
{
    int rc = livraison.set();
    const bool existe = rc == rt::db::kOk && livraison.next() == rt::db::kOk;
    if (!existe)
        livraison.record().clear();
    livraison.setText(QStringLiteral("SOURCE"), liste.source);
    livraison.setText(QStringLiteral("EMPREINTE"), liste.empreinte);
    return existe ? livraison.put() : livraison.add();
}

// The towns into the table: all of them through a bulk load when it is
// empty, else only those whose unique keys no row holds yet. 0 or the error
// (in the table's or the loader's error).
int mettreLesCommunes(Table &communes, const ListeCommunes &liste, RemplissageCommunes &r, rt::db::Error &erreur)
{
    const rt::db::TableDecl &d = communes.decl();
    const int insee = d.fieldIndex(QStringLiteral("CODE_INSEE")), cp = d.fieldIndex(QStringLiteral("CP")),
              ville = d.fieldIndex(QStringLiteral("VILLE")), lieu = d.fieldIndex(QStringLiteral("LIEU"));
    rt::db::Record rec(d);
    auto remplir = [&](const ListeCommunes::Ligne &l) {
        rec.setText(insee, l.codeInsee);
        rec.setText(cp, l.cp);
        rec.setText(ville, l.ville);
        rec.setText(lieu, l.lieu);
    };
    const qint64 avant = communes.records();
    if (avant < 0) {
        erreur = communes.error();
        return erreur.code;
    }
    if (avant == 0) {
        rt::db::BulkLoad charge(communes);
        int rc = charge.begin();
        for (size_t i = 0; rc == rt::db::kOk && i < liste.lignes.size(); ++i) {
            remplir(liste.lignes[i]);
            rc = charge.add(rec);
        }
        if (rc == rt::db::kOk)
            rc = charge.finish();
        if (rc != rt::db::kOk) {
            erreur = charge.error();
            return rc;
        }
        r.ajoutees = charge.added();
        return rt::db::kOk;
    }
    rt::db::AddMissing ajout(communes);
    for (const ListeCommunes::Ligne &l : liste.lignes) {
        remplir(l);
        if (const int rc = ajout.add(rec); rc != rt::db::kOk) {
            erreur = ajout.error();
            return rc;
        }
    }
    r.ajoutees = ajout.added();
    r.ecartees = ajout.passedOver();
    return rt::db::kOk;
}

QString texteErreur(const rt::db::Error &e)
{
    return e.text + (e.driverText.isEmpty() ? QString() : QStringLiteral(" (") + e.driverText + ')') +
           QStringLiteral(" - ") + COMMUNES().fullDiskName();
}

} // namespace

namespace {

QString empreinte(const QByteArray &fichier)
{
    return QString::fromLatin1(QCryptographicHash::hash(fichier, QCryptographicHash::Sha256).toHex());
}

QByteArray fichierLivre()
{
    QFile f(kFichierLivre);
    // Compiled into the program: it cannot be missing.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("%s missing from the program", qPrintable(kFichierLivre));
    return f.readAll();
}

} // namespace

ListeCommunes lireListeCommunes(const QByteArray &fichier)
{
    ListeCommunes l;
    l.empreinte = empreinte(fichier);
    const QList<QByteArray> lignes = fichier.split('\n');
    l.lignes.reserve(size_t(lignes.size()));
    for (const QByteArray &ligne : lignes) {
        if (ligne.startsWith('#')) {
            l.source = QString::fromUtf8(ligne.mid(1)).trimmed();
            continue;
        }
        const QList<QByteArray> champs = ligne.split('\t');
        if (champs.size() != 4)
            continue; // the empty line after the last
        l.lignes.push_back({QString::fromUtf8(champs[0]), QString::fromUtf8(champs[1]), QString::fromUtf8(champs[2]),
                            QString::fromUtf8(champs[3])});
    }
    return l;
}

ListeCommunes communesLivrees() { return lireListeCommunes(fichierLivre()); }

const QString &empreinteCommunesLivrees()
{
    static const QString e = empreinte(fichierLivre());
    return e;
}

QString listeCommunesEnregistree()
{
    rt::db::TableSet tables;
    Table &livraison = tables[COMMUNES_LIVRAISON()];
    const QString e = empreinteEnregistree(livraison);
    livraison.close();
    return e;
}

void remplacerListeCommunes(const ListeCommunes *liste) { listeEssai = liste; }

RemplissageCommunes completerCommunes(const ListeCommunes &liste)
{
    using Etat = RemplissageCommunes::Etat;
    RemplissageCommunes r;
    rt::db::TableSet tables;
    Table &communes = tables[COMMUNES()];
    Table &livraison = tables[COMMUNES_LIVRAISON()];
    // Every way out: what the transaction holds undone unless committed,
    // the tables closed.
    auto fin = [&](Etat etat, const QString &erreur = {}) {
        tables.rollback();
        communes.close();
        livraison.close();
        r.etat = etat;
        r.erreur = erreur;
        return r;
    };

    if (ouvrirOuCreer(communes) != rt::db::kOk)
        return fin(Etat::Echec, texteErreur(communes.error()));
    // Done already: read without the write lock, so that every start after
    // the first costs one read.
    if (empreinteEnregistree(livraison) == liste.empreinte)
        return fin(Etat::DejaFaite);

    // Another program may be filling: its transaction is waited for, then
    // the record read again under the lock.
    QElapsedTimer attente;
    attente.start();
    int rc;
    while ((rc = tables.begin({&communes, &livraison})) == rt::db::kLocked && attente.elapsed() < kAttenteCommunesMs)
        QThread::msleep(20);
    if (rc != rt::db::kOk)
        return fin(Etat::Echec, texteErreur(tables.error()));
    if (ouvrirOuCreer(livraison) != rt::db::kOk)
        return fin(Etat::Echec, texteErreur(livraison.error()));
    if (empreinteEnregistree(livraison) == liste.empreinte)
        return fin(Etat::DejaFaite);
    rt::db::Error erreur;
    if (mettreLesCommunes(communes, liste, r, erreur) != rt::db::kOk)
        return fin(Etat::Echec, texteErreur(erreur));
    if (enregistrerListe(livraison, liste) != rt::db::kOk)
        return fin(Etat::Echec, texteErreur(livraison.error()));
    if (tables.commit() != rt::db::kOk)
        return fin(Etat::Echec, texteErreur(tables.error()));
    return fin(Etat::Faite);
}

void livrerCommunes()
{
    const ListeCommunes *essai = listeEssai;
    // Every start after the first: the shipped file's fingerprint against
    // the one recorded, the list itself not read.
    if (!essai && listeCommunesEnregistree() == empreinteCommunesLivrees())
        return;
    const RemplissageCommunes r = completerCommunes(essai ? *essai : communesLivrees());
    if (r.etat != RemplissageCommunes::Etat::Echec)
        return;
    rt::msg::show(QStringLiteral("ATTENTION"),
                  QStringLiteral("Les communes de France n'ont pas pu être ajoutées au fichier des communes :|%1||"
                                 "Le programme continue ; elles le seront à un prochain démarrage.")
                      .arg(r.erreur),
                  rt::msg::Icon::Exclamation);
}

} // namespace common
