// A memory list of a form's own rows: its header order by text or by
// number, rows named by their place in the rows given whatever order shows
// them, and the keys and popup menu pressing the form's buttons.
#include "runtime/list/memory_list.h"
#include "runtime/list/menu_text.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using rt::list::MemoryColumn;
using rt::list::MemoryList;

namespace {

// Reads column c of each row through the view's model, so the texts come out in the order the view
// shows them, not the order the rows were given.
QStringList colonne(const MemoryList &l, int c)
{
    QStringList out;
    for (int r = 0; r < l.view()->model()->rowCount(); ++r)
        out << l.view()->model()->index(r, c).data().toString();
    return out;
}

// Clicks the middle of section c, taken from its place in the header's viewport, so the click
// lands on the right section even when the header is scrolled.
void cliquerEntete(MemoryList &l, int c)
{
    QHeaderView *h = l.view()->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
}

} // namespace

TEST(MemoryListOrder, AHeaderClickOrdersByTextOrNumberThenBackAndKeepsTheRow)
{
    MemoryList l;
    l.setColumns({{QStringLiteral("Article"), QStringLiteral("Collier"), Qt::AlignLeft, MemoryColumn::Order::Text},
                  {QStringLiteral("Prix"), QStringLiteral("9 999,99"), Qt::AlignRight, MemoryColumn::Order::Number},
                  {QStringLiteral("Note"), QStringLiteral("x")}});
    // Given order niche, Collier, os: numerically the prices run os (-2,00), Collier (9,50), niche
    // (1 250,00), which differs from their order as text.
    l.setRows({{QStringLiteral("niche"), QStringLiteral("1 250,00"), QStringLiteral("a")},
               {QStringLiteral("Collier"), QStringLiteral("9,50"), QStringLiteral("b")},
               {QStringLiteral("os"), QStringLiteral("-2,00"), QStringLiteral("c")}});
    l.resize(400, 300);
    l.show();
    // Row 1 is "Collier" by its place in the rows given; current() must answer 1 whatever order
    // the view shows.
    l.select(1);
    const struct {
        int colonne;
        const char *entete;
        QStringList articles;
    } clics[] = {{1, "Prix »", {QStringLiteral("os"), QStringLiteral("Collier"), QStringLiteral("niche")}},
                 {1, "Prix «", {QStringLiteral("niche"), QStringLiteral("Collier"), QStringLiteral("os")}},
                 {1, "Prix", {QStringLiteral("niche"), QStringLiteral("Collier"), QStringLiteral("os")}},
                 {0, "Article »", {QStringLiteral("Collier"), QStringLiteral("niche"), QStringLiteral("os")}},
                 {2, "Note", {QStringLiteral("Collier"), QStringLiteral("niche"), QStringLiteral("os")}}};
    for (const auto &c : clics) {
        cliquerEntete(l, c.colonne);
        EXPECT_EQ(l.view()->model()->headerData(c.colonne, Qt::Horizontal).toString(), QString::fromUtf8(c.entete));
        EXPECT_EQ(colonne(l, 0), c.articles) << c.entete;
        EXPECT_EQ(l.current(), 1) << c.entete; // "Collier" still highlighted
    }
    // New rows keep the order; the place names the row given.
    l.setRows({{QStringLiteral("os"), QStringLiteral("1"), {}}, {QStringLiteral("anneau"), QStringLiteral("2"), {}}});
    // The Article order still holds, so "os", given first, shows second.
    EXPECT_EQ(colonne(l, 0), (QStringList{QStringLiteral("anneau"), QStringLiteral("os")}));
    l.select(0);
    EXPECT_EQ(l.view()->currentIndex().row(), 1);
    l.setStepColumn(0); // typing steps through the rows as shown
    // Typing 'a' finds "anneau", shown first but given second, so current() answers 1.
    EXPECT_TRUE(l.type(u'a'));
    EXPECT_EQ(l.current(), 1);
}

TEST(MemoryListActions, KeysDoubleClickAndMenuPressTheButtons)
{
    QWidget fenetre;
    auto *l = new MemoryList(&fenetre);
    l->setColumns({{QStringLiteral("Article"), QStringLiteral("Collier")}});
    QPushButton ajouter(QStringLiteral("&Ajouter")), modifier(QStringLiteral("Modifier")),
        supprimer(QStringLiteral("Supprimer"));
    QStringList presses;
    for (QPushButton *b : {&ajouter, &modifier, &supprimer})
        QObject::connect(b, &QPushButton::clicked, [&presses, b] { presses << b->text(); });
    l->setButtons(&ajouter, &modifier, &supprimer);
    fenetre.resize(300, 200);
    fenetre.show();
    QTableView *v = l->view();
    QStringList offert;
    int choix = 0;
    // The hook stands in for the popup menu: it records each item, with greyed ones marked "~",
    // and returns choix. In this test 0 presses nothing and 3 presses the third item.
    rt::list::setMenuHook([&](const std::vector<rt::list::MenuItem> &items) {
        offert.clear();
        for (const auto &i : items)
            offert << (i.greyed ? QStringLiteral("~") : QString()) + i.text;
        return choix;
    });

    // Empty: only Insert acts, and the menu greys the other two.
    QTest::keyClick(v, Qt::Key_Insert);
    QTest::keyClick(v, Qt::Key_Delete);
    QTest::keyClick(v, Qt::Key_Return, Qt::ControlModifier);
    QTest::mouseClick(v->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(offert, (QStringList{QStringLiteral("Ajouter"), QStringLiteral("~Modifier"), QStringLiteral("~Supprimer")}));

    l->setRows({{QStringLiteral("Niche")}});
    QTest::keyClick(v, Qt::Key_Delete);
    QTest::keyClick(v, Qt::Key_Return, Qt::ControlModifier);
    // With one row, Delete, Ctrl+Return and a double click press Supprimer, Modifier and Modifier.
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 0)).center());
    choix = 3;
    QTest::mouseClick(v->viewport(), Qt::RightButton, {}, v->visualRect(v->model()->index(0, 0)).center());
    EXPECT_EQ(offert, (QStringList{QStringLiteral("Ajouter"), QStringLiteral("Modifier"), QStringLiteral("Supprimer")}));
    // A disabled button is offered greyed and pressed by no key.
    modifier.setEnabled(false);
    QTest::keyClick(v, Qt::Key_Return, Qt::ControlModifier);
    choix = 0;
    QTest::mouseClick(v->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(offert, (QStringList{QStringLiteral("Ajouter"), QStringLiteral("~Modifier"), QStringLiteral("Supprimer")}));
    // Clears the hook, whose lambda refers to this test's locals.
    rt::list::setMenuHook({});
    // Neither the disabled Modifier's Ctrl+Return nor the menu answered with 0 adds a press.
    EXPECT_EQ(presses, (QStringList{QStringLiteral("&Ajouter"), QStringLiteral("Supprimer"), QStringLiteral("Modifier"),
                                    QStringLiteral("Modifier"), QStringLiteral("Supprimer")}));
}
