// The one rule of every bound control: what the user typed is kept or
// refused with a message naming the field, on leaving the control by Tab or
// by another tab of the sheet, and on OK; never dropped without a word.
#include "common/form/form_services.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using formtest::control;

namespace {

const int OK = rt::msg::Ok, YES = rt::msg::Yes;

QString u(const char *s) { return QString::fromUtf8(s); }

// A form of the tests' own on the animals' table: one control of each
// binding kind, on two tabs, labelled as the real forms label them.
class FicheSaisie : public rt::form::UpdateForm {
public:
    std::function<bool()> validation = [] { return true; };
    std::function<bool(bool)> nameCheck;

    FicheSaisie(rt::Context &ctx, rt::form::Services &services) : UpdateForm(ctx, services, options())
    {
        auto *top = new QVBoxLayout(this);
        tabs = new QTabWidget(this);
        top->addWidget(tabs);
        auto *identite = new QWidget;
        auto *mesures = new QWidget;
        tabs->addTab(identite, "Identité");
        tabs->addTab(mesures, "Mesures");
        auto *g1 = new QGridLayout(identite);
        auto *g2 = new QGridLayout(mesures);
        auto line = [](QGridLayout *g, const char *caption, QWidget *w, const char *name) {
            const int row = g->rowCount();
            g->addWidget(new QLabel(u(caption)), row, 0);
            g->addWidget(w, row, 1);
            w->setObjectName(QString::fromLatin1(name));
        };
        auto *nom = new QLineEdit;
        auto *race = new QComboBox;
        auto *naissance = new QLineEdit;
        auto *poids = new QLineEdit;
        auto *ecart = new QLineEdit;
        auto *taille = new QComboBox;
        line(g1, "&Nom :", nom, "NOM");
        line(g1, "Race :", race, "RACE");
        line(g1, "Naissance :", naissance, "DATENAISSANCE");
        line(g2, "Poids :", poids, "POIDS");
        line(g2, "Écart moyen :", ecart, "MOYENNEECARTCHALEURS");
        line(g2, "Taille :", taille, "TAILLE");
        auto *ok = new QPushButton("OK", this);
        ok->setObjectName("ok");
        auto *annuler = new QPushButton("Annuler", this);
        annuler->setObjectName("annuler");
        top->addWidget(ok);
        top->addWidget(annuler);

        bindText(nom, "NOM").required(QString());
        rt::form::CodeTable races;
        races.table = &common::RACES();
        races.offerAdd = false;
        bindCode(race, "RACE", races);
        bindDate(naissance, "DATENAISSANCE");
        bindNumber(poids, "POIDS");
        bindNumber(ecart, "MOYENNEECARTCHALEURS");
        bindNumberList(taille, "TAILLE",
                       {rt::Decimal::fromUnits(0, 2), rt::Decimal::fromUnits(4550, 2), rt::Decimal::fromUnits(5000, 2)});
        bindingOf(nom)->setCheck([this](bool inPass) { return !nameCheck || nameCheck(inPass); });
        setOkButton(ok);
        setCancelButton(annuler);
    }
    QTabWidget *tabs = nullptr;

    static rt::form::Options options()
    {
        rt::form::Options o;
        o.procedure = "MAJ_Saisie_Essai";
        o.iniFile = "./Fichiers/essai.ini";
        o.table = &common::REPRODUCTEURS();
        o.captions[rt::request::Insert] = "Saisie";
        return o;
    }

protected:
    bool validate() override { return validation(); }
};

class KeepOrRefuse : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        rt::form::clearHistoryRecords();
        races = &tables[common::RACES()];
        ASSERT_EQ(races->open(), 0);
        races->record().clear();
        races->setText("LIBELLE", "Beagle");
        ASSERT_EQ(races->add(), 0);
        contexts = std::make_unique<rt::Contexts>();
    }
    void TearDown() override
    {
        contexts.reset();
        races->close();
    }
    FicheSaisie *open(std::function<void(FicheSaisie &)> setUp = {})
    {
        call = formtest::start(
            *contexts,
            [this, setUp](rt::Context &ctx) -> rt::Task<> {
                return [](rt::Context &ctx, rt::form::Services *services,
                          std::function<void(FicheSaisie &)> setUp) -> rt::Task<> {
                    FicheSaisie f(ctx, *services);
                    if (setUp)
                        setUp(f);
                    co_await f.exec();
                }(ctx, &services, setUp);
            },
            rt::request::Insert);
        auto *f = formtest::window<FicheSaisie>(*contexts, *call);
        if (f) {
            f->activateWindow();
            formtest::settle();
        }
        return f;
    }
    // Annuler, answering the cancel question when the form asks it.
    void close(FicheSaisie *f, bool asks)
    {
        if (asks)
            answers.answer(YES, "Voulez-vous vraiment annuler ?");
        control<QPushButton>(f, "annuler")->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    }
    QWidget *input(QWidget *w)
    {
        auto *combo = qobject_cast<QComboBox *>(w);
        return combo ? combo->lineEdit() : w;
    }

    testsupport::TempProgramFolder folder;
    testsupport::MessageAnswers answers;
    common::form::FormServices services;
    rt::db::TableSet tables;
    rt::db::Table *races = nullptr;
    std::unique_ptr<rt::Contexts> contexts;
    std::shared_ptr<formtest::Call> call;
};

