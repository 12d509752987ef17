/*
 * Checks the message catalogue at two levels. composeMessage turns a message number, two texts and
 * an error state into a Message; the rows fix its title, text, icon, buttons, default button,
 * ending and stop text, and errorText formats the error part. STANDARDWARNING shows the composed
 * message in the box that MessageAnswers scripts and returns the answer, or ends the program,
 * which shows here as a ProgramStopped exception. A pending error, saved with saveLastFileError or
 * saveError, is reported once by the next message and then cleared. After that the error comes
 * from the provider that FileLayerError installs for a test and removes when it goes.
 */
#include "common/messages/standardwarning.h"
#include "tests/support/message_answers.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using common::Ending;
using common::ErrorState;
using rt::msg::Icon;

namespace {

// The box's button codes under short names, so a row can combine them with |: YES | NO is a box
// that offers both.
constexpr int OK = rt::msg::Ok, YES = rt::msg::Yes, NO = rt::msg::No, RETRY = rt::msg::Retry,
              CANCEL = rt::msg::Cancel;
// The only two icons the rows use, kept short so each row stays on a few lines.
constexpr Icon W = Icon::Exclamation, Q = Icon::Question;

// Turns a UTF-8 literal into a QString, so the accented French texts of the rows compare equal to
// what composeMessage builds.
QString u(const char *s) { return QString::fromUtf8(s); }

// The error most rows report: "Record Not Found (35)" once cut.
const ErrorState kNotFound{35, "Record Not Found   ", 0, {}};

// One message of the catalogue. The number, the texts and the error are the inputs of
// composeMessage, and the other fields are what it must return. A number appears in several rows
// when its title or text changes with the texts or the error, as 15, 29, 31 and 36 do.
struct Row {
    int number;
    const char *text1;
    const char *text2;
    ErrorState error;
    const char *title;
    const char *text;
    Icon icon;
    int buttons;
    int defaultButton;
    Ending ending;
    // The words the program stops with. They are empty in every row whose ending is Never, and
    // filled in the rows ending Always or OnNo.
    const char *stopText;
};

// Every message with texts given with trailing blanks (inserted without
// them), and the variants that change with the texts or the error.
const Row kRows[] = {
    {1, "Fichiers\\Reprod.tps\\!Reproducteurs.tps  ", "", kNotFound, "Fichier invalide",
     "Erreur: (Record Not Found (35)) accès Fichiers\\Reprod.tps\\!Reproducteurs.tps. OK pour terminer "
     "l'application",
     W, OK, OK, Ending::Always, "Fichier invalide !"},
    {2, "Fichiers\\Chiots.tps  ", "", kNotFound, "Clé invalide",
     "Fichiers\\Chiots.tpsClé invalide. voulez-vous reconstruire la clé", Q, YES | NO, YES, Ending::OnNo,
     "Clé invalide !"},
    {3, "Tiers.tps ", "", kNotFound, "Erreur reconstruction clé",
     "Erreur: (Record Not Found (35)) lors de la réparation d'une clé de Tiers.tps. OK pour terminer "
     "l'application",
     W, OK, OK, Ending::Always, "Erreur reconstruction clé !"},
    {4, "Tiers.tps ", "", {5, "Access Denied", 0, {}}, "Erreur création de fichier",
     "Erreur: (Access Denied (5)) à la création Tiers.tps. OK pour terminer l'application", W, OK, OK,
     Ending::Always, "Erreur création fichier"},
    {5, "Tiers.tps ", "", kNotFound, "Erreur création de fichier",
     "Erreur: (Record Not Found (35)) ouverture après création fichier:Tiers.tps.  OK pour terminer "
     "l'application.",
     W, OK, OK, Ending::Always, "Erreur création fichier"},
    {6, "Impression_Pedigree  ", "", kNotFound, "Procédure non définie",
     "La procédure Impression_Pedigree n'est pas encore définie.", W, OK, OK, Ending::Never, ""},
    {7, "", "", kNotFound, "Erreur de lecture de clé",
     "Impossible de lire la clé. Erreur:Record Not Found (35).  Création abortée", W, OK, OK, Ending::Never,
     ""},
    {8, "MIB:NbMales ", "15 ", kNotFound, "Erreur de bornes",
     "La valeur de MIB:NbMales doitêtre inférieure à 15.", W, OK, OK, Ending::Never, ""},
    {9, "MIB:NbMales ", "0 ", kNotFound, "Erreur de bornes",
     "La valeur de MIB:NbMales doit êtresupérieure à 0.", W, OK, OK, Ending::Never, ""},
    {10, "MIB:NbFemelles  ", "0 and 15  ", kNotFound, "Erreur de bornes",
     "La valeur de MIB:NbFemelles doit être comprise entre 0 and 15.", W, OK, OK, Ending::Never, ""},
    {11, "EXP:Classe ", "Expos_Classes ", kNotFound, "Erreur contenu de champ Error",
     "La valeur de EXP:Classe doit être dans le fichier Expos_Classes.", W, OK, OK, Ending::Never, ""},
    {12, "Reproducteurs ", "", kNotFound, "Erreur d'intégrité référentielle en mise à jour",
     "Cet enregistrement est référencé par le fichier Reproducteurs.  La modification des liens est "
     "interdite.  Les liens ont été restaurés à leur valeur initiale.",
     W, OK, OK, Ending::Never, ""},
    {13, "Chaleurs ", "", kNotFound, "Erreur intégrité référentielle",
     "Cet enregistrement est référencé par le fichier Chaleurs.  Il ne peut être supprimé tant que cette "
     "référence existe.",
     W, OK, OK, Ending::Never, ""},
    {14, "", "", {40, "Creating Duplicate Key", 0, {}}, "Erreur en création d'enregistrement",
     "Une erreur s'est produite lors de la mise à jour du fichier.Creating Duplicate Key (40).", W, OK, OK,
     Ending::Never, ""},
    {15, "Reproducteurs ", "", kNotFound, "Erreur en mise à jour",
     "Une erreur (Record Not Found (35)) s'est produite lors de la mise à jour du fichier.  Cause "
     "probable: Reproducteurs.",
     W, OK, OK, Ending::Never, ""},
    {15, "Record Changed by Another Station", "", {89, "Record Changed By Another Station", 0, {}},
     "Erreur en mise à jour", "Cet enregistrement a été modifié par une autre station.", W, OK, OK,
     Ending::Never, ""},
    {15, "Reproducteurs", "", {}, "Erreur en mise à jour",
     "Cet enregistrement a été modifié par une autre station.", W, OK, OK, Ending::Never, ""},
    {16, "", "", kNotFound, "Erreur mise à jour",
     "Une erreur s'est produite lors de la modification de cet enregistrement.  Voulez-vous ré-essayer?", W,
     YES | NO | CANCEL, CANCEL, Ending::Never, ""},
    {17, "Soins ", "", kNotFound, "Erreur en suppression",
     "Une erreur (Record Not Found (35)) s'est produite lors de la suppression de cet enregistrement du "
     "fichier Soins.",
     W, OK, OK, Ending::Never, ""},
    {18, "", "", kNotFound, "Erreur mise à jour",
     "Une erreur s'est produite lors de la suppression de cet enregistrement.  Voulez-vous ré-essaye r?", W,
     YES | NO | CANCEL, CANCEL, Ending::Never, ""},
    {19, "", "", kNotFound, "Demande invalide",
     "Cette procédure a été appelée en création, Cette fonction est interdite.  Cliquez OK pour retourner "
     "à la procédure appelante.",
     W, OK, OK, Ending::Never, ""},
    {20, "", "", kNotFound, "Demande invalide",
     "Cette procédure a été appelée en modification, Cette fonction est interdite.  Cliquez OK pour "
     "retourner à la procédure appelante.",
     W, OK, OK, Ending::Never, ""},
    {21, "", "", kNotFound, "Demande invalide",
     "Cette procédure a été appelée en suppression, Cette fonction est interdite.  Cliquez OK pour "
     "retourner à la procédure appelante.",
     W, OK, OK, Ending::Never, ""},
    {22, "Tiers.tps ", "", kNotFound, "Création de fichier interdite",
     "Le fichier Tiers.tpsest introuvable, et sa création est interdite. Cliquez OK pour terminer "
     "l'application.",
     W, OK, OK, Ending::Always, "Erreur création fichier"},
    {23, "", "", kNotFound, "Mise à jour annulée", "Voulez-vous vraiment annuler ?", Q, YES | NO, NO,
     Ending::Never, ""},
    {24, "MIB:Key_Controle  ", "", kNotFound, "Erreur clé dupliquée",
     "L'insertion de cet enregistrement créerait un doublon dans la clé MIB:Key_Controle", W, OK, OK,
     Ending::Never, ""},
    {25, "", "", kNotFound, "Erreur d'incrémentation",
     "La numérotation automatique a échouée. Erreur: Record Not Found (35).", W, RETRY | CANCEL, CANCEL,
     Ending::Never, ""},
    {26, "notes.txt ", "", kNotFound, "Erreur chargement de fichier",
     "notes.txtErreur chargement de fichierErreur: Record Not Found (35).", W, OK, OK, Ending::Never, ""},
    {27, "notes.txt ", "", kNotFound, "Demande annulée",
     "Voulez-vous vraiment arrêter le chargement de notes.txt?", Q, OK | CANCEL, CANCEL, Ending::Never, ""},
    {28, "notes.txt ", "", kNotFound, "Erreur chargement de fichier",
     "notes.txtErreur chargement de fichierCe fichier ne contient pas de texte.", W, OK, OK, Ending::Never,
     ""},
    {29, "Bas  ", "", kNotFound, "Erreur fin de fichier",
     "Fin de fichier. Voulez-vous recommencer au début ?", Q, YES | NO, YES, Ending::Never, ""},
    {29, "Haut", "", kNotFound, "Erreur début de fichier",
     "Début de fichier. Voulez-vous recommencer à la fin ?", Q, YES | NO, YES, Ending::Never, ""},
    {29, "bas", "", kNotFound, "Erreur début de fichier",
     "Début de fichier. Voulez-vous recommencer à la fin ?", Q, YES | NO, YES, Ending::Never, ""},
    {30, "Fichiers\\Tiers.tps ", "", kNotFound, "Erreur accès au fichier",
     "Le fichier (Fichiers\\Tiers.tps) n'a pu être ouvert. Erreur:Record Not Found (35).", W, OK, OK,
     Ending::Never, ""},
    {31, "Put ", "Process:View ", kNotFound, "Erreur en mise à jour",
     "Une erreur s'est produite en mise à jour du fichier Process:View.  Erreur: Record Not Found (35)", W,
     OK, OK, Ending::Never, ""},
    {31, "Delete", "Process:View", kNotFound, "Erreur en suppression",
     "Une erreur s'est produite en suppression d'enregistrement du fichier Process:View.  Erreur: Record "
     "Not Found (35)",
     W, OK, OK, Ending::Never, ""},
    {32, "", "", kNotFound, "Confirmer suppression",
     "Vous avez demandé de supprimer l'enregistrement sélectionné.  Cliquez OK pour confirmer votre "
     "intention.",
     Q, OK | CANCEL, CANCEL, Ending::Never, ""},
    {33, "", "", kNotFound, "Mise à jour annulée", "Voulez-vous sauvegarder les modifications effectuées ?",
     Q, YES | NO | CANCEL, NO, Ending::Never, ""},
    {34, "Delete  ", "Reproducteurs ", {32, "File Is Locked", 0, {}}, "Erreur Transaction",
     "Erreur: (File Is Locked (32)) en début de transaction deletesur le fichier Reproducteurs.  Delete. "
     "Transaction annulée.",
     W, OK, OK, Ending::Never, ""},
    {35, "Chiots ", "", kNotFound, "Erreur de lecture",
     "Erreur: (Record Not Found (35)) lors de l'accès à un enregistrement dufichier Chiots.  Retour à la "
     "fenêtre précédente.",
     W, OK, OK, Ending::Never, ""},
    // The file driver describes errors 90 and 100 itself.
    {36, "", "", {90, "File System Error", 11, "database disk image is malformed  "}, "Erreur ouverture VIEW",
     "Erreur: (database disk image is malformed (11)) lors de l'ouverture de  la Vue courante. Les filtres "
     "et les bornes sont ignorées.",
     W, OK, OK, Ending::Never, ""},
    {36, "", "", {100, "Driver Error", 5, "database is locked"}, "Erreur ouverture VIEW",
     "Erreur: (database is locked (5)) lors de l'ouverture de  la Vue courante. Les filtres et les bornes "
     "sont ignorées.",
     W, OK, OK, Ending::Never, ""},
    {37, "", "", kNotFound, "Enregistrement ajouté",
     "Cet enregistrement a été ajouté au fichier. Voulez-vous continuer la saisie ?", Q, YES | NO, YES,
     Ending::Never, ""},
    {38, "", "", kNotFound, "Mise à jour non effectuée",
     "Cet enregistrement a été modifié par un autre poste. L'écran va être mis à jour. Utilisez le bouton "
     "Ditto  ou Ctrl+' pour rappeler vos modifications.",
     W, OK, OK, Ending::Never, ""},
};

} // namespace

