/*
 * Runs the entry form for one bookkeeping line and the write path that keeps the chart's amounts,
 * the automatic counterpart line and the year's piece counter in step with it. `saisirLigne`
 * refuses a lone counterpart or a closed year before any form opens, then runs `FicheLigne` and
 * stores its piece, label and dates in `memorisation()` so that `prime` can continue an entry that
 * is not yet balanced. In the form, `opening` reserves the counterpart row for a treasury insert
 * and `validate` checks the line. `enregistrer`/`suivreLigne` or `effacer`/`suivreSuppression`
 * then write it, and `written` or `cancelledInsert` releases `reserve_`. When the form is called
 * from a list, `placer` lays each field over the list column it fills.
 */
#include "invoicing/entries/fiche_ligne.h"

#include "common/form/form_services.h"
#include "common/form/nomme.h"
#include "common/list_call.h"
#include "common/procedures.h"
#include "common/tables/compta_conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/exercices_clos.h"
#include "common/window_placement.h"
#include "invoicing/bookkeeping/ecritures.h"
#include "invoicing/frame/invoicing_globals.h"
#include "runtime/date.h"
#include "runtime/list/list_widget.h"
#include "runtime/msgbox.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace invoicing::saisie {

using rt::Decimal;
using rt::db::Table;

namespace {

// Field names and the French texts with accents both pass through this UTF-8 conversion.
QString s(const char *t) { return QString::fromUtf8(t); }

using common::form::nomme;

// The form's settings: the procedure name, the ini file, the line table, and the other tables
// opened with it. These include the alias table through which the counterpart is read and written.
// Ctrl+H gives the history, and viewing gets its own caption.
rt::form::Options optionsLigne()
{
    rt::form::Options o;
    o.procedure = s("MAJ_LignesComptabilite");
    o.iniFile = common::kInvoiceIni;
    o.table = &common::LIGNESCOMPTABILITE();
    o.otherTables = {&common::PLANCOMPTABLE1_ALIAS(), &common::PLANCOMPTABLE2_ALIAS(), &common::JOURNAUX(),
                     &common::EXERCICESCOMPTABLES(), &common::LIGNECOMPTABILITE_ALIAS()};
    o.historyKey = rt::form::HistoryKey::CtrlH;
    o.captions[rt::request::View] = s("Visualisation");
    return o;
}

// True only when `typeJournal` reports the treasury type for this journal code.
bool estTresorerie(const QString &journal) { return common::typeJournal(journal) == common::JOURNAL_TRESORERIE; }

// The first label of a code table as its list sorts them, or blank.
QString premier(Table &t, const QString &champ)
{
    // Opens the table only when it is closed. A nonzero open result gives a blank label instead of
    // a scan of a closed table.
    if (!t.isOpen() && t.open() != 0)
        return {};
    QStringList l;
    // `set` and then `next` until a nonzero code reads every record. Each label is trimmed before
    // the list is ordered.
    t.set();
    for (int rc = t.next(); rc == 0; rc = t.next())
        l << t.text(champ).trimmed();
    l = rt::form::codeListEntries(l, true);
    return l.isEmpty() ? QString() : l.first();
}

// The counterpart of the line `ligne` (stored values) read into `cp`: line
// + 1, same journal, on the attached account. False when it has none.
bool lireContrepartie(Table &journaux, Table &cp, const rt::db::Record &ligne)
{
    // `rattacheDe` takes both the journal and the line's account. A blank result means the line
    // cannot have a counterpart, so no lookup is made.
    const QString journal = ligne.text(s("JOURNAL"));
    const QString rattache = compta::rattacheDe(journaux, journal, ligne.text(s("AFFECTATIONCOMPTE")));
    if (rattache.isEmpty())
        return false;
    cp.record().clear();
    cp.setInteger(s("ID"), ligne.integer(s("ID")) + 1);
    return cp.get(s("KEY_ID")) == 0
        && cp.text(s("JOURNAL")).trimmed().compare(journal.trimmed(), Qt::CaseInsensitive) == 0
        && cp.text(s("AFFECTATIONCOMPTE")).trimmed().compare(rattache, Qt::CaseInsensitive) == 0;
}

// Moves the amounts of a line on its account; a blank account carries none.
compta::Resultat deplacer(Table &plan, const rt::db::Record &ligne, bool oter, int etape)
{
    // A blank account returns a default-made result without touching the chart. `oter` chooses
    // between taking the amounts off and putting them on, and `etape` is passed through to
    // `deplacerCompte`.
    const QString compte = ligne.text(s("AFFECTATIONCOMPTE"));
    if (compte.trimmed().isEmpty())
        return {};
    return compta::deplacerCompte(plan, compte, ligne.decimal(s("MONTANTSORTIE")), ligne.decimal(s("MONTANTENTREE")),
                                  oter, etape);
}

// Shared closed-year warning for `validate` and for `saisirLigne`'s early refusal.
void direExerciceClos()
{
    rt::msg::show(compta::titreExerciceClos(), compta::texteExerciceClos(), rt::msg::Icon::Exclamation);
}

} // namespace

// A function-local static, so there is one memo for the whole program, made on first use.
// `saisirLigne` writes it after every form and `prime` reads it.
Memorisation &memorisation()
{
    static Memorisation m;
    return m;
}

// Only a treasury journal has counterparts. A line is one when its trimmed account equals the
// journal's attached account, ignoring case. A journal without an attached account has none.
bool estContrepartie(Table &journaux, const rt::db::Record &ligne)
{
    const QString journal = ligne.text(s("JOURNAL"));
    if (!estTresorerie(journal))
        return false;
    const QString rattache = compta::compteRattache(journaux, journal);
    return !rattache.isEmpty()
        && rattache.compare(ligne.text(s("AFFECTATIONCOMPTE")).trimmed(), Qt::CaseInsensitive) == 0;
}