enum class Leave { ByTab, ByOtherTab };

struct Case {
    const char *control;
    const char *typed;
    const char *refusal;   // nullptr: kept
    const char *shown;     // the control once kept
    std::int64_t stored;   // the field once kept (numbers, dates)
};

TEST_F(KeepOrRefuse, EveryBindingKindKeepsOrRefusesOnLeavingTheControl)
{
    const qint64 jan12 = rt::date::fromQDate(QDate(2020, 1, 12));
    const Case cases[] = {
        // text
        {"NOM", "Rex", nullptr, "Rex", 0},
        {"NOM", "Rex \xC5\x99", "Nom : le caractère « \xC5\x99 » ne peut pas être enregistré.", nullptr, 0},
        // code, from a list that offers no adding
        {"RACE", "beagle", nullptr, "Beagle", 0},
        {"RACE", "Caniche", "Race : « Caniche » n'est pas dans la liste.", nullptr, 0},
        {"RACE", "Beagle \xE1\xBA\x91", "Race : le caractère « \xE1\xBA\x91 » ne peut pas être enregistré.", nullptr, 0},
        // date
        {"DATENAISSANCE", "12/01/2020", nullptr, "12/01/2020", jan12},
        {"DATENAISSANCE", "31/02/2020", "Naissance : date invalide", nullptr, 0},
        // decimal: a point as well as a comma, never rounded
        {"POIDS", "40.5", nullptr, "40,50", 4050},
        {"POIDS", "40,5", nullptr, "40,50", 4050},
        {"POIDS", "99999,99", nullptr, "99999,99", 9999999},
        {"POIDS", "12,345", "Poids : 2 décimales au plus.", nullptr, 0},
        {"POIDS", "100000", "Poids : valeur trop grande : 99999,99 au maximum.", nullptr, 0},
        {"POIDS", "4O", "Poids : nombre invalide.", nullptr, 0},
        // whole number (USHORT)
        {"MOYENNEECARTCHALEURS", "182", nullptr, "182", 182},
        {"MOYENNEECARTCHALEURS", "70000", "Écart moyen : valeur trop grande : 65535 au maximum.", nullptr, 0},
        {"MOYENNEECARTCHALEURS", "1,5", "Écart moyen : pas de décimales.", nullptr, 0},
        // decimal from a list, typed: equal as a number to an entry, never
        // the entry it begins
        {"TAILLE", "45,5", nullptr, "45,50", 4550},
        {"TAILLE", "50", nullptr, "50,00", 5000},
        {"TAILLE", "45", "Taille : « 45 » n'est pas dans la liste.", nullptr, 0},
        {"TAILLE", "45,501", "Taille : « 45,501 » n'est pas dans la liste.", nullptr, 0},
    };
    for (const Leave leave : {Leave::ByTab, Leave::ByOtherTab}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.control) + " \"" + c.typed + "\"" +
                         (leave == Leave::ByTab ? " by Tab" : " by another tab"));
            FicheSaisie *f = open();
            ASSERT_NE(f, nullptr);
            QWidget *w = f->findChild<QWidget *>(QString::fromLatin1(c.control));
            ASSERT_NE(w, nullptr);
            const int page = f->tabs->indexOf(w->parentWidget());
            f->tabs->setCurrentIndex(page);
            const rt::db::Record before = f->record();
            w->setFocus(Qt::MouseFocusReason);
            qobject_cast<QLineEdit *>(input(w))->selectAll(); // a list of numbers shows "0,00"
            formtest::typeText(input(w), u(c.typed));
            if (c.refusal)
                answers.answer(OK, u(c.refusal));
            if (leave == Leave::ByTab) {
                QTest::keyClick(input(w), Qt::Key_Tab);
            } else {
                QTabBar *bar = f->tabs->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1 - page).center());
            }
            formtest::settle();
            const int field = f->record().decl().fieldIndex(QString::fromLatin1(c.control));
            const QString typed = u(c.typed);
            if (c.refusal) {
                // Refused: the typing stays in the control, its tab shown and
                // the focus back; the record keeps what it had.
                EXPECT_EQ(f->tabs->currentIndex(), page);
                EXPECT_TRUE(QApplication::focusWidget() == w || w->isAncestorOf(QApplication::focusWidget()));
                EXPECT_TRUE(f->record().slot(field) == before.slot(field));
                auto *edit = qobject_cast<QLineEdit *>(input(w));
                EXPECT_EQ(edit->text(), typed);
                EXPECT_TRUE(f->bindingOf(w)->dirty());
            } else {
                EXPECT_EQ(qobject_cast<QLineEdit *>(input(w))->text(), u(c.shown));
                if (c.stored)
                    EXPECT_EQ(f->record().integer(field), c.stored);
                else
                    EXPECT_EQ(f->record().text(field).trimmed(), u(c.shown));
                EXPECT_FALSE(f->bindingOf(w)->dirty());
                // A redisplay (a change of tab refreshes the window) shows
                // the value kept, not the one before.
                f->redisplay();
                EXPECT_EQ(qobject_cast<QLineEdit *>(input(w))->text(), u(c.shown));
            }
            close(f, true);
        }
    }
}