// Every row is composed and compared field by field, and the numbers met are gathered to prove
// that the rows cover the whole catalogue.
TEST(MessageCatalogue, EveryMessageComposesAsTheCatalogueSays)
{
    std::set<int> seen;
    for (const Row &r : kRows) {
        // The first text goes into the trace beside the number because the rows of 15, 29, 31 and
        // 36 share a number and differ only in their texts or error.
        SCOPED_TRACE("message " + std::to_string(r.number) + " text 1 \"" + r.text1 + "\"");
        seen.insert(r.number);
        // The texts go in as the rows hold them, trailing blanks included, while the expected
        // texts show them removed. For example, "Soins " comes out as "du fichier Soins." in
        // message 17.
        const common::Message m = common::composeMessage(r.number, u(r.text1), u(r.text2), r.error);
        EXPECT_EQ(m.title, u(r.title));
        EXPECT_EQ(m.text, u(r.text));
        EXPECT_EQ(m.icon, r.icon);
        EXPECT_EQ(m.buttons, r.buttons);
        EXPECT_EQ(m.defaultButton, r.defaultButton);
        EXPECT_EQ(m.ending, r.ending);
        EXPECT_EQ(m.stopText, u(r.stopText));
    }
    // 38 distinct numbers whose smallest is 1 and largest is 38 can only be 1, 2, …, 38, so no
    // number of the catalogue lacks a row.
    EXPECT_EQ(seen.size(), 38u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 38);
}

