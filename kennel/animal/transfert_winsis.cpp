/*
 * Lets the user copy values from a stud-book record (the WinSiS-CAT table) into the breeding
 * animal's record. TRANSFERTDONNEESWINSIS_CAT finds the stud-book record by the animal's name and
 * affix through trouver, or lets the user pick one from a list. It then runs FenetreTransfert, a
 * dialog with two columns: the stud-book values, read-only, beside the animal's values, which can
 * be edited. The Transférer button fills only the animal's empty fields (winsis::transferer) and
 * marks them green; Confirmer reads the edited values back and accepts. Only after a confirmation
 * are the champs() fields written into the animal record and GLOBALRESPONSE set to Completed;
 * otherwise it stays Cancelled.
 */
#include "kennel/animal/transfert_winsis.h"

#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/form/bindings.h"
#include "runtime/cp1252.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <optional>

namespace kennel::winsis {

using rt::db::Record;
using rt::db::Table;
using rt::db::trimRight;

namespace {

const QString kDate = QStringLiteral("DATENAISSANCE");
// The edit column gives these fields the form's typing: names containing "RESULT" take Result
// typing, the others Code.
const QStringList kNumerosSousVerrou = {"IDENTIFICATION_NUM", "LOF_NUM", "IDENT_PO", "ADNRESULTPERE",
                                        "HANCHESRESULT", "COUDESRESULT"};
const QString kPO = QStringLiteral("IDENT_PO");
const QString kVert = QStringLiteral("Vous pouvez également entrer des données dans les champs ci-dessous.");
const QString kAttention = QStringLiteral("ATTENTION: Il ne semble pas que ce soit le même animal!");

QString f(const char *s) { return QString::fromLatin1(s); }

// Maximum character count of the field's type in the record's declaration; the field must be
// declared there. It caps both the transferred text and the editor's length.
int largeur(const Record &r, const QString &field)
{
    return r.decl().fields()[size_t(r.decl().fieldIndex(field))].type.maxChars();
}

// The stud-book value as it is transferred and shown.
QString valeurWinsis(const Record &btm, const Champ &c)
{
    // The PO number is shown and transferred with its book in front of it, see numeroPO.
    if (f(c.rep) == kPO)
        return numeroPO(btm);
    return trimRight(btm.text(f(c.btm)));
}

// Day 0 shows as an empty field; any other day is formatted with the @d6 picture, the same one
// valeurs parses back.
QString texteDate(std::int32_t jour) { return jour ? rt::picture::formatDate(jour, u"@d6") : QString(); }

void couleurs(QLineEdit *e, const QColor &fond)
{
    QPalette p = e->palette();
    // A valid colour gives that background with white text; an invalid QColor brings back the
    // style's standard palette.
    if (fond.isValid()) {
        p.setColor(QPalette::Base, fond);
        p.setColor(QPalette::Text, Qt::white);
    } else {
        p = e->style()->standardPalette();
    }
    e->setPalette(p);
}

} // namespace

const std::array<Champ, 14> &champs()
{
    // Each entry gives a caption and the field names on both sides; here the two names are always
    // the same. The order sets the rows of both columns and the order of transfer.
    static const std::array<Champ, 14> c{{
        {"Nom :", "NOM", "NOM"},
        {"Affixe :", "AFFIXE", "AFFIXE"},
        {"Race :", "RACE", "RACE"},
        {"Sexe :", "SEXE", "SEXE"},
        {"Né(e) le :", "DATENAISSANCE", "DATENAISSANCE"},
        {"Poil :", "POIL", "POIL"},
        {"Couleur :", "COULEUR", "COULEUR"},
        {"Identification :", "IDENTIFICATION_NUM", "IDENTIFICATION_NUM"},
        {"N° LOF :", "LOF_NUM", "LOF_NUM"},
        {"N° PO :", "IDENT_PO", "IDENT_PO"},
        {"ADN :", "ADNRESULTPERE", "ADNRESULTPERE"},
        {"H.D. :", "HANCHESRESULT", "HANCHESRESULT"},
        {"E.D. :", "COUDESRESULT", "COUDESRESULT"},
        {"ZW :", "CHAMPLIBRE1", "CHAMPLIBRE1"},
    }};
    return c;
}

void normaliserLivre(Record &btm)
{
    // Only a book of "LOF" (any case, trailing spaces ignored) is rewritten. Its number moves from
    // IDENT_PO to LOF_NUM, and both IDENT_PO and LIVRE are emptied.
    if (trimRight(btm.text("LIVRE")).toUpper() != QLatin1String("LOF"))
        return;
    btm.setText("LOF_NUM", btm.text("IDENT_PO"));
    btm.setText("IDENT_PO", QString());
    btm.setText("LIVRE", QString());
}

QString numeroPO(const Record &btm)
{
    const QString livre = trimRight(btm.text("LIVRE"));
    const QString numero = trimRight(btm.text("IDENT_PO"));
    // E.g. LIVRE "ABC  " and IDENT_PO "123" give "ABC 123"; a blank book gives "123" alone.
    return livre.trimmed().isEmpty() ? numero : livre + QLatin1Char(' ') + numero;
}

QStringList differences(const Record &btm, const Record &rep)
{
    QStringList out;
    // Only trailing spaces are ignored here, not case. So a record that trouver matched
    // case-insensitively, "rex" against "Rex", is still reported as different.
    for (const char *champ : {"NOM", "AFFIXE", "SEXE"})
        if (trimRight(btm.text(f(champ))) != trimRight(rep.text(f(champ))))
            out << f(champ);
    return out;
}

QStringList transferer(const Record &btm, Record &rep)
{
    QStringList remplis;
    for (const Champ &c : champs()) {
        const QString champ = f(c.rep);
        // The date is an integer day: it is copied only when the animal has none (0) and the stud
        // book has one.
        if (champ == kDate) {
            if (rep.integer(kDate) == 0 && btm.integer(kDate) != 0) {
                rep.setInteger(kDate, btm.integer(kDate));
                remplis << champ;
            }
            continue;
        }
        // Cut to the animal field's width first, then right-trimmed; e.g. a 35-character name into
        // a 30-character field keeps its first 30.
        const QString valeur = trimRight(valeurWinsis(btm, c).left(largeur(rep, champ)));
        // Never overwrites: only a blank animal field takes a non-blank stud-book value. The names
        // returned are the fields filled.
        if (trimRight(rep.text(champ)).trimmed().isEmpty() && !valeur.trimmed().isEmpty()) {
            rep.setText(champ, valeur);
            remplis << champ;
        }
    }
    return remplis;
}

int trouver(Table &btm, const QString &nom, const QString &affixe)
{
    // Compared after case folding and right trimming, so the key's neighbours that differ only in
    // case or trailing spaces still count.
    const QString n = rt::cp1252::foldCase(trimRight(nom)), a = rt::cp1252::foldCase(trimRight(affixe));
    btm.record().clear();
    btm.setText("NOM", nom);
    btm.setText("AFFIXE", affixe);
    // A nonzero result means the key could not be positioned: no match is counted.
    if (btm.setFromBuffer("KEY_NOM_AFFIXE") != 0)
        return 0;
    int nombre = 0;
    std::optional<Record> premier;
    // The matches are consecutive on the key: counting stops at the end of the table or at the
    // first record with another name or affix.
    while (btm.next() == 0) {
        if (rt::cp1252::foldCase(trimRight(btm.text("NOM"))) != n ||
            rt::cp1252::foldCase(trimRight(btm.text("AFFIXE"))) != a)
            break;
        if (!premier)
            premier = btm.record();
        ++nombre;
    }
    // The loop has moved past the first match, so its copy is put back into the buffer for the
    // caller.
    if (premier)
        btm.record() = *premier;
    return nombre;
}

FenetreTransfert::FenetreTransfert(const Record &btm, const Record &rep, const QString &pere, const QString &mere,
                                   int nombre, QWidget *parent)
    : QDialog(parent), btm_(btm), rep_(rep)
{
    setWindowTitle(QStringLiteral("Import WinSiS-CAT"));
    // Applied before any value is shown, so a LOF number appears under "N° LOF" and is transferred
    // there.
    normaliserLivre(btm_);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("STRING"));
    auto *bTransfert = new QPushButton(QStringLiteral("Transférer"), this);
    bTransfert->setObjectName(QStringLiteral("BUTTONTRANSFERT"));

