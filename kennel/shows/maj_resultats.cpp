// The result forms of a dog: MAJ_Expos / MAJ_Expos2 (a show) and
// MAJ_Travail / MAJ_Travail2 (a working trial), one form with the two kinds
// and their two variants as options. The first variant (the result lists')
// chooses the dog; the second (the animal form's) shows the dog of the
// caller's REPRODUCTEURS buffer, read-only. All number a new result on
// opening, refuse a place outside the towns (offering the towns list, over
// the form, to add it), add the other codes on demand (a show's class is
// refused when missing, with message 11; a trial's codes match on their
// first 20 characters, 30 for a title) and keep the highest distinction to
// one result of a dog.
#include "common/form/form_services.h"
#include "common/frame/frame_services.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/animal/photo.h"
#include "kennel/shows/regles_resultats.h"
#include "kennel/stock/select_reproducteurs.h"
#include "runtime/date.h"
#include "runtime/form/bindings.h"
#include "runtime/form/form.h"
#include "runtime/icons.h"
#include "runtime/list/condition.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kennel::resultats {

namespace {

using rt::list::Cond;
using rt::list::field;

bool deuxieme(const QString &procedure) { return procedure.endsWith(u'2'); }
bool travail(const QString &procedure) { return procedure.startsWith(u"MAJ_Travail"); }

rt::form::Options optionsResultat(const QString &procedure)
{
    rt::form::Options o;
    o.procedure = procedure;
    o.iniFile = common::kKennelIni;
    const bool v2 = deuxieme(procedure);
    if (travail(procedure)) {
        o.table = &common::TRAVAILCONCOURS();
        o.otherTables = {&common::TRAVAILCONCOURS_ALIAS(), &common::REPRODUCTEURS()};
        o.captions[rt::request::Insert] = QStringLiteral("Ajout d'un concours de travail");
        o.captions[rt::request::Change] = QStringLiteral("Modification d'un concours de travail");
    } else {
        o.table = &common::EXPOSITIONS();
        o.otherTables = {&common::EXPOSITIONS_ALIAS(), &common::REPRODUCTEURS()};
        o.captions[rt::request::Insert] = v2 ? QStringLiteral("Ajouter une exposition.") : QStringLiteral("Ajouter une Exposition");
        o.captions[rt::request::Change] = v2 ? QStringLiteral("Modifier une exposition.") : QStringLiteral("Modifier une Exposition");
    }
    o.captions[rt::request::View] = QStringLiteral("View Record");
    o.cancelQuestion = rt::form::CancelQuestion::None;
    return o;
}

// The presence codes of the dogs a result may name: present, retired,
// outside studs used here, bred here and ceded.
Cond chiensPossibles()
{
    const auto f = field(common::REPRODUCTEURS(), "PRESENTELEVAGE");
    return Cond::equal(f, "O") || Cond::equal(f, "R") || Cond::equal(f, "X") || Cond::equal(f, "I");
}

class FicheResultat : public rt::form::UpdateForm {
public:
    FicheResultat(rt::Context &ctx, const QString &procedure)
        : UpdateForm(ctx, common::form::services(), optionsResultat(procedure)), v2_(deuxieme(procedure)),
          travail_(travail(procedure))
    {
        setObjectName(procedure);
        auto *main = new QVBoxLayout(this);
        auto *entete = new QHBoxLayout;
        auto *numero = new QLabel(this), *creee = new QLabel(this);
        bindDisplay(numero, QStringLiteral("ID"), QStringLiteral("@n6"));
        bindDisplay(creee, QStringLiteral("DATECREATION"), QStringLiteral("@d6b"));
        entete->addWidget(new QLabel(travail_ ? QStringLiteral("Fiche N° :") : QStringLiteral("Fiche N°."), this));
        entete->addWidget(numero);
        entete->addWidget(new QLabel(v2_ ? QStringLiteral(", créée le :") : QStringLiteral("Créée le :"), this));
        entete->addWidget(creee);
        entete->addStretch();
        entete->addWidget(new QLabel(travail_ ? QStringLiteral("Concours de travail") : QStringLiteral("Expositions de beauté"), this));
        main->addLayout(entete);

        // A show's controls stand in one form (on a single tab "Général" in
        // the animal form's variant); a trial's in two groups, the trial and
        // its result: one-tab sheets "Tab 1" and "Tab 2", plain panels in the
        // animal form's variant.
        QWidget *page = this, *pageResultat = this;
        QFormLayout *f = nullptr, *fResultat = nullptr;
        if (travail_) {
            auto groupe = [&](const QString &onglet, QFormLayout *&form) -> QWidget * {
                QWidget *g = nullptr;
                if (v2_) {
                    auto *cadre = new QFrame(this);
                    cadre->setFrameShape(QFrame::StyledPanel);
                    main->addWidget(cadre, 1);
                    g = cadre;
                } else {
                    auto *feuille = new QTabWidget(this);
                    g = new QWidget(feuille);
                    feuille->addTab(g, onglet);
                    main->addWidget(feuille, 1);
                }
                form = new QFormLayout(g);
                return g;
            };
            page = groupe(QStringLiteral("Tab 1"), f);
            pageResultat = groupe(QStringLiteral("Tab 2"), fResultat);
            if (v2_)
                setWindowIcon(rt::icons::icon(QStringLiteral("award_star_bronze_3.ico")));
        } else {
            f = new QFormLayout;
            if (v2_) {
                auto *onglets = new QTabWidget(this);
                page = new QWidget(onglets);
                onglets->addTab(page, QStringLiteral("Général"));
                main->addWidget(onglets, 1);
                page->setLayout(f);
            } else {
                main->addLayout(f, 1);
            }
            pageResultat = page;
            fResultat = f;
        }

        // The dog.
        auto *chien = new QHBoxLayout;
        if (v2_) {
            auto *id = new QLabel(page);
            bindDisplay(id, QStringLiteral("IDCHIEN"), QStringLiteral("@n_6b"));
            chien->addWidget(id);
        } else {
            choisirChien_ = new QPushButton(QStringLiteral("Chien "), page);
            auto *id = new QLineEdit(page);
            id->setObjectName(QStringLiteral("IDCHIEN"));
            // Moving into a number that names no dog opens the dog picker.
            bindNumber(id, QStringLiteral("IDCHIEN"))
                .pickerOnFocus(
                    [this] {
                        nommer();
                        return tableOf(common::REPRODUCTEURS()).integer("ID") != 0;
                    },
                    [this] { return choisir(); });
            chien->addWidget(choisirChien_);
            chien->addWidget(id);
            connect(choisirChien_, &QPushButton::clicked, this, [this] { context().spawn(choisir()); });
            connect(id, &QLineEdit::editingFinished, this, [this] { nommer(); });
        }
        nom_ = new QLabel(page);
        nom_->setMinimumWidth(nom_->fontMetrics().horizontalAdvance(QString(40, u'M')));
        chien->addWidget(nom_, 1);
        f->addRow(chien);

        auto *date = new QLineEdit(page);
        auto *calendrier = new QPushButton(QStringLiteral("Date"), page);
        calendrier->setToolTip(QStringLiteral("Choisir une date"));
        bindDate(date, QStringLiteral("DATE"), calendrier);
        auto *rangDate = new QHBoxLayout;
        rangDate->addWidget(calendrier);
        rangDate->addWidget(date);
        rangDate->addStretch();
        f->addRow(rangDate);

        lieu_ = combo(page, "LIEU");
        // As wide as a place label, whatever the towns: measured on every
        // town of France at each opening, its width would cost a moment.
        lieu_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        lieu_->setMinimumContentsLength(32);
        rt::form::CodeTable lieux{&common::COMMUNES(), QStringLiteral("LIEU"), QString(), QString(), QStringLiteral("Lieu")};
        lieux.refuseSilently = true;
        // Asked, once a refusal: the form adds no town itself, but the
        // towns list can, and its menu is locked while the form runs.
        lieux.refused = [this](const QString &) {
            if (rt::msg::show(titreLieuRefuse(), questionLieuRefuse(), rt::msg::Icon::Question,
                              rt::msg::Yes | rt::msg::No, rt::msg::Yes) == rt::msg::Yes)
                ouvrirCommunes();
        };
        lieux.matchLength = 45;
        lieux_ = &bindCode(lieu_, QStringLiteral("LIEU"), lieux);
        f->addRow(travail_ ? QStringLiteral(" Lieu du concours :") : QStringLiteral("Lieu de l'exposition :"), lieu_);
        if (travail_) {
            codesTravail(f, page);
            resultatsTravail(fResultat, pageResultat);
        } else {
            codesExpos(f, page);
        }

        auto *qualificatif = combo(pageResultat, "QUALIFICATIF");
        auto *titre = combo(pageResultat, "TITRE");
        if (travail_) {
            bindCode(qualificatif, QStringLiteral("QUALIFICATIF"),
                     ajoutable(common::TRAVAILQUALIFICATIFS(), "Qualificatif non trouvé !", 20));
            bindCode(titre, QStringLiteral("TITRE"), ajoutable(common::TRAVAILTITRES(), "Titre non trouvé !", 30));
        } else {
            bindCode(qualificatif, QStringLiteral("QUALIFICATIF"),
                     ajoutableExpo(common::EXPOS_QUALIFICATIFS(), "Qualificatif non trouvé !"));
            bindCode(titre, QStringLiteral("TITRE"), ajoutableExpo(common::EXPOS_TITRES(), "Titre non trouvé !"));
        }
        // The placing puts Caps Lock on and nothing releases it before the
        // qualifier and the title (the results list's show form releases it
        // in its title): both take capitals. They are words: the French top
        // row gives its own letters, as the layout's Caps Lock does ("Très
        // bon" is TRÈS BON).
        rt::form::applyTyping(qualificatif, rt::form::Typing::Capitals);
        if (travail_ || v2_)
            rt::form::applyTyping(titre, rt::form::Typing::Capitals);
        fResultat->addRow(QStringLiteral("Qualificatif :"), qualificatif);
        fResultat->addRow(QStringLiteral("Titre obtenu :"), titre);

        // The animal form's trial variant puts the box after the memo.
        auto boite = [&] {
            meilleur_ = new QCheckBox(QStringLiteral("Cochez si plus haute distinction"), pageResultat);
            meilleur_->setObjectName(QStringLiteral("BESTTITRE"));
            bindCheck(meilleur_, QStringLiteral("BESTTITRE"), QStringLiteral("1"), QString());
            fResultat->addRow(meilleur_);
        };
        const bool boiteApres = travail_ && v2_;
        if (!boiteApres)
            boite();
        auto *commentaires = new QPlainTextEdit(pageResultat);
        commentaires->setObjectName(QStringLiteral("COMMENTAIRES"));
        bindMemo(commentaires, QStringLiteral("COMMENTAIRES"));
        fResultat->addRow(travail_ ? QStringLiteral("Commentaires :") : QStringLiteral("Commentaires:"), commentaires);
        if (boiteApres)
            boite();

        // The photograph: chosen here, published only by a save.
        QWidget *pagePhoto = travail_ ? this : page;
        photo_ = new photo::ZonePhoto(pagePhoto);
        // The animal form's variants: 800 wide, the site taking the picture as chosen.
        if (v2_) {
            photo::Destination d;
            d.largeur = 800;
            d.siteTelQuel = true;
            photo_->setDestination(d);
        }
        photo_->bouton()->setText(travail_ ? QStringLiteral("Choisissez une photo ...")
                                  : v2_    ? QStringLiteral("Choisissez une photo ..")
                                           : QStringLiteral("Cherche une photo"));
        nomPhoto_ = new QLineEdit(pagePhoto);
        nomPhoto_->setObjectName(QStringLiteral("PHOTO"));
        nomPhoto_->setReadOnly(true);
        nomPhoto_->setFocusPolicy(Qt::NoFocus);
        bindText(nomPhoto_, QStringLiteral("PHOTO"));
        auto *rangPhoto = new QHBoxLayout;
        rangPhoto->addWidget(photo_);
        rangPhoto->addWidget(nomPhoto_, 1);
        if (travail_)
            main->addLayout(rangPhoto);
        else
            f->addRow(rangPhoto);
        connect(photo_, &photo::ZonePhoto::photoChoisie, this, [this](const QString &nom) {
            record().setText("PHOTO", nom);
            nomPhoto_->setText(nom);
        });

        auto *boutons = new QHBoxLayout;
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        auto *annuler = new QPushButton(QStringLiteral("Annuler"), this);
        QPushButton *aide = common::boutonAide(this, QStringLiteral("elevage.html#resultats"));
        boutons->addStretch();
        boutons->addWidget(ok);
        boutons->addWidget(annuler);
        boutons->addWidget(aide);
        main->addLayout(boutons);
        setOkButton(ok);
        setCancelButton(annuler);
    }

