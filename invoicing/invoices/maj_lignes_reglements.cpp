// The line and payment forms of the invoice form's draft: each completes
// the buffer its caller hands it and writes nothing.
#include "invoicing/invoices/maj_factures.h"

#include "invoicing/accounts/regles_comptes.h"
#include "invoicing/invoices/amorcage.h"
#include "invoicing/invoices/montants.h"

#include "common/form/form_services.h"
#include "common/list_call.h"
#include "common/procedures.h"
#include "common/tables/codes_tva.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/msgbox.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace invoicing {

using rt::db::Record;

namespace {

QString s(const char *latin1) { return QString::fromLatin1(latin1); }

template <class W>
W *nomme(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

void nommerBoutons(std::pair<QPushButton *, QPushButton *> boutons)
{
    boutons.first->setObjectName(s("BUTTONOK"));
    boutons.second->setObjectName(s("BUTTONANNULER"));
}

rt::form::Options optionsEnfant(const char *procedure, const rt::db::TableDecl &table, const char *ajout,
                                const char *modification)
{
    rt::form::Options o;
    o.procedure = s(procedure);
    o.iniFile = common::kInvoiceIni;
    o.table = &table;
    o.otherTables = {&common::PLANCOMPTABLE1_ALIAS()};
    o.captions[rt::request::Insert] = QString::fromUtf8(ajout);
    o.captions[rt::request::Change] = QString::fromUtf8(modification);
    o.captions[rt::request::View] = s("View Record");
    o.numbered = false;  // numbered by the document's save
    o.integrity = false; // nothing written here
    o.writes = false;
    o.disableOkOnView = true;
    return o;
}

// A line is cheap to type again: Annuler closes it without a question.
rt::form::Options optionsLigne()
{
    rt::form::Options o = optionsEnfant("MAJ_LignesFactures", common::LIGNESFACTURES(), "Ajout enregistrement  (New)",
                                        "Modification enregistrement");
    o.cancelQuestion = rt::form::CancelQuestion::None;
    return o;
}

// A form of one row of the draft; its read-only values show as labels.
class FicheEnfant : public rt::form::UpdateForm {
public:
    using UpdateForm::UpdateForm;

protected:
    QLabel *affiche(const char *champ, const char *image)
    {
        auto *l = nomme(new QLabel(this), champ);
        bindDisplay(l, s(champ), s(image));
        return l;
    }
};

// --- One line ---------------------------------------------------------------------

class FicheLigne : public FicheEnfant {
public:
    FicheLigne(rt::Context &ctx, int nbLignes, QString race)
        : FicheEnfant(ctx, common::form::services(),
                      optionsLigne()),
          nbLignes_(nbLignes), race_(std::move(race))
    {
        (void)common::CodesTva::lire(ctx.local<rt::db::TableSet>(), codes_);
        auto *main = new QVBoxLayout(this);
        // The invoice and the line's dates, shown only.
        auto *entete = new QFormLayout;
        main->addLayout(entete);
        entete->addRow(QStringLiteral("Facture N° :"), affiche("NUM_FACT", "@n_6b"));
        auto *dates = new QHBoxLayout;
        dates->addWidget(affiche("DATECREATION", "@d6"));
        dates->addSpacing(2 * fontMetrics().averageCharWidth());
        dates->addWidget(new QLabel(QStringLiteral("Modifiée le :"), this));
        dates->addWidget(affiche("DATEMODIFICATION", "@d6"));
        dates->addStretch(1);
        entete->addRow(QStringLiteral("Crée le :"), dates);
        auto *f = new QFormLayout;
        main->addLayout(f);
        auto *quantite = nomme(new QLineEdit(this), "QUANTITE");
        // A line sells something: a quantity of 0 would make a sale of 0.
        auto &bQuantite = bindNumber(quantite, s("QUANTITE"));
        bQuantite.named(QStringLiteral("Quantité"));
        bQuantite.setCheck([this, &bQuantite](bool) {
            return record().integer(s("QUANTITE")) > 0 || bQuantite.refuse(s("1 au moins."));
        });
        f->addRow(s("Qt."), quantite);
        auto *article = nomme(new QLineEdit(this), "ARTICLE");
        bindText(article, s("ARTICLE"));
        // The field holds a few characters only: how many are used shows, so
        // that a longer text is not cut unseen.
        auto *limite = nomme(new QLabel(this), "ARTICLE_LIMITE");
        const auto compter = [article, limite] {
            limite->setText(QStringLiteral("%1 / %2 caractères").arg(article->text().size()).arg(article->maxLength()));
        };
        connect(article, &QLineEdit::textChanged, limite, compter);
        compter();
        auto *ligneArticle = new QHBoxLayout;
        ligneArticle->addWidget(article, 1);
        ligneArticle->addWidget(limite);
        f->addRow(QStringLiteral("Libellé"), ligneArticle);
        // The rates of the VAT codes, ascending, typed on the top row's
        // digits as the price and the quantity. A rate not listed ("5",
        // never the 5,50 it begins) is refused as soon as it is left, and
        // by OK; one typed otherwise ("5,5") is the listed rate.
        auto *taux = nomme(new QComboBox(this), "TAUX_TVA");
        bindNumberList(taux, s("TAUX_TVA"), tauxOfferts())
            .refusal(QStringLiteral("ce taux n'est pas dans la liste des codes TVA."));
        f->addRow(s("Taux TVA"), taux);
        auto *prix = nomme(new QLineEdit(this), "PU_TTC");
        bindNumber(prix, s("PU_TTC"));
        f->addRow(s("Prix unitaire"), prix);
        auto *compte = nomme(new QLineEdit(this), "COMPTEVENTE");
        // An account the chart does not hold opens the picker; a known one is kept as typed.
        // An account of the chart holds only digits: the top row types them, with Shift or not.
        bindText(compte, s("COMPTEVENTE"), rt::form::Typing::Digits).setCheck([this](bool inPass) {
            if (!inPass && !compteConnu())
                context().spawn(choisirCompte());
            return true;
        });
        auto *points = nomme(new QPushButton(s("..."), this), "BUTTONCOMPTE");
        points->setAutoDefault(false);
        connect(points, &QPushButton::clicked, this, [this] { context().spawn(choisirCompte()); });
        auto *ligneCompte = new QHBoxLayout;
        ligneCompte->addWidget(compte, 1);
        ligneCompte->addWidget(points);
        f->addRow(s("Compte de vente du PC"), ligneCompte);
        total_ = nomme(new QLabel(this), "TOTAL_LIGNE_TTC");
        f->addRow(s("Total TTC :"), total_);
        // The total follows the typing: the bindings store each keystroke
        // before these connections run.
        for (QLineEdit *e : {quantite, prix})
            connect(e, &QLineEdit::textEdited, this, [this] { montrerTotal(); });
        nommerBoutons(addOkCancel(main));
    }

protected:
    void prime(Record &r) override { amorcerLigne(r, nbLignes_, race_, rt::date::today()); }

    void opening() override
    {
        // No VAT code: the line has no rate.
        if (tauxOfferts().empty())
            (void)record().setDecimal(s("TAUX_TVA"), rt::Decimal());
    }

    // The change names the line's invoice.
    QString caption(int request) const override
    {
        const QString c = UpdateForm::caption(request);
        return request == rt::request::Change ? c + s("  (") + QString::number(record().integer(s("NUM_FACT"))) + u')'
                                              : c;
    }

    void refreshWindow() override { montrerTotal(); }

    bool validate() override
    {
        // Without codes a line would count in no total: it is refused with
        // what to do. (The rate itself is judged by its binding.)
        if (const QString refus = refusSansCodeTva(codes_); !refus.isEmpty()) {
            rt::msg::show(windowTitle(), refus, rt::msg::Icon::Exclamation);
            return false;
        }
        const Montant m = totalLigne(record().integer(s("QUANTITE")), record().decimal(s("PU_TTC")));
        if (!m.ok()) {
            rt::msg::show(windowTitle(), m.erreur);
            return false;
        }
        (void)record().setDecimal(s("TOTAL_LIGNE_TTC"), m.valeur);
        return true;
    }

private:
    // Quantity x price as typed; nothing while the product is refused.
    void montrerTotal()
    {
        const Montant m = totalLigne(record().integer(s("QUANTITE")), record().decimal(s("PU_TTC")));
        total_->setText(m.ok() ? m.valeur.toString() : QString());
    }

    // The rates of the VAT codes, ascending.
    std::vector<rt::Decimal> tauxOfferts() const
    {
        std::vector<rt::Decimal> valeurs;
        for (int k = 1; k <= common::CodesTva::kNombre; ++k)
            if (const auto &c = codes_.code(k))
                valeurs.push_back(c->taux);
        std::sort(valeurs.begin(), valeurs.end());
        return valeurs;
    }

    // A sales account of class 7, by the chart's picker.
    rt::Task<> choisirCompte()
    {
        if (!comptes::offreUnCompte(tableOf(common::PLANCOMPTABLE1_ALIAS()), s("7"),
                                    QStringLiteral("7070000 Ventes de marchandises")))
            co_return;
        common::ListCall appel = comptes::appelClasse(common::PLANCOMPTABLE1_ALIAS(), u'7');
        context().GLOBALREQUEST = rt::request::Select;
        co_await common::callListProcedure(context(), s("Select_PlanComptable1_Alias"), appel);
        if (context().GLOBALRESPONSE == rt::response::Completed)
            record().setText(s("COMPTEVENTE"), tableOf(common::PLANCOMPTABLE1_ALIAS()).text(s("COMPTE")));
        redisplay();
    }

    bool compteConnu()
    {
        const QString compte = record().text(s("COMPTEVENTE")).trimmed();
        if (compte.isEmpty())
            return true;
        rt::db::Table &plan = tableOf(common::PLANCOMPTABLE1_ALIAS());
        plan.record().clear();
        plan.setText(s("COMPTE"), compte);
        return plan.get(s("KEY_COMPTE")) == rt::db::kOk;
    }

    int nbLignes_;
    QString race_;
    common::CodesTva codes_;
    QLabel *total_ = nullptr;
};

// --- One payment ------------------------------------------------------------------------

class FicheReglement : public FicheEnfant {
public:
    FicheReglement(rt::Context &ctx, rt::Decimal resteDu)
        : FicheEnfant(ctx, common::form::services(),
                      optionsEnfant("MAJ_Reglement", common::REGLEMENTS(), "Création fiche REGLEMENT",
                                   "Modification fiche REGLEMENT")),
          resteDu_(resteDu)
    {
        auto *main = new QVBoxLayout(this);
        auto *f = new QFormLayout;
        main->addLayout(f);
        // The invoice's client, number and date, the count and the currency:
        // shown only.
        client_ = nomme(new QLabel(this), "NOMCLIENT");
        f->addRow(s("Client :"), client_);
        f->addRow(QStringLiteral("Facture N° :"), affiche("NFACTURE", "@n_6b"));
        f->addRow(QStringLiteral("Date de facture :"), affiche("DATEFACTURE", "@d6"));
        f->addRow(s("Nombre :"), affiche("NOMBRE", "@n_3"));
        auto *mode = nomme(new QComboBox(this), "MODE");
        bindList(mode, s("MODE"), kModesReglement);
        f->addRow(QStringLiteral("Mode règlement :"), mode);
        montant_ = nomme(new QLineEdit(this), "MONTANT");
        bindNumber(montant_, s("MONTANT"));
        f->addRow(s("Montant :"), montant_);
        f->addRow(s("Devise :"), affiche("DEVISE", "@s8"));
        auto *tire = nomme(new QLineEdit(this), "NOMTIRE");
        // The payment form is typed under Caps Lock from its opening: the
        // drawer's name takes capitals, and the top row its own letters (a
        // name has no digits; É È Ç À, as the layout's Caps Lock gives them).
        bindText(tire, s("NOMTIRE"), rt::form::Typing::Capitals);
        f->addRow(QStringLiteral("Tiré :"), tire);
        nommerBoutons(addOkCancel(main));
    }

protected:
    void opening() override
    {
        // The client the invoice form left in its buffer.
        client_->setText(tableOf(common::TIERS()).text(s("NOM")).trimmed());
        // The amount due comes once the window shows, after the copy that
        // tells a change: leaving a proposed amount asks before abandoning.
        if (request() == rt::request::Insert)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    (void)record().setDecimal(s("MONTANT"), resteDu_);
                    redisplay();
                },
                Qt::QueuedConnection);
    }

private:
    rt::Decimal resteDu_;
    QLineEdit *montant_ = nullptr;
    QLabel *client_ = nullptr;
};

} // namespace

rt::Task<int> MAJ_LignesFactures(rt::Context &ctx, int nbLignes, QString race)
{
    FicheLigne form(ctx, nbLignes, std::move(race));
    co_await form.exec();
    co_return ctx.GLOBALRESPONSE;
}

rt::Task<int> MAJ_Reglement(rt::Context &ctx, rt::Decimal resteDu)
{
    FicheReglement form(ctx, resteDu);
    co_await form.exec();
    co_return ctx.GLOBALRESPONSE;
}

namespace {

const common::ProcedureRegistrar byName[] = {
    {"MAJ_LignesFactures", [](rt::Context &ctx) -> rt::Task<> { co_await MAJ_LignesFactures(ctx, 1, {}); }},
    {"MAJ_Reglement", [](rt::Context &ctx) -> rt::Task<> { co_await MAJ_Reglement(ctx, {}); }},
};

const bool typed = [] {
    common::registerTypedProcedure<int, QString>(QStringLiteral("MAJ_LignesFactures"), &MAJ_LignesFactures);
    common::registerTypedProcedure<rt::Decimal>(QStringLiteral("MAJ_Reglement"), &MAJ_Reglement);
    return true;
}();

} // namespace

} // namespace invoicing
