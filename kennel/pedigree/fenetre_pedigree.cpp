/*
 * Shows a computed pedigree as a tree of boxes inside a window that also holds the rate and the
 * two ancestor lists. textesFenetre picks each box's texts, and ArbreWidget paints them into the
 * geometry from geometrieArbre, fitting each text to its box. The widget signals clicks on boxes
 * 2-15 and on the subject's photo. FenetrePedigree owns the Pedigree by value and recomputes it
 * with the injected calculation from depart_; afficher then pushes it to the rate field, the lists
 * and the tree, which keeps a pointer to that member. Recomputation runs at construction, on
 * activation, on a posted Refresh (which a resize posts), on a box click, on the return button and
 * after a print.
 */
#include "kennel/pedigree/fenetre_pedigree.h"

#include "common/window_placement.h"
#include "common/zoom_window.h"
#include "kennel/pedigree/pedigree_fenetres.h"
#include "runtime/icons.h"
#include "runtime/paths.h"
#include "runtime/text_fit.h"
#include "runtime/storage/record.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kennel::pedigree {

using rt::db::trimRight;

QStringList textesFenetre(const Pedigree &p, int slot)
{
    const QString &nom = p.noms[size_t(slot)];
    const Lignes &l = p.lignes[size_t(slot)];
    // An empty slot yields an empty id string, which textesPeints then drops.
    const QString id = p.occupe(slot) ? QString::number(p.ids[size_t(slot)]) : QString();
    const int c = colonne(slot);
    if (c == 4)
        return {nom, l[0]};
    if (slot == 1) {
        switch (p.genre) {
        case Genre::Reproducteur:
            return {nom, l[0], l[1], l[2]};
        case Genre::Chiot:
            return {nom, l[0], l[1]};
        case Genre::Simulation:
            return {nom};
        }
    }
    if (p.genre == Genre::Reproducteur && c >= 2)
        return {nom, l[0], l[1], l[3], id};
    return {nom, l[0], l[1], id};
}

// Photos exist only for slots 1-3, and the subject of a planned mating never has one.
bool avecPhoto(Genre genre, int slot) { return slot <= 3 && !(genre == Genre::Simulation && slot == 1); }

// --- The tree -------------------------------------------------------------------

namespace {

// The same margin is used by sizeHint, rectCase and paintEvent, so hit-testing matches what is
// painted.
constexpr int kMarge = 4;

// What a box paints: its name, then the lines that say something (an empty
// line would only push the id out of a small box).
QStringList textesPeints(const Pedigree &p, int slot)
{
    QStringList t = textesFenetre(p, slot);
    // The loop runs backwards so removeAt keeps the remaining indices valid. It stops at index 1,
    // so the name stays even when blank.
    for (qsizetype i = t.size() - 1; i > 0; --i)
        if (t[i].isEmpty())
            t.removeAt(i);
    return t;
}

QPixmap chargerPhoto(const QString &nom)
{
    QPixmap px;
    // Stored names are right-padded, so they are trimmed. A blank name, or a file that fails to
    // load, leaves a null pixmap.
    if (!trimRight(nom).isEmpty())
        px.load(rt::paths::resolve(QStringLiteral("Photos\\") + trimRight(nom)));
    return px;
}

} // namespace

ArbreWidget::ArbreWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ARBRE"));
    // Tracking lets mouseMoveEvent run with no button held, so the cursor can change over
    // clickable boxes.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ArbreWidget::montrer(const Pedigree &p)
{
    // Only the address is kept, so the Pedigree passed in must outlive its use here; the window
    // passes its own member.
    p_ = &p;
    // Photos are loaded once per montrer, not on every paint.
    for (int s = 1; s <= 3; ++s)
        photos_[size_t(s)] = avecPhoto(p.genre, s) && p.occupe(s) ? chargerPhoto(p.photos[size_t(s)]) : QPixmap();
    update();
}

QSize ArbreWidget::sizeHint() const
{
    // 16 boxes of two lines in the last column; as wide as the room beside
    // the side bar of a 1280-pixel screen allows, so that a name with its
    // affix is read whole.
    const int ligne = fontMetrics().height();
    // For example, with a 16-pixel line the height is 16 * (32 + 6) + 8 = 616.
    return {std::min(fontMetrics().averageCharWidth() * 180, 1060), 16 * (2 * ligne + 6) + 2 * kMarge};
}