TEST_F(KeepOrRefuse, ARedisplayBeforeTheControlIsLeftKeepsWhatWasTyped)
{
    FicheSaisie *f = open();
    ASSERT_NE(f, nullptr);
    f->tabs->setCurrentIndex(1);
    auto *poids = control<QLineEdit>(f, "POIDS");
    poids->setFocus(Qt::MouseFocusReason);
    formtest::typeText(poids, "12,345");
    f->redisplay(); // a window refresh while the user types
    EXPECT_EQ(poids->text(), "12,345");
    // Annuler with only refused typing still asks before losing it.
    close(f, true);
    EXPECT_EQ(call->response, rt::response::Cancelled);
}

// A refusal on OK always says why, whoever refused.
TEST_F(KeepOrRefuse, EveryRefusalOnOkNamesTheField)
{
    struct OkCase {
        const char *what;
        std::function<void(FicheSaisie &)> setUp;
        std::function<void(FicheSaisie &)> fill;
        const char *message;
        const char *focused;
    };
    auto fillName = [](FicheSaisie &f) { control<QLineEdit>(&f, "NOM")->setText("Rex"); };
    auto fillAll = [fillName](FicheSaisie &f) {
        fillName(f);
        control<QComboBox>(&f, "RACE")->setEditText("Beagle");
    };
    const OkCase cases[] = {
        {"a required text left blank", {}, {}, "Nom : obligatoire.", "NOM"},
        {"a check of the form's that says nothing",
         [](FicheSaisie &f) { f.nameCheck = [](bool) { return false; }; }, fillAll, "Nom : valeur refusée.", "NOM"},
        {"a code not in its list", {}, [fillName](FicheSaisie &f) {
             fillName(f);
             control<QComboBox>(&f, "RACE")->setEditText("Caniche");
         },
         "Race : « Caniche » n'est pas dans la liste.", "RACE"},
        {"a decimal with too many places on another tab", {},
         [fillAll](FicheSaisie &f) {
             fillAll(f);
             control<QLineEdit>(&f, "POIDS")->setText("1,234");
         },
         "Poids : 2 décimales au plus.", "POIDS"},
        {"a number its list does not hold", {},
         [fillAll](FicheSaisie &f) {
             fillAll(f);
             control<QComboBox>(&f, "TAILLE")->setEditText("45");
         },
         "Taille : « 45 » n'est pas dans la liste.", "TAILLE"},
        {"a validation that places the focus and says nothing",
         [](FicheSaisie &f) {
             f.validation = [&f] {
                 control<QLineEdit>(&f, "DATENAISSANCE")->setFocus(Qt::OtherFocusReason);
                 return false;
             };
         },
         fillAll, "Naissance : valeur refusée.", "DATENAISSANCE"},
    };
    for (const OkCase &c : cases) {
        SCOPED_TRACE(c.what);
        FicheSaisie *f = open(c.setUp);
        ASSERT_NE(f, nullptr);
        if (c.fill)
            c.fill(*f);
        answers.answer(OK, u(c.message));
        control<QPushButton>(f, "ok")->click();
        formtest::settle();
        EXPECT_FALSE(call->done);
        QWidget *focused = f->findChild<QWidget *>(QString::fromLatin1(c.focused));
        EXPECT_TRUE(focused == QApplication::focusWidget() || focused->isAncestorOf(QApplication::focusWidget()));
        close(f, f->recordChanged() || f->typingPending());
    }
}

} // namespace