    auto *feuilleW = new QTabWidget(this);
    auto *pageW = new QWidget;
    feuilleW->addTab(pageW, QStringLiteral("Données issues de la base WinSiS-CAT"));
    auto *feuilleE = new QTabWidget(this);
    auto *pageE = new QWidget;
    feuilleE->addTab(pageE, QStringLiteral("Données de la base de ZEMB-Elevage"));
    auto *grilleW = new QGridLayout(pageW);
    auto *grilleE = new QGridLayout(pageE);
    int ligne = 0;
    for (const Champ &c : champs()) {
        const QString champ = f(c.rep);
        auto *w = new QLineEdit(pageW);
        // The prefixes keep the two columns' editors apart, as both sides use the same field
        // names.
        w->setObjectName(QStringLiteral("BTM:") + f(c.btm));
        w->setReadOnly(true);
        w->setText(champ == kDate ? texteDate(std::int32_t(btm_.integer(kDate))) : valeurWinsis(btm_, c));
        auto *e = new QLineEdit(pageE);
        e->setObjectName(QStringLiteral("REP:") + champ);
        // The date is edited as formatted digits, not as the stored integer, so the field's width
        // does not apply to it.
        if (champ != kDate)
            e->setMaxLength(largeur(rep_, champ));
        // Typed as in the animal's form: the date, the identity numbers as
        // codes and the examinations' results as results.
        if (champ == kDate)
            rt::form::applyTyping(e, rt::form::Typing::Digits);
        else if (kNumerosSousVerrou.contains(champ))
            rt::form::applyTyping(e, champ.contains(QLatin1String("RESULT")) ? rt::form::Typing::Result
                                                                             : rt::form::Typing::Code);
        grilleW->addWidget(new QLabel(QString::fromUtf8(c.libelle), pageW), ligne, 0);
        grilleW->addWidget(w, ligne, 1);
        grilleE->addWidget(new QLabel(QString::fromUtf8(c.libelle), pageE), ligne, 0);
        grilleE->addWidget(e, ligne, 1);
        // Both maps are keyed by the animal's field name. differences returns names from the same
        // list, so its lookups find existing editors.
        winsis_[champ] = w;
        elevage_[champ] = e;
        ++ligne;
    }
    // The parents are shown, never transferred: the stud book's ids are not
    // the kennel's.
    auto *wPere = new QLineEdit(QStringLiteral("%1  %2").arg(btm_.integer("PEREID")).arg(pere), pageW);
    auto *wMere = new QLineEdit(QStringLiteral("%1  %2").arg(btm_.integer("MEREID")).arg(mere), pageW);
    auto *ePere = new QLineEdit(QString::number(rep_.integer("PEREID")), pageE);
    auto *eMere = new QLineEdit(QString::number(rep_.integer("MEREID")), pageE);
    for (QLineEdit *e : {wPere, wMere, ePere, eMere})
        e->setReadOnly(true);
    grilleW->addWidget(new QLabel(QStringLiteral("Père :"), pageW), ligne, 0);
    grilleW->addWidget(wPere, ligne, 1);
    grilleE->addWidget(new QLabel(QStringLiteral("Père :"), pageE), ligne, 0);
    grilleE->addWidget(ePere, ligne, 1);
    ++ligne;
    grilleW->addWidget(new QLabel(QStringLiteral("Mère :"), pageW), ligne, 0);
    grilleW->addWidget(wMere, ligne, 1);
    grilleE->addWidget(new QLabel(QStringLiteral("Mère :"), pageE), ligne, 0);
    grilleE->addWidget(eMere, ligne, 1);