// endsProgram says whether a given answer ends the program. Message 2 (OnNo) ends on No but not on
// Yes, message 1 (Always) ends on OK, and message 32 (Never) does not end even on Cancel.
TEST(MessageCatalogue, WhichAnswersEndTheProgram)
{
    // Only the number is of interest here; "T" and an empty error fill the other arguments.
    const common::Message key = common::composeMessage(2, "T", {}, {});
    EXPECT_FALSE(key.endsProgram(YES));
    EXPECT_TRUE(key.endsProgram(NO));
    EXPECT_TRUE(common::composeMessage(1, "T", {}, {}).endsProgram(OK));
    EXPECT_FALSE(common::composeMessage(32, {}, {}, {}).endsProgram(CANCEL));
}

// errorText writes the error's text with its trailing blanks cut, followed by its code in
// brackets.
TEST(MessageCatalogue, ErrorTextIsCutAndBounded)
{
    // With nothing to say the platform's text is empty and the code still shows.
    EXPECT_EQ(common::errorText({}), " (0)");
    // A text of 200 characters yields a result of exactly 150 characters, so the bound holds the
    // whole string, code and brackets included. For code 89 the driver's code and words are left
    // out: only 90 and 100 use them.
    const QString longText(200, QLatin1Char('x'));
    EXPECT_EQ(common::errorText({35, longText, 0, {}}).size(), 150);
    // The driver's own words only for 90 and 100.
    EXPECT_EQ(common::errorText({89, "Record Changed ", 11, "ignored"}), "Record Changed (89)");
}