    QComboBox *lieu() const { return lieu_; }
    QCheckBox *meilleur() const { return meilleur_; }
    QPushButton *choisirChien() const { return choisirChien_; }
    QLabel *nom() const { return nom_; }

private:
    // The towns list over the form, one at a time: asked for again while it
    // runs, it comes forward. The places are read again once it has ended,
    // and each time the form comes back while it shows, so that a town
    // added there is the place the next judgement finds; what is typed in
    // the form stays as it is.
    void ouvrirCommunes()
    {
        rt::Contexts &contexts = context().contexts();
        if (rt::Context *ouverte = communes_ ? contexts.find(communes_) : nullptr) {
            if (QWidget *liste = ouverte->window())
                rt::win::bringForward(liste);
            return;
        }
        communes_ = common::startOver(contexts, QStringLiteral("Liste_Communes"), this, [this] {
            communes_ = 0;
            lieux_->refill();
        });
    }
    QWidget *listeCommunes() const
    {
        rt::Context *ouverte = communes_ ? context().contexts().find(communes_) : nullptr;
        return ouverte ? ouverte->window() : nullptr;
    }

    // A show's kind, judge, class and placing.
    void codesExpos(QFormLayout *f, QWidget *page)
    {
        auto *type = new QLineEdit(page);
        type->setObjectName(QStringLiteral("TYPE"));
        bindText(type, QStringLiteral("TYPE"));
        type->setMaxLength(20);
        auto *rangType = new QHBoxLayout;
        rangType->addWidget(type);
        rangType->addWidget(new QLabel(QStringLiteral("(toutes races SCC, Spéciales de races, baby-show, etc)"), page));
        f->addRow(QStringLiteral("Type de l'exposition :"), rangType);

        auto *juge = new QLineEdit(page);
        juge->setObjectName(QStringLiteral("JUGE"));
        bindText(juge, QStringLiteral("JUGE"));
        f->addRow(QStringLiteral("Juge :"), juge);

        auto *classe = combo(page, "CLASSE");
        rt::form::CodeTable classes{&common::EXPOS_CLASSES(), QStringLiteral("LIBELLE"), QString(), QString(),
                                    QStringLiteral("Libellé")};
        classes.refuseSilently = true;
        classes.refused = [this](const QString &) {
            // The field, then the table, as the message reads them.
            services().message(11, QStringLiteral("EXP:Classe"), QStringLiteral("Expos_Classes"));
        };
        bindCode(classe, QStringLiteral("CLASSE"), classes);
        f->addRow(QStringLiteral("Classe :"), classe);

        classement(f, page);
    }

