#pragma once
// Value conventions of the breeding data: the letters and numbers the records
// hold by agreement between the forms, lists and the invoicing program, and
// the few pure helpers built on them (dog ids of the register and the owner
// links, the full name of an animal).
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <optional>

namespace common {

// Yes/no fields ("O" / "N").
inline const QString OUI = QStringLiteral("O");
inline const QString NON = QStringLiteral("N");
// True for "O" (trailing blanks ignored); every other content reads as no.
bool estOui(const QString &field);
inline QString ouiNon(bool yes) { return yes ? OUI : NON; }

// Role flags of a third party (`TIE:PRODUCTEUR`, `TIE:PROPRIETAIRE`,
// `TIE:CLIENT`) and the current-owner flag `RPT:ACTUEL`: "1" when set, blank
// otherwise (a blank flag has no entry in the flag's optional key).
inline const QString DRAPEAU_ACTIF = QStringLiteral("1");
bool drapeauActif(const QString &field);
inline QString drapeau(bool set) { return set ? DRAPEAU_ACTIF : QString(); }

// Origin letter of a dog in care, feeding, prescription and register records.
inline const QString ORIGINE_REPRODUCTEUR = QStringLiteral("R");
inline const QString ORIGINE_CHIOT = QStringLiteral("C");

// Sex of an animal.
inline const QString SEXE_MALE = QStringLiteral("M");
inline const QString SEXE_FEMELLE = QStringLiteral("F");

// Third party 1 is the kennel itself.
inline constexpr qint32 ID_TIERS_ELEVAGE = 1;

// In `LIVREES` and `REPROD_PROP` a dog is one id: a breeding animal by its
// `REP:ID`, a puppy by its `CHT:ID` plus this offset. A reader takes any id of
// the offset or more as a puppy.
inline constexpr qint32 DECALAGE_ID_CHIOT = 500000;
// The highest id a breeding animal may take: one more would read as a puppy.
inline constexpr qint32 ID_REPRODUCTEUR_MAX = DECALAGE_ID_CHIOT - 1;
// The highest puppy id whose dog id still fits a LONG.
inline constexpr qint32 ID_CHIOT_MAX = 2147483647 - DECALAGE_ID_CHIOT;

struct ChienRef {
    QString origine; // ORIGINE_REPRODUCTEUR or ORIGINE_CHIOT
    qint32 id = 0;   // REP:ID or CHT:ID
    bool operator==(const ChienRef &) const = default;
};

// The dog id of a breeding animal or a puppy; nothing when the id cannot be
// told apart from the other kind (a breeding animal of DECALAGE_ID_CHIOT or
// more) or does not fit (a puppy above ID_CHIOT_MAX), or is not positive.
std::optional<qint32> idChienReproducteur(qint32 repId);
std::optional<qint32> idChienChiot(qint32 chtId);
std::optional<qint32> idChien(const ChienRef &ref);
// Which dog a dog id names; 0 or a negative id names none.
std::optional<ChienRef> chienDepuisId(qint32 idChien);

// The message given when a breeding animal would be numbered
// DECALAGE_ID_CHIOT or more (the number would read as a puppy's).
QString messageLimiteIdReproducteur();
// The message given when the numbering of a table has reached the highest id
// its field holds (65535 for the 16-bit ids `SAI:ID`, `TCN:ID`): tableName is
// the table's name as the messages give it.
QString messageLimiteId(const QString &tableName, qint64 idMax);

// Presence codes of a breeding animal (`REP:PRESENTELEVAGE`).
inline const QString PRESENCE_PRESENT = QStringLiteral("O");
inline const QString PRESENCE_PLUS_PRESENT = QStringLiteral("N");
inline const QString PRESENCE_EXTERIEUR = QStringLiteral("E");
inline const QString PRESENCE_ETALON = QStringLiteral("X");
inline const QString PRESENCE_ISSU = QStringLiteral("I");
inline const QString PRESENCE_RETRAITE = QStringLiteral("R");
struct CodePresence {
    QString code;
    QString infobulle; // the tooltip of its radio button
};
// The six codes in the order the animal's form offers them.
const std::array<CodePresence, 6> &codesPresence();
// True for one of the six codes exactly (upper case; "O" is the letter).
bool estCodePresence(const QString &code);

// Affix place: "B" puts the affix before the name; the quick-add forms prime
// "A" (after).
inline const QString AFFIXE_AVANT = QStringLiteral("B");
inline const QString AFFIXE_APRES = QStringLiteral("A");

// The full name of an animal or puppy: with the affix place "B", the affix
// without trailing blanks, one blank and the name without trailing blanks;
// otherwise the name, one blank and the affix. The result is cut to
// maxLength characters when maxLength is positive (each caller stores it in a
// field of its own width). An animal without name or affix gives a single
// blank, as the lists show it.
QString NOMCOMPLET(const QString &nom, const QString &affixe, const QString &affixePlace,
                   int maxLength = 0);

// Values of the hand-over marker `ZMX:FLAG_OUVERTURE`, the same in every
// program of the suite.
inline constexpr quint8 FLAG_OUVERTURE_POSE = 0x5A;
inline constexpr quint8 FLAG_OUVERTURE_LIBRE = 0;

// Phone numbers (third parties, the kennel's identity): 10 digits, the
// French national number, or 12 with the international prefix, typed with or
// without blanks and points; shown and printed in the groups of their count
// ("01.34.56.78.90", "033.1.34.56.78.90"), any other stored text as it was
// typed.
const QStringList &TELEPHONE_MOTIFS();
QString telephoneTexte(const QString &stored);

// The version the programs write into `ZMX:NUM_VERSION`.
inline const QString NUM_VERSION_PROGRAMMES = QStringLiteral("6.53");

} // namespace common
