#pragma once
// The window the three pedigree procedures share, and its painted tree.
#include "kennel/pedigree/arbre.h"
#include "kennel/pedigree/geometrie.h"
#include "kennel/register/report_frame.h"
#include "runtime/context.h"
#include "runtime/task.h"

#include <QPixmap>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace kennel::pedigree {

// The texts a window shows in the box of a slot, by variant: the name, then
// the lines and the id each column shows.
QStringList textesFenetre(const Pedigree &p, int slot);
// The box shows the animal's photo (slots 1-3, not the planned litter).
bool avecPhoto(Genre genre, int slot);

// The 31 boxes joined by lines, painted from geometrieArbre() over the
// widget's area. Boxes 2-15 of a breeding animal's pedigree can be clicked
// when they hold an animal (hand cursor); a click on the subject's photo
// asks for its enlargement.
class ArbreWidget : public QWidget {
    Q_OBJECT
public:
    explicit ArbreWidget(QWidget *parent = nullptr);

    // The tree shown (owned by the window, kept alive while shown).
    void montrer(const Pedigree &p);
    void setCliquables(bool oui) { cliquables_ = oui; }
    bool cliquable(int slot) const;
    QRect rectCase(int slot) const;
    // The photo's place in its box; empty when the box shows none.
    QRect rectPhoto(int slot) const;
    bool photoVisible(int slot) const { return slot >= 1 && slot <= 3 && !photos_[size_t(slot)].isNull(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void caseCliquee(int slot);
    void photoCliquee(int slot);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int caseEn(const QPoint &pos) const;
    // Lays out the texts of a box at c, handing each line to `dessiner`
    // (when given) with its font and place; returns the y below the last.
    int disposer(int slot, const QRect &c,
                 const std::function<void(const QFont &, const QRect &, const QString &)> &dessiner) const;

    const Pedigree *p_ = nullptr;
    std::array<QPixmap, 4> photos_;
    bool cliquables_ = false;
};

class FenetrePedigree : public QWidget {
    Q_OBJECT
public:
    // calcul: the tree centred on an id (the planned mating ignores it).
    using Calcul = std::function<Pedigree(qint32 depart)>;
    FenetrePedigree(rt::Context &ctx, Genre genre, Calcul calcul, qint32 depart, int request, QString section,
                    QWidget *parent = nullptr);

    const Pedigree &pedigree() const { return pedigree_; }
    qint32 depart() const { return depart_; }
    int reponse() const { return reponse_; }
    void recalculer();

    ArbreWidget *arbre() const { return arbre_; }
    QLineEdit *taux() const { return taux_; }
    QTreeWidget *communs() const { return communs_; }
    QTreeWidget *implexes() const { return implexes_; }
    QToolButton *retour() const { return retour_; }
    QPushButton *imprimer() const { return imprimer_; }
    QPushButton *fermer() const { return fermer_; }

    // How "Imprimer" meets the user (given answers in tests).
    impression::Sortie sortieImpression;

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    rt::Task<> imprimerPuisRecalculer();
    void afficher();

    rt::Context &ctx_;
    Genre genre_;
    Calcul calcul_;
    const qint32 parametre_;
    qint32 depart_;
    const int request_;
    const QString section_;
    int reponse_;
    Pedigree pedigree_;
    ArbreWidget *arbre_;
    QLineEdit *taux_;
    QTreeWidget *communs_, *implexes_;
    QToolButton *retour_ = nullptr;
    QPushButton *imprimer_, *fermer_;
};

} // namespace kennel::pedigree