// Silent false for an ordinary line. For a counterpart it tells the user to edit the originating
// line and returns true, so the caller cancels.
bool refuserContrepartie(Table &journaux, const rt::db::Record &ligne)
{
    if (!estContrepartie(journaux, ligne))
        return false;
    rt::msg::show(s("Contrepartie automatique"),
                  s("Cette écriture est la contrepartie|d'une écriture de trésorerie.||Modifiez l'écriture d'origine."),
                  rt::msg::Icon::Exclamation);
    return true;
}

// --- The form ----------------------------------------------------------------------

FicheLigne::FicheLigne(rt::Context &ctx, AppelLigne &appel)
    : UpdateForm(ctx, common::form::services(), optionsLigne()), appel_(appel)
{
    // The constructor builds one widget per field, names it with `nomme` after its field, binds it
    // to the record, and orders the row layout. The object name is the procedure's name.
    setObjectName(s("MAJ_LignesComptabilite"));
    // The ID is only displayed, never edited, and is kept in `numero_` for `placer`.
    auto *numero = nomme(new QLabel(this), "ID");
    numero_ = numero;
    bindDisplay(numero, s("ID"), s("@n_6b"));
    // The journal has no binding: `opening` and `refreshWindow` copy it from the record. It is
    // read-only and without focus, so tabbing passes over it.
    journal_ = nomme(new QLineEdit(this), "JOURNAL");
    journal_->setReadOnly(true);
    journal_->setFocusPolicy(Qt::NoFocus);
    piece_ = nomme(new QLineEdit(this), "PIECE");
    bindText(piece_, s("PIECE"), rt::form::Typing::Capitals).named(s("N° pièce"));
    calMouvement_ = nomme(new QPushButton(this), "CAL_MOUVEMENT");
    calMouvement_->setToolTip(s("Choisissez la date du mouvement."));
    mouvement_ = nomme(new QLineEdit(this), "DATEMOUVEMENT");
    bindDate(mouvement_, s("DATEMOUVEMENT"), calMouvement_).named(s("Date"));
    // `autoDefault` is off so that Enter in a field does not press F4. Clicking it spawns
    // `choisirCompte(true)` (see the end of the constructor).
    f4_ = nomme(new QPushButton(s("F4"), this), "F4");
    f4_->setAutoDefault(false);
    compte_ = nomme(new QLineEdit(this), "AFFECTATIONCOMPTE");
    // An account of the chart holds only digits: the top row types them, with Shift or not.
    bindText(compte_, s("AFFECTATIONCOMPTE"), rt::form::Typing::Digits).named(s("Compte")).setCheck([this](bool) {
        return accepterCompte();
    });
    // The filter catches F4 in the account field and the focus-in that remembers the account
    // before a choice.
    compte_->installEventFilter(this);
    libelle_ = nomme(new QLineEdit(this), "LIBELLE");
    bindText(libelle_, s("LIBELLE")).named(s("Libellé"));
    debit_ = nomme(new QLineEdit(this), "MONTANTSORTIE");
    bindNumber(debit_, s("MONTANTSORTIE")).named(s("Débit"));
    credit_ = nomme(new QLineEdit(this), "MONTANTENTREE");
    bindNumber(credit_, s("MONTANTENTREE")).named(s("Crédit"));
    // Both amounts are right-aligned.
    for (QLineEdit *e : {debit_, credit_})
        e->setAlignment(Qt::AlignRight);
    calEcheance_ = nomme(new QPushButton(this), "CAL_ECHEANCE");
    calEcheance_->setToolTip(s("Choisissez la date d'échéance."));
    echeance_ = nomme(new QLineEdit(this), "DATEECHEANCE");
    bindDate(echeance_, s("DATEECHEANCE"), calEcheance_).named(s("Echéance"));
    // The filter fills an empty due date when the field gets focus.
    echeance_->installEventFilter(this);
    // Both calendar buttons get the same standard icon, and neither becomes the default button on
    // Enter.
    for (QPushButton *b : {calMouvement_, calEcheance_}) {
        b->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        b->setAutoDefault(false);
    }
    analytique_ = nomme(new QComboBox(this), "AFFECTATIONANALYTIQUE");
    // Analytic posts are bound as a code table on its `AFFECTATIONANALYTIQUE` field, with texts
    // for a value that is not found. The payment modes below reuse those texts.
    rt::form::CodeTable postes;
    postes.table = &common::POSTESANALYTIQUE();
    postes.labelField = s("AFFECTATIONANALYTIQUE");
    postes.caption = s("Enregistrement non trouvé !");
    postes.question = s("Voulez-vous l'ajouter ?");
    bindCode(analytique_, s("AFFECTATIONANALYTIQUE"), postes).named(s("Analytique"));
    mode_ = nomme(new QComboBox(this), "MODEREGLEMENT");
    rt::form::CodeTable modes;
    modes.table = &common::MODEREGLEMENT();
    modes.caption = postes.caption;
    modes.question = postes.question;
    bindCode(mode_, s("MODEREGLEMENT"), modes).named(s("Mode règlement"));
    // Reached from the due date, which put Caps Lock on; nothing between
    // puts it off. A post and a mode are words ("Elevage", "Chèque"): in
    // capitals, the row's letters kept, as the layout's own Caps Lock types.
    for (QComboBox *c : {analytique_, mode_})
        rt::form::applyTyping(c, rt::form::Typing::Capitals);

    // This row layout serves only a form shown on its own. Over a list, `opening` disables it and
    // `placer` sets every geometry. The label takes the spare width through its stretch of 1.
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(2, 2, 2, 2);
    rangee->setSpacing(2);
    for (QWidget *w : std::initializer_list<QWidget *>{numero, journal_, piece_, calMouvement_, mouvement_, f4_,
                                                       compte_, libelle_, debit_, credit_, calEcheance_, echeance_,
                                                       analytique_, mode_})
        rangee->addWidget(w, w == libelle_ ? 1 : 0);
    // OK and Annuler come after the fields in the same row.
    auto [ok, annuler] = addOkCancel(rangee);
    ok->setToolTip(s("Accepter et terminer la saisie."));
    annuler->setToolTip(s("Abandon de la saisie."));
    // A click cannot await, so the selection coroutine is spawned on the context.
    connect(f4_, &QPushButton::clicked, this, [this] { context().spawn(choisirCompte(true)); });
}

