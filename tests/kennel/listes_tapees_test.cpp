// The breeding program's drop lists typed into, offscreen: what is typed
// stays as typed until it is an entry of the list (letter case aside). The
// beginning of an entry is never made into it: a list that adds on demand
// asks about the text typed, a list of the entries alone refuses it, and
// OK saves nothing.
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/form/form.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/common/form/typed_list.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"
#include "tests/support/offered_entries.h"
#include "tests/support/second_process.h"
#include "tests/support/wait.h"
#include "tests/support/x11_hands.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

void lieuEtClasse(rt::form::UpdateForm *form);

class ListesTapees : public testsupport::BreedingFolder {
protected:
    void SetUp() override
    {
        BreedingFolder::SetUp();
        rt::form::clearHistoryRecords();
        data.animal({.id = 7, .nom = "Rex", .presence = "O"})
            .row(common::COMMUNES(), {{"CODE_INSEE", "24400"}, {"CP", "24220"}, {"VILLE", "SAINT-CYPRIEN"},
                                      {"LIEU", "Saint-Cyprien (24)"}})
            .row(common::EXPOS_CLASSES(), {{"ID", 1}, {"LIBELLE", "Ouverte"}, {"ABV", "O"}})
            .codes(common::EXPOS_QUALIFICATIFS(), {"Excellent"});
    }
    qint64 rows(const rt::db::TableDecl &decl) { return formtest::rowCount(data.table(decl)); }
    // The show result form started for a new result of Rex.
    std::shared_ptr<formtest::Call> resultatExpo()
    {
        return formtest::start(
            contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Expos")); },
            rt::request::Insert, [](rt::Context &ctx) {
                formtest::callerBuffer(common::EXPOSITIONS)(ctx);
                ctx.local<rt::db::TableSet>()[common::EXPOSITIONS()].setInteger("IDCHIEN", 7);
            });
    }

