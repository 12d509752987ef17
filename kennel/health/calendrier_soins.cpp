/*
 * Shows one month of care due, expected births and heats as a grid of day cells, each marked with
 * a drawn picture. remplir() lays the month out through moisDe, clears every cell, then asks
 * RechercheJour what falls on each day. It turns the answer into a code string and then into a
 * Marqueur. Clicking a marked cell spawns ouvrirJour, which runs the day's renewal list on the
 * same context with occupe_ set; occupe_ blocks month moves, further clicks and closing. A read
 * failure sets echec_, warns once and closes the window on the next turn of the event loop.
 */
#include "kennel/health/calendrier_soins.h"

#include "common/messages/standardwarning.h"
#include "common/procedures.h"
#include "common/window_placement.h"
#include "kennel/health/liste_renouvellement_soins.h"
#include "runtime/date.h"
#include "runtime/icons.h"
#include "runtime/picture.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kennel::calendrier {

namespace {

// Seven names, Monday first, each padded to eight characters; name n starts at (n - 1) * 8.
const char kNoms[] = "Lundi   Mardi   MercrediJeudi   VendrediSamedi  Dimanche";

QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

QString JOURSEMAINE(qint32 jour)
{
    // The remainder is made non-negative for day numbers below 0.
    int r = jour % 7;
    if (r < 0)
        r += 7;
    // Remainder 0 maps to slot 7: remainder 1 gives "Lundi   ", remainder 0 gives "Dimanche". The
    // name keeps its padding; callers trim it.
    const int slot = r == 0 ? 7 : r;
    return QString::fromLatin1(kNoms + (slot - 1) * 8, 8);
}

int Mois::jourDeCase(int cellule) const
{
    // premiereCase is the 1-based column of day 1. With premiereCase 3, cell 3 is day 1, cell 2
    // gives 0, and cell 35 gives 33, which is past a 31-day month and also gives 0.
    const int d = cellule - premiereCase + 1;
    return d >= 1 && d <= jours ? d : 0;
}

qint32 Mois::date(int jour) const { return rt::date::fromYmd(annee, mois, jour); }

Mois moisDe(qint32 reference)
{
    const rt::date::Ymd ymd = rt::date::toYmd(reference);
    Mois m;
    m.annee = ymd.year;
    m.mois = ymd.month;
    m.jours = rt::date::daysInMonth(ymd.year, ymd.month);
    // The column of the weekday on which the month begins.
    const QString premier = JOURSEMAINE(rt::date::fromYmd(ymd.year, ymd.month, 1)).trimmed();
    // The column is the one whose trimmed name equals the first day's name.
    for (int c = 0; c < 7; ++c)
        if (QString::fromLatin1(kNoms + c * 8, 8).trimmed() == premier)
            m.premiereCase = c + 1;
    return m;
}

QColor couleurJour(const Mois &m, int jour, qint32 aujourdhui)
{
    // The first of the month is green even when it is today; today is red, other days navy.
    if (jour == 1)
        return QColor(0, 128, 0);
    if (m.date(jour) == aujourdhui)
        return rouge();
    return QColor(0, 0, 128);
}

// Builds "S" plus the care letters, then "MB" for a birth and "CH" for heats: care "R" with heats
// gives "SRCH".
QString code(const soinsdus::Jour &j)
{
    QString c;
    if (!j.soin.isEmpty())
        c = QStringLiteral("S") + j.soin;
    if (j.miseBas)
        c += QStringLiteral("MB");
    if (j.chaleurs)
        c += QStringLiteral("CH");
    return c;
}

Marqueur marqueur(const QString &code)
{
    // Only codes starting "SR" or "SC" count as care; "SX" alone gives Aucun.
    const bool soins = code.startsWith(u"SR") || code.startsWith(u"SC");
    const bool miseBas = code.contains(u"MB");
    const bool chaleurs = code.endsWith(u"CH");
    // Heats win over a birth: "SRMBCH" and "MBCH" both give SoinsChaleurs, since a birth alongside
    // heats counts like care.
    if (chaleurs)
        return soins || miseBas ? Marqueur::SoinsChaleurs : Marqueur::Chaleurs;
    if (miseBas)
        return soins ? Marqueur::SoinsMiseBas : Marqueur::MiseBas;
    return soins ? Marqueur::Soins : Marqueur::Aucun;
}

// File names used as the tooltip of each drawn marker.
QString image(Marqueur m)
{
    switch (m) {
    case Marqueur::Soins: return QStringLiteral("pill_go.gif");
    case Marqueur::MiseBas: return QStringLiteral("P_MB.gif");
    case Marqueur::SoinsMiseBas: return QStringLiteral("pill_MB.gif");
    case Marqueur::Chaleurs: return QStringLiteral("P_C.gif");
    case Marqueur::SoinsChaleurs: return QStringLiteral("pill_C.gif");
    case Marqueur::Aucun: break;
    }
    return {};
}

QPixmap dessin(Marqueur m, int taille)
{
    // A transparent square; Aucun returns it empty.
    QPixmap p(taille, taille);
    p.fill(Qt::transparent);
    if (m == Marqueur::Aucun)
        return p;
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const bool soins = m == Marqueur::Soins || m == Marqueur::SoinsMiseBas || m == Marqueur::SoinsChaleurs;
    const qreal s = taille;
    if (soins) {
        // A capsule across the picture, half red, half white.
        g.save();
        // The capsule is drawn about the centre, turned 35 degrees.
        g.translate(s / 2, s / 2);
        g.rotate(-35);
        const QRectF capsule(-s * 0.45, -s * 0.17, s * 0.9, s * 0.34);
        QPainterPath contour;
        contour.addRoundedRect(capsule, s * 0.17, s * 0.17);
        // Clipping to the rounded outline gives both halves rounded ends.
        g.setClipPath(contour);
        g.fillRect(QRectF(capsule.left(), capsule.top(), capsule.width() / 2, capsule.height()), QColor(200, 30, 30));
        g.fillRect(QRectF(capsule.center().x(), capsule.top(), capsule.width() / 2, capsule.height()), Qt::white);
        g.setClipping(false);
        g.setPen(QPen(QColor(90, 20, 20), qMax(1.0, s / 20)));
        g.drawPath(contour);
        g.restore();
    }
    // The event: a letter in a disc, in a corner when a care shares the day.
    QString lettre;
    QColor fond;
    if (m == Marqueur::MiseBas || m == Marqueur::SoinsMiseBas) {
        lettre = QStringLiteral("MB");
        fond = QColor(30, 110, 200);
    } else if (m == Marqueur::Chaleurs || m == Marqueur::SoinsChaleurs) {
        lettre = QStringLiteral("C");
        fond = QColor(220, 80, 160);
    }
    if (!lettre.isEmpty()) {
        // Beside a capsule, the disc sits in the lower-right corner; alone it fills the picture
        // less a 1-pixel margin.
        const QRectF disque = soins ? QRectF(s * 0.45, s * 0.45, s * 0.55, s * 0.55) : QRectF(1, 1, s - 2, s - 2);
        g.setPen(Qt::NoPen);
        g.setBrush(fond);
        g.drawEllipse(disque);
        QFont f = g.font();
        f.setBold(true);
        // Two letters take 0.42 of the disc's height, one takes 0.6, never below 6 px. At 24 px
        // with a capsule the disc is 13.2 high: "MB" gives 5, raised to 6. Alone the disc is 22
        // high: "C" gives 13.
        f.setPixelSize(qMax(6, int(disque.height() * (lettre.size() > 1 ? 0.42 : 0.6))));
        g.setFont(f);
        g.setPen(Qt::white);
        g.drawText(disque, Qt::AlignCenter, lettre);
    }
    return p;
}

// aller takes a result of 0 as past the calendar's first or last month.
qint32 deplacer(qint32 reference, int n) { return rt::date::addMonths(reference, n); }

// --- A day cell ---------------------------------------------------------------

namespace {
// Side in pixels of the drawn markers, in cells and in the legend.
constexpr int kImage = 24;
}

CaseJour::CaseJour(QWidget *parent) : QWidget(parent)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(1);
    numero_ = new QLabel(this);
    numero_->setObjectName(QStringLiteral("AFFICHE_JOUR"));
    QFont f = numero_->font();
    f.setBold(true);
    numero_->setFont(f);
    numero_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for two digits even while the cell is blank.
    numero_->setMinimumWidth(numero_->fontMetrics().horizontalAdvance(QStringLiteral("00")));
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("IMAGE"));
    image_->setFixedSize(kImage, kImage);
    // Every cell as high as a marked one, marked or not.
    QSizePolicy garde = image_->sizePolicy();
    garde.setRetainSizeWhenHidden(true);
    image_->setSizePolicy(garde);
    numero_->setMinimumHeight(numero_->fontMetrics().height());
    l->addWidget(numero_);
    l->addWidget(image_, 0, Qt::AlignCenter);
    // Every cell starts blank.
    vider();
}