FicheLigne::~FicheLigne() = default;

// The journal comes from the record, trimmed, and is used for every treasury test in the form.
QString FicheLigne::journal() const { return record().text(s("JOURNAL")).trimmed(); }

// A zero movement date becomes today, and the modification date is always today. For a change or a
// deletion, `stocke_` keeps the line as stored before editing, which `suivreLigne` and
// `suivreSuppression` take off the accounts. On an insert it is not set here.
void FicheLigne::startEditing(rt::db::Record &r)
{
    if (r.integer(s("DATEMOUVEMENT")) == 0)
        r.setInteger(s("DATEMOUVEMENT"), rt::date::today());
    r.setInteger(s("DATEMODIFICATION"), rt::date::today());
    if (request() == rt::request::Change || request() == rt::request::Delete)
        stocke_ = r;
}

void FicheLigne::prime(rt::db::Record &r)
{
    // Dated inside the year it is keyed in (a year without days: its
    // calendar year), so a year closed before its end refuses nothing of
    // the next one.
    Table &exercices = tableOf(common::EXERCICESCOMPTABLES());
    // The last used year's bounds are read from its record. If the table is closed or the year is
    // missing, both stay 0.
    qint32 debut = 0, fin = 0;
    exercices.record().clear();
    exercices.setInteger(s("ANNEE"), DERNIEREXERCICEUTILISE);
    if (exercices.isOpen() && exercices.get(s("KEY_ANNEE")) == 0) {
        debut = qint32(exercices.integer(s("DATEDEBUT")));
        fin = qint32(exercices.integer(s("DATEFIN")));
    }
    // A year found without days falls back to its calendar year, 1 January to 31 December, but
    // only for a positive year number.
    if (debut == 0 && fin == 0 && DERNIEREXERCICEUTILISE > 0) {
        debut = rt::date::fromYmd(DERNIEREXERCICEUTILISE, 1, 1);
        fin = rt::date::fromYmd(DERNIEREXERCICEUTILISE, 12, 31);
    }
    // All four dates of a new line start on the day `jourNouvelleLigne` derives from today and the
    // year's bounds.
    const qint32 jour = jourNouvelleLigne(rt::date::today(), debut, fin);
    for (const char *f : {"DATECREATION", "DATEMODIFICATION", "DATEMOUVEMENT", "DATEECHEANCE"})
        r.setInteger(s(f), jour);
    // Lettering and reconciliation marks, and the copy name, start blank. The analytic post is
    // blanked here but set again at the end.
    for (const char *f : {"FLAGRAPPROCHEMENT", "FLAGLETTRAGE", "LETTRAGE", "AFFECTATIONANALYTIQUE", "COPIE"})
        r.setText(s(f), QString());
    r.setInteger(s("DATERAPPROCHEMENT"), 0);
    r.setInteger(s("EXERCICECOMPTABLE"), DERNIEREXERCICEUTILISE);
    r.setText(s("JOURNAL"), SELECTIONDERNIERJOURNAL);
    const Memorisation &m = memorisation();
    // A line continues the last entry only when three conditions hold: the journal is not
    // treasury, the list's balance is nonzero, and a piece is remembered. The remembered date is
    // kept only if it is nonzero and `jourNouvelleLigne` leaves it unchanged, that is, it lies
    // inside the year. Otherwise the line takes the day computed above.
    if (!estTresorerie(SELECTIONDERNIERJOURNAL) && !appel_.solde.isZero() && !m.piece.trimmed().isEmpty()) {
        // The entry is not balanced yet: the line continues it.
        r.setText(s("PIECE"), m.piece);
        r.setInteger(s("DATEMOUVEMENT"), m.mouvement && jourNouvelleLigne(m.mouvement, debut, fin) == m.mouvement
                                             ? m.mouvement
                                             : jour);
        r.setText(s("LIBELLE"), m.libelle);
        r.setInteger(s("DATEECHEANCE"), m.echeance);
    } else {
        // A fresh piece uses the counter plus one. The counter only moves when a line is saved
        // (see `suivreLigne` and `written`), so a cancelled line uses no number.
        r.setText(s("PIECE"), common::numeroPiece(DERNIEREXERCICEUTILISE, DERNIERNUMEROPIECE + 1));
    }
    // A new line carries the first payment mode unless another is chosen.
    r.setText(s("MODEREGLEMENT"), premier(tableOf(common::MODEREGLEMENT()), s("LIBELLE")));
    // The first analytic post as its list orders them.
    r.setText(s("AFFECTATIONANALYTIQUE"), premier(tableOf(common::POSTESANALYTIQUE()), s("AFFECTATIONANALYTIQUE")));
}

// Runs once the record is loaded: it shows the journal, reserves the counterpart row, and attaches
// the form to the list.
void FicheLigne::opening()
{
    journal_->setText(journal());
    if (request() == rt::request::Insert && estTresorerie(journal())) {
        // The number after the line is kept for its counterpart from now on,
        // so a line another window adds meanwhile takes the one after.
        Table &cp = tableOf(common::LIGNECOMPTABILITE_ALIAS());
        // The alias table is opened through the form services if it is still closed.
        if (!cp.isOpen())
            services().openTable(context(), cp);
        // The draft copies the whole record so that its fields are complete, then takes ID plus
        // one and a blank account. Only when `addDraft` returns 0 does `reserve_` hold its row.
        // Otherwise `reserve_` stays 0 and `suivreLigne` adds the counterpart with `add` instead
        // of overwriting a reserved row.
        cp.record() = record();
        cp.setInteger(s("ID"), record().integer(s("ID")) + 1);
        cp.setText(s("AFFECTATIONCOMPTE"), QString());
        if (cp.addDraft() == 0)
            reserve_ = cp.position().row;
    }
    // Over a list, the form is a frameless tool window. Its layout is disabled so that it cannot
    // undo `placer`'s geometries. Header resizes and moves, header geometry changes, and moves or
    // resizes of the list window or its viewport all call `placer` again.
    if (appel_.liste) {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        layout()->setEnabled(false);
        QHeaderView *entete = appel_.liste->view()->horizontalHeader();
        for (auto sig : {&QHeaderView::sectionResized, &QHeaderView::sectionMoved})
            connect(entete, sig, this, [this] { placer(); });
        connect(entete, &QHeaderView::geometriesChanged, this, [this] { placer(); });
        appel_.liste->window()->installEventFilter(this);
        appel_.liste->view()->viewport()->installEventFilter(this);
        // Once shown, over whatever placement the window had.
        QMetaObject::invokeMethod(this, [this] { placer(); }, Qt::QueuedConnection);
    }
}

