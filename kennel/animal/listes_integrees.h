#pragma once
// The lists of the breeding-animal form that hang off the animal itself:
// its working-trial results, show results and owners (tab "Général"), its
// feeding plans (tab "Alimentation", with the details of the selected plan)
// and its care records (tab "Soins", with the details, the prescription and
// the care register). Each is an embedded list given the animal's id; it
// works on the record buffers of its context (the form's), calls its table's
// update form by name and re-reads after it.
//
//   auto *soins = new kennel::animal::ListeSoins(ctx, tabSoins);
//   soins->setAnimal(rep.integer("ID"));
//   soins->refresh();             // each refresh of the form
//
// The feeding and care lists show the rows of origin "R" only: a puppy's
// care or feeding plan under the same number is never the animal's.
#include "runtime/list/embedded_list.h"

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace common {
class OpenTables;
}

namespace kennel::animal {

// Common part of the five: the tables it reads opened for the context while
// it lives, the messages of the program's catalogue.
class ListeAnimal : public rt::list::EmbeddedList {
    Q_OBJECT
public:
    // The animal whose rows the list shows (its `REP:ID`); the next refresh
    // loads them from the first row.
    void setAnimal(qint32 id) { setRange(id); }
    ~ListeAnimal() override;

protected:
    ListeAnimal(rt::Context &ctx, const rt::db::TableDecl &table,
                std::vector<const rt::db::TableDecl *> others, QWidget *parent);
    rt::db::Table &tableOf(const rt::db::TableDecl &decl) const;

private:
    std::unique_ptr<common::OpenTables> open_;
};

// "Travail": `TRAVAILCONCOURS` of the animal; form `MAJ_Travail2`.
class ListeTravail : public ListeAnimal {
    Q_OBJECT
public:
    explicit ListeTravail(rt::Context &ctx, QWidget *parent = nullptr);
};

// "Expositions": `EXPOSITIONS` with the class of each show
// (`EXPOS_CLASSES`); form `MAJ_Expos2`.
class ListeExpositions : public ListeAnimal {
    Q_OBJECT
public:
    explicit ListeExpositions(rt::Context &ctx, QWidget *parent = nullptr);
};

// "Propriétaires": the owner links `REPROD_PROP_ALIAS` with the third
// party (`TIERS_ALIAS`); the current owner ticked; form `MAJ_Reprod_Tiers_2`.
class ListeProprietaires : public ListeAnimal {
    Q_OBJECT
public:
    explicit ListeProprietaires(rt::Context &ctx, QWidget *parent = nullptr);
};

// "Alimentation": the feeding plans of origin "R", grouped headers
// "Aliment" and "Ration", and the details of the selected plan; form
// `MAJ_Alimentation` (an insert hands it `IDCHIEN2` and `FICHIERORIGINE`).
class ListeAlimentation : public ListeAnimal {
    Q_OBJECT
public:
    explicit ListeAlimentation(rt::Context &ctx, QWidget *parent = nullptr);
    QLabel *detail(const QString &field) const;
    QPlainTextEdit *observations() const { return observations_; }

private:
    void showDetails();
    std::map<QString, QLabel *> details_;
    QPlainTextEdit *observations_ = nullptr;
};

// "Soins": the care records of origin "R" with the details of the selected
// one, its prescription (the scan itself, or the PDF picture; a click opens
// the zoom window or the desktop's PDF viewer) and the button that prints
// the care register; form `MAJ_Soins2` (an insert hands it `IDCHIEN2` and
// `FICHIERORIGINE`).
class ListeSoins : public ListeAnimal {
    Q_OBJECT
public:
    explicit ListeSoins(rt::Context &ctx, QWidget *parent = nullptr);
    QLabel *typeVaccins() const { return typeVaccins_; }
    QLabel *duree() const { return duree_; }
    QPlainTextEdit *commentaires() const { return commentaires_; }
    // The prescription's prompt, clickable area and picture.
    QLabel *ordonnancePrompt() const { return ordonnancePrompt_; }
    QPushButton *ordonnanceArea() const { return ordonnanceArea_; }
    QLabel *ordonnanceImage() const { return ordonnanceImage_; }
    // What the picture shows: "pdf-logo.jpg" or the scan's path; empty when hidden.
    const QString &ordonnanceShown() const { return ordonnanceShown_; }
    QPushButton *printButton() const { return print_; }

    // A click on the prescription: the scan in the zoom window, a PDF in the
    // desktop's viewer (through the link handler, the file inside
    // "Ordonnances"). A name that is not a plain file name opens nothing.
    void openOrdonnance();

private:
    void showDetails();
    rt::Task<> imprimer();

    QLabel *typeVaccins_ = nullptr, *duree_ = nullptr;
    QPlainTextEdit *commentaires_ = nullptr;
    QLabel *ordonnancePrompt_ = nullptr, *ordonnanceImage_ = nullptr;
    QPushButton *ordonnanceArea_ = nullptr, *print_ = nullptr;
    QString ordonnanceShown_;
};

} // namespace kennel::animal
