#pragma once
// The breeding-animal form: insert, change, view or delete one record of
// REPRODUCTEURS, called by the stock list, the pickers and the other windows
// that edit an animal. Also registered by name ("MAJ_Reproducteurs") for the
// callers that start it by name.
//
// Protocol (the caller's context carries it):
//   in   ctx.GLOBALREQUEST  rt::request::Insert / Change / Delete / View
//        the record to act on is in the buffer of the caller's REPRODUCTEURS
//        instance (ctx.local<rt::db::TableSet>()), cleared for an insert
//   out  ctx.GLOBALRESPONSE rt::response::Completed or Cancelled
//        ctx.VCRREQUEST     a browse request (rt::vcr) when the form asks its
//                           list for another record (see rt::form::callWithNavigation)
//   on completion the buffer holds the record as saved (its new id for an insert).
//
// The form is built on rt::form::UpdateForm (numbering of a new animal,
// delete without a window, the accept-all pass, the save naming the
// clashing key, the cancel path, Ctrl+H); what other parts of the animal's
// record add to it plugs in through kennel/animal/extensions.h (see
// docs/animal_form.md).
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "kennel/animal/refresh_rules.h"
#include "runtime/form/form.h"

#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kennel {

class AnimalFormExtension;

rt::Task<> MAJ_Reproducteurs(rt::Context &ctx);

// Why the animal number `id`, typed where an animal of sex `sexe` ("M",
// "F") is expected, cannot be taken: no animal has it, or it has the other
// sex; empty when it can. Read through `t`, an instance of REPRODUCTEURS or
// one of its aliases, whose buffer is kept.
QString reproducteurRefuse(rt::db::Table &t, qint32 id, const QString &sexe);

class FicheReproducteur : public rt::form::UpdateForm {
    Q_OBJECT
public:
    explicit FicheReproducteur(rt::Context &ctx);
    FicheReproducteur(rt::Context &ctx, rt::form::Services &services);
    ~FicheReproducteur() override;

    // The whole life, with the returning hooks of the extensions.
    rt::Task<> run();

    // The tabs in sheet order (the number the sheet reports).
    enum Onglet { General = 1, Controles, Alimentation, Soins, Reproduction, Pedigree };
    // The places other pieces fill: each an empty widget with a vertical
    // layout, placed where the piece shows on its tab.
    enum class Zone {
        Photo,         // tab 1, under the identity
        Travail,       // tab 1, working-trial list
        Expositions,   // tab 1, show list
        Proprietaires, // tab 1, owner list (its three buttons are the form's)
        Alimentation,  // tab 3, feeding list and its detail
        Soins,         // tab 4, care list, its detail and prescription, the register's button
        Reproduction,  // tab 5, heats, matings, whelpings, progesterone
        Pedigree,      // tab 6, the pedigree boxes
    };
    QWidget *zone(Zone z) const { return zones_.value(int(z)); }
    // The height a place asks: its contents' own, or no more than their
    // minimum (a list's rows), taking what its tab leaves beyond it.
    enum class Hauteur { Propre, Minimale };
    // Makes one of the places, empty, as a child of parent (the tab
    // builders do).
    QWidget *creerZone(Zone z, QWidget *parent, const QString &name, Hauteur hauteur = Hauteur::Propre);

    QTabWidget *sheet() const { return sheet_; }
    QWidget *page(Onglet onglet) const;
    int currentTab() const; // 1..6
    void selectTab(Onglet onglet);

    // A control of the form by its name (the field's name: "NOM",
    // "PRODUCTEURID"; buttons: "BUTTONPERE", "OK"…).
    template <class W>
    W *control(const QString &name) const
    {
        return findChild<W *>(name);
    }

    // REFRESHWINDOW: brings the derived display up to date; forced, the
    // embedded lists read their rows again (after a picker).
    void refreshNow(bool forced = false);
    // SYNCWINDOW: each piece brings its selected rows into their buffers.
    void syncWindow();
    // Calls a window of another subsystem by name on the form's context, as
    // every button of the form does: SYNCWINDOW, the call, the request set
    // back, `take` with the response (a picker's choice copied into the
    // record before any refresh reads the lookups again), a forced refresh.
    // GLOBALREQUEST is set to `request` before the call.
    rt::Task<> callWindow(QString name, int request = rt::request::None, std::function<void(int)> take = {});
    using rt::form::UpdateForm::callWindow;

    // The captions of the ten free fields (settings LIBEL1..LIBEL10), read
    // when the form opens.
    const QStringList &libellesChampsLibres() const { return libelles_; }
    // The producer id the record had when a change opened (0 otherwise).
    qint32 producteurOuverture() const { return producteurOuverture_; }
    // The presence code the record had when the form opened: what the
    // presence choices offered depend on, whatever is chosen meanwhile.
    const QString &presenceOuverture() const { return presenceOuverture_; }
    // The extensions made for this opening.
    const std::vector<std::unique_ptr<AnimalFormExtension>> &extensions() const { return extensions_; }

    // The buttons of the reproduction tab, set by the piece that builds its
    // lists, and the situation it reads from them; the refresh applies the
    // enable table of the tab to them.
    struct ListeBoutons {
        QAbstractButton *ajout = nullptr, *modification = nullptr, *suppression = nullptr;
    };
    struct ControlesReproduction {
        ListeBoutons chaleurs, progesterone, saillies, misesBas;
        QAbstractButton *temperatures = nullptr;
        std::function<bool()> chaleursVisibles;   // the heats list shows rows
        std::function<bool()> derniereChaleur;    // the selected heat is the last
        std::function<bool()> sailliesVisibles;   // matings of the selected heat
        std::function<bool()> miseBasVisible;     // a whelping of the selected heat
        std::function<bool()> testsVisibles;      // progesterone tests shown
    };
    ControlesReproduction &reproduction() { return reproduction_; }

    // A parent id typed by hand: it must name an existing animal of the
    // right sex ("M" sire, "F" dam), not the animal itself nor one of its
    // descendants (a cycle the pedigree would follow for ever). Empty when
    // it does; otherwise why not, in French.
    QString parentRefuse(qint32 id, const QString &sexe) const;
    // A producer id typed by hand must name an existing third party (the
    // owner link of the save is made to it). Empty when it does.
    QString producteurRefuse(qint32 id) const;

protected:
    void startEditing(rt::db::Record &record) override;
    void opening() override;
    void prime(rt::db::Record &record) override;
    QString caption(int request) const override;
    bool validate() override;
    void refreshWindow() override;
    void cancelledInsert() override;
    rt::Task<bool> beforeWrite() override;
    rt::form::WriteWith writeWith() override;
    void written() override;
    bool event(QEvent *event) override;

private:
    void build();
    void tailleParDefaut();
    void placerBoutons();
    void placerBoutons(animal::PlaceBoutons place);
    void tabSelected(int index);
    void applyReproduction();
    void montrerReproduction();
    void applyPresence();
    void femaleFigures();

    QTabWidget *sheet_ = nullptr;
    QHBoxLayout *boutons_ = nullptr; // OK, Cancel and help, placed by tab
    QMap<int, QWidget *> zones_;
    std::vector<std::unique_ptr<AnimalFormExtension>> extensions_;
    ControlesReproduction reproduction_;
    qint32 producteurOuverture_ = 0;
    QString presenceOuverture_;
    QStringList libelles_;
    bool refreshing_ = false;
};

} // namespace kennel
