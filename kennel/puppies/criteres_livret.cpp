// CriteresLivret: the window that explains the puppy booklet's outputs and
// where the breed documents must lie.
#include "common/procedures.h"
#include "common/window_placement.h"
#include "kennel/puppies/livret.h"
#include "runtime/icons.h"
#include "runtime/window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel {

namespace {

// Turns UTF-8 literals into QString so the accented French text shows as written.
QString u(const char *s) { return QString::fromUtf8(s); }

// A plain widget: one word-wrapped label per paragraph, then a close button held at the bottom
// right.
class FenetreCriteres : public QWidget {
public:
    FenetreCriteres()
    {
        setObjectName(QStringLiteral("CriteresLivret"));
        setWindowTitle(u("Explications sur le livret des chiots"));
        auto *top = new QVBoxLayout(this);
        const QStringList textes{
            u("Le livret des chiots comprend 4 sorties imprimante :"),
            u("- Une page personnalisée contenant toutes les informations sur le chiot (parents, courbe de poids, liste des "
              "vermifuges et vaccins, informations diverses.)"),
            u("- Une page contenant son pédigrée sur 4 générations."),
            u("- Un document \"Descriptif.doc\" (s'il existe) descriptif de la race."),
            u("- Un document \"Conseils.doc\" (s'il existe) de conseils ."),
            u("Les documents \"Descriptif.doc\" et \"Conseils.doc\" doivent se trouver dans un sous-répertoire de "
              "\"/Ressources/\" qui sera nommé du nom de la race. Par exemple, \"/Ressources/Berger Allemand/Descriptif.doc\" "
              "ou \"/Ressources/Epagneul Breton/Conseils.doc\"."),
            u("Si vous élevez plusieurs races, créez autant de sous-répertoires que de races et autant de \"Descriptifs.doc\" "
              "et de \"Conseils.doc\" que de sous-répertoires."),
            u("L'informatique étant très bête, attention à utiliser strictement la même orthographe que le nom de race(s) "
              "utilisé dans le programme. A partir de la version 6.21, la gestion des races par le menu \"Paramètres\" crée "
              "automatiquement le sous-répertoire."),
            u("Pour les descriptifs de race, vous pouvez utiliser ceux fournis sur le site de la Société Centrale Canine "
              "https://www.centrale-canine.fr"),
        };
        // Each label gets at least 70 average characters of width. Without it, wrapped paragraphs
        // could shrink to narrow columns in a small window.
        const QFontMetrics fm(font());
        for (const QString &t : textes) {
            auto *l = new QLabel(t, this);
            l->setWordWrap(true);
            l->setMinimumWidth(fm.averageCharWidth() * 70);
            // The text is selectable so the user can copy the folder paths and file names it
            // gives.
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
            top->addWidget(l);
        }
        // The stretch takes the spare height, so the button stays at the bottom when the window
        // grows.
        top->addStretch();
        auto *fermer = new QPushButton(rt::icons::icon(QStringLiteral("close-icon_32.jpg")), QStringLiteral("Fermer"), this);
        fermer->setObjectName(QStringLiteral("Fermer"));
        connect(fermer, &QPushButton::clicked, this, &QWidget::close);
        auto *bas = new QHBoxLayout;
        bas->addStretch();
        bas->addWidget(fermer);
        top->addLayout(bas);
        rt::win::applyCommonBehaviour(this, {});
    }
};

} // namespace

// The window lives on the coroutine frame while ctx.run awaits it. Its geometry is restored from
// the kennel ini before it runs and saved under the same name only after it closes, so the size
// the user leaves is the one restored next time.
rt::Task<> CriteresLivret(rt::Context &ctx)
{
    FenetreCriteres fenetre;
    common::INIRESTOREWINDOW(QStringLiteral("CriteresLivret"), common::kKennelIni, &fenetre);
    co_await ctx.run(fenetre);
    common::INISAVEWINDOW(QStringLiteral("CriteresLivret"), common::kKennelIni, &fenetre);
}
ZK_PROCEDURE(CriteresLivret);

} // namespace kennel