    auto *confirmer = new QPushButton(QStringLiteral("Confirmer"), this);
    confirmer->setObjectName(QStringLiteral("CLOSE"));
    auto *annuler = new QPushButton(QStringLiteral("Annuler"), this);
    annuler->setObjectName(QStringLiteral("CANCEL"));

    auto *haut = new QHBoxLayout;
    haut->addWidget(message_, 1);
    haut->addWidget(bTransfert);
    auto *feuilles = new QHBoxLayout;
    feuilles->addWidget(feuilleW);
    feuilles->addWidget(feuilleE);
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(confirmer);
    bas->addWidget(annuler);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(haut);
    layout->addLayout(feuilles);
    layout->addLayout(bas);

    connect(bTransfert, &QPushButton::clicked, this, &FenetreTransfert::transferer);
    connect(confirmer, &QPushButton::clicked, this, &FenetreTransfert::confirmer);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);

    // The animal's column is filled before any colouring.
    afficher();
    QString texte = kVert;
    QColor couleur(Qt::darkGreen);
    const QStringList diff = differences(btm_, rep_);
    // A differing field is red in both columns; this warning then replaces the count message.
    for (const QString &champ : diff) {
        colorer(elevage_[champ], Qt::red);
        colorer(winsis_[champ], Qt::red);
    }
    if (!diff.isEmpty()) {
        texte = kAttention;
        couleur = Qt::red;
    } else if (nombre > 1) {
        texte = QStringLiteral("%1 fiches WinSiS-CAT portent ce nom et cet affixe : la première est affichée.")
                    .arg(nombre);
    }
    message_->setText(texte);
    QPalette p = message_->palette();
    p.setColor(QPalette::WindowText, couleur);
    message_->setPalette(p);
}

void FenetreTransfert::colorer(QLineEdit *e, const QColor &fond) { couleurs(e, fond); }

void FenetreTransfert::afficher()
{
    // Fills every editor from rep_: the date formatted, the text right-trimmed. It runs again
    // after each transfer.
    for (auto it = elevage_.cbegin(); it != elevage_.cend(); ++it)
        it.value()->setText(it.key() == kDate ? texteDate(std::int32_t(rep_.integer(kDate)))
                                              : trimRight(rep_.text(it.key())));
}