    // A trial's kind and category (added on demand, matched on 20
    // characters; the animal form's variant puts the category first) and
    // judge.
    void codesTravail(QFormLayout *f, QWidget *page)
    {
        auto type = [&] {
            auto *c = combo(page, "TYPE");
            bindCode(c, QStringLiteral("TYPE"), ajoutable(common::TRAVAILTYPE(), "Epreuve non trouvée !", 20));
            f->addRow(QStringLiteral("Epreuve :"), c);
        };
        auto categorie = [&] {
            auto *c = combo(page, "CATEGORIE");
            bindCode(c, QStringLiteral("CATEGORIE"), ajoutable(common::TRAVAILCATEGORIE(), "Catégorie non trouvée !", 20));
            f->addRow(QStringLiteral("Catégorie :"), c);
        };
        if (v2_) {
            categorie();
            type();
        } else {
            type();
            categorie();
        }
        auto *juge = new QLineEdit(page);
        juge->setObjectName(QStringLiteral("JUGE"));
        bindText(juge, QStringLiteral("JUGE"));
        f->addRow(QStringLiteral("Juge :"), juge);
    }

    // A trial's results and ranking.
    void resultatsTravail(QFormLayout *f, QWidget *page)
    {
        auto *resultats = new QLineEdit(page);
        resultats->setObjectName(QStringLiteral("RESULTATS"));
        bindText(resultats, QStringLiteral("RESULTATS"), rt::form::Typing::Result);
        auto *rang = new QHBoxLayout;
        rang->addWidget(resultats);
        rang->addWidget(new QLabel(QStringLiteral("(nb. de points, etc. )"), page));
        f->addRow(QStringLiteral("Résultats :"), rang);
        classement(f, page);
    }