// A number past 38 does not come back empty: the message still has some text, and its ending is
// Never, so a stray number cannot stop the program.
TEST(MessageCatalogue, ANumberOutsideTheCatalogueStillSaysSomething)
{
    const common::Message m = common::composeMessage(39, {}, {}, {});
    EXPECT_FALSE(m.text.isEmpty());
    EXPECT_EQ(m.ending, Ending::Never);
}

namespace {
// Stands in for the file layer's last error during a test.
struct FileLayerError {
    // The error the provider hands back. A test assigns it between calls, and the provider reads
    // it at each call, since the lambda holds this and not a copy of the value.
    ErrorState current;
    FileLayerError()
    {
        // The provider captures this, so the object must outlive every message shown while the
        // provider is installed; the destructor removes it.
        common::setErrorProvider([this] { return current; });
    }
    ~FileLayerError()
    {
        // Both the provider and any pending error are cleared, so the next test starts with no
        // error from either source.
        common::setErrorProvider({});
        common::clearSavedError();
    }
};
} // namespace

// A saved error is reported in preference to the current one, and only once.
TEST(MessageCatalogue, PendingErrorIsShownOnceThenTheCurrentOne)
{
    FileLayerError fileLayer;
    testsupport::MessageAnswers answers;

    // A delete fails with 35; the integrity procedure saves it, and undoing
    // the transaction then leaves an error of its own (33).
    fileLayer.current = {35, "Record Not Found", 0, {}};
    // The pending error is taken from the provider now (35). Setting current to 33 afterwards
    // leaves the pending error as it was, which the first box proves.
    common::saveLastFileError();
    fileLayer.current = {33, "Record Not Available", 0, {}};

    // Three answers are queued but only two boxes are expected, so the third is left over.
    answers.answer(OK).answer(OK).answer(OK);
    // The first message 17 reports the pending 35 and clears it, as the zero code on the next
    // check shows.
    EXPECT_EQ(common::STANDARDWARNING(17, "Soins"), OK);
    EXPECT_EQ(common::savedError().code, 0);
    // With nothing pending, the same message now reports the provider's current error, 33.
    EXPECT_EQ(common::STANDARDWARNING(17, "Soins"), OK);
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_TRUE(answers.shown()[0].text.contains("(Record Not Found (35))"));
    EXPECT_TRUE(answers.shown()[1].text.contains("(Record Not Available (33))"));

    // A message that names no error clears the pending one too.
    common::saveError({89, "Record Changed By Another Station", 0, {}});
    // The provider now reports no error and message 38's text names none, yet the pending 89 is
    // cleared all the same.
    fileLayer.current = {};
    EXPECT_EQ(common::STANDARDWARNING(38), OK);
    EXPECT_EQ(common::savedError().code, 0);
}

