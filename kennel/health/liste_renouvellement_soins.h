#pragma once
// What falls due on one day, in three lists: the cares to renew of the
// animals still in the kennel, the expected heats and the expected
// whelpings. The window only reads; it is read again when it comes back to
// the front, when it is resized and after a header order.
#include "runtime/context.h"
#include "runtime/task.h"

#include <QWidget>
#include <array>
#include <memory>

class QLabel;
class QPushButton;

namespace kennel::soinsdus {
struct Tables;
}
namespace rt::list {
class Browser;
class ListWidget;
} // namespace rt::list

namespace kennel {

// Opens the list of day `jour` (a day number) on the caller's context and
// returns when it has closed.
rt::Task<> listeRenouvellementSoins(rt::Context &ctx, qint32 jour);

class ListeRenouvellementSoins : public QWidget {
    Q_OBJECT
public:
    enum Liste { Soins, Chaleurs, MisesBas, Listes };

    ListeRenouvellementSoins(rt::Context &ctx, qint32 jour);
    ~ListeRenouvellementSoins() override;

    qint32 jour() const { return jour_; }
    rt::list::Browser &browser(Liste l) const { return *browsers_[size_t(l)]; }
    rt::list::ListWidget *liste(Liste l) const { return listes_[size_t(l)]; }
    QLabel *titre(Liste l) const { return titres_[size_t(l)]; }
    QLabel *date() const { return date_; }
    QPushButton *fermer() const { return fermer_; }
    bool fermeParFermer() const { return parFermer_; }

    // Reads the three lists again where they stand.
    void relire();

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void build();
    void lire(Liste l, bool garderLigne);
    void echec(const QString &table);

    rt::Context &ctx_;
    qint32 jour_;
    std::unique_ptr<kennel::soinsdus::Tables> tables_;
    std::array<std::unique_ptr<rt::list::Browser>, Listes> browsers_;
    std::array<rt::list::ListWidget *, Listes> listes_{};
    std::array<QLabel *, Listes> titres_{};
    QLabel *date_ = nullptr;
    QPushButton *fermer_ = nullptr;
    bool parFermer_ = false;
    bool lu_ = false;
    bool echec_ = false;
};

} // namespace kennel
