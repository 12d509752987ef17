/*
 * Shows the two help windows of the breeding-animal form, both built by one helper. aide makes a
 * top-level window with one word-wrapped label per line and a close button, then restores its
 * placement from the kennel ini file under the procedure's name. It runs the window through the
 * context, saves the placement again and answers cancelled. The lines live in function-local
 * static lists that the header exposes, so each window shows exactly what those accessors return.
 */
#include "kennel/animal/criteres.h"

#include "common/procedures.h"
#include "common/window_placement.h"
#include "runtime/window.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace kennel {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// A relative path, so it is resolved against the process's working directory.
const QString kIni = QStringLiteral("./Fichiers/zembkennel.ini");

rt::Task<> aide(rt::Context &ctx, QString procedure, QString title, QStringList lines)
{
    // The window lives on the coroutine frame. The layout, labels and button are parented to it
    // and go away with it when aide returns.
    QWidget window(nullptr, Qt::Window);
    window.setObjectName(procedure);
    window.setWindowTitle(title);
    // Wide enough for the window manager to show the whole caption.
    window.setMinimumWidth(rt::win::captionWidth(title));
    // The loop adds one label per line in list order. Word wrap keeps long lines within the
    // window's width instead of widening it.
    auto *layout = new QVBoxLayout(&window);
    for (const QString &line : lines) {
        auto *label = new QLabel(line, &window);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    // The stretch before the button pushes it to the bottom when the window is taller than its
    // text.
    layout->addStretch();
    auto *close = new QPushButton(QStringLiteral("Fermer"), &window);
    close->setObjectName(QStringLiteral("OKBUTTON"));
    layout->addWidget(close, 0, Qt::AlignHCenter);
    // The button only closes the window; no choice comes back from it.
    QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
    rt::win::applyCommonBehaviour(&window);
    // Restored before the run and saved after it, both keyed by `procedure`, so each help window
    // keeps its own size and position.
    common::INIRESTOREWINDOW(procedure, kIni, &window);
    co_await ctx.run(window);
    common::INISAVEWINDOW(procedure, kIni, &window);
    // Always Cancelled: the windows only show text, and the caller gets nothing to act on.
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
}

} // namespace

const QStringList &textesCriteresES()
{
    // Each line is decoded from UTF-8 once, when the static is first built, so the accented
    // letters survive.
    static const QStringList t = {
        u("O = Actuellement présent (issu ou non de l'élevage)."),
        u("N = A été présent et est décédé (issu ou non de l'élevage)."),
        u("Même si la création d'un reproducteur présent est possible, il est préférable de passer par le "
          "registre des E/S."),
        u("Il n'est pas possible de créer directement un reproducteur avec l'option N. Vous devez le créer 'O' "
          "(Présent) puis le sortir par le registre des E/S."),
        u("E = Reproducteur extérieur à l'élevage qui a été cédé ou autres reproducteurs extérieurs (par "
          "exemple, ascendants).."),
        u("X = Etalon extérieur utilisé sur une reproductrice présente."),
        u("I = Issu de l'élevage (Reproducteur né à l'élevage puis cédé ou chiot cédé devenu reproducteur hors "
          "de l'élevage)."),
        u("R = Retraité(e) de l'élevage."),
    };
    return t;
}

const QStringList &textesCriteresADN()
{
    static const QStringList t = {
        u("A - Identification génétique réalisée."),
        u("C - Filiation compatible avec les deux parents présumés."),
        u("D - Filiation compatible avec le père en l'absence du résultat de la mère (non prélevée)."),
        u("E - Filiation compatible avec la mère en l'absence du résultat du père (non prélevé)."),
        u("F - Filiation incompatible avec le père (mère non prélevée)."),
        u("G - Filiation incompatible avec la mère (père non prélevé)."),
        u("I - Filiation incompatible avec le couple de parents présumés (père ou mère)."),
        u("M - Filiation compatible avec la mère et incompatible avec le père."),
        u("N - Filiation incompatible avec les deux parents présumés (père et mère)."),
        u("P - Filiation compatible avec le père et incompatible avec la mère."),
        u("S - Filiation incompatible, interversion possible des deux produits (veuillez re-prélever l’un des "
          "deux)."),
        u("T - Le laboratoire ne peut pas départager les pères proposés."),
        u("V - Filiation compatible avec le père, analyse de la mère inexploitable (veuillez refaire le\n"
          "prélèvement de la mère)."),
        u(" W - Filiation compatible avec la mère, analyse du père inexploitable (veuillez refaire le "
          "prélèvement\ndu père)."),
        u("X - Analyse inexploitable (veuillez refaire le prélèvement de l’animal)."),
    };
    return t;
}

rt::Task<> CriteresES(rt::Context &ctx)
{
    // The procedure name doubles as the window's object name and the placement key.
    co_await aide(ctx, QStringLiteral("CriteresES"), u("Options pour le critère de présence."), textesCriteresES());
}
ZK_PROCEDURE(CriteresES);

rt::Task<> CriteresADN(rt::Context &ctx)
{
    // Same helper with the DNA list; only the name, title and lines differ.
    co_await aide(ctx, QStringLiteral("CriteresADN"), u("Options pour le critère ADN (sources CCBA)."),
                  textesCriteresADN());
}
ZK_PROCEDURE(CriteresADN);

} // namespace kennel