    // A new result of Rex, its place and class typed; then in `liste`,
    // `avant` chosen (Down, Down, Enter) when given, `tape` typed, `touches`
    // pressed and the list left by `sortie`: the line showed `garde`, no box
    // was shown, and the result saved holds `garde` with no qualifier added.
    void choisiEtEnregistre(const char *liste, const char *avant, const char *tape, const std::vector<Qt::Key> &touches,
                            formtest::Leaving sortie, const char *garde)
    {
        testsupport::MessageAnswers boxes; // none expected
        const qint64 qualificatifs = rows(common::EXPOS_QUALIFICATIFS());
        auto call = resultatExpo();
        auto *form = formtest::window<rt::form::UpdateForm>(contexts, *call);
        ASSERT_NE(form, nullptr);
        lieuEtClasse(form);
        auto *combo = formtest::control<QComboBox>(form, liste);
        ASSERT_NE(combo, nullptr);
        if (avant)
            formtest::leaveAfterKeys(form, combo, QString::fromUtf8(avant), {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
                                     formtest::Leaving::Tab);
        const QString montre = formtest::leaveAfterKeys(form, combo, QString::fromUtf8(tape), touches, sortie,
                                                        formtest::control<QWidget>(form, "JUGE"));
        EXPECT_EQ(montre.toStdString(), garde);
        EXPECT_TRUE(boxes.shown().empty());
        if (!call->done) {
            EXPECT_EQ(combo->currentText().toStdString(), garde);
            form->ok();
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
        EXPECT_EQ(call->response, rt::response::Completed);
        rt::db::Table &expos = data.table(common::EXPOSITIONS());
        expos.set();
        ASSERT_EQ(expos.previous(), 0); // the result just saved
        EXPECT_EQ(expos.text(QString::fromLatin1(liste)).trimmed().toStdString(), garde);
        EXPECT_EQ(rows(common::EXPOS_QUALIFICATIFS()), qualificatifs);
    }

    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
};

// The name, and the postcode of one town, typed and left.
void tiersAuCodePostal(rt::form::UpdateForm *form)
{
    formtest::typeInto(form, "nom", QStringLiteral("MARTIN"));
    formtest::typeInto(form, "codePostal", QStringLiteral("24220"));
    QTest::keyClick(formtest::control<QLineEdit>(form, "codePostal"), Qt::Key_Tab);
    formtest::settle();
}

// A place of the towns and a class: the result waits only for the list typed.
void lieuEtClasse(rt::form::UpdateForm *form)
{
    formtest::typeInto(form, "LIEU", QStringLiteral("Saint-Cyprien (24)"));
    formtest::typeInto(form, "CLASSE", QStringLiteral("Ouverte"));
}

} // namespace

TEST_F(ListesTapees, ABeginningTypedIsAskedAboutOrRefusedNeverCompleted)
{
    const struct Cas {
        const char *nom;
        const char *procedure;
        const rt::db::TableDecl &(*vue)();
        formtest::Prepare buffer;
        std::function<void(rt::form::UpdateForm *)> avant;
        const rt::db::TableDecl &(*inchangee)(); // the rows the form could have written
        formtest::TypedList liste;
    } cas[] = {
        {"the one town of the postcode", "MAJ_Clients", common::TIERS_ALIAS, formtest::callerBuffer(common::TIERS_ALIAS),
         tiersAuCodePostal, common::TIERS,
         {"ville", "SAINT", "SAINT", "« SAINT » n'est pas dans la liste.", "« SAINT » n'est pas dans la liste.",
          rt::msg::Ok}},
        // Caps Lock is on there: the letters typed while the towns show are capitals all the same.
        {"the town typed in small letters under Caps Lock", "MAJ_Fournisseurs", common::TIERS_ALIAS_PRODUCTEUR,
         formtest::callerBuffer(common::TIERS_ALIAS_PRODUCTEUR), tiersAuCodePostal, common::TIERS,
         {"ville", "Saint", "SAINT", "« SAINT » n'est pas dans la liste.", "« SAINT » n'est pas dans la liste.",
          rt::msg::Ok}},
        {"a show qualifier added on demand: the text typed is asked about", "MAJ_Expos", common::EXPOSITIONS,
         [](rt::Context &ctx) {
             formtest::callerBuffer(common::EXPOSITIONS)(ctx);
             ctx.local<rt::db::TableSet>()[common::EXPOSITIONS()].setInteger("IDCHIEN", 7);
         },
         lieuEtClasse, common::EXPOS_QUALIFICATIFS,
         {"QUALIFICATIF", "EXC", "EXC", "Voulez-vous l'ajouter?", "Voulez-vous l'ajouter?", rt::msg::No}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const qint64 avant = rows(c.inchangee()), resultats = rows(c.vue());
        auto call = formtest::start(
            contexts, [&c](rt::Context &ctx) { return common::callProcedure(ctx, QString::fromLatin1(c.procedure)); },
            rt::request::Insert, c.buffer);
        auto *form = formtest::window<rt::form::UpdateForm>(contexts, *call);
        ASSERT_NE(form, nullptr);
        c.avant(form);
        formtest::expectTypedListKept(form, *call, c.liste);
        if (!call->done)
            form->cancel();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
        EXPECT_EQ(rows(c.inchangee()), avant);
        EXPECT_EQ(rows(c.vue()), resultats);
    }
}

// An entry moved to with the arrows is the list's choice however the list
// is left: by Tab, Shift+Tab, a click on another field or on OK it is
// judged as that entry (a listed town accepted, a listed qualifier not
// asked about), stored as that entry, and nothing is added to the list.
TEST_F(ListesTapees, AnEntryMovedToWithTheArrowsIsTakenHoweverTheListIsLeft)
{
    int insee = 100;
    for (const char *lieu : {"Saint-Denis (11)", "Saint-Denis (93)"})
        data.row(common::COMMUNES(), {{"CODE_INSEE", QString::number(++insee)}, {"LIEU", QString::fromUtf8(lieu)}});
    data.codes(common::EXPOS_QUALIFICATIFS(), {"Prometteur"});
    const struct Cas {
        const char *liste;
        const char *tape;
        int descentes;
        const char *garde;
    } cas[] = {
        {"LIEU", "Saint-D", 2, "Saint-Denis (93)"},
        {"QUALIFICATIF", "p", 1, "Prometteur"},
    };
    for (const Cas &c : cas)
        for (const formtest::Leaving sortie : {formtest::Leaving::Tab, formtest::Leaving::ShiftTab,
                                               formtest::Leaving::ClickElsewhere, formtest::Leaving::OkButton}) {
            SCOPED_TRACE(std::string(c.liste) + " left by " + formtest::leavingName(sortie));
            choisiEtEnregistre(c.liste, nullptr, c.tape, std::vector<Qt::Key>(size_t(c.descentes), Qt::Key_Down),
                               sortie, c.garde);
        }
}

// With the entries closed (Escape, or an entry chosen earlier in the form)
// the arrows keep to the typing: they offer again the entries the line
// begins and move among them, so the place stored is a town of the letters
// typed, never the one after an earlier choice nor none, and a qualifier
// moved to is not asked about.
TEST_F(ListesTapees, TheArrowsWithTheEntriesClosedKeepToTheTyping)
{
    int insee = 100;
    for (const char *lieu : {"Lyon 1er Arrondissement (69)", "Lyon 2e Arrondissement (69)", "Saint-Denis (11)",
                             "Saint-Denis (93)", "Saint-Denis-d'Aclon (76)"})
        data.row(common::COMMUNES(), {{"CODE_INSEE", QString::number(++insee)}, {"LIEU", QString::fromUtf8(lieu)}});
    data.codes(common::EXPOS_QUALIFICATIFS(), {"Prometteur"});
    using K = std::vector<Qt::Key>;
    const struct Cas {
        const char *nom;
        const char *liste;
        const char *avant; // chosen earlier in the form (Down, Down, Enter), or none
        const char *tape;
        K touches;
        formtest::Leaving sortie;
        const char *garde;
    } cas[] = {
        {"a place after an earlier choice, left by Tab", "LIEU", "Saint-D", "Lyon", K{Qt::Key_Escape, Qt::Key_Down},
         formtest::Leaving::Tab, "Lyon 1er Arrondissement (69)"},
        {"a place after an earlier choice, OK", "LIEU", "Saint-D", "Lyon", K{Qt::Key_Escape, Qt::Key_Down},
         formtest::Leaving::OkButton, "Lyon 1er Arrondissement (69)"},
        {"a place in a new form", "LIEU", nullptr, "Ly", K{Qt::Key_Escape, Qt::Key_Down, Qt::Key_Down},
         formtest::Leaving::ClickElsewhere, "Lyon 2e Arrondissement (69)"},
        {"a qualifier", "QUALIFICATIF", nullptr, "P", K{Qt::Key_Escape, Qt::Key_Down}, formtest::Leaving::Tab,
         "Prometteur"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        choisiEtEnregistre(c.liste, c.avant, c.tape, c.touches, c.sortie, c.garde);
    }
}

// A letter the list's file cannot hold (^ then z composes ẑ) is refused as
// any field refuses it, before any question: nothing is added, the focus
// comes back with the typing kept.
TEST_F(ListesTapees, ALetterTheListCannotHoldIsRefusedWithoutAQuestion)
{
    testsupport::MessageAnswers boxes;
    const qint64 titres = rows(common::EXPOS_TITRES());
    auto call = resultatExpo();
    auto *form = formtest::window<rt::form::UpdateForm>(contexts, *call);
    ASSERT_NE(form, nullptr);
    lieuEtClasse(form);
    auto *titre = formtest::control<QComboBox>(form, "TITRE");
    ASSERT_NE(titre, nullptr);
    const QString tape = QString::fromUtf8("Côte ẑ");
    boxes.answer(rt::msg::Ok, QString::fromUtf8(" : le caractère « ẑ » ne peut pas être enregistré."));
    formtest::leaveAfterTheArrows(form, titre, tape, 0, formtest::Leaving::Tab);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(titre->currentText(), tape);
    EXPECT_TRUE(titre->hasFocus() || titre->lineEdit()->hasFocus());
    EXPECT_EQ(rows(common::EXPOS_TITRES()), titres);
    form->cancel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
}

TEST_F(ListesTapees, TheThirdPartysTextListsStoreAnEntryInTheListsSpelling)
{
    formtest::expectTiersTextListsSpelledAsListed(
        contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Tiers")); },
        formtest::callerBuffer(common::TIERS), data.table(common::TIERS()));
}

namespace {

// Long enough for a display and a window manager that share the machine
// with the whole suite; a wait ends as soon as what it waits for holds.
constexpr int kAttente = 20000;

// A form of the breeding program on a real X display, typed into with the
// French keyboard and clicked as a user does.
class ListesTapeesSurX11 : public ListesTapees {
protected:
    void SetUp() override
    {
        ListesTapees::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "run on an X display by drop_lists_on_x11";
        ASSERT_TRUE(hands.ok()) << hands.error().toStdString();
        int insee = 100;
        for (const char *lieu : {"Nantes (44)", "Nîmes (30)", "Niort (79)", "Mâcon (71)", "Maconcourt (88)",
                                 "Maconge (21)", "Châlons-en-Champagne (51)", "Chalonnes-sur-Loire (49)",
                                 "Moëlan-sur-Mer (29)", "Morlaix (29)", "Saint-Denis (11)", "Saint-Denis (93)",
                                 "Béziers (34)"})
            data.row(common::COMMUNES(), {{"CODE_INSEE", QString::number(++insee)}, {"LIEU", QString::fromUtf8(lieu)}});
        data.codes(common::EXPOS_QUALIFICATIFS(), {QString::fromUtf8("Prêt")});
        data.codes(common::RACES(), {QStringLiteral("Beagle")});
        data.codes(common::COULEURS(), {QStringLiteral("Marron")});
    }

    // The form of `procedure`, open, active and shown on the screen.
    rt::form::UpdateForm *ouvrir(const char *procedure, const formtest::Prepare &buffer)
    {
        call = formtest::start(
            contexts,
            [procedure](rt::Context &ctx) { return common::callProcedure(ctx, QString::fromLatin1(procedure)); },
            rt::request::Insert, buffer);
        auto *form = formtest::window<rt::form::UpdateForm>(contexts, *call);
        if (!form)
            return nullptr;
        form->window()->activateWindow();
        if (!testsupport::waitUntil([&] { return QApplication::activeWindow() == form->window(); }, kAttente))
            return nullptr;
        return form;
    }
    static formtest::Prepare resultatDe(const rt::db::TableDecl &(*decl)())
    {
        return [decl](rt::Context &ctx) {
            formtest::callerBuffer(decl)(ctx);
            ctx.local<rt::db::TableSet>()[decl()].setInteger("IDCHIEN", 7);
        };
    }
    // Focuses the list emptied, and waits for the line and its window to
    // have the focus and the keys.
    bool viser(QComboBox *liste) const
    {
        liste->setFocus();
        liste->lineEdit()->clear();
        return testsupport::waitUntil([&] { return liste->hasFocus() || liste->lineEdit()->hasFocus(); }, kAttente) &&
               hands.keyboardTo(liste->window(), kAttente);
    }
    static bool montre(QComboBox *liste, const QString &texte)
    {
        return testsupport::waitUntil([&] { return liste->currentText() == texte; }, kAttente);
    }
    static QStringList offertes(QComboBox *liste) { return testsupport::offeredEntryTexts(liste); }
    void fermer(rt::form::UpdateForm *form)
    {
        if (!call->done)
            form->cancel();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    }
    QStringList enregistres(const rt::db::TableDecl &decl, const char *champ)
    {
        QStringList l;
        rt::db::Table &t = data.table(decl);
        t.set();
        while (t.next() == 0)
            l << t.text(QString::fromLatin1(champ)).trimmed();
        return l;
    }

    testsupport::X11Hands hands;
    std::shared_ptr<formtest::Call> call;
};

} // namespace

// The French keyboard's dead keys compose while a list's entries show, as
// in any field: the letter lands in the line, the entries narrow to it, the
// place is saved as typed; a list that adds on demand adds the word typed;
// under a field's Caps Lock rule the composed letter is a capital too.
TEST_F_IN_SECOND_PROCESS(ListesTapeesSurX11, OnX11ADeadKeyTypedWhileTheEntriesShowComposes)
{
    const struct Cas {
        const char *procedure;
        const rt::db::TableDecl &(*table)();
        const char *liste;
        const char *debut;   // typed first: the entries then show
        const char *suite;   // the rest, dead keys first
        const char *montre;  // the line once typed
        const char *offerte; // the one entry offered then
        const char *ajout;   // the question leaving it asks, answered Oui; "": none
        const rt::db::TableDecl &(*liste_table)();
        const char *champ;   // where the value lands
        const char *garde;   // what is kept there
        bool verrou = false; // typed with the keyboard's own Caps Lock on
    } cas[] = {
        {"MAJ_Expos", common::EXPOSITIONS, "LIEU", "N", "îmes (30)", "Nîmes (30)", "Nîmes (30)", "", common::EXPOSITIONS,
         "LIEU", "Nîmes (30)"},
        {"MAJ_Travail", common::TRAVAILCONCOURS, "LIEU", "M", "âcon (71)", "Mâcon (71)", "Mâcon (71)", "",
         common::TRAVAILCONCOURS, "LIEU", "Mâcon (71)"},
        {"MAJ_Expos", common::EXPOSITIONS, "LIEU", "Ch", "âlons-en-Champagne (51)", "Châlons-en-Champagne (51)",
         "Châlons-en-Champagne (51)", "", common::EXPOSITIONS, "LIEU", "Châlons-en-Champagne (51)"},
        {"MAJ_Travail", common::TRAVAILCONCOURS, "LIEU", "Mo", "ëlan-sur-Mer (29)", "Moëlan-sur-Mer (29)",
         "Moëlan-sur-Mer (29)", "", common::TRAVAILCONCOURS, "LIEU", "Moëlan-sur-Mer (29)"},
        // Caps Lock's rule: capitals typed, the entry's spelling kept.
        {"MAJ_Expos", common::EXPOSITIONS, "QUALIFICATIF", "pr", "êt", "PRÊT", "Prêt", "", common::EXPOSITIONS,
         "QUALIFICATIF", "Prêt"},
        // The keyboard's own Caps Lock: the dead key composes a capital,
        // the place is taken in the list's spelling.
        {"MAJ_Travail", common::TRAVAILCONCOURS, "LIEU", "n", "îmes (30)", "NÎMES (30)", "Nîmes (30)", "",
         common::TRAVAILCONCOURS, "LIEU", "Nîmes (30)", true},
        {"MAJ_Reproducteurs", common::REPRODUCTEURS, "RACE", "B", "âtard", "Bâtard", nullptr, "Voulez-vous l'ajouter ?",
         common::RACES, "LIBELLE", "Bâtard"},
        {"MAJ_Reproducteurs", common::REPRODUCTEURS, "COULEUR", "Ma", "ïs", "Maïs", nullptr, "Voulez-vous l'ajouter ?",
         common::COULEURS, "LIBELLE", "Maïs"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.procedure) + " / " + c.montre);
        testsupport::MessageAnswers boxes;
        const bool resultat = c.table != common::REPRODUCTEURS;
        rt::form::UpdateForm *form =
            ouvrir(c.procedure, resultat ? resultatDe(c.table) : formtest::callerBuffer(common::REPRODUCTEURS));
        ASSERT_NE(form, nullptr);
        if (resultat) {
            if (c.table == common::EXPOSITIONS)
                formtest::typeInto(form, "CLASSE", QStringLiteral("Ouverte"));
            formtest::typeInto(form, "LIEU", QStringLiteral("Béziers (34)"));
        }
        auto *liste = formtest::control<QComboBox>(form, c.liste);
        ASSERT_NE(liste, nullptr);
        ASSERT_TRUE(viser(liste));
        // Caps Lock pressed again once the case ends, however it ends.
        const std::unique_ptr<const void, std::function<void(const void *)>> verrou(
            c.verrou ? &c : nullptr, [this](const void *) { hands.press(testsupport::kX11CapsLock); });
        if (c.verrou)
            hands.press(testsupport::kX11CapsLock);
        // The first letters read, the entries show; the rest, its dead keys
        // first, is typed while they do.
        hands.type(QString::fromUtf8(c.debut));
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                return liste->currentText().size() == QString::fromUtf8(c.debut).size() && !offertes(liste).isEmpty();
            },
            kAttente))
            << liste->currentText().toStdString() << " offered: " << offertes(liste).join(u',').toStdString()
            << " focus: " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none")
            << " active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none")
            << " keys to X window " << hands.keyboardWindow() << ", the form's " << liste->window()->winId();
        hands.type(QString::fromUtf8(c.suite));
        EXPECT_TRUE(montre(liste, QString::fromUtf8(c.montre))) << liste->currentText().toStdString();
        if (c.offerte) {
            EXPECT_EQ(offertes(liste), QStringList{QString::fromUtf8(c.offerte)});
        }
        if (*c.ajout)
            boxes.answer(rt::msg::Yes, QString::fromUtf8(c.ajout));
        hands.press(testsupport::kX11Tab);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !liste->hasFocus() && !liste->lineEdit()->hasFocus(); }, kAttente));
        formtest::settle();
        EXPECT_EQ(liste->currentText().toStdString(), c.garde);
        if (resultat) {
            form->ok();
            ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
            EXPECT_EQ(call->response, rt::response::Completed);
        } else {
            boxes.answer(rt::msg::Yes, QStringLiteral("Voulez-vous vraiment annuler ?"));
            fermer(form);
            boxes.clear();
        }
        EXPECT_TRUE(enregistres(c.liste_table(), c.champ).contains(QString::fromUtf8(c.garde)))
            << enregistres(c.liste_table(), c.champ).join(u',').toStdString();
    }
}