void FicheLigne::placer()
{
    if (!appel_.liste)
        return;
    QTableView *vue = appel_.liste->view();
    QHeaderView *entete = vue->horizontalHeader();
    // The row under the highlighted line (a new line: the first free row).
    const QModelIndex courant = vue->currentIndex();
    // The row normally lies under the current line. An insert goes just below the last line,
    // clamped so the row stays inside the viewport. For example, with a viewport 300 high, a row
    // 24 high and the last line's bottom at 310, y = min(311, 276) = 276.
    int y = courant.isValid() ? vue->visualRect(courant).top() : 0;
    if (request() == rt::request::Insert && vue->model()) {
        const int lignes = vue->model()->rowCount();
        y = lignes > 0 ? vue->visualRect(vue->model()->index(lignes - 1, 0)).bottom() + 1 : 0;
        y = std::min(y, std::max(0, vue->viewport()->height() - compte_->sizeHint().height()));
    }
    const int h = compte_->sizeHint().height();
    const QPoint origine = vue->viewport()->mapToGlobal(QPoint(0, y));
    // Maps a visual column to its logical section's viewport position and width. A column past the
    // header's count gives {0, 0}, which hides its widget.
    const auto colonne = [&](int visuel) -> std::pair<int, int> {
        if (visuel >= entete->count())
            return {0, 0};
        const int logique = entete->logicalIndex(visuel);
        return {entete->sectionViewportPosition(logique), entete->sectionSize(logique)};
    };
    const auto poser = [&](QWidget *w, std::pair<int, int> c) {
        // A zero or negative width hides the widget, and the geometry width is clamped at 0.
        // Positions are relative to the form, which itself is moved to `origine`.
        w->setVisible(c.second > 0);
        w->setGeometry(c.first, 0, std::max(0, c.second), h);
    };
    // A column shared by a button and a field gives the button min(max(h, 14), width / 2) and the
    // field the rest. For example, h = 22 in a column 100 wide gives a 22-wide button and a
    // 78-wide field. A column 30 wide gives 15 and 15.
    const auto avecBouton = [&](QPushButton *b, QWidget *w, std::pair<int, int> c) {
        const int bouton = std::min(std::max(h, 14), c.second / 2);
        poser(b, {c.first, bouton});
        poser(w, {c.first + bouton, c.second - bouton});
    };
    poser(numero_, colonne(0));
    poser(journal_, colonne(1));
    poser(piece_, colonne(2));
    avecBouton(calMouvement_, mouvement_, colonne(3));
    avecBouton(f4_, compte_, colonne(4));
    poser(libelle_, colonne(5));
    poser(debit_, colonne(6));
    poser(credit_, colonne(7));
    avecBouton(calEcheance_, echeance_, colonne(8));
    const auto dixieme = colonne(9);
    // Treasury shows the payment mode in column 9's place, with column 10's width when that column
    // exists. Otherwise only the analytic post shows there, 1.3 times as wide (80 becomes 104), or
    // hidden when the account starts with '4'.
    if (estTresorerie(journal())) {
        poser(analytique_, {0, 0});
        poser(mode_, {dixieme.first, colonne(10).second > 0 ? colonne(10).second : dixieme.second});
    } else {
        poser(mode_, {0, 0});
        const bool sansPoste = record().text(s("AFFECTATIONCOMPTE")).trimmed().startsWith(u'4');
        poser(analytique_, {dixieme.first, sansPoste ? 0 : dixieme.second * 13 / 10});
    }
    // OK and Annuler after the last field shown.
    int fin = 0;
    // `fin` is the right edge of the furthest field not explicitly hidden. `isHidden` is used
    // because the form may not be shown yet.
    for (QWidget *w : {numero_, static_cast<QWidget *>(journal_), static_cast<QWidget *>(piece_),
                       static_cast<QWidget *>(mouvement_), static_cast<QWidget *>(compte_),
                       static_cast<QWidget *>(libelle_), static_cast<QWidget *>(debit_),
                       static_cast<QWidget *>(credit_), static_cast<QWidget *>(echeance_),
                       static_cast<QWidget *>(analytique_), static_cast<QWidget *>(mode_)})
        if (!w->isHidden())
            fin = std::max(fin, w->geometry().right() + 1);
    // When the columns run past the list's visible part, the buttons go
    // under the row at its right edge, so the row can always be closed.
    int boutons = 0;
    for (QPushButton *b : {okButton(), cancelButton()})
        boutons += b->sizeHint().width() + 2;
    // The buttons go at `fin` + 2 on the row. If they would pass the viewport's width, they are
    // right-aligned on a second row. For example, a viewport 800 wide, `fin` at 760 and 160 of
    // buttons gives x = 640 and yb = h.
    int x = fin + 2, yb = 0;
    if (x + boutons > vue->viewport()->width()) {
        x = std::max(0, vue->viewport()->width() - boutons);
        yb = h;
    }
    for (QPushButton *b : {okButton(), cancelButton()}) {
        const int l = b->sizeHint().width();
        b->setGeometry(x, yb, l, h);
        x += l + 2;
    }
    // The form is at least as wide as the viewport, and one row high, or two when the buttons
    // wrap.
    setGeometry(QRect(origine, QSize(std::max({x, fin, vue->viewport()->width()}), yb + h)));
}

