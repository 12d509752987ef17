// COURBEPOIDS: the growth curve window of the puppy in the context's CHIOTS
// buffer: the chart on the left, the title box and the list of weighings in
// orange boxes on the right, "Fermer" at the bottom right.
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/puppies/courbe_poids.h"
#include "kennel/puppies/maj_poids.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kennel {

namespace {

// Builds one of the right-hand boxes: background filling must be on for the palette's Window
// colour to be painted, and the text is set to black on the orange.
QFrame *boiteOrange(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, courbe::kOrange);
    p.setColor(QPalette::WindowText, Qt::black);
    f->setPalette(p);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// Lays out the chart on the left and, in a column on the right, the title box, the scrolling list
// of weighings and the close button; everything it shows comes from the CourbePoids passed in.
class FenetreCourbe : public QWidget {
public:
    explicit FenetreCourbe(const courbe::CourbePoids &c)
    {
        setObjectName(QStringLiteral("COURBEPOIDS"));
        setWindowTitle(QStringLiteral("Courbe de poids"));
        auto *vue = new rt::chart::ChartView(this);
        vue->setObjectName(QStringLiteral("courbe"));
        const QFontMetrics fm(font());
        // Sized in font units, 100 average characters by 24 lines, so the chart grows with the
        // user's font.
        vue->setMinimumSize(fm.averageCharWidth() * 100, fm.lineSpacing() * 24);
        vue->setDescription(c.description);

        auto *titre = boiteOrange(this);
        titre->setObjectName(QStringLiteral("titre"));
        auto *lt = new QVBoxLayout(titre);
        for (const QString &l : c.titre)
            lt->addWidget(new QLabel(l, titre));
        auto *liste = boiteOrange(this);
        liste->setObjectName(QStringLiteral("pesees"));
        auto *ll = new QVBoxLayout(liste);
        auto *lignes = new QLabel(c.lignes.join(QLatin1Char('\n')), liste);
        lignes->setObjectName(QStringLiteral("lignes"));
        QFont fixe = lignes->font();
        fixe.setFamily(QStringLiteral("Monospace"));
        // A fixed-pitch font keeps the columns of the joined weighing lines aligned.
        fixe.setStyleHint(QFont::TypeWriter);
        lignes->setFont(fixe);
        ll->addWidget(lignes);
        ll->addStretch();
        auto *defile = new QScrollArea(this);
        defile->setWidget(liste);
        defile->setWidgetResizable(true);
        defile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // With horizontal scrolling off, the area is kept at least as wide as the list plus a
        // vertical scroll bar and 4 pixels, so the list fits beside the scroll bar.
        defile->setMinimumWidth(liste->sizeHint().width() + defile->verticalScrollBar()->sizeHint().width() + 4);

        auto *fermer = new QPushButton(QStringLiteral("Fermer"), this);
        fermer->setObjectName(QStringLiteral("Fermer"));
        connect(fermer, &QPushButton::clicked, this, &QWidget::close);

        auto *droite = new QVBoxLayout;
        droite->addWidget(titre);
        // The scroll area takes all the spare height of the column, while the title box keeps its
        // own height.
        droite->addWidget(defile, 1);
        droite->addWidget(fermer, 0, Qt::AlignRight);
        auto *top = new QHBoxLayout(this);
        // Stretch 1 gives the chart all the extra width.
        top->addWidget(vue, 1);
        top->addLayout(droite);
        rt::win::applyCommonBehaviour(this, {});
    }
};

} // namespace

rt::Task<> COURBEPOIDS(rt::Context &ctx)
{
    // Starts as Cancelled and becomes Completed only after the window has been shown and closed.
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
    rt::db::TableSet &set = ctx.local<rt::db::TableSet>();
    const rt::db::Record chiot = set[common::CHIOTS()].record();
    std::vector<pesees::Pesee> liste;
    {
        rt::db::Table &alias = set[common::CHIOTS_POIDS_ALIAS()];
        // The alias is put in use only for this block, just while the weighings of the puppy's ID
        // are read.
        rt::db::TablesInUse inUse({&alias}, [](rt::db::Table &t) { common::CheckOpen(t, 1); });
        liste = pesees::lire(alias, qint32(chiot.integer("ID")));
    }
    const courbe::CourbePoids c =
        courbe::courbePoids(chiot.text("NOM"), qint32(chiot.integer("DATENAISSANCE")), std::move(liste));
    // When courbePoids reports too little data, a message is shown, no window opens and the
    // response stays Cancelled.
    if (!c.assez) {
        rt::msg::show(QStringLiteral("Courbe de poids"), QString::fromUtf8("Pas assez de données"),
                      rt::msg::Icon::Exclamation);
        co_return;
    }
    FenetreCourbe fenetre(c);
    // The saved geometry under "COURBEPOIDS" is applied before the window runs and written back
    // after it closes.
    common::INIRESTOREWINDOW(QStringLiteral("COURBEPOIDS"), common::kKennelIni, &fenetre);
    co_await ctx.run(fenetre);
    common::INISAVEWINDOW(QStringLiteral("COURBEPOIDS"), common::kKennelIni, &fenetre);
    ctx.GLOBALRESPONSE = rt::response::Completed;
}
ZK_PROCEDURE(COURBEPOIDS);

} // namespace kennel