// While the entries show, a click on another field gives it the focus and
// the keys; a click on Annuler cancels the form; Escape after the arrows
// gives the line back the text typed; a click on an entry chooses it.
TEST_F_IN_SECOND_PROCESS(ListesTapeesSurX11, OnX11AClickOrEscapeWhileTheEntriesShowActsAsWithoutThem)
{
    testsupport::MessageAnswers boxes; // none expected
    const auto centre = [](QWidget *w) { return w->mapToGlobal(w->rect().center()); };
    {
        SCOPED_TRACE("a click on the judge");
        rt::form::UpdateForm *form = ouvrir("MAJ_Expos", resultatDe(common::EXPOSITIONS));
        ASSERT_NE(form, nullptr);
        formtest::typeInto(form, "CLASSE", QStringLiteral("Ouverte"));
        auto *lieu = formtest::control<QComboBox>(form, "LIEU");
        auto *juge = formtest::control<QLineEdit>(form, "JUGE");
        ASSERT_TRUE(viser(lieu));
        hands.type(QString::fromUtf8("Béziers (34)"));
        ASSERT_TRUE(montre(lieu, QString::fromUtf8("Béziers (34)")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !offertes(lieu).isEmpty(); }, kAttente));
        hands.click(centre(juge));
        ASSERT_TRUE(testsupport::waitUntil([&] { return juge->hasFocus(); }, kAttente));
        EXPECT_TRUE(offertes(lieu).isEmpty());
        hands.type(QStringLiteral("Dupont"));
        EXPECT_TRUE(testsupport::waitUntil([&] { return juge->text() == QLatin1String("Dupont"); }, kAttente))
            << juge->text().toStdString();
        EXPECT_EQ(lieu->currentText(), QString::fromUtf8("Béziers (34)"));
        form->ok();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
        EXPECT_EQ(enregistres(common::EXPOSITIONS(), "JUGE"), QStringList{"Dupont"});
    }
    {
        SCOPED_TRACE("Escape after the arrows, then a click on Annuler");
        const QStringList avant = enregistres(common::TRAVAILCONCOURS(), "LIEU");
        rt::form::UpdateForm *form = ouvrir("MAJ_Travail", resultatDe(common::TRAVAILCONCOURS));
        ASSERT_NE(form, nullptr);
        auto *lieu = formtest::control<QComboBox>(form, "LIEU");
        ASSERT_TRUE(viser(lieu));
        hands.type(QStringLiteral("Saint-D"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return offertes(lieu).size() == 2; }, kAttente));
        hands.press(testsupport::kX11Down);
        ASSERT_TRUE(montre(lieu, QStringLiteral("Saint-Denis (11)")));
        hands.press(testsupport::kX11Escape);
        EXPECT_TRUE(montre(lieu, QStringLiteral("Saint-D"))) << lieu->currentText().toStdString();
        EXPECT_TRUE(offertes(lieu).isEmpty());
        EXPECT_FALSE(call->done);
        hands.type(QStringLiteral("enis (9"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return offertes(lieu).size() == 1; }, kAttente));
        // A click on the entry chooses it, the focus kept.
        QAbstractItemView *entrees = rt::form::offeredEntries(lieu);
        hands.click(entrees->viewport()->mapToGlobal(entrees->visualRect(entrees->model()->index(0, 0)).center()));
        EXPECT_TRUE(montre(lieu, QStringLiteral("Saint-Denis (93)"))) << lieu->currentText().toStdString();
        EXPECT_TRUE(offertes(lieu).isEmpty());
        EXPECT_TRUE(lieu->hasFocus() || lieu->lineEdit()->hasFocus());
        hands.press(testsupport::kX11BackSpace);
        ASSERT_TRUE(testsupport::waitUntil([&] { return offertes(lieu).size() == 1; }, kAttente));
        auto *annuler = formtest::control<QPushButton>(form, "Annuler");
        if (!annuler)
            for (QPushButton *b : form->findChildren<QPushButton *>())
                if (b->text().remove(u'&') == QLatin1String("Annuler"))
                    annuler = b;
        ASSERT_NE(annuler, nullptr);
        hands.click(centre(annuler));
        EXPECT_TRUE(testsupport::waitUntil([&] { return call->done; }, kAttente));
        if (call->done) {
            EXPECT_EQ(call->response, rt::response::Cancelled);
        } else {
            fermer(form);
        }
        EXPECT_EQ(enregistres(common::TRAVAILCONCOURS(), "LIEU"), avant);
    }
}

