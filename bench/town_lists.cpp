// The town pickers with 1 000 and with 35 000 towns (France has about
// 35 000): the show result form opened (its place list holds every town),
// a place typed into it and accepted, its list dropped down, and the third
// party's form opened on a third party whose postcode has six towns. The
// place list grows with the towns (read in one statement, in its key's
// order); opening and typing must stay well under what a user notices. The
// third party's towns are read through the postcode key: its ratio should
// stay near 1.
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/context.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "bench/bench_common.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// Six towns a postcode, "BEAUMONT 123 (45)" as the place; the third party
// lives at the postcode of the middle towns.
constexpr int kTownsAPostcode = 6;
QString postcode(int town) { return QStringLiteral("%1").arg(1000 + town / kTownsAPostcode, 5, 10, QLatin1Char('0')); }
QString ville(int town)
{
    static const char *noms[] = {"SAINT-MARTIN", "VILLENEUVE", "BEAUMONT", "MONTIGNY", "FONTAINE", "CHATEAUNEUF"};
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(noms[town % 6])).arg(town);
}
QString lieu(int town) { return QStringLiteral("%1 (%2)").arg(ville(town)).arg(1 + town % 95, 2, 10, QLatin1Char('0')); }

void remplir(int towns)
{
    rt::db::TableSet set;
    rt::db::Table &com = set[common::COMMUNES()];
    rt::db::Table &tie = set[common::TIERS()];
    com.open();
    tie.open();
    set.begin({&com});
    for (int i = 0; i < towns; ++i) {
        com.record().clear();
        com.setText("CODE_INSEE", QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
        com.setText("CP", postcode(i));
        com.setText("VILLE", ville(i));
        com.setText("LIEU", lieu(i));
        if (com.add())
            std::fprintf(stderr, "add failed: %s\n", qPrintable(com.error().driverText));
    }
    set.commit();
    tie.record().clear();
    tie.setInteger("ID", 1);
    tie.setText("NOM", "MARTIN");
    tie.setText("CODEPOSTAL", postcode(towns / 2));
    tie.setText("VILLE", ville(towns / 2));
    tie.add();
}

rt::Task<> ouvrir(rt::Context &ctx, const char *procedure, const rt::db::TableDecl &table, int request, bool *done)
{
    rt::db::Table &t = ctx.local<rt::db::TableSet>()[table];
    t.open();
    t.record().clear();
    t.record().clearMemos();
    if (request == rt::request::Change) {
        t.setInteger("ID", 1);
        t.get("KEY_ID");
    } else {
        t.setInteger("IDCHIEN", 7);
    }
    ctx.GLOBALREQUEST = request;
    co_await common::callProcedure(ctx, QString::fromLatin1(procedure));
    *done = true;
}

struct Figures {
    double showOpen = 0, placeTyped = 0, dropped = 0, tiersOpen = 0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The procedure started in a context of its own on the third party or a
// new result; its window once shown (nullptr: none).
QWidget *ouvrirFenetre(rt::Contexts &contexts, const char *procedure, const rt::db::TableDecl &table, int request,
                       bool *done)
{
    *done = false;
    const rt::db::TableDecl *decl = &table;
    const int n = contexts.start(
        [=](rt::Context &c) { return ouvrir(c, procedure, *decl, request, done); }, QStringLiteral("bench"));
    QWidget *form = nullptr;
    bench::waitUntil([&] {
        rt::Context *c = contexts.find(n);
        form = c ? c->window() : nullptr;
        return form && form->isVisible();
    });
    settle();
    return form;
}

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

Figures mesurer(int towns)
{
    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    rt::paths::ensureDataFolders();
    common::creerDonneesElevage();
    remplir(towns);
    const QString place = lieu(towns - 4);
    std::vector<double> open, typed, dropped, tiers;
    for (int run = 0; run < 7; ++run) {
        rt::Contexts contexts;
        bool done = false;
        QElapsedTimer t;
        t.start();
        QWidget *form = ouvrirFenetre(contexts, "MAJ_Expos", common::EXPOSITIONS(), rt::request::Insert, &done);
        open.push_back(ms(t));
        auto *lieu = form ? form->findChild<QComboBox *>(QStringLiteral("LIEU")) : nullptr;
        if (!lieu || !lieu->lineEdit())
            return {};
        // Typed key by key, then left by Tab: the list's completion at each
        // key, the place looked up as it is left.
        lieu->setFocus();
        settle();
        t.restart();
        for (const QChar c : place) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(lieu->lineEdit(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(lieu->lineEdit(), &release);
            QCoreApplication::processEvents();
        }
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(lieu->lineEdit(), &tab);
        settle();
        typed.push_back(ms(t));
        if (lieu->currentText() != place)
            std::fprintf(stderr, "place not taken: %s\n", qPrintable(lieu->currentText()));
        // The list dropped down on the place, as its arrow does.
        t.restart();
        lieu->showPopup();
        settle();
        dropped.push_back(ms(t));
        lieu->hidePopup();
        settle();
        form->close();
        bench::waitUntil([&] { return done; });

        t.restart();
        form = ouvrirFenetre(contexts, "MAJ_Tiers", common::TIERS(), rt::request::Change, &done);
        tiers.push_back(ms(t));
        auto *ville = form ? form->findChild<QComboBox *>(QStringLiteral("ville")) : nullptr;
        if (!ville || ville->count() != kTownsAPostcode)
            std::fprintf(stderr, "towns of the postcode: %d\n", ville ? ville->count() : -1);
        if (form)
            form->close();
        bench::waitUntil([&] { return done; });
    }
    return {median(open), median(typed), median(dropped), median(tiers)};
}

} // namespace

int main(int argc, char **argv)
{
    bench::prepareWindows();
    QApplication app(argc, argv);
    bench::answerBoxesOk();
    const Figures petit = mesurer(1000);
    const Figures grand = mesurer(35000);
    const auto ligne = [](const char *nom, double p, double g) {
        std::printf("%-28s 1k %9.1f ms   35k %9.1f ms   ratio %6.2f\n", nom, p, g, p > 0 ? g / p : 0.0);
    };
    ligne("show form opened", petit.showOpen, grand.showOpen);
    ligne("place typed and accepted", petit.placeTyped, grand.placeTyped);
    ligne("place list dropped down", petit.dropped, grand.dropped);
    ligne("third party form opened", petit.tiersOpen, grand.tiersOpen);
    return 0;
}
