/*
 * Turns the bytes of a model chart file into account and title records, one per line, blank lines
 * included. lireLigneModele splits a line's text at its semicolons. LecteurModele wraps the CSV
 * reader and counts the newlines between the records it hands out, so that it can give a blank
 * record for each line the reader skipped. lireFichierModele drains it into a vector.
 */
#include "invoicing/accounts/ligne_modele.h"

#include "runtime/storage/record.h"

namespace invoicing::comptes {

LigneModele lireLigneModele(const QString &texte)
{
    QString t = rt::db::trimRight(texte);
    if (!t.endsWith(u';'))
        t += u';';
    // With "401;Fournisseurs" padded to "401;Fournisseurs;", fin is 3 and finTitre is 16, giving
    // "401" and "Fournisseurs". With "401" padded to "401;", finTitre is -1, so the title stays
    // empty.
    const qsizetype fin = t.indexOf(u';');
    const qsizetype finTitre = t.indexOf(u';', fin + 1);
    LigneModele l;
    l.compte = rt::db::trimRight(t.left(fin)).left(7);
    if (finTitre > fin)
        l.intitule = rt::db::trimRight(t.mid(fin + 1, finTitre - fin - 1)).left(50);
    return l;
}

LigneModele lireLigneModele(const rt::csv::Row &row)
{
    return lireLigneModele(row.fields.value(0).left(255));
}

LecteurModele::LecteurModele(const QByteArray &bytes) : bytes_(bytes), reader_(bytes) {}

bool LecteurModele::suivante(LigneModele &ligne)
{
    // The reader passes over empty lines; each is a blank record here.
    if (vides_ == 0 && !enAttente_ && !fini_) {
        if (reader_.next(row_)) {
            // The gap between the record's line and the expected line is the number of empty lines
            // skipped before it; they are handed out before the record.
            vides_ = row_.line - ligneSuivante_;
            enAttente_ = true;
        } else {
            fini_ = true;
            vides_ = bytes_.mid(fin_).count('\n');
        }
    }
    if (vides_ > 0) {
        --vides_;
        ligne = {};
        return true;
    }
    if (!enAttente_)
        return false;
    enAttente_ = false;
    ligneSuivante_ += bytes_.mid(fin_, row_.end - fin_).count('\n');
    fin_ = row_.end;
    ligne = lireLigneModele(row_);
    return true;
}

std::vector<LigneModele> lireFichierModele(const QByteArray &bytes)
{
    std::vector<LigneModele> out;
    LecteurModele lecteur(bytes);
    LigneModele l;
    while (lecteur.suivante(l))
        out.push_back(l);
    return out;
}

} // namespace invoicing::comptes