void CaseJour::vider()
{
    // Day 0 marks a blank cell.
    jour_ = 0;
    marqueur_ = Marqueur::Aucun;
    numero_->clear();
    // A default palette drops the colour montrer set.
    numero_->setPalette(QPalette());
    image_->clear();
    image_->setVisible(false);
    setCursor(Qt::ArrowCursor);
}

void CaseJour::montrer(int jour, const QColor &couleur, Marqueur m)
{
    jour_ = jour;
    marqueur_ = m;
    // The day is shown on two digits: 7 gives "07".
    numero_->setText(QStringLiteral("%1").arg(jour, 2, 10, QLatin1Char('0')));
    QPalette p = numero_->palette();
    p.setColor(QPalette::WindowText, couleur);
    numero_->setPalette(p);
    image_->setVisible(m != Marqueur::Aucun);
    if (m != Marqueur::Aucun) {
        image_->setPixmap(dessin(m, kImage));
        image_->setToolTip(image(m));
    }
    // The hand cursor marks the cells that answer a click.
    setCursor(cliquable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QString CaseJour::texte() const { return numero_->text(); }

QColor CaseJour::couleur() const { return numero_->palette().color(QPalette::WindowText); }

void CaseJour::mousePressEvent(QMouseEvent *e)
{
    // A marked cell takes the press, so that the release comes back to it.
    if (cliquable() && e->button() == Qt::LeftButton)
        e->accept();
    else
        QWidget::mousePressEvent(e);
}

void CaseJour::mouseReleaseEvent(QMouseEvent *e)
{
    QWidget::mouseReleaseEvent(e);
    // The day is sent only for a left-button release inside the cell.
    if (e->button() == Qt::LeftButton && cliquable() && rect().contains(e->position().toPoint()))
        emit clique(jour_);
}

// --- The window ---------------------------------------------------------------

namespace {

// The section under which the window's placement is restored and saved.
const QString kSection = QStringLiteral("Affiche_Calendrier");

} // namespace

rt::Task<> Affiche_Calendrier(rt::Context &ctx)
{
    // The caller's request is cleared unread: the calendar has no select mode.
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    int response = rt::response::Cancelled;
    {
        CalendrierSoins window(ctx);
        common::INIRESTOREWINDOW(kSection, common::kKennelIni, &window);
        co_await ctx.run(window);
        // Only the Fermer button reports Completed; any other close reports Cancelled.
        if (window.fermeParFermer())
            response = rt::response::Completed;
    }
    ctx.GLOBALRESPONSE = response;
}
ZK_PROCEDURE(Affiche_Calendrier);

CalendrierSoins::CalendrierSoins(rt::Context &ctx) : ctx_(ctx)
{
    // The tables come first: RechercheJour is built from references into them.
    tables_ = std::make_unique<soinsdus::Tables>(ctx);
    const soinsdus::Tables &t = *tables_;
    recherche_ = std::make_unique<soinsdus::RechercheJour>(t.soins, t.reproducteurs, t.chiots, t.saillies, t.chaleurs);
    build();
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, false});
    // The calendar opens on today's month.
    reference_ = rt::date::today();
    remplir();
}