// The arrows then Tab choose the entry the line shows, on the real keyboard:
// a listed town is accepted, a listed qualifier is not asked about, and
// the entry is what the result saves. With the entries closed by Escape,
// after a town chosen so, Down offers again the towns the line begins.
TEST_F_IN_SECOND_PROCESS(ListesTapeesSurX11, OnX11TheArrowsThenTabChooseTheEntryShown)
{
    data.codes(common::EXPOS_QUALIFICATIFS(), {QStringLiteral("Prometteur")});
    testsupport::MessageAnswers boxes; // none expected
    rt::form::UpdateForm *form = ouvrir("MAJ_Expos", resultatDe(common::EXPOSITIONS));
    ASSERT_NE(form, nullptr);
    formtest::typeInto(form, "CLASSE", QStringLiteral("Ouverte"));
    const struct Cas {
        const char *liste;
        const char *tape;
        int offertes;
        bool echap; // Escape before Down
    } cas[] = {{"LIEU", "Saint-D", 2, false}, {"QUALIFICATIF", "p", 2, false}, {"LIEU", "N", 3, true}};
    QMap<QString, QString> choisies;
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.liste) + (c.echap ? ", Escape" : ""));
        auto *liste = formtest::control<QComboBox>(form, c.liste);
        ASSERT_NE(liste, nullptr);
        ASSERT_TRUE(viser(liste));
        hands.type(QString::fromUtf8(c.tape));
        ASSERT_TRUE(testsupport::waitUntil([&] { return offertes(liste).size() == c.offertes; }, kAttente))
            << offertes(liste).join(u',').toStdString();
        const QString entree = offertes(liste).front();
        if (c.echap) {
            hands.press(testsupport::kX11Escape);
            ASSERT_TRUE(testsupport::waitUntil([&] { return offertes(liste).isEmpty(); }, kAttente));
            ASSERT_EQ(liste->currentText(), QString::fromUtf8(c.tape));
        }
        hands.press(testsupport::kX11Down);
        ASSERT_TRUE(montre(liste, entree)) << liste->currentText().toStdString();
        hands.press(testsupport::kX11Tab);
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return !liste->hasFocus() && !liste->lineEdit()->hasFocus(); }, kAttente));
        formtest::settle();
        EXPECT_EQ(liste->currentText(), entree);
        EXPECT_TRUE(boxes.shown().empty());
        choisies[QString::fromLatin1(c.liste)] = entree;
    }
    const QStringList qualificatifs = enregistres(common::EXPOS_QUALIFICATIFS(), "LIBELLE");
    form->ok();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }, kAttente));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(enregistres(common::EXPOSITIONS(), "LIEU"), QStringList{choisies.value("LIEU")});
    EXPECT_EQ(enregistres(common::EXPOSITIONS(), "QUALIFICATIF"), QStringList{choisies.value("QUALIFICATIF")});
    EXPECT_EQ(enregistres(common::EXPOS_QUALIFICATIFS(), "LIBELLE"), qualificatifs);
}

