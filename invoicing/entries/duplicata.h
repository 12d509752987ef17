#pragma once
// The scanned document of an entry line, stored in the program's
// `Factures` folder under a name derived from the file written, never
// typed: a PDF is copied as it is, keeping its extension as chosen
// ("57.PDF"); a picture is scaled (a landscape one to 1000 wide, a portrait
// one to 750 high, proportions kept) and written as JPEG ("12.jpg"). The
// file is written under a temporary name, then renamed over any former
// one, so a failed copy or scale leaves the folder as it was.
#include <QString>

namespace invoicing::saisie {

struct Document {
    QString nom;    // the name stored in the line's COPIE, blank on failure
    QString erreur; // why nothing was stored, in French
    bool ok() const { return erreur.isEmpty(); }
};

// Stores `source` as the document of line `ligne` in `dossier`.
Document enregistrerDocument(const QString &source, const QString &dossier, qint64 ligne);

} // namespace invoicing::saisie