// F4 in the account field opens the account list, except when only viewing, and consumes the key
// so the field does not see it.
bool FicheLigne::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == compte_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F4 && request() != rt::request::View) {
        context().spawn(choisirCompte(false));
        return true;
    }
    // The account at focus-in is what `choisirCompte(false)` restores when the list is cancelled.
    if (watched == compte_ && event->type() == QEvent::FocusIn)
        compteAvantChoix_ = record().text(s("AFFECTATIONCOMPTE"));
    // The binding is reloaded so that the field shows the copied movement date.
    if (watched == echeance_ && event->type() == QEvent::FocusIn && record().integer(s("DATEECHEANCE")) == 0
        && request() != rt::request::View) {
        // An empty due date starts from the movement date.
        record().setInteger(s("DATEECHEANCE"), record().integer(s("DATEMOUVEMENT")));
        bindingOf(echeance_)->load(record());
    }
    // Moves and resizes of the list window or its viewport reposition the row. The event is still
    // passed on.
    if (appel_.liste && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && (watched == appel_.liste->window() || watched == appel_.liste->view()->viewport()))
        placer();
    // The keys are handled only for widgets inside this form, and are consumed so that the field
    // does not act on them.
    if (event->type() == QEvent::KeyPress && request() != rt::request::View) {
        // The list's lines from the row: the next, the previous, the first, the last.
        const auto *k = static_cast<QKeyEvent *>(event);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        int vcr = rt::vcr::None;
        if (k->key() == Qt::Key_PageDown)
            vcr = ctrl ? rt::vcr::Last : rt::vcr::Next;
        else if (k->key() == Qt::Key_PageUp)
            vcr = ctrl ? rt::vcr::First : rt::vcr::Previous;
        if (vcr != rt::vcr::None && watched->isWidgetType() && isAncestorOf(static_cast<QWidget *>(watched))) {
            navigate(vcr);
            return true;
        }
    }
    return UpdateForm::eventFilter(watched, event);
}

// The side left open locks the other amount: an open credit side makes the debit read-only, and
// the reverse. Without a list, visibility is set here, following the same rules `placer` applies
// over a list. `placer` returns at once when there is no list.
void FicheLigne::refreshWindow()
{
    journal_->setText(journal());
    debit_->setReadOnly(verrou_ == Cote::Credit);
    credit_->setReadOnly(verrou_ == Cote::Debit);
    const bool tresorerie = estTresorerie(journal());
    if (!appel_.liste) {
        mode_->setVisible(tresorerie);
        analytique_->setVisible(!tresorerie && !record().text(s("AFFECTATIONCOMPTE")).trimmed().startsWith(u'4'));
    }
    placer();
}

// Maps a message's field to its widget. `Aucun` gives null, so no focus is moved.
QWidget *FicheLigne::champ(Champ c) const
{
    switch (c) {
    case Champ::DateMouvement:
        return mouvement_;
    case Champ::Compte:
        return compte_;
    case Champ::Libelle:
        return libelle_;
    case Champ::Debit:
        return debit_;
    case Champ::Credit:
        return credit_;
    case Champ::Aucun:
        break;
    }
    return nullptr;
}

// A message may also blank the account and reload its field. Focus goes through `placeFocus` so
// that it lands after the message box closes.
void FicheLigne::montrer(const Message &m)
{
    rt::msg::show(m.titre, m.texte, rt::msg::Icon::Exclamation);
    if (m.viderCompte) {
        record().setText(s("AFFECTATIONCOMPTE"), QString());
        bindingOf(compte_)->load(record());
    }
    if (QWidget *w = champ(m.champ))
        placeFocus([w] { w->setFocus(Qt::OtherFocusReason); });
}

// The account binding's check. A blank account passes. A typed account is first completed by
// `compteComplete` and shown in full. The treasury and open-side rules below apply only to an
// insert.
bool FicheLigne::accepterCompte()
{
    QString compte = record().text(s("AFFECTATIONCOMPTE")).trimmed();
    if (compte.isEmpty())
        return true;
    compte = common::compteComplete(compte);
    record().setText(s("AFFECTATIONCOMPTE"), compte);
    bindingOf(compte_)->load(record());
    if (request() != rt::request::Insert)
        return true;
    if (const Message m = compteTresorerie(journal(), compte); !m.vide()) {
        montrer(m);
        return false;
    }
    // `verrou_` changes only when a side is found, so an earlier lock stays when none is.
    const Cote cote = coteOuvert(journal(), compte);
    if (cote != Cote::Aucun)
        verrou_ = cote;
    // Once, when the account is chosen with both amounts empty: what
    // balances the listed lines, on the side left open.
    const Decimal debit = record().decimal(s("MONTANTSORTIE")), credit = record().decimal(s("MONTANTENTREE"));
    // `preRempli_` makes this happen at most once per form. Treasury lines are never prefilled,
    // and a zero suggestion writes nothing.
    if (!preRempli_ && cote != Cote::Aucun && !estTresorerie(journal()) && debit.isZero() && credit.isZero()) {
        preRempli_ = true;
        const Decimal montant = preRemplissage(cote, appel_.solde);
        if (!montant.isZero())
            (void)record().setDecimal(cote == Cote::Debit ? s("MONTANTSORTIE") : s("MONTANTENTREE"), montant);
    }
    redisplay();
    return true;
}

