/*
 * Builds the standard numbered messages from a fixed catalogue and keeps one program-wide pending
 * error. An integrity procedure saves an error with saveError or saveLastFileError, and the next
 * STANDARDWARNING takes and clears it through takeErrorToReport, which falls back to the
 * registered provider's last error when nothing is pending. composeMessage cuts the two texts'
 * trailing blanks, formats that error with errorText and calls the row's compose function, except
 * for 29 and 31, which it builds itself. STANDARDWARNING then shows the box and stops the program
 * when the row's ending says so.
 */
#include "common/messages/standardwarning.h"

#include <mutex>

namespace common {
namespace {

using rt::msg::Icon;
// Short aliases for the button flags, combined with | in the catalogue's button fields, e.g. YES |
// NO for message 2.
constexpr int OK = rt::msg::Ok;
constexpr int YES = rt::msg::Yes;
constexpr int NO = rt::msg::No;
constexpr int RETRY = rt::msg::Retry;
constexpr int CANCEL = rt::msg::Cancel;

// The saved error is program-wide; a lock keeps two windows from tearing it.
std::mutex &savedLock()
{
    // A function-local static is built on first call with thread-safe initialization, so the order
    // in which other files' statics are initialized does not matter.
    static std::mutex m;
    return m;
}
ErrorState &savedRef()
{
    // The single pending error; saveError, savedError, clearSavedError and takeErrorToReport each
    // touch it only while holding savedLock().
    static ErrorState s;
    return s;
}
ErrorProvider &providerRef()
{
    // Empty until setErrorProvider is called; lastFileError tests it before calling it.
    static ErrorProvider p;
    return p;
}

// The saved texts are held in 255 characters.
constexpr qsizetype kSavedTextMax = 255;
// Cap on the whole error text after the code is appended, so the cut can fall inside the code: a
// 148-character message plus " (5)" is 152 characters, cut to 150, ending in " (".
constexpr qsizetype kErrorTextMax = 150;

// Drops trailing spaces only; leading spaces, tabs and inner blanks stay, e.g. "ABC  " gives "ABC"
// and " AB " gives " AB". An all-blank text gives an empty string.
QString clip(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// What a message is made of, besides its number: the texts (cut) and the
// error text and code of the error it reports.
struct Parts {
    QString t1;
    QString t2;
    // Always built by errorText, so for codes 90 and 100 it carries the driver's message and code.
    QString err;
    // error.code as given, even for 90 and 100 where err shows fileCode; message 15 tests it for 0
    // and 89.
    int code;
};

using Compose = QString (*)(const Parts &);

// One catalogue row. The text builder is null for rows 29 and 31, which composeMessage builds
// itself.
struct Entry {
    const char *title;
    Compose text;
    Icon icon;
    int buttons;
    int defaultButton;
    Ending ending;
    // Passed to the stop, so it matters only for rows whose ending can stop the program; every
    // Never row has it empty.
    const char *stopText;
};

// The catalogue strings hold accented characters, so they are read as UTF-8.
QString u(const char *s) { return QString::fromUtf8(s); }

// Shared pieces: kEndOk closes messages 1, 3 and 4, kCreateStop is the stop text of 4, 5 and 22.
const char kEndOk[] = ". OK pour terminer l'application";
const char kCreateStop[] = "Erreur création fichier";
// Appended to the texts of messages 19, 20 and 21.
const char kInvalidRequest[] =
    ", Cette fonction est interdite.  Cliquez OK pour retourner à la procédure appelante.";

constexpr Icon W = Icon::Exclamation;
constexpr Icon Q = Icon::Question;

// The catalogue: message n is kCatalogue[n - 1]. The pieces of each text are
// the system's own, word for word, typos and double blanks included.
const Entry kCatalogue[] = {
    /* 1 */ {"Fichier invalide",
             [](const Parts &p) { return u("Erreur: (") + p.err + u(") accès ") + p.t1 + u(kEndOk); },
             W, OK, OK, Ending::Always, "Fichier invalide !"},
    /* 2 */ {"Clé invalide",
             [](const Parts &p) { return p.t1 + u("Clé invalide. voulez-vous ") + u("reconstruire la clé"); },
             Q, YES | NO, YES, Ending::OnNo, "Clé invalide !"},
    /* 3 */ {"Erreur reconstruction clé",
             [](const Parts &p) {
                 return u("Erreur: (") + p.err + u(") lors de la réparation d'une clé de ") + p.t1 + u(kEndOk);
             },
             W, OK, OK, Ending::Always, "Erreur reconstruction clé !"},
    /* 4 */ {"Erreur création de fichier",
             [](const Parts &p) { return u("Erreur: (") + p.err + u(") à la création ") + p.t1 + u(kEndOk); },
             W, OK, OK, Ending::Always, kCreateStop},
    /* 5 */ {"Erreur création de fichier",
             [](const Parts &p) {
                 return u("Erreur: (") + p.err + u(") ouverture après création ") + u("fichier:") + p.t1 +
                        u(".  OK pour terminer l'application.");
             },
             W, OK, OK, Ending::Always, kCreateStop},
    /* 6 */ {"Procédure non définie",
             [](const Parts &p) { return u("La procédure ") + p.t1 + u(" n'est pas encore ") + u("définie."); },
             W, OK, OK, Ending::Never, ""},
    // No procedure shows message 7; its title says what its text says.
    /* 7 */ {"Erreur de lecture de clé",
             [](const Parts &p) { return u("Impossible de lire la clé. Erreur:") + p.err + u(".  Création abortée"); },
             W, OK, OK, Ending::Never, ""},
    /* 8 */ {"Erreur de bornes",
             [](const Parts &p) {
                 return u("La valeur de ") + p.t1 + u(" doit") + u("être inférieure à ") + p.t2 + u(".");
             },
             W, OK, OK, Ending::Never, ""},
    /* 9 */ {"Erreur de bornes",
             [](const Parts &p) {
                 return u("La valeur de ") + p.t1 + u(" doit être") + u("supérieure à ") + p.t2 + u(".");
             },
             W, OK, OK, Ending::Never, ""},
    /* 10 */ {"Erreur de bornes",
              [](const Parts &p) {
                  // Only text 2 follows "entre", so the caller writes both bounds into it.
                  return u("La valeur de ") + p.t1 + u(" doit être ") + u("comprise entre ") + p.t2 + u(".");
              },
              W, OK, OK, Ending::Never, ""},
    /* 11 */ {"Erreur contenu de champ Error",
              [](const Parts &p) {
                  // Text 2 names the file the value must be found in.
                  return u("La valeur de ") + p.t1 + u(" doit être ") + u("dans le fichier ") + p.t2 + u(".");
              },
              W, OK, OK, Ending::Never, ""},
    /* 12 */ {"Erreur d'intégrité référentielle en mise à jour",
              [](const Parts &p) {
                  // The text of an update refused by a relation whose change is restricted; text 1
                  // names the referencing file.
                  return u("Cet enregistrement est référencé par le fichier ") + p.t1 +
                         u(".  La modification des liens est interdite. ") +
                         u(" Les liens ont été restaurés à leur valeur initiale.");
              },
              W, OK, OK, Ending::Never, ""},
    /* 13 */ {"Erreur intégrité référentielle",
              [](const Parts &p) {
                  // Delete counterpart of message 12: text 1 names the file whose records still
                  // reference this one.
                  return u("Cet enregistrement est référencé par le fichier ") + p.t1 +
                         u(".  Il ne peut être supprimé tant que") + u(" cette référence existe.");
              },
              W, OK, OK, Ending::Never, ""},
    /* 14 */ {"Erreur en création d'enregistrement",
              [](const Parts &p) {
                  return u("Une erreur s'est produite lors de la mise à jour du fichier.") + p.err + u(".");
              },
              W, OK, OK, Ending::Never, ""},
    // A record changed by another station (89), or no error at all, reads
    // the same whatever the caller gave as the cause.
    /* 15 */ {"Erreur en mise à jour",
              [](const Parts &p) {
                  // Tested on the raw code, so for codes 90 and 100 the general wording is used
                  // whatever fileCode holds.
                  if (p.code == 0 || p.code == 89)
                      return u("Cet enregistrement a été modifié par une autre station.");
                  // Text 1, the caller's probable cause, appears only in this branch.
                  return u("Une erreur (") + p.err + u(") s'est produite") +
                         u(" lors de la mise à jour du fichier.  Cause probable: ") + p.t1 + u(".");
              },
              W, OK, OK, Ending::Never, ""},
    /* 16 */ {"Erreur mise à jour",
              [](const Parts &) {
                  // Yes, No and Cancel, with Cancel as default; the text takes neither caller text
                  // nor error.
                  return u("Une erreur s'est produite lors de la modification de cet enregistrement.  "
                           "Voulez-vous ré-essayer?");
              },
              W, YES | NO | CANCEL, CANCEL, Ending::Never, ""},
    /* 17 */ {"Erreur en suppression",
              [](const Parts &p) {
                  return u("Une erreur (") + p.err + u(") s'est produite") +
                         u(" lors de la suppression de cet enregistrement du fichier ") + p.t1 + u(".");
              },
              W, OK, OK, Ending::Never, ""},
    /* 18 */ {"Erreur mise à jour",
              [](const Parts &) {
                  // Delete counterpart of message 16, with the same buttons and default.
                  return u("Une erreur s'est produite lors de la suppression de cet enregistrement.  "
                           "Voulez-vous ré-essaye r?");
              },
              W, YES | NO | CANCEL, CANCEL, Ending::Never, ""},
    /* 19 */ {"Demande invalide",
              [](const Parts &) { return u("Cette procédure a été appelée en création") + u(kInvalidRequest); },
              W, OK, OK, Ending::Never, ""},
    /* 20 */ {"Demande invalide",
              [](const Parts &) { return u("Cette procédure a été appelée en modification") + u(kInvalidRequest); },
              W, OK, OK, Ending::Never, ""},
    /* 21 */ {"Demande invalide",
              [](const Parts &) { return u("Cette procédure a été appelée en suppression") + u(kInvalidRequest); },
              W, OK, OK, Ending::Never, ""},
    /* 22 */ {"Création de fichier interdite",
              [](const Parts &p) {
                  // Ends the program like 1, 3, 4 and 5, with the same stop text as 4 and 5.
                  return u("Le fichier ") + p.t1 + u("est introuvable, ") +
                         u("et sa création est interdite. Cliquez OK pour terminer ") + u("l'application.");
              },
              W, OK, OK, Ending::Always, kCreateStop},
    /* 23 */ {"Mise à jour annulée", [](const Parts &) { return u("Voulez-vous vraiment annuler ?"); },
              Q, YES | NO, NO, Ending::Never, ""},
    /* 24 */ {"Erreur clé dupliquée",
              [](const Parts &p) {
                  // Text 1 names the key that would be duplicated; no error text is inserted.
                  return u("L'insertion de cet enregistrement créerait un doublon dans la clé ") + p.t1;
              },
              W, OK, OK, Ending::Never, ""},
    /* 25 */ {"Erreur d'incrémentation",
              [](const Parts &p) { return u("La numérotation automatique a échouée. Erreur: ") + p.err + u("."); },
              W, RETRY | CANCEL, CANCEL, Ending::Never, ""},
    /* 26 */ {"Erreur chargement de fichier",
              [](const Parts &p) {
                  return p.t1 + u("Erreur chargement de fichier") + u("Erreur: ") + p.err + u(".");
              },
              W, OK, OK, Ending::Never, ""},
    /* 27 */ {"Demande annulée",
              [](const Parts &p) { return u("Voulez-vous vraiment arrêter le chargement de ") + p.t1 + u("?"); },
              Q, OK | CANCEL, CANCEL, Ending::Never, ""},
    /* 28 */ {"Erreur chargement de fichier",
              [](const Parts &p) {
                  // Same title as 26, but with no error text.
                  return p.t1 + u("Erreur chargement de fichier") + u("Ce fichier ne contient pas de texte.");
              },
              W, OK, OK, Ending::Never, ""},
    // 29 and 31 change title and text with text 1 (composeMessage).
    /* 29 */ {"", nullptr, Q, YES | NO, YES, Ending::Never, ""},
    /* 30 */ {"Erreur accès au fichier",
              [](const Parts &p) {
                  return u("Le fichier (") + p.t1 + u(") n'a pu être ") + u("ouvert. Erreur:") + p.err + u(".");
              },
              W, OK, OK, Ending::Never, ""},
    /* 31 */ {"", nullptr, W, OK, OK, Ending::Never, ""},
    /* 32 */ {"Confirmer suppression",
              [](const Parts &) {
                  // Cancel is the default button, so confirming the delete takes an explicit OK.
                  return u("Vous avez demandé de supprimer l'enregistrement sélectionné.  "
                           "Cliquez OK pour confirmer votre intention.");
              },
              Q, OK | CANCEL, CANCEL, Ending::Never, ""},
    /* 33 */ {"Mise à jour annulée",
              [](const Parts &) { return u("Voulez-vous sauvegarder les modifications effectuées ?"); },
              Q, YES | NO | CANCEL, NO, Ending::Never, ""},
    /* 34 */ {"Erreur Transaction",
              [](const Parts &p) {
                  // Text 1 appears twice, lower-cased inside the sentence and as given after it;
                  // e.g. t1 "Ajout", t2 "TIERS" gives "… en début de transaction ajoutsur le
                  // fichier TIERS.  Ajout. Transaction annulée."
                  return u("Erreur: (") + p.err + u(") en début de transaction ") + p.t1.toLower() +
                         u("sur le fichier ") + p.t2 + u(".  ") + p.t1 + u(". Transaction annulée.");
              },
              W, OK, OK, Ending::Never, ""},
    /* 35 */ {"Erreur de lecture",
              [](const Parts &p) {
                  // Text 1 names the file whose record could not be read.
                  return u("Erreur: (") + p.err + u(") lors de l'accès à ") + u("un enregistrement dufichier ") +
                         p.t1 + u(".  Retour à la ") + u("fenêtre précédente.");
              },
              W, OK, OK, Ending::Never, ""},
    /* 36 */ {"Erreur ouverture VIEW",
              [](const Parts &p) {
                  // Takes no caller text: only the error is inserted.
                  return u("Erreur: (") + p.err + u(") lors de l'ouverture de  ") +
                         u("la Vue courante. Les filtres et les bornes sont ignorées.");
              },
              W, OK, OK, Ending::Never, ""},
    /* 37 */ {"Enregistrement ajouté",
              [](const Parts &) {
                  // Yes is the default, so going on with entry is the quick answer.
                  return u("Cet enregistrement a été ajouté au fichier. Voulez-vous continuer la saisie ?");
              },
              Q, YES | NO, YES, Ending::Never, ""},
    /* 38 */ {"Mise à jour non effectuée",
              [](const Parts &) {
                  return u("Cet enregistrement a été modifié par un autre poste. L'écran va être mis à jour. "
                           "Utilisez le bouton Ditto  ou Ctrl+' pour rappeler vos modifications.");
              },
              W, OK, OK, Ending::Never, ""},
};
constexpr int kCount = int(sizeof kCatalogue / sizeof kCatalogue[0]);
// Pins the row count at 38, so adding or removing a row fails the build and keeps the numbers,
// kCount and the header's range in step.
static_assert(kCount == 38);

} // namespace

// Replaces any earlier provider; an empty function makes lastFileError report code 0 again.
void setErrorProvider(ErrorProvider provider) { providerRef() = std::move(provider); }

ErrorState lastFileError()
{
    const ErrorProvider &p = providerRef();
    // With no provider the result is a default ErrorState: code 0 and empty texts.
    return p ? p() : ErrorState{};
}

void saveError(const ErrorState &error)
{
    std::lock_guard lock(savedLock());
    // Both texts are cut to 255 characters when saved; the codes are kept whole.
    savedRef() = {error.code, error.text.left(kSavedTextMax), error.fileCode,
                  error.fileText.left(kSavedTextMax)};
}

void saveLastFileError() { saveError(lastFileError()); }

ErrorState savedError()
{
    std::lock_guard lock(savedLock());
    // Returns a copy taken under the lock; the pending error stays pending.
    return savedRef();
}

void clearSavedError()
{
    std::lock_guard lock(savedLock());
    savedRef() = {};
}

ErrorState takeErrorToReport()
{
    ErrorState pending;
    {
        std::lock_guard lock(savedLock());
        // Taking and clearing happen under one lock, so two callers cannot both receive the same
        // pending error.
        pending = std::exchange(savedRef(), ErrorState{});
    }
    // Only code decides: a pending error with code 0 counts as nothing pending, whatever its
    // fileCode, and the file layer's error is used.
    return pending.code != 0 ? pending : lastFileError();
}

QString errorText(const ErrorState &error)
{
    // For 90 and 100 the driver's code and text replace the platform's, e.g. {code 100, fileCode
    // 7, fileText "x "} gives "x (7)"; with no error at all the result is " (0)".
    const bool driverOwn = error.code == 90 || error.code == 100;
    const QString message = clip(driverOwn ? error.fileText : error.text);
    const int code = driverOwn ? error.fileCode : error.code;
    return (message + QStringLiteral(" (") + QString::number(code) + QLatin1Char(')')).left(kErrorTextMax);
}

bool Message::endsProgram(int answer) const
{
    switch (ending) {
    case Ending::Never: return false;
    case Ending::Always: return true;
    case Ending::OnNo: return answer == rt::msg::No;
    }
    // Reached only for a value outside the enumerators, which is treated as not ending the
    // program.
    return false;
}

rt::msg::Box Message::box() const { return rt::msg::Box{title, text, icon, buttons, defaultButton, false}; }

Message composeMessage(int number, const QString &text1, const QString &text2, const ErrorState &error)
{
    // The error is formatted for every message, even those whose text does not use it.
    const Parts p{clip(text1), clip(text2), errorText(error), error.code};
    if (number < 1 || number > kCount) {
        // A number outside the catalogue is a fault of the caller: say so
        // rather than show an empty box.
        return Message{u("Message inconnu"), u("Message ") + QString::number(number) + u(" inconnu."),
                       W, OK, OK, Ending::Never, {}};
    }
    const Entry &e = kCatalogue[number - 1];
    // The text is filled by one of the three branches below; the stop text is empty for every
    // Never row.
    Message m{u(e.title), {}, e.icon, e.buttons, e.defaultButton, e.ending, u(e.stopText)};
    if (number == 29) {
        // Exact, case-sensitive match after the trailing blanks are cut: "Bas" gives the
        // end-of-file wording, any other text, empty included, the start-of-file one.
        const bool end = p.t1 == QLatin1String("Bas");
        m.title = end ? u("Erreur fin de fichier") : u("Erreur début de fichier");
        m.text = end ? u("Fin de fichier. Voulez-vous recommencer au début ?")
                     : u("Début de fichier. Voulez-vous recommencer à la fin ?");
    } else if (number == 31) {
        // "Put" picks the update wording; anything else, empty included, the delete wording. Text
        // 2 names the file, and the error follows.
        const bool put = p.t1 == QLatin1String("Put");
        m.title = put ? u("Erreur en mise à jour") : u("Erreur en suppression");
        m.text = (put ? u("Une erreur s'est produite en mise à jour du fichier ")
                      : u("Une erreur s'est produite en suppression d'enregistrement du fichier ")) +
                 p.t2 + u(".  Erreur: ") + p.err;
    } else {
        // Every number other than 29 and 31 has a compose function in its row, so e.text is not
        // null here.
        m.text = e.text(p);
    }
    return m;
}

int STANDARDWARNING(int number, const QString &text1, const QString &text2)
{
    // The pending error is taken and cleared before the box is shown, whatever the number, even
    // when the message's text ignores the error.
    const Message m = composeMessage(number, text1, text2, takeErrorToReport());
    const int answer = rt::msg::show(m.box());
    // For message 2 the stop follows only the answer No; for 1, 3, 4, 5 and 22 it follows any
    // answer.
    if (m.endsProgram(answer))
        rt::msg::stop(m.stopText);
    // Otherwise the pressed button's flag is handed back for the caller to act on.
    return answer;
}

} // namespace common
