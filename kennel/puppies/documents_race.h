#pragma once
// The breed documents printed after the puppy booklet: "Descriptif.doc"
// then "Conseils.doc" in the folder of the puppy's breed under
// "Ressources". The breed must be a plain folder name (no separator, no
// ".."): any other is refused and nothing runs. A present document is
// printed through LibreOffice when it is installed (`soffice --headless
// --norestore -p <file>`, waited for, a failure told); without it a message
// says the document cannot be printed and names the Debian package to
// install. A missing document gets its message. The next document is tried
// whatever happened to the first.
#include <QString>

namespace kennel::livret {

inline const QString kPaquetLibreOffice = QStringLiteral("libreoffice-writer-nogui");

void imprimerDocumentsRace(const QString &race);

} // namespace kennel::livret