    void classement(QFormLayout *f, QWidget *page)
    {
        auto *c = new QLineEdit(page);
        c->setObjectName(QStringLiteral("CLASSEMENT"));
        bindText(c, QStringLiteral("CLASSEMENT"), rt::form::Typing::Digits);
        f->addRow(QStringLiteral("Classement :"), c);
    }

protected:
    void changeEvent(QEvent *event) override
    {
        UpdateForm::changeEvent(event);
        if (event->type() == QEvent::ActivationChange && isActiveWindow() && listeCommunes())
            lieux_->refill();
    }
    void startEditing(rt::db::Record &r) override
    {
        // A result without a day takes today (a trial of the animal form's
        // keeps none); stored only with another change.
        if (r.integer("DATE") == 0 && !(travail_ && v2_))
            r.setInteger("DATE", rt::date::today());
    }
    void prime(rt::db::Record &r) override { r.setInteger("DATECREATION", rt::date::today()); }
    void opening() override
    {
        meilleurALOuverture_ = record().text("BESTTITRE") == u"1";
        nommer();
        photo_->afficher(record().text("PHOTO"));
        photo_->bouton()->setEnabled(request() != rt::request::View);
    }
    // Every check passed: the chosen picture is published now; a picture
    // that could not be written leaves the record its former name.
    rt::Task<bool> beforeWrite() override
    {
        if (!photo_->origine().isEmpty()) {
            QString nom = rt::db::trimRight(record().text("PHOTO"));
            photo_->publierALaSauvegarde(nom);
            record().setText("PHOTO", nom);
            nomPhoto_->setText(nom);
        }
        co_return true;
    }
    bool validate() override
    {
        EtatDistinction etat{record().text("BESTTITRE") == u"1", meilleurALOuverture_,
                             request() == rt::request::View};
        if (distinctionARetirer(etat, [this] { return autreDistinction(); })) {
            rt::msg::show(QString(), messageDistinction(), rt::msg::Icon::None, rt::msg::Ok);
            // The box as the record: cleared, nothing typed left in it.
            record().setText("BESTTITRE", QString());
            if (rt::form::Binding *b = bindingOf(meilleur_))
                b->setDirty(false);
            redisplay();
        }
        return true; // the save goes on either way
    }

private:
    // A code list whose missing values are added on demand, matched on
    // their first `longueur` characters (0: whole).
    static rt::form::CodeTable ajoutable(const rt::db::TableDecl &table, const char *caption, int longueur = 0)
    {
        rt::form::CodeTable c;
        c.table = &table;
        c.caption = QString::fromUtf8(caption);
        c.matchLength = longueur;
        return c;
    }
    // The show's qualifier and title are asked for under the exclamation
    // mark, the trial's codes under the question mark.
    static rt::form::CodeTable ajoutableExpo(const rt::db::TableDecl &table, const char *caption)
    {
        rt::form::CodeTable c = ajoutable(table, caption);
        c.icon = rt::msg::Icon::Exclamation;
        return c;
    }
    static QComboBox *combo(QWidget *parent, const char *name)
    {
        auto *c = new QComboBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    }