// When called from the button, the account to restore is the record's current one, which is then
// blanked for the list. From F4, it is the account at focus-in, because the record may already
// hold typed text.
rt::Task<> FicheLigne::choisirCompte(bool depuisBouton)
{
    const QString avant = depuisBouton ? record().text(s("AFFECTATIONCOMPTE")) : compteAvantChoix_;
    const QString tape = compte_->text().trimmed();
    if (depuisBouton)
        record().setText(s("AFFECTATIONCOMPTE"), QString());
    // The journal and the typed text decide the filter. For classes the conditions are joined with
    // OR: classes "6" and "7" list accounts whose first letter is 6 or 7. "From" lists accounts at
    // or above `debut`, and a blank start means no filter. The tab is 1-based, so tab 1 becomes
    // front tab 0.
    const Selection sel = selection(journal(), tape);
    const rt::db::TableDecl &plan = common::PLANCOMPTABLE1_ALIAS();
    const rt::list::FieldRef numero = rt::list::field(plan, s("COMPTE"));
    common::ListCall appel;
    if (sel.genre == Selection::Genre::Classes) {
        rt::list::Cond c;
        for (int i = 0; i < sel.classes.size(); ++i)
            c = i == 0 ? rt::list::Cond::firstLetter(numero, sel.classes.at(i))
                       : (c || rt::list::Cond::firstLetter(numero, sel.classes.at(i)));
        appel.filter = c;
    } else if (sel.genre == Selection::Genre::APartirDe && !sel.debut.isEmpty()) {
        appel.filter = rt::list::Cond::compare(numero, rt::list::Op::Ge, sel.debut);
    }
    if (sel.onglet > 0)
        appel.frontTab = sel.onglet - 1;
    // The chart is positioned on the typed account before the selection list runs with the Select
    // request.
    Table &t = tableOf(plan);
    if (!t.isOpen())
        services().openTable(context(), t);
    t.record().clear();
    t.setText(s("COMPTE"), tape);
    context().GLOBALREQUEST = rt::request::Select;
    co_await common::callListProcedure(context(), s("Select_PC1_Alias"), appel);
    // Only a completed selection takes the chosen account, trimmed on the right. Any other
    // response puts back `avant`. The label is filled from the account's title only when it is
    // blank.
    const bool choisi = context().GLOBALRESPONSE == rt::response::Completed;
    record().setText(s("AFFECTATIONCOMPTE"), choisi ? rt::db::trimRight(t.text(s("COMPTE"))) : avant);
    if (choisi && record().text(s("LIBELLE")).trimmed().isEmpty())
        record().setText(s("LIBELLE"), rt::db::trimRight(t.text(s("INTITULE"))));
    bindingOf(compte_)->load(record());
    // Marked clean after reloading, because the chosen account is checked here directly. A refusal
    // returns at once, since `montrer` has already placed the focus.
    bindingOf(compte_)->setDirty(false);
    if (choisi && !accepterCompte())
        co_return;
    redisplay();
    placeFocus([this] { libelle_->setFocus(Qt::OtherFocusReason); });
}

// Checks run in this order: closed year, then `controler` on the line, then the journal's rule,
// and only then the lettering and reconciliation marks are recomputed. Any refusal returns false
// before the marks change.
bool FicheLigne::validate()
{
    const rt::db::Record &r = record();
    Table &exercices = tableOf(common::EXERCICESCOMPTABLES());
    const int annee = int(r.integer(s("EXERCICECOMPTABLE")));
    if (common::exerciceClos(exercices, annee)) {
        direExerciceClos();
        return false;
    }
    exercices.record().clear();
    exercices.setInteger(s("ANNEE"), annee);
    QDate debut, fin;
    // Bounds stay invalid when the year has no record. A zero movement date also becomes an
    // invalid date for `controler`.
    if (exercices.get(s("KEY_ANNEE")) == 0) {
        debut = rt::date::toQDate(qint32(exercices.integer(s("DATEDEBUT"))));
        fin = rt::date::toQDate(qint32(exercices.integer(s("DATEFIN"))));
    }
    const qint32 jour = qint32(r.integer(s("DATEMOUVEMENT")));
    const Ligne l{journal(), r.text(s("AFFECTATIONCOMPTE")), r.text(s("LIBELLE")),
                  jour ? rt::date::toQDate(jour) : QDate(), r.decimal(s("MONTANTSORTIE")),
                  r.decimal(s("MONTANTENTREE"))};
    Table &plan = tableOf(common::PLANCOMPTABLE2_ALIAS());
    // `controler` checks an account's existence through this lookup in the second chart alias.
    const Message m = controler(l, debut, fin, [&plan](const QString &compte) {
        plan.record().clear();
        plan.setText(s("COMPTE"), compte);
        return plan.get(s("KEY_COMPTE")) == 0;
    });
    if (!m.vide()) {
        montrer(m);
        return false;
    }
    const RegleJournal regle = regleJournal(l);
    if (regle.viderAnalytique) {
        record().setText(s("AFFECTATIONANALYTIQUE"), QString());
        bindingOf(analytique_)->load(record());
    }
    // The journal rule's question defaults to No. Any answer but Yes refuses the line and puts
    // focus on the rule's field. The question comes before the rule's outright refusal.
    if (!regle.question.vide()) {
        rt::msg::Box q{regle.question.titre, regle.question.texte, rt::msg::Icon::Question,
                       rt::msg::Yes | rt::msg::No, rt::msg::No};
        if (rt::msg::show(q) != rt::msg::Yes) {
            if (QWidget *w = champ(regle.question.champ))
                placeFocus([w] { w->setFocus(Qt::OtherFocusReason); });
            return false;
        }
    }
    if (!regle.refus.vide()) {
        montrer(regle.refus);
        return false;
    }
    // A zero reconciliation date becomes an invalid date for `marquer` and comes back as 0.
    Marques actuelles{r.text(s("FLAGLETTRAGE")), r.text(s("LETTRAGE")), r.text(s("FLAGRAPPROCHEMENT")),
                      r.integer(s("DATERAPPROCHEMENT")) ? rt::date::toQDate(qint32(r.integer(s("DATERAPPROCHEMENT"))))
                                                        : QDate()};
    const Marques m2 = marquer(r.text(s("AFFECTATIONCOMPTE")), actuelles);
    record().setText(s("FLAGLETTRAGE"), m2.flagLettrage);
    record().setText(s("LETTRAGE"), m2.lettrage);
    record().setText(s("FLAGRAPPROCHEMENT"), m2.flagRapprochement);
    record().setInteger(s("DATERAPPROCHEMENT"), m2.dateRapprochement.isValid()
                                                    ? rt::date::fromQDate(m2.dateRapprochement) : 0);
    return true;
}