Record FenetreTransfert::valeurs() const
{
    // Starts from rep_ and overwrites it with every editor, blanks included, so a field the user
    // cleared comes back empty.
    Record r = rep_;
    for (auto it = elevage_.cbegin(); it != elevage_.cend(); ++it) {
        if (it.key() == kDate) {
            const auto d = rt::picture::deformatDate(it.value()->text(), rt::picture::Picture::parse(u"@d6"));
            // A date that does not parse leaves rep_'s date as it was.
            if (d.ok())
                r.setInteger(kDate, d.value);
        } else {
            r.setText(it.key(), it.value()->text());
        }
    }
    return r;
}

void FenetreTransfert::transferer()
{
    rep_ = valeurs(); // what the user typed counts as filled
    // Because the edits are read first, a second click fills only what is still empty.
    for (const QString &champ : winsis::transferer(btm_, rep_))
        colorer(elevage_[champ], Qt::darkGreen);
    afficher();
}

void FenetreTransfert::confirmer()
{
    rep_ = valeurs();
    // The caller reads this flag through confirme() after the dialog closes; cancelling leaves it
    // unset.
    confirme_ = true;
    // The animal's form still has to be saved with its OK button for the values to be stored.
    rt::msg::show(rt::msg::Box{QString(), QStringLiteral("Pensez à valider l'enregistrement | en cliquant sur le bouton OK"),
                               rt::msg::Icon::Information, rt::msg::Ok});
    accept();
}

rt::Task<> TRANSFERTDONNEESWINSIS_CAT(rt::Context &ctx)
{
    rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
    const common::OpenTables open(tables, {&common::BASEWINSISCAT(), &common::REPRODUCTEURS(),
                                          &common::TABLEAU_ID_SZ(), &common::BASEWINSIS_ALIAS()},
                                  1);
    Table &rep = tables[common::REPRODUCTEURS()];
    Table &btm = tables[common::BASEWINSISCAT()];
    // Cancelled from the start, so every early return reports a cancel.
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
    // The search uses the animal's current name and affix as they stand in its buffer.
    int nombre = trouver(btm, rep.text("NOM"), rep.text("AFFIXE"));
    if (nombre == 0) {
        const int choix = rt::msg::show(rt::msg::Box{QStringLiteral("Enregistrement non trouvé!"),
                                                     QStringLiteral("Voulez-vous choisir dans la liste?"),
                                                     rt::msg::Icon::Exclamation, rt::msg::Yes | rt::msg::No});
        if (choix != rt::msg::Yes)
            co_return;
        ctx.GLOBALREQUEST = rt::request::Select;
        co_await common::callProcedure(ctx, QStringLiteral("Affiche_BaseWinSIS_CAT"));
        // Only a Select answer from the list counts as a choice. The stud-book buffer is then used
        // as the single match, hence a count of 1.
        if (ctx.GLOBALRESPONSE != rt::request::Select) {
            ctx.GLOBALRESPONSE = rt::response::Cancelled;
            co_return;
        }
        nombre = 1;
    }
    // The stud book's parents, by its own ids.
    const auto nomParent = [&](std::int64_t id) {
        // An id of 0, or one not found, gives an empty name.
        Table &bta = tables[common::BASEWINSIS_ALIAS()];
        bta.record().clear();
        bta.setInteger("ID", id);
        if (id == 0 || bta.get("KEY_ID") != 0)
            return QString();
        return common::NOMCOMPLET(bta.text("NOM"), bta.text("AFFIXE"), bta.text("AFFIXEPLACE"));
    };
    FenetreTransfert fenetre(btm.record(), rep.record(), nomParent(btm.integer("PEREID")),
                             nomParent(btm.integer("MEREID")), nombre);
    // The window's placement is restored before it runs and saved after, under the same name.
    common::INIRESTOREWINDOW(QStringLiteral("TransfertDonneesWinSiS_CAT"), common::kKennelIni, &fenetre);
    co_await ctx.run(fenetre);
    common::INISAVEWINDOW(QStringLiteral("TransfertDonneesWinSiS_CAT"), common::kKennelIni, &fenetre);
    if (fenetre.confirme()) {
        const Record valeurs = fenetre.valeurs();
        // Every listed field is copied, blanks included, so a field emptied in the dialog becomes
        // empty in the animal record.
        for (const Champ &c : champs()) {
            const QString champ = QString::fromLatin1(c.rep);
            if (champ == kDate)
                rep.setInteger(champ, valeurs.integer(champ));
            else
                rep.setText(champ, valeurs.text(champ));
        }
        ctx.GLOBALRESPONSE = rt::response::Completed;
    }
}
ZK_PROCEDURE(TRANSFERTDONNEESWINSIS_CAT);

} // namespace kennel::winsis
