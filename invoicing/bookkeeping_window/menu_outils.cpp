/*
 * Builds the menu of accounting tools from a table of entries, each pairing an icon, a caption,
 * hints and a procedure name. The constructor turns every entry into a picture button with a buddy
 * caption on its own grid row, and names the button after its procedure so `bouton` can find it. A
 * click spawns `appeler`, which clears the global request and response and awaits the named
 * procedure; `busy_` makes further clicks do nothing until that call returns. "Affiche_Resultats"
 * is started without being awaited. `executerMenuOutils` runs the menu, then reports a cancelled
 * response.
 */
#include "invoicing/bookkeeping_window/menu_outils.h"

#include "common/procedures.h"

#include "runtime/icons.h"
#include "runtime/window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace invoicing {

namespace {

// Turns UTF-8 literal text into a QString, which keeps the accented letters of the captions and
// messages.
QString u(const char *s) { return QString::fromUtf8(s); }

// One menu row: the icon file, the caption beside the button, its tooltip and status tip (blank
// when left empty), and the procedure a click calls, which is also the button's object name.
struct Entree {
    const char *icone;
    QString caption, tip, message, procedure;
};

const std::vector<Entree> &entrees()
{
    // Built once, on first use; the order of the entries is the order of the rows from top to
    // bottom.
    static const std::vector<Entree> list = {
        {"FONTS4.ICO", u("Lettrage"), u("Lettrage des comptes de Tiers"),
         u("Le lettrage est une opération comptable qui consiste à rapprocher des montants dans un compte de tiers "
           "(comptes de la classe 4).\nEn général, sont lettrés les comptes clients ainsi que les comptes "
           "fournisseurs. Cette manipulation comptable présente un intérêt indéniable : la vérification du "
           "règlement effectif des factures émises ou reçues."),
         u("Lettrage")},
        {"blogs.ico", u("Grand-Livre\n / Journaux"), u("Visualisation et recoupements des écritures."),
         u("Impression des journaux et des Grands-Livres."), u("GL_Comptes")},
        {"balance.ico", u("Balance"), {}, {}, u("Affiche_BalanceGenerale")},
        {"calculator.ico", u("Résultats"), {}, {}, u("Affiche_Resultats")},
        {"file_extension_xls.ico", u("Exportation"), u("Exporte les lignes de comptabilité au format CSV (Excel)"),
         u("Exporte les lignes de comptabilité au format CSV.\n (Excel) pour reprise par un logiciel de compta ou "
           "une feuille de calcul.\n\nLe fichier se trouvera dans le répertoire \"Fichiers\"."),
         u("Export_GL_CSV")},
        {"application_view_tile.jpg", u("Analytique"), {}, {}, u("Affiche_Analytique")},
        {"calculator_edit.ico", u("T.V.A"), {}, {}, u("Affiche_TVA")},
    };
    return list;
}

} // namespace

MenuOutilsImpressions::MenuOutilsImpressions(rt::Context &ctx) : ctx_(ctx)
{
    setObjectName(QStringLiteral("MENU_OUTILS_IMPRESSIONS"));
    setWindowTitle(u("Menus des opérations comptables et impressions"));
    setWindowIcon(rt::icons::icon(QStringLiteral("zembkennel.ico")));
    // The buttons and captions grow with the window: the grid's stretch.
    auto *grille = new QGridLayout(this);
    // Grid row counter: after the loop it is the first free row, so seven entries put "Fermer" on
    // row 7.
    int ligne = 0;
    for (const Entree &e : entrees()) {
        auto *b = new QPushButton(this);
        // `bouton` looks the button up by this name, so it must stay equal to the procedure name.
        b->setObjectName(e.procedure);
        b->setIcon(rt::icons::icon(QString::fromLatin1(e.icone)));
        b->setIconSize(QSize(32, 32));
        b->setAutoDefault(false);
        b->setToolTip(e.tip);
        b->setStatusTip(e.message);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        auto *l = new QLabel(e.caption, this);
        l->setBuddy(b);
        grille->addWidget(b, ligne, 0);
        grille->addWidget(l, ligne, 1);
        grille->setRowStretch(ligne, 1);
        ++ligne;
        // The procedure is captured by value, so each button calls its own. `spawn` starts the
        // task without waiting for it inside the click handler.
        connect(b, &QPushButton::clicked, this, [this, p = e.procedure] { ctx_.spawn(appeler(p)); });
    }
    auto *fermer = new QPushButton(QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("Fermer"));
    fermer->setIcon(rt::icons::icon(QStringLiteral("close-icon_32.jpg")));
    fermer->setToolTip(QStringLiteral("Fermer le menu"));
    fermer->setAutoDefault(false);
    // The close button spans both columns, under the last entry.
    grille->addWidget(fermer, ligne, 0, 1, 2);
    // Extra width is shared 1 to 2, so the captions' column grows twice as fast as the buttons'
    // column.
    grille->setColumnStretch(0, 1);
    grille->setColumnStretch(1, 2);
    connect(fermer, &QPushButton::clicked, this, [this] { close(); });
    // Wide enough for the window manager to show the whole caption.
    setMinimumWidth(rt::win::captionWidth(windowTitle()));
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
    // Focus starts on the first row's button.
    bouton(QStringLiteral("Lettrage"))->setFocus();
}

QPushButton *MenuOutilsImpressions::bouton(const QString &procedure) const
{
    // `findChild` searches the children recursively by object name and returns null when no button
    // has that name.
    return findChild<QPushButton *>(procedure);
}

rt::Task<> MenuOutilsImpressions::appeler(QString procedure)
{
    // The results window lives on its own; the menu stays usable.
    if (procedure == u"Affiche_Resultats") {
        common::startProcedure(ctx_.contexts(), procedure);
        co_return;
    }
    // A click while a call is under way is ignored, not queued.
    if (busy_)
        co_return;
    // The menu can be destroyed during the await (a close-down closes it). The guard stops the
    // code from touching `busy_` on a deleted object afterwards.
    QPointer<MenuOutilsImpressions> self(this);
    busy_ = true;
    // The called procedure starts with no request and no response left over from earlier.
    ctx_.GLOBALREQUEST = rt::request::None;
    ctx_.GLOBALRESPONSE = rt::response::None;
    co_await common::callProcedure(ctx_, procedure);
    if (!self)
        co_return;
    // `busy_` is cleared only if the menu still exists, and then the menu is repainted.
    busy_ = false;
    update();
}

bool MenuOutilsImpressions::event(QEvent *e)
{
    // The side bar's tasks (1024 to 1029) do nothing here.
    if (e->type() == rt::PostedEvent::eventType())
        return true;
    return QWidget::event(e);
}

rt::Task<> executerMenuOutils(rt::Context &ctx)
{
    // The menu is entered with no pending request or response.
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    {
        // The menu lives only inside this block, so it is destroyed before the response is set.
        MenuOutilsImpressions menu(ctx);
        co_await ctx.run(menu);
    }
    // The current year stays the one chosen: new lines keep a year that
    // matches their period and piece counter.
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
}

// Entry point registered by name, so the menu can be called the same way as its own buttons call
// procedures.
rt::Task<> MENU_OUTILS_IMPRESSIONS(rt::Context &ctx) { return executerMenuOutils(ctx); }
ZK_PROCEDURE(MENU_OUTILS_IMPRESSIONS);

} // namespace invoicing