    // Another result of the dog holds the highest distinction.
    bool autreDistinction()
    {
        rt::db::Table &exa = tableOf(travail_ ? common::TRAVAILCONCOURS_ALIAS() : common::EXPOSITIONS_ALIAS());
        const qint64 chien = record().integer("IDCHIEN"), id = record().integer("ID");
        exa.record().clear();
        exa.setInteger("IDCHIEN", chien);
        if (chien == 0 || exa.setFromBuffer(QStringLiteral("KEY_IDCHIEN")) != 0)
            return false;
        while (exa.next() == 0 && exa.integer("IDCHIEN") == chien)
            if (exa.integer("ID") != id && exa.text("BESTTITRE") == u"1")
                return true;
        return false;
    }

    // The dog's full name: MAJ_Expos reads the dog, MAJ_Expos2 shows the
    // caller's.
    void nommer()
    {
        rt::db::Table &rep = tableOf(common::REPRODUCTEURS());
        if (!v2_) {
            rep.record().clear();
            rep.setInteger("ID", record().integer("IDCHIEN"));
            if (record().integer("IDCHIEN") == 0 || rep.get(QStringLiteral("KEY_ID")) != 0) {
                rep.record().clear();
                rep.record().clearMemos();
            }
        }
        const bool connu = rep.integer("ID") != 0;
        nom_->setText(connu ? common::NOMCOMPLET(rep.text("NOM"), rep.text("AFFIXE"), rep.text("AFFIXEPLACE"), 80)
                            : QString());
    }