QSize ArbreWidget::minimumSizeHint() const { return {400, 260}; }

QRect ArbreWidget::rectCase(int slot) const
{
    // The geometry is rebuilt from the current size on each call, so it always agrees with
    // paintEvent.
    const GeometrieArbre g = geometrieArbre(QRectF(rect().adjusted(kMarge, kMarge, -kMarge, -kMarge)));
    return g.cases[size_t(slot)].toRect();
}

QRect ArbreWidget::rectPhoto(int slot) const
{
    if (!photoVisible(slot))
        return {};
    const QRect c = rectCase(slot);
    // Called with no drawing function, disposer only measures; the photo starts one pixel below
    // the last text.
    const int haut = disposer(slot, c, {}) + 1;
    // If fewer than about 4 pixels remain under the texts, no photo is shown.
    if (haut >= c.bottom() - 4)
        return {};
    // The photo is scaled to fit the room left while keeping its aspect, then centred
    // horizontally.
    const QSize taille = photos_[size_t(slot)].size().scaled(c.width() - 4, c.bottom() - 2 - haut, Qt::KeepAspectRatio);
    return {QPoint(c.center().x() - taille.width() / 2, haut), taille};
}

bool ArbreWidget::cliquable(int slot) const
{
    // Only occupied boxes 2-15 react, and only when the window enabled clicks. The 0 that caseEn
    // returns outside any box fails the range test.
    return cliquables_ && p_ && slot >= 2 && slot <= 15 && p_->occupe(slot);
}

int ArbreWidget::caseEn(const QPoint &pos) const
{
    for (int s = 1; s <= kCases; ++s)
        if (rectCase(s).contains(pos))
            return s;
    return 0;
}

// Lays out a box's texts from its top and returns the y just below the last line placed. With an
// empty dessiner it only measures, which rectPhoto relies on.
int ArbreWidget::disposer(int slot, const QRect &c,
                          const std::function<void(const QFont &, const QRect &, const QString &)> &dessiner) const
{
    int y = c.top() + 1;
    if (!p_)
        return y;
    const QFont normal = font();
    QFont gras = normal;
    gras.setBold(true);
    const QStringList textes = textesPeints(*p_, slot);
    const int ligne = fontMetrics().height();
    for (int i = 0; i < textes.size(); ++i) {
        // Each text in its place; one too long for a line is written smaller,
        // down to a size still read, then on a second line when the box
        // keeps a line for each text below it.
        QFont f = i == 0 ? gras : normal;
        const int hauteur = QFontMetrics(f).height();
        // Text stops once its first line would overflow the box.
        if (y + hauteur > c.bottom() + 1)
            break;
        // Room for this text after keeping one normal line for each text below it. For example, 60
        // pixels left with 2 texts after it and a 15-pixel line gives 30; the clamp then allows
        // between one and two lines of this font.
        const int reste = c.bottom() + 1 - y - int(textes.size() - 1 - i) * ligne;
        const QSizeF place(c.width() - 6, std::clamp(reste, hauteur, 2 * hauteur));
        const QStringList lignes = rt::fitLines(f, textes[i], place, rt::readableScreenPoints(this), const_cast<ArbreWidget *>(this));
        // The height is measured again after fitting, because the text may have been set smaller.
        const int h = QFontMetrics(f).height();
        for (const QString &l : lignes) {
            if (y + h > c.bottom() + 1)
                break;
            if (dessiner)
                dessiner(f, QRect(c.left() + 3, y, c.width() - 6, h), l);
            y += h;
        }
    }
    return y;
}

void ArbreWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const GeometrieArbre g = geometrieArbre(QRectF(rect().adjusted(kMarge, kMarge, -kMarge, -kMarge)));
    painter.setPen(QPen(palette().text().color(), 1));
    // The connecting lines are drawn even before any pedigree is set.
    for (const QLineF &t : g.traits)
        painter.drawLine(t);
    if (!p_)
        return;
    for (int s = 1; s <= kCases; ++s) {
        const QRect c = g.cases[size_t(s)].toRect();
        painter.setPen(palette().mid().color());
        // Occupied boxes and the subject's box get the window colour; empty boxes keep the
        // background.
        painter.setBrush(p_->occupe(s) || s == 1 ? palette().window() : palette().base());
        painter.drawRect(c);
        painter.setPen(palette().text().color());
        disposer(s, c, [&painter](const QFont &f, const QRect &r, const QString &texte) {
            painter.setFont(f);
            painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, texte);
        });
        // The photo is painted after the texts, in the space rectPhoto leaves below them.
        const QRect ph = rectPhoto(s);
        if (!ph.isEmpty())
            painter.drawPixmap(ph, photos_[size_t(s)]);
    }
}

void ArbreWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    // The subject's photo is tested before the boxes because it lies inside box 1, and box 1
    // itself is never clickable.
    if (rectPhoto(1).contains(pos)) {
        emit photoCliquee(1);
        return;
    }
    const int s = caseEn(pos);
    if (cliquable(s))
        emit caseCliquee(s);
}

void ArbreWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // The hand cursor follows the same tests as mousePressEvent.
    const bool main = cliquable(caseEn(pos)) || rectPhoto(1).contains(pos);
    setCursor(main ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// --- The window -----------------------------------------------------------------

namespace {

QTreeWidget *liste(QWidget *parent, const QString &nom, const QString &titre)
{
    auto *l = new QTreeWidget(parent);
    l->setObjectName(nom);
    l->setColumnCount(1);
    l->setHeaderLabels({titre});
    l->setRootIsDecorated(false);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->header()->setStretchLastSection(true);
    // Width is at least the header text plus 24 pixels; height is capped at seven lines.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(titre) + 24);
    l->setMaximumHeight(l->fontMetrics().height() * 7);
    return l;
}

void remplir(QTreeWidget *l, const QStringList &textes)
{
    l->clear();
    for (const QString &t : textes)
        l->addTopLevelItem(new QTreeWidgetItem(QStringList{t.left(150)}));
}

QString titreFenetre(Genre genre)
{
    switch (genre) {
    case Genre::Reproducteur:
        return QStringLiteral("Pédigrée Reproducteur");
    case Genre::Chiot:
        return QStringLiteral("Pédigrée Chiot");
    case Genre::Simulation:
        break;
    }
    return QStringLiteral("Simulation Pédigrée");
}

} // namespace

FenetrePedigree::FenetrePedigree(rt::Context &ctx, Genre genre, Calcul calcul, qint32 depart, int request,
                                 QString section, QWidget *parent)
    : QWidget(parent, Qt::Window), ctx_(ctx), genre_(genre), calcul_(std::move(calcul)), parametre_(depart),
      depart_(depart), request_(request), section_(std::move(section)), reponse_(rt::response::Cancelled)
{
    setObjectName(section_);
    setWindowTitle(titreFenetre(genre));
    setWindowIcon(rt::icons::icon(QStringLiteral("zembkennel.ico")));
    setMinimumSize(600, 450);

    auto *haut = new QHBoxLayout;
    // The return button exists only for a breeding animal, the only variant whose boxes are
    // clickable.
    if (genre == Genre::Reproducteur) {
        retour_ = new QToolButton(this);
        retour_->setObjectName(QStringLiteral("RETOUR"));
        retour_->setIcon(rt::icons::icon(QStringLiteral("application_side_contract.bmp")));
        retour_->setToolTip(QStringLiteral("Revenir au premier animal"));
        retour_->setCursor(Qt::PointingHandCursor);
        retour_->setAutoRaise(true);
        haut->addWidget(retour_, 0, Qt::AlignTop);
    }
    auto *ligneTaux = new QHBoxLayout;
    ligneTaux->addWidget(new QLabel(QStringLiteral("Taux  :"), this));
    taux_ = new QLineEdit(this);
    taux_->setObjectName(QStringLiteral("TAUXCONS"));
    taux_->setReadOnly(true);
    taux_->setAlignment(Qt::AlignRight);
    // Wide enough for ten digits, the width tauxTexte pads to.
    taux_->setFixedWidth(taux_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    ligneTaux->addWidget(taux_);
    ligneTaux->addWidget(new QLabel(QStringLiteral("%"), this));
    ligneTaux->addStretch();
    auto *colonneTaux = new QVBoxLayout;
    colonneTaux->addLayout(ligneTaux);
    communs_ = liste(this, QStringLiteral("IMPLEXES2"), QStringLiteral("Consanguinité sur 5 générations"));
    colonneTaux->addWidget(communs_);
    haut->addLayout(colonneTaux, 1);
    implexes_ = liste(this, QStringLiteral("IMPLEXES"), QStringLiteral("Consanguinité sur 5 générations-1ère méthode"));
    haut->addWidget(implexes_, 1, Qt::AlignBottom);

    arbre_ = new ArbreWidget(this);
    arbre_->setCliquables(genre == Genre::Reproducteur);

    fermer_ = new QPushButton(rt::icons::icon(QStringLiteral("close-icon_32.jpg")), QStringLiteral("Fermer"), this);
    fermer_->setObjectName(QStringLiteral("Fermer"));
    imprimer_ = new QPushButton(rt::icons::icon(QStringLiteral("printer.jpg")), QStringLiteral("Imprimer"), this);
    imprimer_->setObjectName(QStringLiteral("Imprimer"));
    for (QPushButton *b : {fermer_, imprimer_})
        b->setCursor(Qt::PointingHandCursor);
    auto *bas = new QHBoxLayout;
    bas->addWidget(fermer_);
    bas->addWidget(imprimer_);
    bas->addStretch();

    auto *principal = new QVBoxLayout(this);
    principal->addLayout(haut);
    principal->addWidget(arbre_, 1);
    principal->addLayout(bas);

    connect(fermer_, &QPushButton::clicked, this, [this] {
        // Fermer reports Cancelled to a Select request and Completed to any other.
        reponse_ = request_ == rt::request::Select ? rt::response::Cancelled : rt::response::Completed;
        close();
    });
    connect(imprimer_, &QPushButton::clicked, this, [this] { ctx_.spawn(imprimerPuisRecalculer()); });
    connect(arbre_, &ArbreWidget::caseCliquee, this, [this](int slot) {
        // Re-centred on the ancestor of that box.
        if (trimRight(pedigree_.noms[size_t(slot)]).isEmpty())
            return;
        depart_ = pedigree_.ids[size_t(slot)];
        recalculer();
    });
    connect(arbre_, &ArbreWidget::photoCliquee, this, [this](int slot) {
        const QString nom = trimRight(pedigree_.photos[size_t(slot)]);
        if (!nom.isEmpty())
            common::Agrandissement(QStringLiteral("Photos\\") + nom, this);
    });
    if (retour_)
        connect(retour_, &QToolButton::clicked, this, [this] {
            depart_ = parametre_;
            recalculer();
        });
    rt::onPosted(this, [this](int number) {
        // Returning true marks a Refresh as handled; other events are left to other handlers.
        if (number != rt::event::Refresh)
            return false;
        recalculer();
        return true;
    });
    rt::win::applyCommonBehaviour(this);
    // The first computation happens in the constructor, so the window has content before it is
    // first activated.
    recalculer();
}

void FenetrePedigree::recalculer()
{
    pedigree_ = calcul_(depart_);
    afficher();
}

void FenetrePedigree::afficher()
{
    // The title becomes the subject's name.
    setWindowTitle(trimRight(pedigree_.noms[1]));
    // tauxTexte pads to 10 characters; the field shows the bare number.
    taux_->setText(pedigree_.tauxTexte().trimmed());
    QStringList communs;
    for (const Commun &c : pedigree_.communs)
        communs << c.texte;
    remplir(communs_, communs);
    remplir(implexes_, pedigree_.implexes);
    arbre_->montrer(pedigree_);
}

rt::Task<> FenetrePedigree::imprimerPuisRecalculer()
{
    // The window may be closed during the print, so it recomputes only if it still exists.
    QPointer<FenetrePedigree> moi(this);
    // The print gets its own copy: what the window showed when asked.
    const Pedigree copie = pedigree_;
    co_await Pedigree_Impression(ctx_, copie, sortieImpression);
    if (moi)
        moi->recalculer();
}

bool FenetrePedigree::event(QEvent *e)
{
    // Each activation recomputes, so changes made in other windows show on return.
    if (e->type() == QEvent::WindowActivate)
        recalculer();
    return QWidget::event(e);
}

void FenetrePedigree::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // A resize only posts Refresh through the context; the handler registered with rt::onPosted
    // recomputes on Refresh.
    ctx_.post(rt::event::Refresh);
}

void FenetrePedigree::closeEvent(QCloseEvent *e)
{
    // The placement is saved under section_ in the kennel ini file before the close is accepted.
    common::INISAVEWINDOW(section_, common::kKennelIni, this);
    e->accept();
}

} // namespace kennel::pedigree