// A pending error with code 90 is reported in the driver's own words and code, "UNIQUE constraint
// failed (19)", not as "File System Error (90)".
TEST(MessageCatalogue, PendingDriverErrorShowsTheDriverWords)
{
    FileLayerError fileLayer;
    testsupport::MessageAnswers answers;
    common::saveError({90, "File System Error", 19, "UNIQUE constraint failed"});
    answers.answer(OK, "UNIQUE constraint failed (19)");
    common::STANDARDWARNING(15, "Races");
}

// With no provider and nothing saved, the last error is the empty state with code 0. Message 15
// then takes its variant for no error, the text about another station, as the third row of 15 in
// the table does.
TEST(MessageCatalogue, WithoutProviderTheLastErrorIsNone)
{
    common::setErrorProvider({});
    common::clearSavedError();
    EXPECT_EQ(common::lastFileError().code, 0);
    testsupport::MessageAnswers answers;
    answers.answer(OK, "modifié par une autre station");
    common::STANDARDWARNING(15, "Reproducteurs");
}

// Each call shows one box and returns the answer queued for it, in queue order: Cancel, then
// Retry, then Yes.
TEST(MessageCatalogue, ShowsThroughTheMessageBoxAndReturnsTheAnswer)
{
    testsupport::MessageAnswers answers;
    answers.answer(CANCEL).answer(RETRY).answer(YES);
    EXPECT_EQ(common::STANDARDWARNING(32), CANCEL);
    EXPECT_EQ(common::STANDARDWARNING(25), RETRY);
    EXPECT_EQ(common::STANDARDWARNING(2, "Fichiers\\Chiots.tps"), YES);
    ASSERT_EQ(answers.shown().size(), 3u);
    // The first box carries row 32 of the catalogue: its title as the caption, the question icon,
    // and OK and Cancel with Cancel as the default.
    const rt::msg::Box &box = answers.shown()[0];
    EXPECT_EQ(box.caption, "Confirmer suppression");
    EXPECT_EQ(box.icon, Q);
    EXPECT_EQ(box.buttons, OK | CANCEL);
    EXPECT_EQ(box.defaultButton, CANCEL);
}

// Every message whose ending applies to the given answer must throw ProgramStopped carrying its
// stop text; returning normally counts as a failure.
TEST(MessageCatalogue, EndingMessagesStopTheProgram)
{
    // One ending message, the answer that ends it (No for message 2, OK for the others) and the
    // stop text expected.
    struct Case {
        int number;
        int answer;
        const char *stopText;
    };
    // Messages 4, 5 and 22 share one stop text, "Erreur création fichier", while 1, 2 and 3 each
    // have their own.
    const Case cases[] = {
        {1, OK, "Fichier invalide !"},         {2, NO, "Clé invalide !"},
        {3, OK, "Erreur reconstruction clé !"}, {4, OK, "Erreur création fichier"},
        {5, OK, "Erreur création fichier"},     {22, OK, "Erreur création fichier"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("message " + std::to_string(c.number));
        // A fresh answer queue for each case, so each case must show exactly one box of its own.
        testsupport::MessageAnswers answers;
        // Each of these six messages quotes the first text, so "Tiers.tps", given with the answer,
        // is part of every one of them.
        answers.answer(c.answer, "Tiers.tps");
        try {
            common::STANDARDWARNING(c.number, "Fichiers\\Tiers.tps");
            // Reached only if the message returned instead of stopping the program.
            ADD_FAILURE() << "the program went on";
        } catch (const testsupport::ProgramStopped &stopped) {
            EXPECT_EQ(stopped.message, u(c.stopText));
        }
        // Exactly one box even when the program stops: the stop comes after the answer, and no
        // further box is shown.
        EXPECT_EQ(answers.shown().size(), 1u);
    }
}