    rt::Task<> choisir()
    {
        rt::db::Table &rep = tableOf(common::REPRODUCTEURS());
        rep.setInteger("ID", record().integer("IDCHIEN"));
        rt::Task<int> appel = Select_Reproducteur(context(), chiensPossibles());
        std::function<void(int)> prendre = [this, &rep](int r) {
            // Cancelled: the result keeps its dog, whatever the picker left.
            if (r == rt::response::Completed)
                record().setInteger("IDCHIEN", rep.integer("ID"));
        };
        co_await callWindow(std::move(appel), std::move(prendre));
        nommer();
    }

    bool v2_, travail_;
    bool meilleurALOuverture_ = false;
    QComboBox *lieu_ = nullptr;
    rt::form::CodeBinding *lieux_ = nullptr;
    int communes_ = 0; // the context of the towns list opened from the place, while it runs
    QCheckBox *meilleur_ = nullptr;
    photo::ZonePhoto *photo_ = nullptr;
    QLineEdit *nomPhoto_ = nullptr;
    QPushButton *choisirChien_ = nullptr;
    QLabel *nom_ = nullptr;
};

rt::Task<> lancer(rt::Context &ctx, const QString &procedure)
{
    FicheResultat fiche(ctx, procedure);
    co_await fiche.exec();
}

} // namespace

rt::Task<> MAJ_Expos(rt::Context &ctx) { co_await lancer(ctx, QStringLiteral("MAJ_Expos")); }
rt::Task<> MAJ_Expos2(rt::Context &ctx) { co_await lancer(ctx, QStringLiteral("MAJ_Expos2")); }
rt::Task<> MAJ_Travail(rt::Context &ctx) { co_await lancer(ctx, QStringLiteral("MAJ_Travail")); }
rt::Task<> MAJ_Travail2(rt::Context &ctx) { co_await lancer(ctx, QStringLiteral("MAJ_Travail2")); }
ZK_PROCEDURE(MAJ_Expos);
ZK_PROCEDURE(MAJ_Expos2);
ZK_PROCEDURE(MAJ_Travail);
ZK_PROCEDURE(MAJ_Travail2);

} // namespace kennel::resultats
