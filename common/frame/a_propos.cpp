/*
 * Builds and runs the about window. aPropos opens the settings table for the context, reads the
 * settings record into it, and hands the table to FenetreAPropos. The window's constructor copies
 * the version, user level and kennel identity fields into read-only labels stacked under a
 * heading. The window's placement is restored from the given INI file before the context runs it,
 * and saved after it closes. The icon and the picture are set again on each activation and after
 * each resize refresh, not only at construction.
 */
#include "common/frame/a_propos.h"

#include "common/frame/stop_texts.h"
#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "common/window_placement.h"

#include "runtime/context.h"
#include "runtime/icons.h"
#include "runtime/storage/record.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace common {

// One string per credit, each with a leading dash; the window joins them with newlines into the
// single label named "credits".
QStringList creditsAPropos()
{
    return {
        QStringLiteral("- Qt (The Qt Company et la communauté Qt) pour les fenêtres, les impressions "
                       "et les graphiques."),
        QStringLiteral("- SQLite (D. Richard Hipp et ses contributeurs) pour les fichiers de données."),
        QStringLiteral("- libzip et zlib pour la compression / décompression des sauvegardes et "
                       "restaurations."),
        QStringLiteral("- libcurl (Daniel Stenberg et ses contributeurs) pour les transferts de "
                       "fichiers."),
        QStringLiteral("- GoogleTest, CMake et GCC pour la construction et les essais du logiciel."),
    };
}

namespace {

class FenetreAPropos : public QWidget {
public:
    FenetreAPropos(rt::Context &ctx, const rt::db::Table &zmx)
    {
        setObjectName(QStringLiteral("APropos"));
        setWindowTitle(QStringLiteral("A PROPOS"));
        // Reads a settings field by name with its trailing blanks removed, so padded fixed-width
        // texts show without padding in the labels.
        const auto field = [&zmx](const char *name) {
            return rt::db::trimRight(zmx.text(QString::fromLatin1(name)));
        };
        auto *layout = new QVBoxLayout(this);
        auto *top = new QHBoxLayout;
        picture_ = new QLabel;
        picture_->setObjectName(QStringLiteral("picture"));
        top->addWidget(picture_);
        auto *heading = new QLabel(QStringLiteral("PROGRAMME DE GESTION D'ELEVAGE CANIN"));
        heading->setObjectName(QStringLiteral("heading"));
        heading->setFont(QFont(QStringLiteral("Times New Roman"), 14, QFont::Bold));
        top->addWidget(heading, 1);
        layout->addLayout(top);
        // Adds one wrapped, mouse-selectable label at the bottom of the vertical layout. Lines
        // given no name get an empty object name.
        const auto line = [layout](const QString &text, const QString &name = {}) {
            auto *label = new QLabel(text);
            label->setWordWrap(true);
            label->setObjectName(name);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            layout->addWidget(label);
            return label;
        };
        line(QStringLiteral("VERSION ") + field("NUM_VERSION"), QStringLiteral("version"));
        line(field("NIVEAU_UTILISATEUR"), QStringLiteral("niveau"));
        // Builds the kennel's identity as one label of four lines. Postcode and town share the
        // last line, trimmed so a missing part leaves no stray space: CP "75001" with an empty
        // VILLE gives "75001 ", trimmed to "75001".
        line(QStringList{field("TITRE"), field("ADRESSE1"), field("ADRESSE2"),
                         (field("CP") + QLatin1Char(' ') + field("VILLE")).trimmed()}
                 .join(QLatin1Char('\n')),
             QStringLiteral("elevage"));
        line(QStringLiteral(
            "ATTENTION: La partie dite \"gestion\" n'est pas une application de comptabilité à part "
            "entière et complète. Elle peut cependant convenir à de petites structures pour obtenir "
            "un résultat de votre élevage."));
        line(QStringLiteral(
            "Il est indispensable de tenir une comptabilité en parrallèle à l'aide d'un logiciel "
            "spécialisé, ce qui permettra de mettre en évidence d'éventuels bugs."));
        line(QStringLiteral(
            "Crédits / Remerciements aux auteurs des applications gratuites suivantes :"));
        line(creditsAPropos().join(QLatin1Char('\n')), QStringLiteral("credits"));
        auto *close = new QPushButton(rt::icons::icon(QStringLiteral("close-icon_32.jpg")),
                                      QStringLiteral("Fermer"));
        close->setObjectName(QStringLiteral("?Close"));
        close->setToolTip(QStringLiteral("Fermer cet écran."));
        close->setStatusTip(QStringLiteral("Fermer cet écran."));
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(close);
        layout->addLayout(buttons);
        // Applies the shared window behaviour with focus colouring and with Enter moving the focus
        // to the next control.
        rt::win::applyCommonBehaviour(this, {.focusColour = true, .enterMovesToNext = true});
        // Lets the runtime call rafraichir again once it has handled a resize, so the picture and
        // icon are set anew.
        rt::win::refreshAfterResize(ctx, this, [this] { rafraichir(); });
        rafraichir();
    }

protected:
    // Re-applies the icons each time the window is activated; the event then goes on to QWidget's
    // own handling, so activation itself is unchanged.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate)
            rafraichir();
        return QWidget::event(event);
    }

private:
    // Sets the window icon and a 48 by 48 pixmap of the program icon into the picture label, then
    // schedules a repaint.
    void rafraichir()
    {
        setWindowIcon(rt::icons::icon(QStringLiteral("Images\\zembkennel.ico")));
        picture_->setPixmap(rt::icons::icon(QStringLiteral("Images\\zembicon.ico")).pixmap(48, 48));
        update();
    }
    QLabel *picture_ = nullptr;
};

} // namespace

// ini is taken by value, so the coroutine keeps its own copy across the co_await. enUsage keeps
// the settings table open until the coroutine returns.
rt::Task<> aPropos(rt::Context &ctx, QString ini)
{
    OpenTables enUsage(ctx, {&PROPRIETAIRES()}, std::nullopt);
    // This is the context's own instance of the settings table, the one enUsage has just opened.
    rt::db::Table &zmx = ctx.local<rt::db::TableSet>()[PROPRIETAIRES()];
    // Read errors leave the fields blank: the window changes nothing.
    EnregistrementParametres(zmx).lire();
    // The window lives on the coroutine's frame, so it still exists when its placement is saved
    // after the run.
    FenetreAPropos window(ctx, zmx);
    INIRESTOREWINDOW(QStringLiteral("APropos"), ini, &window);
    // Suspends until the window closes; the placement is saved on this resumption.
    co_await ctx.run(window);
    INISAVEWINDOW(QStringLiteral("APropos"), ini, &window);
}

} // namespace common