// On the real keyboard path a spin box and a date edit hold only digits:
// Shift and the top row's keys (keycodes 10 …), as a French keyboard types
// digits, give them, as the unshifted row does.
TEST_F_IN_SECOND_PROCESS(ListesTapeesSurX11, OnX11ShiftAndTheTopRowTypeDigitsInASpinBoxAndADateEdit)
{
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Chiffres"));
    auto *nombre = new QSpinBox(&fenetre);
    nombre->setRange(0, 99);
    auto *date = new QDateEdit(QDate(2026, 1, 1), &fenetre);
    date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto *layout = new QVBoxLayout(&fenetre);
    layout->addWidget(nombre);
    layout->addWidget(date);
    fenetre.show();
    fenetre.activateWindow();
    ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::activeWindow() == &fenetre; }, kAttente));
    ASSERT_TRUE(hands.keyboardTo(&fenetre, kAttente));
    for (const bool shift : {true, false}) {
        SCOPED_TRACE(shift ? "with Shift" : "unshifted");
        nombre->setValue(0);
        nombre->setFocus();
        nombre->selectAll();
        ASSERT_TRUE(testsupport::waitUntil([&] { return nombre->hasFocus(); }, kAttente));
        hands.press({{10, shift}}); // the 1 key
        EXPECT_TRUE(testsupport::waitUntil([&] { return nombre->text() == u"1"; }, kAttente))
            << nombre->text().toStdString();
        date->setDate(QDate(2026, 1, 1));
        date->setFocus();
        date->setSelectedSection(QDateTimeEdit::DaySection);
        ASSERT_TRUE(testsupport::waitUntil([&] { return date->hasFocus(); }, kAttente));
        hands.press({{10, shift}, {11, shift}}); // the 1 and 2 keys: the 12th
        EXPECT_TRUE(testsupport::waitUntil([&] { return date->date().day() == 12; }, kAttente))
            << date->text().toStdString();
    }
}