// The tracked tables are written together with the line. `write` runs `enregistrer`, and `tell`
// shows its failure text.
rt::form::WriteWith FicheLigne::writeWith()
{
    rt::form::WriteWith w;
    w.tables = tablesSuivi();
    w.write = [this](QString *failed) { return enregistrer(failed); };
    w.tell = [](const QString &failed, int) { rt::msg::show(s("Comptabilité"), failed, rt::msg::Icon::Exclamation); };
    return w;
}

// Deletion reuses the same tables and failure message, and reverses the line through `effacer`.
rt::form::WriteWith FicheLigne::deleteWith()
{
    rt::form::WriteWith w = writeWith();
    w.write = [this](QString *failed) { return effacer(failed); };
    return w;
}

// The reserved row and the counter go to `suivreLigne`. The counter value it leaves is kept for
// `written`.
int FicheLigne::enregistrer(QString *failed)
{
    Suivi suivi;
    suivi.reserve = reserve_;
    suivi.compteur = true;
    const int rc = suivreLigne(context().local<rt::db::TableSet>(), table(), stocke_, suivi, failed);
    compteur_ = suivi.compteurApres;
    return rc;
}

// Without a stored line, nothing is taken off and 0 is returned.
int FicheLigne::effacer(QString *failed)
{
    return stocke_ ? suivreSuppression(context().local<rt::db::TableSet>(), *stocke_, failed) : 0;
}

// Returns 0 on success, or 1 with `*failed` filled, so `failed` must not be null. The old line's
// amounts come off before the new ones go on, and the counterpart is created, rewritten or deleted
// to follow the line.
int suivreLigne(rt::db::TableSet &tables, const Table &ecrite, const std::optional<rt::db::Record> &stocke,
                Suivi &suivi, QString *failed)
{
    const rt::db::Record &ligne = ecrite.record();
    Table &plan = tables[common::PLANCOMPTABLE2_ALIAS()];
    Table &journaux = tables[common::JOURNAUX()];
    Table &cp = tables[common::LIGNECOMPTABILITE_ALIAS()];
    Table &exercices = tables[common::EXERCICESCOMPTABLES()];
    // `echec` passes on a move's text. `stockage` joins a table's error text with the table's
    // name.
    const auto echec = [failed](const compta::Resultat &r) {
        *failed = r.texte;
        return 1;
    };
    const auto stockage = [failed](const Table &t) {
        *failed = s("%1|(%2)").arg(t.error().text, t.decl().messageName());
        return 1;
    };
    // The stored line comes off its account (and its counterpart off the
    // attached one), the new one goes on: one transaction with the line.
    bool avecContrepartie = false;
    // The counterpart is read from the stored values before anything moves. Step 1 takes the old
    // line off its account and step 2 takes the counterpart off. The new line then goes on as step
    // 3 for an insert or step 5 for a change.
    if (stocke) {
        avecContrepartie = lireContrepartie(journaux, cp, *stocke);
        if (auto r = deplacer(plan, *stocke, true, 1); !r.ok())
            return echec(r);
        if (avecContrepartie)
            if (auto r = deplacer(plan, cp.record(), true, 2); !r.ok())
                return echec(r);
    }
    if (auto r = deplacer(plan, ligne, false, stocke ? 5 : 3); !r.ok())
        return echec(r);
    const QString journal = ligne.text(s("JOURNAL"));
    const QString rattache = compta::rattacheDe(journaux, journal, ligne.text(s("AFFECTATIONCOMPTE")));
    // For an insert with an attached account, the reserved draft is read back and overwritten, or
    // a cleared record is added when nothing was reserved. The counterpart is filled from the
    // written line, starts unreconciled with a blank copy, and its amounts go on as step 4. An
    // insert with no attached account deletes the reserved draft.
    if (!stocke) {
        if (!rattache.isEmpty()) {
            if (suivi.reserve) {
                if (cp.reget(rt::db::Position{suivi.reserve}) != 0)
                    return stockage(cp);
            } else {
                cp.record().clear();
            }
            cp.setInteger(s("ID"), ligne.integer(s("ID")) + 1);
            compta::remplirContrepartie(ecrite, cp, rattache);
            cp.setText(s("FLAGRAPPROCHEMENT"), s("N"));
            cp.setInteger(s("DATERAPPROCHEMENT"), 0);
            cp.setText(s("COPIE"), QString());
            if ((suivi.reserve ? cp.put() : cp.add()) != 0)
                return stockage(cp);
            if (auto r = deplacer(plan, cp.record(), false, 4); !r.ok())
                return echec(r);
        } else if (suivi.reserve) {
            if (cp.reget(rt::db::Position{suivi.reserve}) != 0 || cp.deleteRecord() != 0)
                return stockage(cp);
        }
    } else if (avecContrepartie) {
        // The counterpart follows its line and keeps its own reconciliation;
        // a line moved onto the attached account has none any more.
        if (rattache.isEmpty()) {
            // The counterpart's amounts already came off at step 2, so deleting the record is
            // enough.
            if (cp.deleteRecord() != 0)
                return stockage(cp);
        } else {
            // The counterpart is refilled from the line and goes back on as step 7.
            // `remplirContrepartie` gets the line's record, while the reconciliation fields are
            // not reset here.
            compta::remplirContrepartie(ecrite, cp, rattache);
            if (cp.put() != 0)
                return stockage(cp);
            if (auto r = deplacer(plan, cp.record(), false, 7); !r.ok())
                return echec(r);
        }
    }
    // Callers that set `compteur` off stop before the year's counter.
    if (!suivi.compteur)
        return 0;
    // The year's piece counter follows a saved piece "YYYY-NNNN" of its year.
    const int annee = int(ligne.integer(s("EXERCICECOMPTABLE")));
    exercices.record().clear();
    exercices.setInteger(s("ANNEE"), annee);
    // The counter is written only when `compteurApres` moves it. `compteurApres` is left unset
    // when the year has no record.
    if (exercices.get(s("KEY_ANNEE")) == 0) {
        const int dernier = int(exercices.integer(s("DERNIERNUMEROPIECE")));
        const int apres = compteurApres(ligne.text(s("PIECE")), annee, dernier);
        if (apres != dernier) {
            exercices.setInteger(s("DERNIERNUMEROPIECE"), apres);
            if (exercices.put() != 0)
                return stockage(exercices);
        }
        suivi.compteurApres = apres;
    }
    return 0;
}