CalendrierSoins::~CalendrierSoins() = default;

void CalendrierSoins::build()
{
    setWindowTitle(QStringLiteral("Calendrier des soins"));
    setWindowIcon(rt::icons::icon(QStringLiteral("pill.ico")));
    auto *main = new QVBoxLayout(this);
    // Not resizable: as large as its contents.
    main->setSizeConstraint(QLayout::SetFixedSize);

    auto *haut = new QHBoxLayout;
    precedent_ = new QPushButton(u("<=  Mois précédent"), this);
    suivant_ = new QPushButton(u("Mois suivant  =>"), this);
    date_ = new QLabel(this);
    date_->setObjectName(QStringLiteral("DATEDEPART"));
    jourCeJour_ = new QLabel(this);
    jourCeJour_->setObjectName(QStringLiteral("JOURCEJOUR"));
    QFont gras = date_->font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() * 1.3);
    date_->setFont(gras);
    jourCeJour_->setFont(gras);
    haut->addWidget(precedent_);
    haut->addStretch();
    haut->addWidget(date_);
    haut->addWidget(jourCeJour_);
    haut->addStretch();
    haut->addWidget(suivant_);
    main->addLayout(haut);

    auto *cadre = new QFrame(this);
    cadre->setFrameShape(QFrame::StyledPanel);
    auto *grille = new QGridLayout(cadre);
    grille->setSpacing(0);
    for (int c = 0; c < 7; ++c) {
        // Column c shows JOURSEMAINE(c + 1), so column 0 is "Lundi".
        auto *e = new QLabel(JOURSEMAINE(c + 1).trimmed(), cadre);
        e->setObjectName(QStringLiteral("JOUR%1").arg(c + 1));
        e->setAlignment(Qt::AlignCenter);
        e->setFont(gras);
        e->setMargin(3);
        entetes_[size_t(c)] = e;
        grille->addWidget(e, 0, c);
    }
    for (int n = 1; n <= kCases; ++n) {
        auto *ca = new CaseJour(cadre);
        ca->setObjectName(QStringLiteral("CASE%1").arg(n));
        auto *bord = new QFrame(cadre);
        bord->setFrameShape(QFrame::Box);
        bord->setFrameShadow(QFrame::Plain);
        auto *b = new QVBoxLayout(bord);
        b->setContentsMargins(1, 1, 1, 1);
        b->addWidget(ca);
        // Cell n goes to row 1 + (n - 1) / 7 and column (n - 1) % 7: CASE9 lands in row 2, column
        // 1, under the header row.
        grille->addWidget(bord, 1 + (n - 1) / 7, (n - 1) % 7);
        cases_[size_t(n - 1)] = ca;
        connect(ca, &CaseJour::clique, this, [this](int jour) {
            // Clicks are ignored while a day's list is open.
            if (!occupe_)
                ctx_.spawn(ouvrirJour(jour));
        });
    }
    // Seven columns of one width: the widest weekday's.
    int large = 0;
    for (QLabel *e : entetes_)
        large = std::max(large, e->sizeHint().width());
    for (int c = 0; c < 7; ++c)
        grille->setColumnMinimumWidth(c, large);
    main->addWidget(cadre);

    // The legend, as fixed as the pictures it explains.
    auto *legende = new QGridLayout;
    const struct {
        Marqueur m;
        const char *texte;
    } lignes[] = {{Marqueur::Soins, "= Soins à faire."},
                  {Marqueur::MiseBas, "= Mise bas prévue."},
                  {Marqueur::SoinsMiseBas, "= Soins + mise bas."},
                  {Marqueur::Chaleurs, "= Chaleurs"},
                  {Marqueur::SoinsChaleurs, "= Soins + chaleurs"}};
    int i = 0;
    for (const auto &l : lignes) {
        auto *img = new QLabel(this);
        img->setPixmap(dessin(l.m, kImage));
        img->setToolTip(image(l.m));
        auto *t = new QLabel(u(l.texte), this);
        // Three entries per row, each a picture and its text: entry 3 starts row 1 at column 0.
        legende->addWidget(img, i / 3, (i % 3) * 2);
        legende->addWidget(t, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    auto *bas = new QHBoxLayout;
    bas->addLayout(legende);
    bas->addStretch();
    fermer_ = new QPushButton(QStringLiteral("Fermer"), this);
    fermer_->setIcon(rt::icons::icon(QStringLiteral("close-icon_32.jpg")));
    bas->addWidget(fermer_, 0, Qt::AlignBottom);
    main->addLayout(bas);

    for (QPushButton *b : {precedent_, suivant_, fermer_})
        b->setAutoDefault(false);
    connect(precedent_, &QPushButton::clicked, this, [this] { aller(-1); });
    connect(suivant_, &QPushButton::clicked, this, [this] { aller(1); });
    connect(fermer_, &QPushButton::clicked, this, [this] {
        // Tells Affiche_Calendrier that the window ended through this button.
        parFermer_ = true;
        close();
    });
}

void CalendrierSoins::aller(int n)
{
    // The month cannot move while a day's list is open or after a read failure.
    if (occupe_ || echec_)
        return;
    const qint32 autre = deplacer(reference_, n);
    if (autre == 0)
        return; // past the calendar's first or last month
    reference_ = autre;
    remplir();
}

void CalendrierSoins::remplir()
{
    ++remplissages_;
    mois_ = moisDe(reference_);
    date_->setText(rt::picture::formatDate(reference_, rt::picture::Picture::parse(QStringLiteral("@d06"))));
    jourCeJour_->setText(JOURSEMAINE(reference_).trimmed());
    for (CaseJour *c : cases_)
        c->vider();
    for (int c = 0; c < 7; ++c) {
        QPalette p = entetes_[size_t(c)]->palette();
        // The header of the column where the month begins is red.
        p.setColor(QPalette::WindowText, c + 1 == mois_.premiereCase ? rouge() : palette().color(QPalette::WindowText));
        entetes_[size_t(c)]->setPalette(p);
    }
    const qint32 aujourdhui = rt::date::today();
    for (int d = 1; d <= mois_.jours; ++d) {
        soinsdus::Jour j;
        // A non-zero result from chercher is a failure. After the first one no more searches are
        // made, but each remaining day is still drawn, unmarked.
        if (!echec_ && recherche_->chercher(mois_.date(d), j) != 0) {
            echec_ = true;
            common::STANDARDWARNING(35, QStringLiteral("Soins"));
            // The close is deferred to the event loop, so remplir, also run from the constructor,
            // finishes first.
            QTimer::singleShot(0, this, [this] { close(); });
        }
        cases_[size_t(mois_.caseDuJour(d) - 1)]->montrer(d, couleurJour(mois_, d, aujourdhui), marqueur(code(j)));
    }
}

rt::Task<> CalendrierSoins::ouvrirJour(int jour)
{
    occupe_ = true;
    // The list of the day, on this context; the month stays as it is after.
    co_await listeRenouvellementSoins(ctx_, mois_.date(jour));
    occupe_ = false;
}

void CalendrierSoins::closeEvent(QCloseEvent *e)
{
    // The day's list is above it on this context: it closes first.
    if (occupe_ && !ctx_.closingDown()) {
        e->ignore();
        return;
    }
    common::INISAVEWINDOW(kSection, common::kKennelIni, this);
    QWidget::closeEvent(e);
}

} // namespace kennel::calendrier