// Keys typed with no pause between them land in the order typed, the
// letters the dead keys compose among them, in a plain line and in a drop
// list's line: the program reads the keys of the word several at once, the
// input method sends its letters as it reads their keys, and the keys it
// lets through before them are delivered first.
TEST_F_IN_SECOND_PROCESS(ListesTapeesSurX11, OnX11KeysTypedAtOnceLandInTheOrderTyped)
{
    testsupport::MessageAnswers boxes; // none expected
    rt::form::UpdateForm *form = ouvrir("MAJ_Expos", resultatDe(common::EXPOSITIONS));
    ASSERT_NE(form, nullptr);
    auto *juge = formtest::control<QLineEdit>(form, "JUGE");
    auto *lieu = formtest::control<QComboBox>(form, "LIEU");
    ASSERT_NE(juge, nullptr);
    ASSERT_NE(lieu, nullptr);
    const QString mots[] = {QString::fromUtf8("Moëlan Châlons"), QString::fromUtf8("Moëlan-sur-Mer (29)")};
    for (int fois = 0; fois < 5; ++fois) {
        for (QWidget *champ : {static_cast<QWidget *>(juge), static_cast<QWidget *>(lieu)}) {
            const bool ligne = champ == juge;
            const QString &mot = mots[ligne ? 0 : 1];
            SCOPED_TRACE((ligne ? "the judge, time " : "the place, time ") + std::to_string(fois + 1));
            const auto texte = [&] { return ligne ? juge->text() : lieu->currentText(); };
            if (ligne) {
                juge->clear();
                juge->setFocus();
                ASSERT_TRUE(testsupport::waitUntil([&] { return juge->hasFocus(); }, kAttente) &&
                            hands.keyboardTo(form->window(), kAttente));
            } else {
                ASSERT_TRUE(viser(lieu));
            }
            hands.type(mot);
            // Every key read, whatever its order; then the order (a word out
            // of order would be judged on leaving: stop there).
            ASSERT_TRUE(testsupport::waitUntil([&] { return texte().size() >= mot.size(); }, kAttente))
                << texte().toStdString();
            ASSERT_EQ(texte().toStdString(), mot.toStdString());
        }
    }
    fermer(form);
}