// Takes the stored line off its account, then takes its counterpart off and deletes it. The line
// itself is not deleted here. The failure text is the move's text, or the counterpart table's
// name.
int suivreSuppression(rt::db::TableSet &tables, const rt::db::Record &stocke, QString *failed)
{
    Table &plan = tables[common::PLANCOMPTABLE2_ALIAS()];
    Table &cp = tables[common::LIGNECOMPTABILITE_ALIAS()];
    const bool avecContrepartie = lireContrepartie(tables[common::JOURNAUX()], cp, stocke);
    if (auto r = deplacer(plan, stocke, true, 1); !r.ok()) {
        *failed = r.texte;
        return 1;
    }
    if (avecContrepartie) {
        if (auto r = deplacer(plan, cp.record(), true, 2); !r.ok()) {
            *failed = r.texte;
            return 1;
        }
        if (cp.deleteRecord() != 0) {
            *failed = cp.decl().messageName();
            return 1;
        }
    }
    return 0;
}

// Reading the counterpart leaves it in the alias table's record.
bool aContrepartie(rt::db::TableSet &tables, const rt::db::Record &ligne)
{
    return lireContrepartie(tables[common::JOURNAUX()], tables[common::LIGNECOMPTABILITE_ALIAS()], ligne);
}

// The tables that `suivreLigne` and `suivreSuppression` write besides the line's own table.
std::vector<const rt::db::TableDecl *> tablesSuivi()
{
    return {&common::PLANCOMPTABLE2_ALIAS(), &common::LIGNECOMPTABILITE_ALIAS(), &common::JOURNAUX(),
            &common::EXERCICESCOMPTABLES()};
}

// After a save the reservation belongs to the stored counterpart. The global counter follows only
// for the last used year. A non-treasury insert asks the list for another line.
void FicheLigne::written()
{
    reserve_ = 0;
    if (compteur_ >= 0 && record().integer(s("EXERCICECOMPTABLE")) == DERNIEREXERCICEUTILISE)
        DERNIERNUMEROPIECE = compteur_;
    if (originalRequest() == rt::request::Insert && !estTresorerie(journal()))
        appel_.suivante = true;
}

// A cancelled insert deletes its reserved draft if it can still be read. A failed delete is
// ignored, and the reservation is dropped either way.
void FicheLigne::cancelledInsert()
{
    if (!reserve_)
        return;
    Table &cp = tableOf(common::LIGNECOMPTABILITE_ALIAS());
    if (cp.reget(rt::db::Position{reserve_}) == 0)
        (void)cp.deleteRecord();
    reserve_ = 0;
}

// --- The procedure -----------------------------------------------------------------

rt::Task<> saisirLigne(rt::Context &ctx, AppelLigne &appel)
{
    // Reset first, so that a refusal or a cancel never asks for another line.
    appel.suivante = false;
    const int request = ctx.GLOBALREQUEST;
    if (request == rt::request::Change || request == rt::request::Delete || request == rt::request::Insert) {
        // Refused before anything opens: a counterpart on its own, a line of
        // a closed year.
        rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
        Table &lignes = tables[common::LIGNESCOMPTABILITE()];
        Table &journaux = tables[common::JOURNAUX()];
        Table &exercices = tables[common::EXERCICESCOMPTABLES()];
        for (Table *t : {&journaux, &exercices})
            if (!t->isOpen())
                t->open();
        const int annee = request == rt::request::Insert ? DERNIEREXERCICEUTILISE
                                                         : int(lignes.record().integer(s("EXERCICECOMPTABLE")));
        bool refus = request != rt::request::Insert && refuserContrepartie(journaux, lignes.record());
        if (!refus && common::exerciceClos(exercices, annee)) {
            direExerciceClos();
            refus = true;
        }
        if (refus) {
            // A refusal clears the request and the navigation and answers Cancelled, as a
            // cancelled form would.
            ctx.GLOBALREQUEST = rt::request::None;
            ctx.VCRREQUEST = rt::vcr::None;
            ctx.GLOBALRESPONSE = rt::response::Cancelled;
            co_return;
        }
    }
    {
        // Whatever the response, even a cancel, the form's last piece, label and dates become the
        // memo for the next insert.
        FicheLigne fiche(ctx, appel);
        co_await fiche.exec();
        const rt::db::Record &r = fiche.record();
        Memorisation &m = memorisation();
        m.piece = r.text(s("PIECE"));
        m.libelle = r.text(s("LIBELLE"));
        m.mouvement = qint32(r.integer(s("DATEMOUVEMENT")));
        m.echeance = qint32(r.integer(s("DATEECHEANCE")));
    }
}

// The plain call, with a default `AppelLigne` and no list, so the form uses its own layout.
rt::Task<> MAJ_LignesComptabilite(rt::Context &ctx)
{
    AppelLigne appel;
    co_await saisirLigne(ctx, appel);
}
ZK_PROCEDURE(MAJ_LignesComptabilite);

// The bookkeeping list's call: its balance and list in, "another line" out.
namespace {
// The list's typed call hands back the response, so the list can tell a saved line from a
// cancelled one.
rt::Task<int> saisirLigneAppelee(rt::Context &ctx, AppelLigne &appel)
{
    co_await saisirLigne(ctx, appel);
    co_return ctx.GLOBALRESPONSE;
}
// Registration runs during static initialisation, and the flag only holds the lambda's result.
const bool kSaisieTypee = [] {
    common::registerTypedProcedure<AppelLigne &>(QStringLiteral("MAJ_LignesComptabilite"), &saisirLigneAppelee);
    return true;
}();
} // namespace

} // namespace invoicing::saisie
